"""First-person arms: sleeves, gloved hands with fingers, a watch; clips for
idle, fire, reload, sprint and switch. Origin at the eye, looking +Z.

Each clip comes once for any rifle-like weapon ("idle") and once for each of
the seven weapons ("idle.pistol_m9"), whose support hand is solved onto that
weapon's own Grip.L, so the left hand holds the handguard, the pump or the
pistol rather than the air where a generic rifle's would be."""

import math

from .vec import Xf, I3, add, sub, rx, deg, euler, lerp, m3_mul
from .mesh import Mesh, Part, loft, ellipse, tube, frame
from .rig import Skeleton, chain, packer, two_bone, Clip
from .tex import Canvas, camo, polymer, fabric, hexrgb
from .body import hand
from .anim import keys, ease, RIFLE_GRIP_L, LEFT_ON_RIFLE, ARM_NORMAL
from . import paint as painter
from . import weapons as weapon_models

REGIONS = {"sleeve": (0, 0, 256, 256), "glove": (256, 0, 256, 128), "skin": (256, 128, 128, 64),
           "watch": (384, 128, 64, 64), "face": (448, 128, 64, 64), "cuff": (256, 192, 128, 64)}
MATERIALS = {"cloth": (0.0, 0.88), "gear": (0.0, 0.65), "metal": (0.8, 0.35)}
SLEEVE = ["#6b7550", "#4f573a", "#8e936a", "#3a3f2a"]  # the player's jacket
# The knife has nothing for the free hand to hold: it stays up beside the
# blade hand, a guard to the left (in the knife's frame).
KNIFE_GUARD = (0.19, -0.03, 0.02)
# A pistol has no handguard to cup: the support hand lies on the grip's left
# side over the shooting hand's fingers, its fingers down and forward round
# the front, its thumb forward along the frame.
LEFT_ON_PISTOL = rx(deg(-45.0))


def support_grips():
    """The support hand's point and axes on each weapon, in the weapon's frame."""
    out = {}
    for wid, make in sorted(weapon_models.WEAPONS.items()):
        if wid == "knife_combat":
            out[wid] = (KNIFE_GUARD, LEFT_ON_RIFLE)
        else:
            out[wid] = (make().attach["Grip.L"][0], LEFT_ON_PISTOL if wid.startswith("pistol") else LEFT_ON_RIFLE)
    return out


def skeleton():
    sk = Skeleton()
    sk.add("ArmsRoot", None, (0.0, 0.0, 0.0))
    for side, sx in (("L", 1), ("R", -1)):
        sk.add("UpperArm." + side, "ArmsRoot", (0.13 * sx, -0.20, 0.12))
        sk.add("LowerArm." + side, "UpperArm." + side, (0.15 * sx, -0.52, 0.11))
        sk.add("Hand." + side, "LowerArm." + side, (0.165 * sx, -0.83, 0.12))
    sk.attach = [("Weapon.R", "Hand.R", Xf(rx(deg(90)), (0.016, -0.085, 0.012)))]
    return sk


def build_arms():
    sk = skeleton()
    cv = Canvas(512, 256, REGIONS, 909)
    cv.paint("sleeve", camo([hexrgb(c) for c in SLEEVE], 911, 1.1))
    cv.paint("glove", polymer(hexrgb("#2a2a28"), 912, 0.12))
    cv.paint("skin", painter.skin_fn("#d0a880", 913))
    cv.paint("watch", polymer(hexrgb("#1b1b1c"), 914, 0.05))

    def dial(u, v):
        d = math.hypot(u - 0.5, v - 0.5)
        if d > 0.45:
            return (40, 40, 42)
        a = math.atan2(v - 0.5, u - 0.5)
        if d > 0.36 and (a * 6 / math.pi) % 1.0 < 0.15:
            return (220, 220, 200)
        if abs(u - 0.5) < 0.03 and v < 0.5 and d < 0.32:
            return (230, 230, 220)
        return (22, 28, 26)
    cv.paint("face", dial)
    cv.paint("cuff", fabric(hexrgb("#3e4430"), 915, weave=0.1))
    mesh = Mesh("Arms")
    for side, sx in (("L", 1), ("R", -1)):
        ua, la, hd = sk.rest["UpperArm." + side], sk.rest["LowerArm." + side], sk.rest["Hand." + side]
        wfn = packer(sk, chain(sk, ["UpperArm." + side, "LowerArm." + side, "Hand." + side], add(hd, (0, -0.18, 0)), 0.05))
        path = [(add(ua, (0, 0.04, 0)), 0.05, 0.05), (ua, 0.062, 0.06), (lerp(ua, la, 0.35), 0.058, 0.06),
                (lerp(ua, la, 0.7), 0.052, 0.055), (la, 0.046, 0.048), (lerp(la, hd, 0.3), 0.047, 0.045),
                (lerp(la, hd, 0.62), 0.041, 0.038), (lerp(la, hd, 0.88), 0.037, 0.034)]
        rings = []
        for i, (c, a, b) in enumerate(path):
            d = sub(path[min(i + 1, len(path) - 1)][0], path[max(i - 1, 0)][0])
            ax, ay = frame(d, (0.0, 0.0, 1.0))
            rings.append((c, ax, ay, ellipse(14, a, b)))
        p = Part(mesh, "cloth", cv, "sleeve", wfn)
        loft(p, rings, caps=(True, False))
        p.done()
        # a ribbed cuff over the glove
        p = Part(mesh, "cloth", cv, "cuff", wfn)
        rings = []
        for t, r in ((0.84, 0.036), (0.90, 0.04), (0.97, 0.036), (1.02, 0.03)):
            c = lerp(la, hd, t)
            ax, ay = frame(sub(hd, la), (0.0, 0.0, 1.0))
            rings.append((c, ax, ay, ellipse(14, r, r * 0.9)))
        loft(p, rings, caps=(False, True))
        p.done()
        # gloved hand
        p = Part(mesh, "gear", cv, "glove", packer(sk, chain(sk, ["LowerArm." + side, "Hand." + side],
                                                            add(hd, (0, -0.18, 0)), 0.015)))
        hand(p, hd, sx, scale=1.08, curl=1.0, glove=True)
        p.done()
        if side == "L":
            # a watch on the left wrist, its face turned up
            p = Part(mesh, "metal", cv, "watch", wfn)
            c = lerp(la, hd, 0.8)
            rings = []
            for t, r in ((0.76, 0.043), (0.80, 0.044)):
                cc = lerp(la, hd, t)
                ax, ay = frame(sub(hd, la), (0.0, 0.0, 1.0))
                rings.append((cc, ax, ay, ellipse(14, r, r * 0.85)))
            loft(p, rings, caps=(False, False))
            p.done()
            p = Part(mesh, "metal", cv, "face", wfn)
            tube(p, add(c, (-0.03, 0.0, 0.0)), add(c, (-0.048, 0.0, 0.0)), 0.017, n=14, up=(0.0, 0.0, 1.0))
            p.done()
    clips = arm_clips(sk)
    for wid, (grip, axes) in support_grips().items():
        clips += arm_clips(sk, grip, "." + wid, axes)
    return sk, cv, mesh, clips


def arm_clips(sk, grip_l=RIFLE_GRIP_L, suffix="", left_axes=LEFT_ON_RIFLE):
    j, att = sk.attach[0][1], sk.attach[0][2]
    ready = ((-0.15, -0.19, 0.40), (0.0, 2.0, 0.0))

    def W(pos, ang):
        return Xf(euler(*ang), pos)

    def solve(w, left=None):
        rot = {}
        world = sk.fk(rot)
        hr = w * att.inv()
        two_bone(sk, world, rot, "UpperArm.R", "LowerArm.R", "Hand.R", hr.t, (-1.0, -1.0, -0.4), ARM_NORMAL, hr.r)
        if left is None:
            gl = w * Xf(left_axes, grip_l) * Xf(I3, (0.016, 0.085, -0.012))
            left = gl
        two_bone(sk, world, rot, "UpperArm.L", "LowerArm.L", "Hand.L", left.t, (0.6, -1.0, -0.3), ARM_NORMAL, left.r)
        return rot, (0.0, 0.0, 0.0)

    def idle(t):
        b = math.sin(t / 2.0 * 2 * math.pi)
        c = math.cos(t / 2.0 * 2 * math.pi)
        p, a = ready
        return solve(W((p[0] + 0.002 * c, p[1] + 0.004 * b, p[2]), (a[0] - 0.6 * b, a[1] + 0.4 * c, a[2])))

    def fire(t):
        k = t / 0.03 if t < 0.03 else math.exp(-(t - 0.03) / 0.05)
        p, a = ready
        return solve(W((p[0], p[1] + 0.008 * k, p[2] - 0.045 * k), (-5.0 * k, 0.8 * k, 0.0)))

    def reload(t):
        u = t / 2.2
        tilt = keys(u, [(0.0, 0.0), (0.12, 1.0), (0.85, 1.0), (1.0, 0.0)])
        p, a = ready
        w = W((p[0] + 0.03 * tilt, p[1] + 0.02 * tilt, p[2] - 0.02 * tilt), (-12 * tilt, 10 * tilt, 35 * tilt))
        mag = w.point((0.0, -0.09, 0.17))
        well = w.point((0.0, -0.04, 0.15))
        away = (0.05, -0.55, 0.15)
        grip = w.point(grip_l)
        pts = [(0.0, grip), (0.14, grip), (0.24, mag), (0.30, mag), (0.44, away), (0.52, away), (0.64, mag), (0.7, well),
               (0.76, well), (0.9, grip), (1.0, grip)]
        pos = pts[-1][1]
        for (t0, a0), (t1, a1) in zip(pts, pts[1:]):
            if u <= t1:
                pos = lerp(a0, a1, ease((u - t0) / (t1 - t0)))
                break
        hr = m3_mul(w.r, left_axes)
        wrist = sub(pos, Xf(hr).dir((-0.016, -0.085, 0.012)))
        return solve(w, Xf(hr, wrist))

    def sprint(t):
        ph = t / 0.7
        s = math.sin(2 * math.pi * ph)
        b = math.cos(4 * math.pi * ph)
        return solve(W((-0.1 + 0.01 * s, -0.22 + 0.015 * b, 0.36), (18.0 + 3 * b, 38.0 + 4 * s, -24.0)))

    def switch(t):
        k = keys(t, [(0.0, 0.0), (0.25, 1.0), (0.5, 0.0)])
        p, a = ready
        return solve(W((p[0] + 0.02 * k, p[1] - 0.35 * k, p[2] - 0.08 * k), (45.0 * k, 10 * k, 20 * k)))

    return [Clip("idle" + suffix, 2.0, True, idle), Clip("fire" + suffix, 0.15, False, fire, fps=40),
            Clip("reload" + suffix, 2.2, False, reload, fps=15), Clip("sprint" + suffix, 0.7, True, sprint),
            Clip("switch" + suffix, 0.5, False, switch)]
