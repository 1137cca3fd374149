"""The seven characters: skeleton, body, outfit, face and texture atlas."""

import math
import random

from .vec import add, sub, mul, Xf, rx, rz as rz_, I3, smooth, deg
from .mesh import Mesh, Part, loft, ellipse, box, blob, tube, frame
from .rig import Skeleton, chain, rigid, blend_in, packer
from .tex import Canvas
from .body import hand

ATLAS = 512
REGIONS = {
    "top": (0, 0, 256, 256), "legs": (256, 0, 256, 256), "head": (0, 256, 256, 256),
    "skin": (256, 256, 128, 64), "hands": (384, 256, 128, 64), "boot": (256, 320, 128, 64),
    "vest": (384, 320, 128, 64), "helmet": (256, 384, 128, 64), "plate": (384, 384, 128, 64),
    "belt": (256, 448, 64, 64), "band": (320, 448, 64, 64), "hood": (384, 448, 64, 64),
    # plain swatches for the small face pieces
    "white": (448, 448, 32, 32), "iris": (480, 448, 32, 32), "mouth": (448, 480, 32, 32), "brow": (480, 480, 32, 32),
}


# Head rings (unscaled): y, half width, front depth, back depth, centre z.
HEAD = ((1.565, 0.036, 0.030, 0.032, 0.030), (1.585, 0.058, 0.055, 0.050, 0.022), (1.615, 0.070, 0.080, 0.070, 0.012),
        (1.650, 0.077, 0.088, 0.084, 0.004), (1.690, 0.080, 0.090, 0.092, 0.0), (1.730, 0.080, 0.089, 0.096, -0.004),
        (1.765, 0.074, 0.080, 0.090, -0.008), (1.795, 0.060, 0.062, 0.074, -0.011), (1.818, 0.038, 0.038, 0.048, -0.012),
        (1.832, 0.012, 0.012, 0.016, -0.012))
HEAD_Y0, HEAD_Y1 = HEAD[0][0], HEAD[-1][0]


def face_z(x, y):
    """Depth of the face surface at (x, y) on the unscaled head rings."""
    for i in range(len(HEAD) - 1):
        if HEAD[i][0] <= y <= HEAD[i + 1][0]:
            t = (y - HEAD[i][0]) / (HEAD[i + 1][0] - HEAD[i][0])
            r = [HEAD[i][k] + (HEAD[i + 1][k] - HEAD[i][k]) * t for k in range(5)]
            q = min(abs(x) / r[1], 0.999)
            return r[4] + r[2] * math.sqrt(1 - q * q)
    return 0.0


def body_ring(n, rx_, rzf, rzb, jag=None):
    """A ring deeper at the front than the back (or the other way)."""
    out = []
    for j in range(n):
        a = -math.pi + 2 * math.pi * j / n
        c = math.cos(a)
        k = jag[j] if jag else 1.0
        out.append((rx_ * math.sin(a) * k, (rzf if c > 0 else rzb) * c * k))
    return out


class Build:
    """Proportions of one character: s scales the whole figure, bulk the
    girth of torso and limbs."""

    def __init__(self, height=1.8, bulk=1.0, shoulders=1.0):
        self.s = height / 1.8
        self.bulk = bulk
        self.sh = shoulders

    def p(self, x, y, z):
        return (x * self.s, y * self.s, z * self.s)


def skeleton(b):
    k = b.sh
    sk = Skeleton()
    sk.add("Hips", None, b.p(0, 0.97, 0))
    sk.add("Spine", "Hips", b.p(0, 1.08, -0.01))
    sk.add("Chest", "Spine", b.p(0, 1.27, -0.01))
    sk.add("Neck", "Chest", b.p(0, 1.50, -0.02))
    sk.add("Head", "Neck", b.p(0, 1.60, 0.0))
    for side, sx in (("L", 1), ("R", -1)):
        sk.add("Shoulder." + side, "Chest", b.p(0.05 * sx * k, 1.45, -0.02))
        sk.add("UpperArm." + side, "Shoulder." + side, b.p(0.19 * sx * k, 1.44, -0.03))
        sk.add("LowerArm." + side, "UpperArm." + side, b.p((0.19 * k + 0.03) * sx, 1.16, -0.05))
        sk.add("Hand." + side, "LowerArm." + side, b.p((0.19 * k + 0.05) * sx, 0.915, -0.03))
    for side, sx in (("L", 1), ("R", -1)):
        sk.add("UpperLeg." + side, "Hips", b.p(0.095 * sx * b.bulk ** 0.5, 0.93, 0.0))
        sk.add("LowerLeg." + side, "UpperLeg." + side, b.p(0.10 * sx * b.bulk ** 0.5, 0.51, 0.012))
        sk.add("Foot." + side, "LowerLeg." + side, b.p(0.105 * sx * b.bulk ** 0.5, 0.085, -0.02))
    s = b.s
    sk.attach = [
        ("Eyes", "Head", Xf(I3, (0.0, 0.10 * s, 0.088 * s))),
        ("Weapon.R", "Hand.R", Xf(rx(deg(90)), (0.016 * s, -0.085 * s, 0.012 * s))),
        ("Weapon.L", "Hand.L", Xf(rx(deg(90)), (-0.016 * s, -0.085 * s, 0.012 * s))),
    ]
    return sk


def torso_weights(sk):
    base = chain(sk, ["Hips", "Spine", "Chest", "Neck"], sk.rest["Head"], blend=0.07)
    s = sk.rest["Head"][1] / 1.60

    def fn(p):
        x, y = abs(p[0]) / s, p[1] / s
        side = "L" if p[0] > 0 else "R"
        w = base(p)
        for joint, k in (("Shoulder." + side, smooth(0.07, 0.16, x) * smooth(1.28, 1.42, y) * 0.65),
                         ("UpperArm." + side, smooth(0.15, 0.21, x) * smooth(1.34, 1.44, y) * 0.6),
                         ("UpperLeg." + side, smooth(0.95, 0.84, y) * smooth(0.015, 0.09, x) * 0.9)):
            if k > 0:
                w = {j: v * (1 - k) for j, v in w.items()}
                w[joint] = w.get(joint, 0.0) + k
        return w
    return fn


def arm_weights(sk, side):
    s = sk.rest["Head"][1] / 1.60
    hand_end = add(sk.rest["Hand." + side], (0.0, -0.17 * s, 0.0))
    base = chain(sk, ["UpperArm." + side, "LowerArm." + side, "Hand." + side], hand_end, blend=0.05 * s)
    return blend_in(base, "Shoulder." + side, lambda p: smooth(1.40 * s, 1.49 * s, p[1]) * 0.5)


def leg_weights(sk, side):
    s = sk.rest["Head"][1] / 1.60
    toe = add(sk.rest["Foot." + side], (0.0, -0.06 * s, 0.17 * s))
    base = chain(sk, ["UpperLeg." + side, "LowerLeg." + side, "Foot." + side], toe, blend=0.06 * s)
    return blend_in(base, "Hips", lambda p: smooth(0.88 * s, 1.0 * s, p[1]) * 0.6)


class Character:
    """Builds one character: cfg names the outfit pieces and colours."""

    def __init__(self, name, cfg):
        self.name, self.cfg = name, cfg
        b = self.b = Build(cfg.get("height", 1.8), cfg.get("bulk", 1.0), cfg.get("shoulders", 1.0))
        self.sk = skeleton(b)
        self.canvas = Canvas(ATLAS, ATLAS, REGIONS, cfg["seed"])
        self.rng = random.Random(cfg["seed"])
        self.mesh = Mesh(name)

    # --- building blocks ------------------------------------------------------------
    def weights(self, fn):
        return packer(self.sk, fn)

    def part(self, region, wfn, material="cloth", flat=False):
        return Part(self.mesh, material, self.canvas, region, self.weights(wfn), flat)

    def P(self, x, y, z):
        return self.b.p(x, y, z)

    # --- body -----------------------------------------------------------------
    def torso(self, region="top", grow=0.0, y0=0.83, y1=1.53, material="cloth", open_top=False):
        """The trunk from the crotch to the neck, or a shell over part of it
        (grow: how far out, for vests and belts)."""
        b, s = self.b, self.b.s
        k = b.bulk * 1.07
        rows = ((0.83, 0.115, 0.080, 0.085, 0.0), (0.88, 0.150, 0.092, 0.105, 0.0), (0.95, 0.165, 0.098, 0.112, 0.0),
                (1.03, 0.158, 0.094, 0.100, 0.0), (1.11, 0.150, 0.094, 0.090, 0.0), (1.20, 0.158, 0.104, 0.094, 0.0),
                (1.29, 0.170 * b.sh, 0.118, 0.100, 0.0), (1.37, 0.178 * b.sh, 0.120, 0.102, -0.005),
                (1.43, 0.172 * b.sh, 0.104, 0.098, -0.01), (1.475, 0.135 * b.sh, 0.080, 0.085, -0.015),
                (1.505, 0.070, 0.060, 0.062, -0.02), (1.53, 0.056, 0.052, 0.054, -0.02))
        rows = [r for r in rows if y0 - 1e-6 <= r[0] <= y1 + 1e-6]
        n = 18
        rings, vs = [], []
        for (y, rx_, rzf, rzb, zc) in rows:
            rings.append((self.P(0, y, zc), (1.0, 0.0, 0.0), (0.0, 0.0, 1.0),
                          body_ring(n, (rx_ * k + grow) * s, (rzf * k + grow) * s, (rzb * k + grow) * s)))
            vs.append(1.0 - (y - 0.83) / 0.70)
        part = self.part(region, torso_weights(self.sk), material)
        loft(part, rings, vs=vs, caps=(True, not open_top))
        part.done()

    def collar(self, region="top"):
        """A turned-up collar where the shirt meets the neck."""
        s = self.b.s
        part = self.part(region, chain(self.sk, ["Chest", "Neck"], self.P(0, 1.62, 0), 0.03))
        rings = []
        for y, r, zc in ((1.455, 0.085, -0.02), (1.50, 0.078, -0.02), (1.545, 0.07, -0.025)):
            rings.append((self.P(0, y, zc), (1.0, 0.0, 0.0), (0.0, 0.0, 1.0), ellipse(16, r * s * 1.05, r * s)))
        loft(part, rings, caps=(False, False))
        part.done()

    def neck(self):
        part = self.part("skin", chain(self.sk, ["Neck", "Head"], self.P(0, 1.75, 0), 0.04))
        rings = []
        for y, r in ((1.47, 0.058), (1.53, 0.054), (1.59, 0.052), (1.63, 0.05)):
            rings.append((self.P(0, y, -0.015), (1.0, 0.0, 0.0), (0.0, 0.0, 1.0), ellipse(12, r * self.b.s * 1.05, r * self.b.s)))
        loft(part, rings, caps=(False, False))
        part.done()

    def head(self):
        s = self.b.s
        part = self.part("head", rigid("Head"), "skin")
        rings, vs = [], []
        for (y, rx_, rzf, rzb, zc) in HEAD:
            rings.append((self.P(0, y, zc), (1.0, 0.0, 0.0), (0.0, 0.0, 1.0), body_ring(24, rx_ * s, rzf * s, rzb * s)))
            vs.append((y - HEAD_Y0) / (HEAD_Y1 - HEAD_Y0))
        loft(part, rings, vs=vs, caps=(True, False))
        part.done()
        # Nose: from the bridge down and out to the tip.
        part = self.part("skin", rigid("Head"), "skin")
        rings = []
        for (y, z, w, d) in ((1.708, 0.086, 0.006, 0.004), (1.69, 0.094, 0.009, 0.006), (1.672, 0.102, 0.012, 0.008),
                             (1.657, 0.106, 0.014, 0.009), (1.648, 0.100, 0.012, 0.006), (1.646, 0.092, 0.008, 0.003)):
            rings.append((self.P(0, y, z), (1.0, 0.0, 0.0), (0.0, 0.0, 1.0), ellipse(8, w * s, d * s)))
        loft(part, rings)
        # Ears.
        for sx in (1, -1):
            blob(part, self.P(0.079 * sx, 1.685, -0.012), (0.012 * s, 0.028 * s, 0.019 * s), n=8, m=4)
        part.done()
        self.face()

    def face(self):
        """Eyes, brows and mouth as small pieces on the face, so they read
        whether the renderer samples the texture per pixel or per vertex."""
        s = self.b.s
        cfg = self.cfg
        undead = cfg.get("undead", False)
        for sx in (1, -1):
            x, y = 0.032 * sx, 1.698
            z = face_z(x, y) - 0.0045
            part = self.part("white", rigid("Head"), "skin")
            blob(part, self.P(x, y, z), (0.0135 * s, 0.0068 * s, 0.006 * s), n=8, m=3)
            part.done()
            if not (undead and not cfg.get("redeyes")):
                part = self.part("iris", rigid("Head"), "skin")
                tube(part, self.P(x - 0.001 * sx, y - 0.0004, z + 0.004), self.P(x - 0.001 * sx, y - 0.0004, z + 0.0068),
                     0.0056 * s, n=8)
                part.done()
            part = self.part("brow", rigid("Head"), "skin", flat=True)
            bx, by = 0.031 * sx, 1.7215
            ang = math.radians(8 if undead else -6) * sx
            box(part, (0.0, 0.0, 0.0), (0.03 * s, 0.0055 * s, 0.006 * s), bevel=0.0,
                xf=Xf(rz_(ang), self.P(bx, by, face_z(bx, by) + 0.001)))
            part.done()
        part = self.part("mouth", rigid("Head"), "skin", flat=True)
        mh = 0.011 if (undead and cfg.get("openmouth")) else 0.0042
        box(part, (0.0, 0.0, 0.0), (0.044 * s, mh * s, 0.006 * s), bevel=0.0,
            xf=Xf(I3, self.P(0.0, 1.6235 - (0.003 if mh > 0.005 else 0.0), face_z(0.0, 1.6235) - 0.0015)))
        part.done()

    def arm(self, side, sleeve_to=0.95, sleeve_region="top", grow=0.0, skin_region="skin", jag=0.0):
        """Sleeve from the shoulder down to height sleeve_to, bare skin below."""
        sk, s, k = self.sk, self.b.s, self.b.bulk
        sx = 1 if side == "L" else -1
        ua, la, hd = sk.rest["UpperArm." + side], sk.rest["LowerArm." + side], sk.rest["Hand." + side]
        top = add(ua, (-0.02 * sx * s, 0.045 * s, 0.0))
        path = [(top, 0.046, 0.046), (add(ua, (0, -0.02 * s, 0)), 0.060, 0.058),
                (add(ua, mul(sub(la, ua), 0.3)), 0.053, 0.055), (add(ua, mul(sub(la, ua), 0.62)), 0.047, 0.05),
                (add(ua, mul(sub(la, ua), 0.9)), 0.041, 0.043), (la, 0.039, 0.041),
                (add(la, mul(sub(hd, la), 0.22)), 0.043, 0.041), (add(la, mul(sub(hd, la), 0.55)), 0.037, 0.034),
                (add(la, mul(sub(hd, la), 0.85)), 0.030, 0.026), (add(hd, (0, -0.01 * s, 0)), 0.027, 0.022)]
        wfn = arm_weights(sk, side)

        def rings_for(items, g, jagged=False):
            out = []
            for i, (c, rx_, rz_) in enumerate(items):
                nxt = items[min(i + 1, len(items) - 1)][0]
                prv = items[max(i - 1, 0)][0]
                d = sub(nxt, prv)
                ax, ay = frame(d, (0.0, 0.0, 1.0))
                jj = None
                if jagged and i == len(items) - 1:
                    jj = [1.0 + jag * (self.rng.random() - 0.2) for _ in range(12)]
                out.append((c, ax, ay, [(x * (rx_ * k * 1.12 + g) * s, y * (rz_ * k * 1.12 + g) * s)
                                        for (x, y) in body_ring(12, 1.0, 1.0, 1.0, jj)]))
            return out

        # split at the sleeve end
        ys = [c[1] / s for c, _, _ in path]
        cut = len(path)
        for i, y in enumerate(ys):
            if y < sleeve_to:
                cut = i
                break
        if cut > 0:
            sl = path[:cut]
            if cut < len(path):
                # a flared cuff at the cut
                c, rx_, rz_ = path[cut]
                sl = sl + [(add(c, (0, 0.025 * s, 0)), rx_ + 0.006, rz_ + 0.006)]
            part = self.part(sleeve_region, wfn)
            loft(part, rings_for(sl, grow + 0.004, jagged=jag > 0), caps=(False, cut == len(path)))
            part.done()
        if cut < len(path):
            bare = path[max(cut - 1, 0):]
            part = self.part(skin_region, wfn, "skin")
            loft(part, rings_for(bare, 0.0), caps=(False, True))
            part.done()

    def shoulder(self, side, region="top"):
        """A ball over the shoulder joint, half on the collar bone and half on
        the arm, so raising an arm never opens a gap at the armpit."""
        s, k = self.b.s, self.b.bulk
        ua = self.sk.rest["UpperArm." + side]
        sx = 1 if side == "L" else -1
        w = lambda p: {"Shoulder." + side: 0.5, "UpperArm." + side: 0.5}
        part = self.part(region, w, "skin" if region == "skin" else "cloth")
        blob(part, add(ua, (-0.012 * sx * s, 0.0, 0.0)), (0.062 * s * k, 0.066 * s * k, 0.064 * s * k), n=8, m=4)
        part.done()

    def hand(self, side, region="hands", curl=1.0, glove=True):
        sk = self.sk
        sx = 1 if side == "L" else -1
        s = self.b.s
        end = add(sk.rest["Hand." + side], (0.0, -0.17 * s, 0.0))
        wfn = chain(sk, ["LowerArm." + side, "Hand." + side], end, blend=0.015)
        part = self.part(region, wfn, "skin" if not glove else "gear")
        hand(part, sk.rest["Hand." + side], sx, scale=s * (1.05 if glove else 1.0), curl=curl, glove=glove)
        part.done()

    def leg(self, side, region="legs", cut=None, skin_region="skin", jag=0.0, grow=0.0):
        sk, s, k = self.sk, self.b.s, self.b.bulk
        sx = 1 if side == "L" else -1
        ul, ll, ft = sk.rest["UpperLeg." + side], sk.rest["LowerLeg." + side], sk.rest["Foot." + side]
        rows = ((1.0, 0.088, 0.09), (0.90, 0.094, 0.098), (0.80, 0.086, 0.09), (0.68, 0.075, 0.079),
                (0.58, 0.064, 0.066), (0.51, 0.060, 0.062), (0.44, 0.058, 0.064), (0.34, 0.055, 0.06),
                (0.24, 0.046, 0.048), (0.14, 0.040, 0.042))
        wfn = leg_weights(sk, side)

        def centre(y):
            y = y * s
            if y >= ll[1]:
                t = (ul[1] - y) / (ul[1] - ll[1])
                return add(ul, mul(sub(ll, ul), t)) if y < ul[1] else (ul[0], y, ul[2])
            t = (ll[1] - y) / (ll[1] - ft[1])
            return add(ll, mul(sub(ft, ll), t))

        def ring(y, rx_, rz_, g, jj=None):
            c = centre(y)
            if y > 0.93:  # tuck the top towards the middle, into the hips
                c = (c[0] * 0.8, c[1], c[2])
            a, d = (rx_ * k * 1.18 + g) * s, (rz_ * k * 1.18 + g) * s
            return (c, (1.0, 0.0, 0.0), (0.0, 0.0, 1.0), body_ring(12, a, d, d, jj))

        top_rows = [r for r in rows if cut is None or r[0] >= cut]
        if cut is not None:
            j = [1.0 + jag * (self.rng.random() - 0.3) for _ in range(12)]
            rings = [ring(*r, g=grow + 0.006) for r in top_rows] + [ring(cut, 0.062, 0.066, grow + 0.012, j)]
        else:
            rings = [ring(*r, g=grow) for r in top_rows]
        part = self.part(region, wfn)
        loft(part, rings, caps=(False, cut is None), vs=[1.0 - (1.0 - r[0][1] / s) / 0.9 for r in rings])
        part.done()
        if cut is not None:
            part = self.part(skin_region, wfn, "skin")
            bare = [r for r in rows if r[0] < cut + 0.1] + [(0.06, 0.036, 0.04)]
            loft(part, [ring(*r, g=0.0) for r in bare], caps=(False, True))
            part.done()

    def boot(self, side, region="boot", shaft=0.26, bare=False):
        sk, s = self.sk, self.b.s
        ft = sk.rest["Foot." + side]
        toe = add(ft, (0.0, -0.06 * s, 0.17 * s))
        wfn = chain(sk, ["LowerLeg." + side, "Foot." + side], toe, blend=0.03 * s)
        x = ft[0]
        g = 0.0 if bare else 0.004
        part = self.part("skin" if bare else region, wfn, "skin" if bare else "gear")
        rings = []
        for (z, hw, top) in ((-0.085, 0.030, 0.06), (-0.072, 0.043, 0.105), (-0.02, 0.047, 0.118), (0.04, 0.050, 0.09),
                             (0.10, 0.048, 0.065), (0.145, 0.040, 0.048), (0.168, 0.024, 0.032)):
            hw2 = (hw + g) * s * (0.9 if bare else 1.0)
            h = (top + g) * s * (0.85 if bare else 1.0)
            pts = [(hw2 * math.sin(a) * (1.0 if math.cos(a) > -0.2 else 1.0), h * 0.5 * math.cos(a))
                   for a in [-math.pi + 2 * math.pi * j / 10 for j in range(10)]]
            # flatten the sole
            pts = [(px, max(py, -h * 0.5 * 0.92)) for (px, py) in pts]
            rings.append(((x, h * 0.5, z * s - 0.02 * s), (1.0, 0.0, 0.0), (0.0, 1.0, 0.0), pts))
        loft(part, rings)
        if not bare and shaft > 0.1:
            rings = []
            for (y, r) in ((0.07, 0.052), (shaft * 0.6, 0.05), (shaft, 0.053)):
                rings.append(((x, y * s, -0.03 * s), (1.0, 0.0, 0.0), (0.0, 0.0, 1.0), ellipse(12, r * s, r * s * 1.1)))
            loft(part, rings, caps=(False, True))
        part.done()

    # --- outfit ------------------------------------------------------------------
    def helmet(self, region="helmet", heavy=False, cap=False):
        """A dome over the skull with a flared rim; cap: a peaked cap."""
        s = self.b.s
        part = self.part(region, rigid("Head"), "gear")
        g = 0.036 if heavy else 0.028
        rim = 1.742 if cap else (1.708 if heavy else 1.716)
        top = 1.852 if cap else (1.878 if heavy else 1.866)
        R = (0.080 + g, 0.089 + g, 0.096 + g)
        rings, vs = [], []
        rows = [(rim - 0.004, 1.10 if not cap else 1.0, 0.0)] + [(rim + (top - rim) * math.sin(math.radians(a)),
                                                                   math.cos(math.radians(a)), a) for a in (0, 28, 52, 70, 84)]
        if cap:
            rows = rows[1:]
        for i, (y, k, a) in enumerate(rows):
            k = max(k, 0.05)
            rings.append((self.P(0, y, -0.006), (1.0, 0.0, 0.0), (0.0, 0.0, 1.0),
                          body_ring(24, R[0] * s * k, R[1] * s * k, R[2] * s * k)))
            vs.append(i / (len(rows) - 1))
        loft(part, rings, vs=vs, caps=(False, True))
        if cap:
            box(part, self.P(0, 1.744, 0.125), (0.13 * s, 0.01 * s, 0.075 * s), bevel=0.004)
        if heavy:
            # a raised visor and its hinges
            box(part, self.P(0, 1.792, 0.118), (0.15 * s, 0.022 * s, 0.022 * s), bevel=0.007)
        part.done()

    def vest(self, region="vest", plates=False, pouches=3):
        s = self.b.s
        self.torso(region, grow=0.022 if not plates else 0.035, y0=1.03, y1=1.475, material="gear", open_top=True)
        part = self.part(region, torso_weights(self.sk), "gear", flat=True)
        k = self.b.bulk
        zf = (0.118 * k + 0.03) * s
        for i in range(pouches):
            x = (i - (pouches - 1) / 2) * 0.07
            box(part, self.P(x, 1.13, 0.0), (0.058 * s, 0.10 * s, 0.045 * s), bevel=0.008)
        # shift the pouches to the front surface
        for i in range(len(part.pos)):
            x, y, z = part.pos[i]
            part.pos[i] = (x, y, z + zf - 0.005 * s)
        part.done()
        # shoulder straps
        part = self.part(region, torso_weights(self.sk), "gear", flat=True)
        for sx in (1, -1):
            box(part, self.P(0.105 * sx * self.b.sh, 1.475, -0.01), (0.05 * s, 0.03 * s, 0.22 * s * k), bevel=0.006)
        part.done()
        if plates:
            part = self.part("plate", torso_weights(self.sk), "armour", flat=True)
            box(part, self.P(0, 1.30, (0.12 * k + 0.05)), (0.30 * s * k, 0.26 * s, 0.03 * s), bevel=0.012)
            box(part, self.P(0, 1.30, -(0.10 * k + 0.05)), (0.30 * s * k, 0.28 * s, 0.03 * s), bevel=0.012)
            box(part, self.P(0, 1.08, (0.11 * k + 0.045)), (0.24 * s * k, 0.09 * s, 0.025 * s), bevel=0.01)
            part.done()

    def belt(self, region="belt"):
        self.torso(region, grow=0.012, y0=0.95, y1=1.03, material="gear", open_top=True)
        s = self.b.s
        part = self.part("vest", torso_weights(self.sk), "gear", flat=True)
        k = self.b.bulk
        for sx in (1, -1):
            box(part, self.P(0.12 * sx * k, 0.96, 0.065 * k), (0.05 * s, 0.07 * s, 0.05 * s), bevel=0.007)
        box(part, self.P(0, 0.955, -0.10 * k), (0.10 * s, 0.06 * s, 0.05 * s), bevel=0.007)
        part.done()

    def shoulder_pads(self, region="plate"):
        s = self.b.s
        for side, sx in (("L", 1), ("R", -1)):
            ua = self.sk.rest["UpperArm." + side]
            part = self.part(region, blend_in(rigid("UpperArm." + side), "Shoulder." + side, lambda p: 0.3), "armour")
            c = add(ua, (0.01 * sx * s, 0.0, 0.0))
            blob(part, c, (0.085 * s, 0.07 * s, 0.09 * s), n=10, m=5,
                 fn=lambda a, h: 1.0 if h > -0.3 else 0.0001)
            part.done()

    def knee_pads(self, region="plate"):
        s = self.b.s
        for side in ("L", "R"):
            ll = self.sk.rest["LowerLeg." + side]
            part = self.part(region, rigid("LowerLeg." + side), "armour", flat=False)
            c = add(ll, (0.0, 0.0, 0.055 * s * self.b.bulk))
            blob(part, c, (0.052 * s, 0.062 * s, 0.02 * s), n=8, m=4)
            part.done()

    def armband(self, side, region="band"):
        s, k = self.b.s, self.b.bulk
        ua, la = self.sk.rest["UpperArm." + side], self.sk.rest["LowerArm." + side]
        part = self.part(region, rigid("UpperArm." + side))
        rings = []
        for t in (0.36, 0.52):
            c = add(ua, mul(sub(la, ua), t))
            ax, ay = frame(sub(la, ua), (0.0, 0.0, 1.0))
            rings.append((c, ax, ay, ellipse(12, (0.056 * k + 0.01) * s, (0.058 * k + 0.01) * s)))
        loft(part, rings, caps=(False, False))
        part.done()

    def pockets(self, region="legs"):
        s, k = self.b.s, self.b.bulk
        for side, sx in (("L", 1), ("R", -1)):
            ul = self.sk.rest["UpperLeg." + side]
            part = self.part(region, rigid("UpperLeg." + side), flat=True)
            box(part, add(ul, (0.09 * sx * s * k, -0.22 * s, 0.0)), (0.03 * s, 0.13 * s, 0.11 * s), bevel=0.008)
            part.done()

    def hood(self, region="hood"):
        """A hood round the head, open over the face, and a short cape."""
        s = self.b.s
        part = self.part(region, chain(self.sk, ["Chest", "Neck", "Head"], self.P(0, 1.85, 0), 0.05))
        rings, vs = [], []
        rows = ((1.47, 0.17, 0.10, 0.12, -0.02), (1.56, 0.11, 0.09, 0.105, -0.01), (1.63, 0.10, 0.10, 0.108, 0.0),
                (1.70, 0.102, 0.104, 0.112, 0.0), (1.76, 0.097, 0.10, 0.11, -0.008), (1.81, 0.08, 0.08, 0.094, -0.015),
                (1.845, 0.052, 0.05, 0.07, -0.02), (1.862, 0.015, 0.015, 0.02, -0.022))
        n = 24
        for i, (y, rx_, rzf, rzb, zc) in enumerate(rows):
            pts = body_ring(n, rx_ * s, rzf * s, rzb * s)
            if 1 <= i <= 4:
                # the face opening: pull the front points back into a rim
                for j in range(n):
                    a = -math.pi + 2 * math.pi * j / n
                    if abs(a) < 0.75:
                        px, pz = pts[j]
                        pts[j] = (px * 0.9, pz * 0.35)
            rings.append((self.P(0, y, zc), (1.0, 0.0, 0.0), (0.0, 0.0, 1.0), pts))
            vs.append(i / (len(rows) - 1))
        loft(part, rings, vs=vs, caps=(False, False))
        part.done()
        # ragged cape over the shoulders
        part = self.part(region, torso_weights(self.sk))
        rings = []
        for i, (y, rx_, rz_) in enumerate(((1.22, 0.215, 0.15), (1.36, 0.215, 0.15), (1.45, 0.19, 0.13), (1.50, 0.12, 0.10))):
            jj = [1.0 + 0.12 * (self.rng.random() - 0.3) for _ in range(20)] if i == 0 else None
            rings.append((self.P(0, y, -0.01), (1.0, 0.0, 0.0), (0.0, 0.0, 1.0),
                          body_ring(20, rx_ * s * self.b.bulk, (rz_ + 0.01) * s, rz_ * s, jj)))
        loft(part, rings, caps=(False, False))
        part.done()

    def headset(self):
        s = self.b.s
        part = self.part("belt", rigid("Head"), "gear", flat=True)
        for sx in (1, -1):
            box(part, self.P(0.087 * sx, 1.69, -0.01), (0.03 * s, 0.06 * s, 0.055 * s), bevel=0.008)
        box(part, self.P(-0.09, 1.665, 0.05), (0.008 * s, 0.008 * s, 0.09 * s), bevel=0.002)
        part.done()
