"""The seven weapons, each built from its real parts. Origin at the grip
the right hand holds, barrel along +Z, +Y up."""

import math

from .vec import Xf, I3, ry, rx, deg, m3_to_quat
from .mesh import Mesh, Part, loft, box, slab, tube, blob, ellipse, chamfer_rect, frame
from .tex import Canvas, metal, polymer, wood, solid, hexrgb, shade, mix
from .glb import Writer

REGIONS = {"steel": (0, 0, 128, 128), "bare": (128, 0, 128, 128), "poly": (256, 0, 128, 128), "tan": (384, 0, 128, 128),
           "wood": (0, 128, 256, 128), "rubber": (256, 128, 64, 64), "glass": (320, 128, 64, 64),
           "blade": (384, 128, 128, 64), "grip": (256, 192, 64, 64), "dot": (320, 192, 64, 64),
           "bakelite": (384, 192, 128, 64)}
MATERIALS = {"metal": (0.85, 0.38), "bright": (0.9, 0.28), "polymer": (0.0, 0.62), "wood": (0.0, 0.5),
             "glass": (0.3, 0.06), "rubber": (0.0, 0.9)}
# Which material each region is drawn with.
REGION_MAT = {"steel": "metal", "bare": "bright", "blade": "bright", "poly": "polymer", "tan": "polymer",
              "grip": "polymer", "bakelite": "polymer", "wood": "wood", "rubber": "rubber", "glass": "glass",
              "dot": "polymer"}


def checker(base, seed):
    p = polymer(base, seed, 0.1)

    def fn(u, v):
        c = p(u, v)
        if ((int(u * 24) + int(v * 24)) % 2) == 0:
            c = shade(c, 0.8)
        return c
    return fn


def glass_fn(u, v):
    d = math.hypot(u - 0.5, v - 0.5)
    c = mix((60, 90, 130), (10, 14, 30), min(1.0, d * 2.2))
    if 0.18 < d < 0.22 and u < 0.5:
        c = mix(c, (200, 220, 255), 0.6)
    return c


def paint_atlas(canvas, cfg, seed):
    c = lambda k, d: hexrgb(cfg.get(k, d))
    canvas.paint("steel", metal(c("steel", "#4a4d52"), seed, wear=cfg.get("wear", 0.35)))
    canvas.paint("bare", metal(c("bare", "#6e7176"), seed + 1, wear=0.5))
    canvas.paint("blade", metal(c("blade", "#a9adb2"), seed + 2, wear=0.2))
    canvas.paint("poly", polymer(c("poly", "#2a2b2d"), seed + 3))
    canvas.paint("tan", polymer(c("tan", "#9c8a66"), seed + 4))
    canvas.paint("wood", wood(c("wood", "#8a5530"), c("wooddark", "#4a2a14"), seed + 5))
    canvas.paint("rubber", polymer(c("rubber", "#1e1e1f"), seed + 6, 0.2))
    canvas.paint("glass", glass_fn)
    canvas.paint("grip", checker(c("gripc", "#2a2b2d"), seed + 7))
    canvas.paint("dot", solid((235, 235, 225)))
    canvas.paint("bakelite", polymer(c("bakelite", "#6a3a2a"), seed + 8, 0.06))


class Gun:
    def __init__(self, wid, cfg, seed):
        self.id = wid
        self.canvas = Canvas(512, 256, REGIONS, seed)
        paint_atlas(self.canvas, cfg, seed)
        self.parts = {}  # node name -> Mesh
        self.attach = {}

    def part(self, node, region):
        m = self.parts.setdefault(node, Mesh(node))
        return Part(m, REGION_MAT[region], self.canvas, region, None, flat=True)

    def smooth_part(self, node, region):
        m = self.parts.setdefault(node, Mesh(node))
        return Part(m, REGION_MAT[region], self.canvas, region, None, flat=False)

    def box(self, node, region, centre, size, bevel=0.003, xf=None):
        p = self.part(node, region)
        box(p, centre, size, bevel, xf)
        p.done()

    def slab(self, node, region, poly, x0, x1, bevel=0.003, xf=None):
        p = self.part(node, region)
        slab(p, poly, x0, x1, bevel, xf)
        p.done()

    def tube(self, node, region, p0, p1, r0, r1=None, n=14, bevel=0.0, caps=(True, True)):
        p = self.smooth_part(node, region)
        tube(p, p0, p1, r0, r1, n=n, bevel=bevel, caps=caps)
        p.done()

    def at(self, name, pos, rot=I3):
        self.attach[name] = (pos, rot)

    def points(self, muzzle, sight, grip_l, eject=None):
        """The attachment points: the barrel's tip (+Z out of it), the eye
        point on the sight line, the support hand, the ejection port (its +Z
        out of the right side)."""
        self.at("Muzzle", muzzle)
        if eject is not None:
            self.at("Eject", eject, EJECT)
        self.at("Sight", sight)
        self.at("Grip.L", grip_l)

    def guard(self, node, region, z0, z1, y_top, y_bot, r=0.0035):
        """A trigger guard: a thin loop under the receiver."""
        p = self.smooth_part(node, region)
        pts = []
        for i in range(9):
            a = math.pi * i / 8
            pts.append((0.0, y_top - (y_top - y_bot) * math.sin(a) ** 0.7, z0 + (z1 - z0) * (1 - math.cos(a)) / 2))
        rings = []
        for i, c in enumerate(pts):
            d = (0.0, pts[min(i + 1, 8)][1] - pts[max(i - 1, 0)][1], pts[min(i + 1, 8)][2] - pts[max(i - 1, 0)][2])
            ax, ay = frame(d, (1.0, 0.0, 0.0))
            rings.append((c, ax, ay, ellipse(6, r, r * 1.4)))
        loft(p, rings)
        p.done()
        # the trigger
        self.slab(node, "steel", [(z0 + 0.012, y_top), (z0 + 0.018, y_top - 0.012), (z0 + 0.013, y_top - 0.024),
                                  (z0 + 0.008, y_top - 0.014), (z0 + 0.006, y_top)], -0.003, 0.003, 0.001)

    def write(self):
        w = Writer()
        tex = w.texture(self.canvas.png(), self.id + "_albedo")
        mats = {}
        used = []
        for m in self.parts.values():
            for k in m.prims:
                if k not in used:
                    used.append(k)
        for k in used:
            met, rough = MATERIALS[k]
            mats[k] = w.material(self.id + "_" + k, tex, met, rough)
        root = w.node(self.id, root=True)
        tris = 0
        for name, m in self.parts.items():
            mi = w.mesh(m, mats, skinned=False)
            w.child(root, w.node(name, mesh=mi))
            tris += m.tri_count()
        for name, (pos, rot) in self.attach.items():
            w.child(root, w.node(name, translation=pos, rotation=m3_to_quat(rot)))
        return w.bytes(), {"triangles": tris, "parts": list(self.parts), "attach": list(self.attach)}


EJECT = ry(deg(-90))  # the port faces the weapon's right (-X)


def pistol_grip(g, node, region, top_z, top_y, length=0.095, angle=16.0, depth=0.034, width=0.026):
    """An angled pistol grip whose middle is the origin."""
    a = math.radians(angle)
    dz, dy = -math.sin(a), -math.cos(a)
    # centre line through the origin
    t0, t1 = -top_y / math.cos(a), (length - top_y / math.cos(a))
    c0 = (t0 * dz, t0 * dy)
    c1 = (t1 * dz, t1 * dy)
    fz, fy = math.cos(a), -math.sin(a)  # towards the front, across the grip
    h = depth / 2
    poly = [(c0[0] + fz * h * 1.1, c0[1] + fy * h), (c0[0] + fz * h * 0.9 + dz * 0.02, c0[1] + fy * h + dy * 0.02),
            (c1[0] + fz * h, c1[1] + fy * h), (c1[0] - fz * h, c1[1] - fy * h), (c0[0] - fz * h * 1.2, c0[1] - fy * h)]
    g.slab(node, region, poly, -width / 2, width / 2, 0.006)


def box_magazine(g, region, top, length, sweep, half):
    """A box magazine from top = (y, z) down by length, its foot swept
    forward by sweep; half = its half width and half depth."""
    p = g.part("Magazine", region)
    rings = []
    for i in range(5):
        t = i / 4
        rings.append(((0.0, top[0] - length * t, top[1] + sweep * t * t), (1.0, 0.0, 0.0), (0.0, 0.0, 1.0),
                      chamfer_rect(half[0], half[1], 0.004)))
    loft(p, rings)
    p.done()


def pistol_m9():
    g = Gun("pistol_m9", {"steel": "#3d4045", "gripc": "#3a2e24"}, 11)
    # Slide with cocking serrations, sights.
    g.box("Slide", "steel", (0.0, 0.076, 0.048), (0.029, 0.033, 0.215), 0.004)
    for i in range(6):
        g.box("Slide", "steel", (0.0, 0.076, -0.045 + i * 0.006), (0.0305, 0.028, 0.0025), 0.0005)
    g.box("Slide", "steel", (0.0, 0.095, 0.148), (0.004, 0.007, 0.006), 0.001)
    g.box("Slide", "steel", (0.0, 0.095, -0.048), (0.022, 0.007, 0.008), 0.0015)
    g.box("Slide", "dot", (0.0, 0.0985, 0.151), (0.003, 0.002, 0.002), 0.0003)
    # Frame: dust cover, grip, trigger guard, hammer.
    g.slab("Receiver", "steel", [(-0.058, 0.058), (0.135, 0.058), (0.135, 0.043), (0.03, 0.04), (0.02, 0.032),
                                 (-0.045, 0.032), (-0.06, 0.045)], -0.013, 0.013, 0.002)
    pistol_grip(g, "Receiver", "steel", 0.0, 0.045, length=0.12, angle=14.0, depth=0.046, width=0.026)
    pistol_grip(g, "Receiver", "grip", 0.0, 0.03, length=0.095, angle=14.0, depth=0.038, width=0.030)
    g.guard("Receiver", "steel", 0.024, 0.07, 0.038, 0.008)
    g.box("Receiver", "steel", (0.0, 0.08, -0.063), (0.008, 0.016, 0.01), 0.002)
    # Barrel: the crown shows at the front of the slide.
    g.tube("Barrel", "bare", (0.0, 0.074, 0.10), (0.0, 0.074, 0.158), 0.0062, n=12)
    # Magazine: its base plate under the grip.
    g.box("Magazine", "poly", (0.0, 0.0, 0.0), (0.029, 0.009, 0.05), 0.003, xf=Xf(rx(deg(14)), (0.0, -0.0795, -0.0205)))
    g.points(muzzle=(0.0, 0.074, 0.158), eject=(-0.0145, 0.086, 0.06),
             sight=(0.0, 0.098, -0.048), grip_l=(0.018, -0.035, 0.008))
    return g


def rifle_ak():
    g = Gun("rifle_ak", {"steel": "#3c3f43", "wood": "#9a5a2c", "wooddark": "#4e2810", "bakelite": "#6b3424"}, 12)
    by = 0.064  # bore height
    # Receiver with its top cover, rear sight, selector and handguard.
    g.box("Receiver", "steel", (0.0, 0.05, 0.105), (0.05, 0.06, 0.40), 0.005)
    g.box("Receiver", "steel", (0.0, 0.083, 0.07), (0.044, 0.014, 0.32), 0.006)
    g.box("Receiver", "steel", (0.0, 0.095, 0.23), (0.03, 0.016, 0.05), 0.003)
    g.box("Receiver", "steel", (-0.0265, 0.06, 0.09), (0.004, 0.012, 0.09), 0.001)
    g.box("Receiver", "steel", (0.0, 0.056, 0.32), (0.05, 0.03, 0.03), 0.004)
    g.guard("Receiver", "steel", 0.03, 0.085, 0.022, -0.01)
    pistol_grip(g, "Receiver", "bakelite", 0.0, 0.022, length=0.10, angle=18.0, depth=0.034, width=0.028)
    g.slab("Receiver", "wood", [(0.335, 0.032), (0.52, 0.034), (0.525, 0.05), (0.52, 0.078), (0.335, 0.078),
                                (0.33, 0.05)], -0.027, 0.027, 0.008)
    g.slab("Receiver", "wood", [(0.34, 0.088), (0.50, 0.088), (0.505, 0.098), (0.5, 0.108), (0.34, 0.108)],
           -0.017, 0.017, 0.005)
    # Barrel, gas tube, front sight, muzzle brake.
    g.tube("Barrel", "steel", (0.0, by, 0.33), (0.0, by, 0.74), 0.0105, n=12)
    g.tube("Barrel", "steel", (0.0, 0.098, 0.33), (0.0, 0.098, 0.56), 0.009, n=10)
    g.box("Barrel", "steel", (0.0, 0.082, 0.565), (0.024, 0.05, 0.03), 0.004)
    g.box("Barrel", "steel", (0.0, 0.085, 0.68), (0.02, 0.04, 0.02), 0.004)
    g.box("Barrel", "steel", (0.0, 0.114, 0.68), (0.004, 0.018, 0.004), 0.001)
    g.tube("Barrel", "bare", (0.0, by, 0.74), (0.0, by, 0.785), 0.0135, n=12, bevel=0.002)
    # Curved magazine.
    p = g.part("Magazine", "bakelite")
    rings = []
    for i in range(7):
        t = i / 6
        a = math.radians(8 + 26 * t)
        c = (0.0, 0.03 - 0.24 * math.sin(math.radians(90)) * t, 0.145 + 0.10 * t * t)
        d = (0.0, -math.cos(a), math.sin(a))
        ax, ay = frame(d, (1.0, 0.0, 0.0))
        rings.append((c, ax, ay, chamfer_rect(0.030 + 0.004 * t, 0.0135, 0.005)))
    loft(p, rings)
    p.done()
    for i in range(3):
        g.box("Magazine", "bakelite", (0.0, -0.03 - i * 0.05, 0.15 + 0.02 * i * i / 3), (0.029, 0.006, 0.06), 0.002)
    # Wooden stock with a steel butt plate.
    g.slab("Stock", "wood", [(-0.09, 0.08), (-0.50, 0.052), (-0.505, 0.04), (-0.505, -0.085), (-0.49, -0.09),
                             (-0.25, -0.02), (-0.09, 0.028)], -0.022, 0.022, 0.007)
    g.slab("Stock", "steel", [(-0.505, 0.054), (-0.515, 0.052), (-0.515, -0.088), (-0.505, -0.092)], -0.023, 0.023, 0.002)
    g.points(muzzle=(0.0, by, 0.785), eject=(-0.026, 0.07, 0.10),
             sight=(0.0, 0.108, 0.23), grip_l=(0.0, 0.045, 0.35))
    return g


def shotgun_pump():
    g = Gun("shotgun_pump", {"steel": "#35383c", "wood": "#7a4a26", "wooddark": "#3a1f0c"}, 13)
    by = 0.072
    g.box("Receiver", "steel", (0.0, 0.055, 0.12), (0.046, 0.072, 0.25), 0.006)
    g.box("Receiver", "steel", (-0.0235, 0.066, 0.12), (0.002, 0.018, 0.07), 0.0005)
    g.guard("Receiver", "steel", 0.028, 0.085, 0.02, -0.01)
    pistol_grip(g, "Receiver", "wood", 0.0, 0.02, length=0.10, angle=20.0, depth=0.036, width=0.03)
    g.tube("Barrel", "steel", (0.0, by, 0.245), (0.0, by, 0.74), 0.0125, n=14)
    g.tube("Barrel", "steel", (0.0, 0.038, 0.245), (0.0, 0.038, 0.66), 0.011, n=12)
    g.tube("Barrel", "bare", (0.0, 0.038, 0.66), (0.0, 0.038, 0.675), 0.0115, n=12, bevel=0.002)
    g.box("Barrel", "steel", (0.0, 0.055, 0.64), (0.012, 0.02, 0.014), 0.002)
    g.tube("Barrel", "bare", (0.0, by + 0.0135, 0.73), (0.0, by + 0.0165, 0.73), 0.0025, n=8)
    # Ribbed wooden pump round the magazine tube.
    p = g.smooth_part("Pump", "wood")
    rings = []
    for i in range(12):
        z = 0.30 + 0.20 * i / 11
        k = 1.0 if i in (0, 11) else (1.06 if i % 2 else 0.98)
        if i in (0, 11):
            k = 0.9
        rings.append(((0.0, 0.046, z), (1.0, 0.0, 0.0), (0.0, 1.0, 0.0), ellipse(14, 0.024 * k, 0.022 * k)))
    loft(p, rings)
    p.done()
    g.slab("Stock", "wood", [(-0.005, 0.085), (-0.42, 0.06), (-0.425, 0.045), (-0.425, -0.10), (-0.40, -0.105),
                             (-0.18, -0.03), (-0.05, 0.005), (-0.005, 0.025)], -0.021, 0.021, 0.007)
    g.slab("Stock", "rubber", [(-0.425, 0.062), (-0.445, 0.06), (-0.445, -0.104), (-0.425, -0.108)], -0.023, 0.023, 0.003)
    g.points(muzzle=(0.0, by, 0.74), eject=(-0.024, 0.066, 0.12),
             sight=(0.0, 0.1, 0.06), grip_l=(0.0, 0.046, 0.35))
    return g


def scope(g, z0, z1, y, r=0.015, bell=0.024, eye=0.021):
    """A rifle scope: tube, objective bell, eyepiece, turrets, rings and lenses."""
    g.tube("Scope", "steel", (0.0, y, z0 + 0.06), (0.0, y, z1 - 0.09), r, n=16)
    g.tube("Scope", "steel", (0.0, y, z1 - 0.09), (0.0, y, z1 - 0.05), r, bell, n=16)
    g.tube("Scope", "steel", (0.0, y, z1 - 0.05), (0.0, y, z1), bell, n=16, bevel=0.003, caps=(False, False))
    g.tube("Scope", "steel", (0.0, y, z0), (0.0, y, z0 + 0.035), eye, n=16, bevel=0.003, caps=(False, False))
    g.tube("Scope", "steel", (0.0, y, z0 + 0.035), (0.0, y, z0 + 0.06), eye, r, n=16)
    g.tube("Scope", "glass", (0.0, y, z1 - 0.004), (0.0, y, z1 - 0.003), bell - 0.003, n=16)
    g.tube("Scope", "glass", (0.0, y, z0 + 0.003), (0.0, y, z0 + 0.004), eye - 0.003, n=16)
    zm = (z0 + z1) / 2 - 0.02
    g.tube("Scope", "steel", (0.0, y + r, zm), (0.0, y + r + 0.02, zm), 0.011, n=12, bevel=0.002)
    g.tube("Scope", "steel", (-r, y, zm), (-r - 0.02, y, zm), 0.011, n=12, bevel=0.002)
    for zz in (z0 + 0.09, z1 - 0.12):
        g.tube("Scope", "poly", (0.0, y, zz - 0.008), (0.0, y, zz + 0.008), r + 0.004, n=16)
        g.box("Scope", "poly", (0.0, y - r - 0.012, zz), (0.02, 0.026, 0.016), 0.003)


def sniper_bolt():
    g = Gun("sniper_bolt", {"steel": "#2f3236", "wood": "#6e4a2a", "wooddark": "#2e1a0c", "tan": "#5b5f45"}, 14)
    by = 0.064
    g.tube("Receiver", "steel", (0.0, by, -0.02), (0.0, by, 0.24), 0.02, n=16, bevel=0.003)
    g.box("Receiver", "steel", (0.0, 0.087, 0.11), (0.022, 0.01, 0.22), 0.003)
    # bolt handle and knob on the right
    g.tube("Receiver", "bare", (-0.015, by + 0.004, 0.01), (-0.055, by - 0.02, 0.0), 0.0045, n=8)
    p = g.smooth_part("Receiver", "bare")
    blob(p, (-0.058, by - 0.022, 0.0), (0.009, 0.009, 0.009), n=10, m=6)
    p.done()
    g.guard("Receiver", "steel", 0.03, 0.08, 0.018, -0.012)
    # Stock: one piece from the butt to the fore-end, with a grip and cheek rest.
    g.slab("Stock", "tan", [(0.46, 0.058), (0.46, 0.03), (0.44, 0.012), (0.12, 0.012), (0.06, 0.0), (0.03, -0.03),
                            (0.02, -0.08), (-0.035, -0.085), (-0.03, -0.03), (-0.10, 0.0), (-0.40, -0.06),
                            (-0.60, -0.085), (-0.61, -0.07), (-0.61, 0.065), (-0.58, 0.09), (-0.40, 0.095),
                            (-0.32, 0.095), (-0.26, 0.07), (-0.06, 0.058)], -0.02, 0.02, 0.008)
    g.slab("Stock", "rubber", [(-0.61, 0.066), (-0.63, 0.064), (-0.63, -0.072), (-0.61, -0.074)], -0.022, 0.022, 0.003)
    for i in range(4):
        g.box("Stock", "grip", (0.0, -0.03 - i * 0.012, -0.005 - i * 0.003), (0.041, 0.006, 0.04), 0.002)
    g.tube("Barrel", "steel", (0.0, by, 0.24), (0.0, by, 0.86), 0.013, 0.0095, n=14)
    g.tube("Barrel", "steel", (0.0, by, 0.86), (0.0, by, 0.92), 0.013, n=12, bevel=0.002)
    for i in range(3):
        g.box("Barrel", "poly", (0.0, by, 0.872 + i * 0.015), (0.0275, 0.006, 0.006), 0.001)
    g.box("Magazine", "poly", (0.0, 0.02, 0.09), (0.03, 0.03, 0.075), 0.004)
    scope(g, -0.07, 0.30, 0.128)
    g.points(muzzle=(0.0, by, 0.92), eject=(-0.021, 0.075, 0.11),
             sight=(0.0, 0.128, -0.07), grip_l=(0.0, 0.03, 0.33))
    return g


def sniper_marksman():
    g = Gun("sniper_marksman", {"steel": "#2b2d30", "tan": "#a08c66", "poly": "#26272a"}, 15)
    by = 0.062
    # Upper and lower receiver, rail, long handguard.
    g.box("Receiver", "steel", (0.0, 0.062, 0.07), (0.034, 0.04, 0.24), 0.004)
    g.box("Receiver", "steel", (0.0, 0.025, 0.06), (0.03, 0.035, 0.20), 0.004)
    g.box("Receiver", "steel", (0.0, 0.088, 0.2), (0.024, 0.01, 0.50), 0.002)
    for i in range(20):
        g.box("Receiver", "steel", (0.0, 0.094, -0.03 + i * 0.024), (0.026, 0.004, 0.008), 0.0)
    p = g.part("Receiver", "poly")
    rings = []
    for z in (0.19, 0.20, 0.53, 0.54):
        k = 0.92 if z in (0.19, 0.54) else 1.0
        rings.append(((0.0, by, z), (1.0, 0.0, 0.0), (0.0, 1.0, 0.0), chamfer_rect(0.021 * k, 0.024 * k, 0.008)))
    loft(p, rings)
    p.done()
    for i in range(5):
        g.box("Receiver", "poly", (-0.0215, by, 0.25 + i * 0.055), (0.002, 0.012, 0.03), 0.0)
        g.box("Receiver", "poly", (0.0215, by, 0.25 + i * 0.055), (0.002, 0.012, 0.03), 0.0)
    g.guard("Receiver", "steel", 0.028, 0.08, 0.01, -0.018)
    pistol_grip(g, "Receiver", "tan", 0.0, 0.008, length=0.10, angle=20.0, depth=0.034, width=0.028)
    g.tube("Barrel", "steel", (0.0, by, 0.54), (0.0, by, 0.76), 0.0095, n=12)
    g.tube("Barrel", "steel", (0.0, by, 0.76), (0.0, by, 0.81), 0.012, n=12, bevel=0.002)
    # Straight polymer magazine, adjustable stock on a buffer tube.
    box_magazine(g, "tan", (0.01, 0.135), 0.17, 0.03, (0.012, 0.03))
    g.tube("Stock", "poly", (0.0, 0.06, -0.05), (0.0, 0.06, -0.27), 0.015, n=12)
    g.slab("Stock", "tan", [(-0.16, 0.085), (-0.36, 0.085), (-0.37, 0.07), (-0.37, -0.07), (-0.35, -0.075), (-0.27, 0.0),
                            (-0.16, 0.035)], -0.02, 0.02, 0.007)
    g.slab("Stock", "rubber", [(-0.37, 0.083), (-0.385, 0.081), (-0.385, -0.07), (-0.37, -0.072)], -0.021, 0.021, 0.003)
    scope(g, -0.03, 0.26, 0.125, r=0.014, bell=0.021, eye=0.019)
    g.points(muzzle=(0.0, by, 0.81), eject=(-0.018, 0.065, 0.09),
             sight=(0.0, 0.125, -0.03), grip_l=(0.0, 0.04, 0.36))
    return g


def smg_compact():
    g = Gun("smg_compact", {"steel": "#303236", "poly": "#232426"}, 16)
    by = 0.066
    g.box("Receiver", "steel", (0.0, 0.062, 0.06), (0.044, 0.05, 0.28), 0.007)
    g.box("Receiver", "poly", (0.0, 0.03, 0.03), (0.04, 0.03, 0.16), 0.005)
    g.box("Receiver", "steel", (0.0, 0.092, 0.1), (0.02, 0.012, 0.16), 0.002)
    g.box("Receiver", "steel", (0.0, 0.102, -0.05), (0.022, 0.014, 0.012), 0.002)
    g.box("Receiver", "steel", (0.0, 0.102, 0.17), (0.014, 0.014, 0.01), 0.002)
    g.box("Receiver", "poly", (0.0, 0.06, 0.245), (0.046, 0.045, 0.09), 0.01)
    g.guard("Receiver", "poly", 0.028, 0.08, 0.018, -0.012)
    pistol_grip(g, "Receiver", "poly", 0.0, 0.018, length=0.10, angle=14.0, depth=0.034, width=0.03)
    g.tube("Barrel", "steel", (0.0, by, 0.29), (0.0, by, 0.33), 0.009, n=12)
    g.tube("Barrel", "steel", (0.0, by, 0.33), (0.0, by, 0.345), 0.012, n=12, bevel=0.002)
    box_magazine(g, "steel", (0.02, 0.13), 0.18, 0.05, (0.011, 0.021))
    g.box("Handle", "poly", (0.0, 0.0, 0.245), (0.03, 0.09, 0.035), 0.01)
    for i in range(3):
        g.box("Handle", "grip", (0.0, -0.012 - i * 0.022, 0.2265), (0.032, 0.012, 0.004), 0.001)
    # folded wire stock
    for sx in (1, -1):
        g.tube("Stock", "steel", (0.016 * sx, 0.07, -0.08), (0.016 * sx, 0.07, -0.26), 0.005, n=8)
    g.box("Stock", "rubber", (0.0, 0.055, -0.265), (0.05, 0.08, 0.015), 0.005)
    g.points(muzzle=(0.0, by, 0.345), eject=(-0.022, 0.072, 0.07),
             sight=(0.0, 0.112, -0.05), grip_l=(0.0, -0.02, 0.245))
    return g


def knife_combat():
    g = Gun("knife_combat", {"blade": "#b4b8bd", "rubber": "#232322"}, 17)
    # Handle with finger grooves, guard and pommel.
    p = g.smooth_part("Handle", "rubber")
    rings = []
    for i in range(11):
        z = -0.055 + 0.105 * i / 10
        k = 1.0 + 0.08 * math.sin(i * 1.6)
        if i in (0, 10):
            k = 0.85
        rings.append(((0.0, 0.0, z), (1.0, 0.0, 0.0), (0.0, 1.0, 0.0), ellipse(12, 0.0135 * k, 0.017 * k)))
    loft(p, rings)
    p.done()
    g.box("Handle", "steel", (0.0, -0.002, 0.054), (0.022, 0.056, 0.008), 0.002)
    p = g.smooth_part("Handle", "steel")
    blob(p, (0.0, 0.0, -0.062), (0.015, 0.018, 0.012), n=10, m=6)
    p.done()
    # Blade: thick spine, ground edge, clip point.
    p = g.part("Blade", "blade")
    rings = []
    stations = ((0.058, 0.012, -0.019, 0.0055), (0.09, 0.013, -0.02, 0.0052), (0.15, 0.013, -0.019, 0.0048),
                (0.19, 0.009, -0.015, 0.004), (0.22, 0.002, -0.009, 0.0025), (0.238, -0.004, -0.0045, 0.0006))
    for (z, top, bot, t) in stations:
        mid = bot + (top - bot) * 0.55
        pts = [(0.0, top), (-t / 2, top - 0.0015), (-t / 2, mid), (-0.0003, bot), (0.0003, bot), (t / 2, mid),
               (t / 2, top - 0.0015)]
        rings.append(((0.0, 0.0, z), (1.0, 0.0, 0.0), (0.0, 1.0, 0.0), pts))
    loft(p, rings)
    p.done()
    g.points(muzzle=(0.0, -0.004, 0.238), sight=(0.0, 0.06, -0.05), grip_l=(0.0, 0.0, 0.0))
    return g


WEAPONS = {"pistol_m9": pistol_m9, "rifle_ak": rifle_ak, "shotgun_pump": shotgun_pump, "sniper_bolt": sniper_bolt,
           "knife_combat": knife_combat, "smg_compact": smg_compact, "sniper_marksman": sniper_marksman}


def build_weapon(wid):
    return WEAPONS[wid]().write()
