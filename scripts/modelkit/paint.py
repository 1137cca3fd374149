"""Texture atlases of the characters: cloth, face, gear."""

import math

from .tex import Noise, camo, fabric, solid, hexrgb, mix, shade, polymer
from .characters import HEAD, HEAD_Y0, HEAD_Y1


def C(c):
    return hexrgb(c) if isinstance(c, str) else c


def cloth(pattern, seed, aspect=1.0):
    kind = pattern[0]
    if kind == "camo":
        return camo([C(c) for c in pattern[1]], seed, scale=pattern[2] if len(pattern) > 2 else 1.0,
                    digital=pattern[3] if len(pattern) > 3 else 0, aspect=aspect)
    return fabric(C(pattern[1]), seed, aspect=aspect)


def torn(fn, skin, seed, amount=0.3, blood=(92, 16, 14), dirt=0.35):
    """Holes showing skin with frayed dark edges, dirt and blood stains."""
    holes = Noise(seed + 11, 5)
    stain = Noise(seed + 13, 6)
    grime = Noise(seed + 17, 4)
    sk = skin_fn(skin, seed + 19)

    def f(u, v):
        h = holes.fbm(u, v, 3)
        lim = 1.0 - amount * 0.5
        if h > lim + 0.03:
            return sk(u, v)
        c = fn(u, v)
        if h > lim:
            c = shade(c, 0.45)
        g = grime.fbm(u, v, 2)
        c = mix(c, (60, 52, 40), dirt * g)
        s = stain.fbm(u + 0.3, v, 3)
        if s > 0.7:
            c = mix(c, blood, min(0.9, (s - 0.7) * 5))
        return c
    return f


def skin_fn(skin, seed, veins=False):
    n = Noise(seed, 8)
    f = Noise(seed + 1, 64)
    base = C(skin)

    def fn(u, v):
        k = 0.94 + 0.1 * n.fbm(u, v, 3) + 0.05 * (f.at(u * 64, v * 64) - 0.5)
        c = shade(base, k)
        if veins:
            w = abs(math.sin(u * 40 + 6 * n.fbm(u * 2, v * 2, 2)) * math.sin(v * 13))
            if w < 0.04:
                c = mix(c, (80, 70, 95), 0.2)
        return c
    return fn


def webbing(base, seed):
    """Nylon with rows of stitched straps."""
    fab = fabric(C(base), seed, weave=0.08)
    dark = shade(C(base), 0.72)

    def fn(u, v):
        c = fab(u, v)
        r = (v * 8) % 1.0
        if r < 0.12:
            c = mix(c, dark, 0.8)
        elif r < 0.16:
            c = shade(c, 1.12)
        if (u * 10) % 1.0 < 0.05 and r > 0.12:
            c = shade(c, 0.85)
        return c
    return fn


def boot_fn(colour, seed):
    leather = polymer(C(colour), seed, stipple=0.08)
    sole = (34, 32, 30)

    def fn(u, v):
        if 0.33 < u < 0.67:
            return shade(sole, 0.9 + 0.2 * ((u * 40) % 1.0 < 0.5))
        c = leather(u, v)
        if (0.30 < u < 0.33) or (0.67 < u < 0.70):
            c = shade(c, 0.6)
        return c
    return fn


def plate_fn(colour, seed):
    base = polymer(C(colour), seed, stipple=0.05)
    wear = Noise(seed + 3, 12)

    def fn(u, v):
        c = base(u, v)
        w = wear.fbm(u, v, 3)
        if w > 0.7:
            c = mix(c, (150, 148, 140), (w - 0.7) * 2.5)
        edge = min(u, 1 - u, v, 1 - v)
        if edge < 0.04:
            c = shade(c, 0.8)
        return c
    return fn


def belt_fn(colour, seed):
    fab = fabric(C(colour), seed, weave=0.1)

    def fn(u, v):
        c = fab(u, v)
        if 0.475 < u < 0.525 and 0.15 < v < 0.85:
            c = (112, 100, 70)
        if v < 0.08 or v > 0.92:
            c = shade(c, 0.7)
        return c
    return fn


def face_fn(cfg, seed):
    """The head's texture, wrapped round it: u across (0.5 is the middle of
    the face), v from the chin (0) to the crown (1). Features sit at their
    real places on the head rings."""
    skin = skin_fn(cfg["skin"], seed, veins=cfg.get("undead", False))
    hair = C(cfg.get("hair", "#2a2118"))
    hn = Noise(seed + 5, 32)
    lip = C(cfg.get("lip", mix(C(cfg["skin"]), (150, 60, 55), 0.45)))
    iris = C(cfg.get("iris", "#4a3526"))
    white = C(cfg.get("eyewhite", "#e8e4dc"))
    undead = cfg.get("undead", False)
    paint = cfg.get("facepaint")
    stubble = cfg.get("stubble", 0.0)
    hairline = cfg.get("hairline", 1.745)
    bald = cfg.get("bald", False)
    pn = Noise(seed + 9, 6)
    blood = Noise(seed + 21, 6)

    def width_at(y):
        for i in range(len(HEAD) - 1):
            if HEAD[i][0] <= y <= HEAD[i + 1][0]:
                t = (y - HEAD[i][0]) / (HEAD[i + 1][0] - HEAD[i][0])
                return HEAD[i][1] + (HEAD[i + 1][1] - HEAD[i][1]) * t
        return HEAD[-1][1]

    def ell(dx, dy, rx_, ry_):
        return (dx / rx_) ** 2 + (dy / ry_) ** 2

    def fn(u, v):
        y = HEAD_Y0 + v * (HEAD_Y1 - HEAD_Y0)
        a = (u - 0.5) * 2 * math.pi
        w = width_at(y)
        x = w * math.sin(a)  # across the face, metres
        front = math.cos(a)
        c = skin(u, v)
        ax = abs(x)
        if front > 0.2:
            # eye sockets, a touch darker
            e = ell(ax - 0.032, y - 1.698, 0.024, 0.014)
            if e < 1:
                c = shade(c, (0.6 if undead else 0.9) + (0.4 if undead else 0.1) * e)
            e = ell(ax - 0.032, y - 1.698, 0.0145, 0.0068)
            if e < 1:
                if undead:
                    c = mix((225, 220, 170), (190, 40, 30), 0.0) if e < 0.8 else shade(c, 0.5)
                    if cfg.get("redeyes") and ell(ax - 0.032, y - 1.698, 0.006, 0.005) < 1:
                        c = (200, 30, 25)
                else:
                    c = white
                    d = ell(ax - 0.031, y - 1.6975, 0.0062, 0.0062)
                    if d < 1:
                        c = iris if d > 0.3 else (18, 14, 12)
                    if y > 1.6995 + 0.0045:
                        c = shade(c, 0.55)
            e2 = ell(ax - 0.032, y - 1.705, 0.016, 0.0035)
            if 1 <= e < 1.35 and y > 1.698:
                c = shade(c, 0.62)  # upper lid line
            # brows
            if 0.012 < ax < 0.052 and abs(y - (1.7205 + 0.004 * (ax - 0.012) / 0.04)) < 0.0045 - 0.002 * (ax - 0.012) / 0.04:
                c = mix(c, hair, 0.85)
            # nostril shadow and the groove under the nose
            if ell(ax - 0.0085, y - 1.652, 0.0055, 0.003) < 1:
                c = shade(c, 0.55)
            if ax < 0.006 and 1.633 < y < 1.646:
                c = shade(c, 0.9)
            # mouth
            mw = 0.024 if not undead else 0.027
            if ax < mw:
                t = ax / mw
                lip_y = 1.6235
                up = 0.0045 * (1 - t * t)
                lo = 0.0055 * (1 - t * t)
                if undead and cfg.get("openmouth"):
                    if lip_y - lo * 1.8 < y < lip_y + up * 0.6:
                        c = (40, 12, 12) if abs(y - lip_y + 0.0015) > 0.0012 or (x * 500) % 2 > 1 else (170, 160, 120)
                    elif lip_y - lo * 2.6 < y < lip_y + up * 1.5:
                        c = mix(c, lip, 0.8)
                else:
                    if lip_y - lo < y < lip_y + up:
                        c = mix(c, lip, 0.8)
                    if abs(y - lip_y) < 0.0011:
                        c = shade(c, 0.45)
            # cheeks, a little warmth
            if not undead:
                e = ell(ax - 0.045, y - 1.655, 0.025, 0.02)
                if e < 1:
                    c = mix(c, (190, 100, 90), 0.08 * (1 - e))
            if stubble and y < 1.648 and ax < 0.07 and not (ax < 0.024 and y > 1.612):
                k = hn.at(u * 128, v * 128)
                c = mix(c, hair, stubble * (0.3 + 0.5 * k) * smooth_f(1.648, 1.63, y))
            if paint:
                # camouflage face paint: broad stripes across the cheeks and brow
                p = pn.fbm(u * 2, v * 2, 2)
                band = math.sin((y * 70 + x * 30) + p * 3)
                if band > 0.5:
                    c = mix(c, C(paint[0]), 0.6)
                elif band < -0.75:
                    c = mix(c, C(paint[1]), 0.55)
        if undead:
            b = blood.fbm(u, v, 3)
            if front > 0.5 and y < 1.635 and ax < 0.04 and b > 0.45:
                c = mix(c, (100, 15, 15), min(0.9, (b - 0.45) * 4))
            elif b > 0.8 and y < 1.68:
                c = mix(c, (90, 20, 18), 0.5)
        # hair: above the hairline at the front, lower at the back and sides
        line = hairline - 0.05 * max(0.0, 1 - front) - 0.03 * (1 - abs(front)) if not bald else 2.0
        if y > line and not (front > 0.2 and y < line + 0.004):
            k = hn.at(u * 64, v * 128)
            hc = shade(hair, 0.8 + 0.4 * k)
            if undead:
                # thin, matted, missing in patches
                hc = mix(c, hc, 0.8) if hn.at(u * 48, v * 96) > 0.6 else None
            if hc is not None:
                c = hc
        return c
    return fn


def smooth_f(e0, e1, x):
    t = min(max((x - e0) / (e1 - e0), 0.0), 1.0)
    return t * t * (3 - 2 * t)


def paint(canvas, cfg):
    seed = cfg["seed"]
    skin = cfg["skin"]
    undead = cfg.get("undead", False)
    top = cloth(cfg["top"], seed + 1)
    legs = cloth(cfg["legs"], seed + 2, aspect=1.0)
    if undead:
        top = torn(top, skin, seed + 3, cfg.get("tear", 0.35))
        legs = torn(legs, skin, seed + 4, cfg.get("tear", 0.35) * 0.8)
    canvas.paint("top", top)
    canvas.paint("legs", legs)
    canvas.paint("head", face_fn(cfg, seed + 5))
    sk = skin_fn(skin, seed + 6, veins=undead)
    if undead:
        blood = Noise(seed + 31, 5)
        base = sk

        def sk(u, v, base=base):
            c = base(u, v)
            b = blood.fbm(u, v, 3)
            if b > 0.74:
                c = mix(c, (95, 18, 16), min(0.85, (b - 0.74) * 5))
            return c
    canvas.paint("skin", sk)
    canvas.paint("hands", polymer(C(cfg.get("glove", "#2b2a27")), seed + 7, 0.1) if cfg.get("glove") else sk)
    canvas.paint("boot", boot_fn(cfg.get("boot", "#3b3024"), seed + 8))
    canvas.paint("vest", webbing(cfg.get("gear", "#4a4632"), seed + 9))
    canvas.paint("helmet", cloth(cfg.get("helmet", ("fabric", cfg.get("gear", "#4a4632"))), seed + 10))
    canvas.paint("plate", plate_fn(cfg.get("plate", "#3a3d40"), seed + 11))
    canvas.paint("belt", belt_fn(cfg.get("beltc", "#2e2b24"), seed + 12))
    canvas.paint("band", fabric(C(cfg.get("band", "#c0392b")), seed + 13, weave=0.02))
    canvas.paint("hood", cloth(cfg.get("hood", ("fabric", "#4b4a36")), seed + 14))
    canvas.paint("white", solid(C(cfg.get("eyewhite", "#e6e2da" if not undead else "#d8d6a8"))))
    canvas.paint("iris", solid(C(cfg.get("iris", "#3a2a1e" if not cfg.get("redeyes") else "#b8201a"))))
    canvas.paint("mouth", solid(C(cfg.get("mouthc", "#8a4a42" if not undead else "#2a0c0c"))))
    canvas.paint("brow", solid(shade(C(cfg.get("hair", "#2a2118")), 0.9)))
