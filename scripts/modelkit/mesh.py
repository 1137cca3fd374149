"""Mesh building: lofted rings (limbs, bodies, barrels), bevelled boxes and
extruded profiles, gathered into one primitive per material."""

import math

from .vec import add, sub, mul, dot, cross, norm, length


class Prim:
    def __init__(self, material):
        self.material = material
        self.pos, self.nrm, self.uv, self.joints, self.weights, self.idx = [], [], [], [], [], []

    def tri_count(self):
        return len(self.idx) // 3


class Mesh:
    """Primitives keyed by material name, in order of first use."""

    def __init__(self, name):
        self.name = name
        self.prims = {}

    def prim(self, material):
        if material not in self.prims:
            self.prims[material] = Prim(material)
        return self.prims[material]

    def tri_count(self):
        return sum(p.tri_count() for p in self.prims.values())


class Part:
    """Triangles of one surface before normals and weights: positions and
    atlas coordinates per vertex, a smoothing group per vertex."""

    def __init__(self, mesh, material, canvas, region, weights=None, flat=False):
        self.mesh, self.material, self.canvas, self.region = mesh, material, canvas, region
        self.weights, self.flat = weights, flat
        self.pos, self.uvl, self.group, self.tris = [], [], [], []
        self.ngroups = 0

    def vert(self, p, u, v, group):
        self.pos.append(p)
        self.uvl.append((u, v))
        self.group.append(group)
        return len(self.pos) - 1

    def new_group(self):
        self.ngroups += 1
        return self.ngroups

    def done(self):
        """Normals (smoothed within each group across equal positions, or flat),
        skin weights, and append to the mesh primitive."""
        prim = self.mesh.prim(self.material)
        if self.flat:
            order = []
            for (a, b, c) in self.tris:
                n = norm(cross(sub(self.pos[b], self.pos[a]), sub(self.pos[c], self.pos[a])))
                if n == (0.0, 0.0, 0.0):
                    continue
                # rounded, so the two halves of a flat quad share their corners
                n = (round(n[0], 4), round(n[1], 4), round(n[2], 4))
                order.append(((a, n), (b, n), (c, n)))
        else:
            acc = {}
            key = lambda i: (self.group[i], round(self.pos[i][0], 5), round(self.pos[i][1], 5), round(self.pos[i][2], 5))
            for (a, b, c) in self.tris:
                n = cross(sub(self.pos[b], self.pos[a]), sub(self.pos[c], self.pos[a]))
                for i in (a, b, c):
                    k = key(i)
                    s = acc.get(k, (0.0, 0.0, 0.0))
                    acc[k] = add(s, n)
            order = []
            for (a, b, c) in self.tris:
                if length(cross(sub(self.pos[b], self.pos[a]), sub(self.pos[c], self.pos[a]))) < 1e-12:
                    continue
                order.append(tuple((i, norm(acc[key(i)])) for i in (a, b, c)))
        base = {}
        for t in order:
            out = []
            for (i, n) in t:
                k = (i, n) if self.flat else i
                if k not in base:
                    p = self.pos[i]
                    base[k] = len(prim.pos)
                    prim.pos.append(p)
                    if n == (0.0, 0.0, 0.0):
                        n = (0.0, 1.0, 0.0)
                    prim.nrm.append(n)
                    prim.uv.append(self.canvas.uv(self.region, *self.uvl[i]))
                    j, w = self.weights(p) if self.weights else ((0, 0, 0, 0), (1.0, 0.0, 0.0, 0.0))
                    prim.joints.append(j)
                    prim.weights.append(w)
                out.append(base[k])
            prim.idx.extend(out)


def signed_area(pts):
    s = 0.0
    for i in range(len(pts)):
        x0, y0 = pts[i]
        x1, y1 = pts[(i + 1) % len(pts)]
        s += x0 * y1 - x1 * y0
    return s * 0.5


def ear_clip(pts):
    """Triangulates a simple polygon; returns index triples in CCW order."""
    idx = list(range(len(pts)))
    if signed_area(pts) < 0:
        idx.reverse()
    out = []

    def inside(p, a, b, c):
        def s(p1, p2, p3):
            return (p1[0] - p3[0]) * (p2[1] - p3[1]) - (p2[0] - p3[0]) * (p1[1] - p3[1])
        d1, d2, d3 = s(p, a, b), s(p, b, c), s(p, c, a)
        return d1 >= 0 and d2 >= 0 and d3 >= 0

    guard = 0
    while len(idx) > 3 and guard < 10000:
        guard += 1
        n = len(idx)
        for k in range(n):
            i0, i1, i2 = idx[(k - 1) % n], idx[k], idx[(k + 1) % n]
            a, b, c = pts[i0], pts[i1], pts[i2]
            if (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]) <= 1e-12:
                continue
            if any(inside(pts[j], a, b, c) for j in idx if j not in (i0, i1, i2)):
                continue
            out.append((i0, i1, i2))
            idx.pop(k)
            break
        else:
            # Nothing clipped (nearly degenerate): fan the rest.
            for k in range(1, len(idx) - 1):
                out.append((idx[0], idx[k], idx[k + 1]))
            return out
    if len(idx) == 3:
        out.append(tuple(idx))
    return out


def loft(part, rings, closed=True, caps=(True, True), vs=None, us=None):
    """Rings: (centre, ax, ay, pts) with pts the same number of 2D points in
    each ring, laid out in the plane spanned by ax, ay. Faces point away from
    the rings' inside whatever their order. vs: texture v per ring (default by
    distance along the centres); us: texture u per point."""
    n = len(rings[0][3])
    m = len(rings)
    if vs is None:
        d = [0.0]
        for i in range(1, m):
            d.append(d[-1] + length(sub(rings[i][0], rings[i - 1][0])) + 1e-9)
        vs = [x / d[-1] for x in d]
    cols = n + 1 if closed else n
    if us is None:
        us = [j / n for j in range(n + 1)] if closed else [j / (n - 1) for j in range(n)]
    area = max((signed_area(r[3]) for r in rings), key=abs)
    orient = 1 if area >= 0 else -1
    g = part.new_group()
    grid = []
    for i, (c, ax, ay, pts) in enumerate(rings):
        row = []
        for j in range(cols):
            x, y = pts[j % n]
            row.append(part.vert(add(c, add(mul(ax, x), mul(ay, y))), us[j], vs[i], g))
        grid.append(row)
    last = 1
    for i in range(m - 1):
        c0, ax, ay, _ = rings[i]
        L = cross(ax, ay)
        prog = dot(sub(rings[i + 1][0], c0), L)
        if abs(prog) > 1e-9:
            last = 1 if prog > 0 else -1
        flip = orient * last < 0
        for j in range(cols - 1):
            a, b = grid[i][j], grid[i][j + 1]
            c_, d = grid[i + 1][j + 1], grid[i + 1][j]
            if flip:
                part.tris += [(a, c_, b), (a, d, c_)]
            else:
                part.tris += [(a, b, c_), (a, c_, d)]
    if not closed:
        return
    for end, want in ((0, caps[0]), (m - 1, caps[1])):
        if not want:
            continue
        c, ax, ay, pts = rings[end]
        if abs(signed_area(pts)) < 1e-10:
            continue
        g2 = part.new_group()
        ids = [part.vert(add(c, add(mul(ax, x), mul(ay, y))), 0.5 + 0.5 * x / (max(abs(p[0]) for p in pts) + 1e-9),
                         0.5 + 0.5 * y / (max(abs(p[1]) for p in pts) + 1e-9), g2) for (x, y) in pts]
        # Ear clipping gives CCW in (ax, ay): its normal is +ax x ay.
        L = cross(ax, ay)
        nb = rings[1][0] if end == 0 else rings[m - 2][0]
        away = dot(sub(c, nb), L)
        for (i0, i1, i2) in ear_clip(pts):
            if away >= 0:
                part.tris.append((ids[i0], ids[i1], ids[i2]))
            else:
                part.tris.append((ids[i0], ids[i2], ids[i1]))


# --- ring shapes -------------------------------------------------------------

def ellipse(n, rx, ry, fn=None, a0=-math.pi, a1=math.pi, closed=True):
    """Points (rx sin a, ry cos a) from the back (a = -pi) round through the
    front (a = 0); fn(a) scales the radius at angle a."""
    out = []
    cnt = n if closed else n
    for j in range(cnt):
        a = a0 + (a1 - a0) * j / (n if closed else n - 1)
        k = fn(a) if fn else 1.0
        out.append((rx * math.sin(a) * k, ry * math.cos(a) * k))
    return out


def chamfer_rect(hx, hy, b):
    b = min(b, hx * 0.45, hy * 0.45)
    return [(hx - b, hy), (hx, hy - b), (hx, -hy + b), (hx - b, -hy), (-hx + b, -hy), (-hx, -hy + b), (-hx, hy - b),
            (-hx + b, hy)]


def offset_poly(pts, d):
    """Moves each edge of a polygon inward by d (mitred corners)."""
    if signed_area(pts) < 0:
        d = -d
    n = len(pts)
    out = []
    for i in range(n):
        p0, p1, p2 = pts[i - 1], pts[i], pts[(i + 1) % n]
        e0 = norm((p1[0] - p0[0], p1[1] - p0[1], 0.0))
        e1 = norm((p2[0] - p1[0], p2[1] - p1[1], 0.0))
        n0 = (-e0[1], e0[0])
        n1 = (-e1[1], e1[0])
        m = (n0[0] + n1[0], n0[1] + n1[1])
        ml = math.hypot(*m)
        if ml < 1e-6:
            out.append(p1)
            continue
        m = (m[0] / ml, m[1] / ml)
        cosh = m[0] * n0[0] + m[1] * n0[1]
        s = d / max(cosh, 0.3)
        out.append((p1[0] + m[0] * s, p1[1] + m[1] * s))
    return out


def frame(d, up=(0.0, 1.0, 0.0)):
    """Two axes perpendicular to direction d (ax roughly 'right', ay 'up')."""
    d = norm(d)
    if abs(dot(d, up)) > 0.95:
        up = (0.0, 0.0, 1.0) if abs(d[2]) < 0.95 else (1.0, 0.0, 0.0)
    ax = norm(cross(up, d))
    ay = cross(d, ax)
    return ax, ay


# --- solids --------------------------------------------------------------------

def xf_rings(rings, xf):
    if xf is None:
        return rings
    return [(xf.point(c), xf.dir(ax), xf.dir(ay), pts) for (c, ax, ay, pts) in rings]


def box(part, centre, size, bevel=0.004, xf=None):
    """A box with chamfered edges, size (x, y, z), built along z."""
    hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
    b = min(bevel, hx * 0.4, hy * 0.4, hz * 0.4)
    if b <= 0:
        X, Y = (1.0, 0.0, 0.0), (0.0, 1.0, 0.0)
        r = [(hx, hy), (hx, -hy), (-hx, -hy), (-hx, hy)]
        cx, cy, cz = centre
        loft(part, xf_rings([((cx, cy, cz - hz), X, Y, r), ((cx, cy, cz + hz), X, Y, r)], xf))
        return
    full = chamfer_rect(hx, hy, b)
    inner = chamfer_rect(hx - b, hy - b, b * 0.4)
    cx, cy, cz = centre
    X, Y = (1.0, 0.0, 0.0), (0.0, 1.0, 0.0)
    rings = [((cx, cy, cz - hz), X, Y, inner), ((cx, cy, cz - hz + b), X, Y, full),
             ((cx, cy, cz + hz - b), X, Y, full), ((cx, cy, cz + hz), X, Y, inner)]
    loft(part, xf_rings(rings, xf))


def slab(part, poly, x0, x1, bevel=0.003, xf=None):
    """Extrudes a side profile poly [(z, y)] from x = x0 to x1 with a bevel."""
    b = min(bevel, (x1 - x0) * 0.3)
    inner = offset_poly(poly, b)
    Z, Y = (0.0, 0.0, 1.0), (0.0, 1.0, 0.0)
    rings = [((x0, 0.0, 0.0), Z, Y, inner), ((x0 + b, 0.0, 0.0), Z, Y, poly),
             ((x1 - b, 0.0, 0.0), Z, Y, poly), ((x1, 0.0, 0.0), Z, Y, inner)]
    loft(part, xf_rings(rings, xf))


def tube(part, p0, p1, r0, r1=None, n=12, caps=(True, True), xf=None, up=(0.0, 1.0, 0.0), bevel=0.0):
    """A cylinder (or cone) from p0 to p1 along its axis; bevel rounds the ends."""
    r1 = r0 if r1 is None else r1
    d = sub(p1, p0)
    ax, ay = frame(d, up)
    L = length(d)
    ts = [0.0, 1.0]
    rr = [r0, r1]
    if bevel > 0:
        bt = min(bevel / L, 0.3)
        ts = [0.0, bt, 1 - bt, 1.0]
        rr = [r0 - bevel * 0.7, r0, r1, r1 - bevel * 0.7]
    rings = []
    for t, r in zip(ts, rr):
        rings.append((add(p0, mul(d, t)), ax, ay, ellipse(n, r, r)))
    loft(part, xf_rings(rings, xf), caps=caps)


def blob(part, centre, radii, n=12, m=8, xf=None, fn=None):
    """An ellipsoid: rings from bottom to top, fn(a, h) scales the radius at
    ring angle a and height h in [-1, 1]."""
    rx, ry, rz = radii
    rings, vs = [], []
    for i in range(m + 1):
        t = -math.pi / 2 + math.pi * i / m
        h = math.sin(t)
        k = math.cos(t)
        if i in (0, m):
            k = 1e-4
        f = (lambda a, h=h: fn(a, h)) if fn else None
        rings.append(((centre[0], centre[1] + ry * h, centre[2]), (1.0, 0.0, 0.0), (0.0, 0.0, 1.0),
                      ellipse(n, rx * k, rz * k, f)))
        vs.append(i / m)
    loft(part, xf_rings(rings, xf), vs=vs, caps=(False, False))
