"""A tiny software rasteriser for looking at the generated models: reads a
.glb back, poses it at a clip's time, and draws textured, lit views into a
PNG. Slow and simple; only for previews."""

import math

from .vec import Xf, I3, quat_to_m3, nlerp, m3_vec, ry, rx, m3_mul, dot, cross, sub, norm, add, mul
from .glb import Reader
from . import png


def node_local(n):
    r = quat_to_m3(n["rotation"]) if "rotation" in n else I3
    return Xf(r, tuple(n.get("translation", (0.0, 0.0, 0.0))))


def sample(times, values, t):
    if t <= times[0]:
        return values[0]
    for i in range(len(times) - 1):
        if t <= times[i + 1]:
            k = (t - times[i]) / (times[i + 1] - times[i])
            a, b = values[i], values[i + 1]
            if len(a) == 4:
                return nlerp(a, b, k)
            return tuple(x + (y - x) * k for x, y in zip(a, b))
    return values[-1]


class Posed:
    def __init__(self, data):
        self.g = Reader(data)
        j = self.g.j
        self.nodes = j["nodes"]
        self.parent = {}
        for i, n in enumerate(self.nodes):
            for c in n.get("children", []):
                self.parent[c] = i
        self.textures = {}

    def world(self, clip=None, t=0.0):
        j = self.g.j
        local = [node_local(n) for n in self.nodes]
        if clip is not None:
            anim = next(a for a in j.get("animations", []) if a["name"] == clip)
            for ch in anim["channels"]:
                s = anim["samplers"][ch["sampler"]]
                times = self.g.read(s["input"])
                vals = self.g.read(s["output"])
                v = sample(times, vals, min(t, times[-1]))
                node = ch["target"]["node"]
                if ch["target"]["path"] == "rotation":
                    local[node] = Xf(quat_to_m3(v), local[node].t)
                elif ch["target"]["path"] == "translation":
                    local[node] = Xf(local[node].r, tuple(v))
        out = [None] * len(self.nodes)

        def get(i):
            if out[i] is None:
                out[i] = get(self.parent[i]) * local[i] if i in self.parent else local[i]
            return out[i]
        for i in range(len(self.nodes)):
            get(i)
        return out

    def texture(self, mat):
        j = self.g.j
        m = j["materials"][mat]
        pbr = m.get("pbrMetallicRoughness", {})
        f = pbr.get("baseColorFactor", [1, 1, 1, 1])
        t = pbr.get("baseColorTexture")
        key = (mat,)
        if key not in self.textures:
            img = None
            if t is not None:
                src = j["textures"][t["index"]]["source"]
                w, h, ch, px = png.decode(self.g.view_bytes(j["images"][src]["bufferView"]))
                img = (w, h, ch, px)
            self.textures[key] = (img, f, pbr.get("metallicFactor", 1.0), pbr.get("roughnessFactor", 1.0))
        return self.textures[key]

    def triangles(self, clip=None, t=0.0, extra=None):
        """World-space triangles: (p0, p1, p2, n0, n1, n2, uv0, uv1, uv2, material)."""
        W = self.world(clip, t)
        j = self.g.j
        out = []
        for ni, n in enumerate(self.nodes):
            if "mesh" not in n:
                continue
            mesh = j["meshes"][n["mesh"]]
            skin = j["skins"][n["skin"]] if "skin" in n else None
            if skin:
                ibm = self.g.read(skin["inverseBindMatrices"])
                mats = []
                for k, jn in enumerate(skin["joints"]):
                    m = ibm[k]
                    ib = Xf((m[0], m[4], m[8], m[1], m[5], m[9], m[2], m[6], m[10]), (m[12], m[13], m[14]))
                    mats.append(W[jn] * ib)
            for p in mesh["primitives"]:
                a = p["attributes"]
                pos = self.g.read(a["POSITION"])
                nrm = self.g.read(a["NORMAL"])
                uv = self.g.read(a["TEXCOORD_0"])
                idx = self.g.read(p["indices"])
                if skin:
                    js = self.g.read(a["JOINTS_0"])
                    ws = self.g.read(a["WEIGHTS_0"])
                    P, N = [], []
                    for v, nn, jj, ww in zip(pos, nrm, js, ws):
                        acc, accn = (0.0, 0.0, 0.0), (0.0, 0.0, 0.0)
                        for ji, wi in zip(jj, ww):
                            if wi > 0:
                                acc = add(acc, mul(mats[ji].point(v), wi))
                                accn = add(accn, mul(mats[ji].dir(nn), wi))
                        P.append(acc)
                        N.append(norm(accn))
                else:
                    xf = W[ni]
                    P = [xf.point(v) for v in pos]
                    N = [xf.dir(v) for v in nrm]
                for k in range(0, len(idx), 3):
                    a0, a1, a2 = idx[k], idx[k + 1], idx[k + 2]
                    out.append((P[a0], P[a1], P[a2], N[a0], N[a1], N[a2], uv[a0], uv[a1], uv[a2], (self, p.get("material", 0))))
        return out


def attached(posed, weapon_data, node, clip=None, t=0.0, cache={}):
    """Triangles of a weapon model placed at an attachment node."""
    if weapon_data not in cache:
        cache[weapon_data] = Posed(weapon_data)
    wp = cache[weapon_data]
    xf = posed.world(clip, t)[posed.g.node_index(node)]
    out = []
    for tr in wp.triangles():
        out.append(tuple(xf.point(p) for p in tr[:3]) + tuple(xf.dir(n) for n in tr[3:6]) + tr[6:])
    return out


def render(posed, tris, views, size=(280, 380), bounds=None, bg=(58, 64, 72), light=(0.4, 0.8, 0.6), camera="ortho",
           per_vertex=False):
    """views: yaw angles in degrees (0 looks at the model's front). camera
    'eye' looks from the origin along +Z (the first-person arms).
    per_vertex: colour taken from the texture at the vertices only, as a
    renderer that bakes textures into vertex colours shows it. Returns
    (width, height, rgb bytes) with the views side by side."""
    W, H = size
    img = bytearray(bytes(bg) * (W * len(views) * H))
    L = norm(light)
    if camera == "ortho":
        if bounds is None:
            pts = [p for t in tris for p in t[:3]]
            lo = [min(p[i] for p in pts) for i in range(3)]
            hi = [max(p[i] for p in pts) for i in range(3)]
        else:
            lo, hi = bounds
        cx, cy, cz = [(lo[i] + hi[i]) / 2 for i in range(3)]
        ext_h = max(hi[0] - lo[0], hi[2] - lo[2], 1e-3) * 0.55
        ext_v = max(hi[1] - lo[1], 1e-3) * 0.55
        scale = min(W / (2 * ext_h), H / (2 * ext_v)) * 0.95
    f = W / 2 / math.tan(math.radians(35))
    for vi, yaw in enumerate(views):
        if camera == "ortho":
            R = m3_mul(rx(math.radians(-8)), ry(math.radians(-(yaw or 0))))
            view = (0.0, 0.0, 1.0)
            Lv = L
        else:
            R = I3
            view = (0.0, 0.0, -1.0)
            Lv = norm((-0.3, 0.7, -0.6))
        zbuf = [-1e9] * (W * H)
        for t in tris:
            if camera == "ortho":
                p = [m3_vec(R, sub(q, (cx, cy, cz))) for q in t[:3]]
                fn = cross(sub(p[1], p[0]), sub(p[2], p[0]))
                if fn[2] <= 0:
                    continue  # back face
                sx = [W / 2 + q[0] * scale for q in p]
                sy = [H / 2 - q[1] * scale for q in p]
                dz = [q[2] for q in p]
            else:
                p = list(t[:3])
                if min(q[2] for q in p) < 0.05:
                    continue
                fn = cross(sub(p[1], p[0]), sub(p[2], p[0]))
                if dot(fn, p[0]) >= 0:
                    continue
                sx = [W / 2 - q[0] / q[2] * f for q in p]
                sy = [H / 2 - q[1] / q[2] * f for q in p]
                dz = [-q[2] for q in p]
            x0, x1 = max(int(min(sx)), 0), min(int(max(sx)) + 1, W - 1)
            y0, y1 = max(int(min(sy)), 0), min(int(max(sy)) + 1, H - 1)
            if x0 > x1 or y0 > y1:
                continue
            den = (sy[1] - sy[2]) * (sx[0] - sx[2]) + (sx[2] - sx[1]) * (sy[0] - sy[2])
            if abs(den) < 1e-12:
                continue
            owner, mat = t[9]
            img_t, fac, met, rough = owner.texture(mat)
            ns = [m3_vec(R, n) for n in t[3:6]]
            hv = norm(add(Lv, view))
            vcol = None
            if per_vertex and img_t:
                tw, th, tc, tp = img_t
                vcol = []
                for uv in t[6:9]:
                    ti = (min(int(uv[1] * th), th - 1) * tw + min(int(uv[0] * tw), tw - 1)) * tc
                    vcol.append((tp[ti], tp[ti + 1], tp[ti + 2]))
            for yy in range(y0, y1 + 1):
                py = yy + 0.5
                for xx in range(x0, x1 + 1):
                    px = xx + 0.5
                    b0 = ((sy[1] - sy[2]) * (px - sx[2]) + (sx[2] - sx[1]) * (py - sy[2])) / den
                    b1 = ((sy[2] - sy[0]) * (px - sx[2]) + (sx[0] - sx[2]) * (py - sy[2])) / den
                    b2 = 1 - b0 - b1
                    if b0 < 0 or b1 < 0 or b2 < 0:
                        continue
                    z = b0 * dz[0] + b1 * dz[1] + b2 * dz[2]
                    k = yy * W + xx
                    if z <= zbuf[k]:
                        continue
                    zbuf[k] = z
                    u = b0 * t[6][0] + b1 * t[7][0] + b2 * t[8][0]
                    v = b0 * t[6][1] + b1 * t[7][1] + b2 * t[8][1]
                    if vcol:
                        col = tuple(b0 * vcol[0][c] + b1 * vcol[1][c] + b2 * vcol[2][c] for c in range(3))
                    elif img_t:
                        tw, th, tc, tp = img_t
                        ti = (min(int(v * th), th - 1) * tw + min(int(u * tw), tw - 1)) * tc
                        col = (tp[ti], tp[ti + 1], tp[ti + 2])
                    else:
                        col = (255, 255, 255)
                    n = norm((b0 * ns[0][0] + b1 * ns[1][0] + b2 * ns[2][0], b0 * ns[0][1] + b1 * ns[1][1] + b2 * ns[2][1],
                              b0 * ns[0][2] + b1 * ns[1][2] + b2 * ns[2][2]))
                    d = max(0.0, dot(n, Lv))
                    shine = max(0.0, dot(n, hv)) ** (2 + 60 * (1 - rough) ** 2) * (0.6 * (1 - rough) + 0.04)
                    amb = 0.35 + 0.15 * n[1]
                    lit = amb + 0.85 * d
                    o = (yy * W * len(views) + vi * W + xx) * 3
                    for c in range(3):
                        base = col[c] * fac[c]
                        val = base * lit * (1 - 0.5 * met) + 255 * shine * (1 if met < 0.5 else base / 255 * 1.5)
                        img[o + c] = 255 if val > 255 else int(val)
    return W * len(views), H, bytes(img)


def write(path, w, h, rgb):
    with open(path, "wb") as f:
        f.write(png.encode(w, h, rgb, 3))
