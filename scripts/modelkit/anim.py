"""Keyframed clips of the characters, written as functions of time and
baked by rig.bake. Arms holding a rifle and feet on the ground are solved
with two-bone IK, so the hands stay on the weapon and the feet do not slide
through the floor."""

import math

from .vec import I3, Xf, sub, mul, euler, rx, rz, deg, m3_mul, clamp, lerp, slerp_m3
from .rig import two_bone, Clip

# Where the support hand holds a rifle, in the weapon's frame (grip at the
# origin, barrel along +Z); rifle-like weapons put their Grip.L close to it.
RIFLE_GRIP_L = (0.0, 0.03, 0.28)
# The left hand's axes in the weapon frame when it cups the handguard from below.
LEFT_ON_RIFLE = (0.0, 1.0, 0.0, -1.0, 0.0, 0.0, 0.0, 0.0, 1.0)
ARM_NORMAL = (-1.0, 0.0, 0.0)
LEG_NORMAL = (1.0, 0.0, 0.0)


def ease(t):
    t = clamp(t, 0.0, 1.0)
    return t * t * (3 - 2 * t)


def keys(t, ks):
    """Eased interpolation through [(time, value)], value a number or tuple."""
    if t <= ks[0][0]:
        return ks[0][1]
    for (t0, a), (t1, b) in zip(ks, ks[1:]):
        if t <= t1:
            k = ease((t - t0) / (t1 - t0)) if t1 > t0 else 1.0
            if isinstance(a, tuple):
                return tuple(x + (y - x) * k for x, y in zip(a, b))
            return a + (b - a) * k
    return ks[-1][1]


def from_idle(sk, idle, pose, t, blend):
    """Eases from idle's first pose into pose over the first blend seconds,
    so a clip that interrupts idle starts where idle is."""
    if t >= blend:
        return pose
    a_rot, a_root = idle(0.0)
    k = ease(t / blend)
    rot = {j: slerp_m3(a_rot.get(j, I3), pose[0].get(j, I3), k) for j in sk.names}
    return rot, lerp(a_root, pose[1], k)


def E(v):
    return euler(*v)


class Human:
    """Poses one skeleton: body rotations, then feet and hands by IK."""

    def __init__(self, sk, s):
        self.sk, self.s = sk, s
        self.att = {n: (j, x) for (n, j, x) in sk.attach}
        self.ankle = sk.rest["Foot.L"][1]

    def P(self, x, y, z):
        return (x * self.s, y * self.s, z * self.s)

    def weapon(self, pos, ang):
        return Xf(E(ang), self.P(*pos))

    def solve(self, rot, root, weapon=None, feet=None, left=None, chest_follow=False, arm_poles=None):
        """rot: body rotations (Hips, Spine, Chest, Neck, Head, ...); feet:
        {side: (ankle position, pitch degrees)}; weapon: Xf of the held rifle
        in model space; left: None (support hand on the rifle), 'free', or an
        (Xf) world target for the left wrist."""
        sk = self.sk
        world = sk.fk(rot, root)
        if feet:
            for side, (pos, pitch, pole) in feet.items():
                two_bone(sk, world, rot, "UpperLeg." + side, "LowerLeg." + side, "Foot." + side, pos, pole, LEG_NORMAL,
                         end_rot=rx(deg(pitch)))
            world = sk.fk(rot, root)
        if weapon is not None:
            if chest_follow:
                cr = Xf(I3, sk.rest["Chest"])
                weapon = world["Chest"] * (cr.inv() * weapon)
            poles = arm_poles or {"R": (-1.0, -0.8, -0.3), "L": (1.0, -1.0, -0.2)}
            j, att = self.att["Weapon.R"]
            hand_r = weapon * att.inv()
            two_bone(sk, world, rot, "UpperArm.R", "LowerArm.R", "Hand.R", hand_r.t, poles["R"], ARM_NORMAL,
                     end_rot=hand_r.r)
            if left != "free":
                if left is None:
                    j, attl = self.att["Weapon.L"]
                    target = weapon * Xf(LEFT_ON_RIFLE, RIFLE_GRIP_L) * Xf(I3, mul(attl.t, -1.0))
                    # (the wrist sits back from the palm along the hand's axes)
                    hand_l = Xf(target.r, target.t)
                else:
                    hand_l = left
                two_bone(sk, world, rot, "UpperArm.L", "LowerArm.L", "Hand.L", hand_l.t, poles["L"], ARM_NORMAL,
                         end_rot=hand_l.r)
        return rot, root


def gait(phase, stride, stance, lift, s, ankle, x, heel=0.35, drag=0.0):
    """Ankle target and pitch of one foot at cycle phase in [0, 1)."""
    half = stride / 2
    if phase < stance:
        p = phase / stance
        z = half - stride * p
        y = ankle
        pitch = keys(p, [(0.0, -12.0), (0.15, 0.0), (0.6, 0.0), (1.0, 28.0)])
        if z < -half * 0.3:
            y += (-half * 0.3 - z) * heel
    else:
        p = (phase - stance) / (1 - stance)
        z = -half + stride * ease(p)
        y = ankle + lift * math.sin(math.pi * p) * (1 - drag) + (half * 0.7 * heel) * (1 - p) ** 2
        pitch = keys(p, [(0.0, 28.0), (0.4, 15.0), (0.85, -12.0), (1.0, -12.0)]) * (1 - drag)
    return (x, y, z), pitch


def armed_clips(sk, s, cfg):
    h = Human(sk, s)
    ankle = sk.rest["Foot.L"][1]
    fx = sk.rest["Foot.L"][0]
    reload_len = cfg.get("reload", 2.5)
    knee = {"L": (0.15, 0.0, 1.0), "R": (-0.15, 0.0, 1.0)}

    def stand_feet(spread=1.0, lz=0.04, rz=-0.04, drop=0.0):
        return {"L": ((fx * spread, ankle, lz * s), 0.0, knee["L"]), "R": ((-fx * spread, ankle, rz * s), 0.0, knee["R"])}

    low = ((-0.11, 1.12, 0.20), (28.0, 22.0, 8.0))
    aim = ((-0.085, 1.535, 0.22), (0.0, 0.0, 0.0))
    aim_body = {"Spine": E((2, -14, 0)), "Chest": E((0, -16, 0)), "Neck": E((0, 12, 0)), "Head": E((6, 16, 4))}

    def idle(t):
        b = math.sin(t / 2.0 * 2 * math.pi)
        rot = {"Spine": E((1.5 + 0.8 * b, 0, 0)), "Chest": E((0.8 * b, 0, 0)), "Head": E((-2 + 0.6 * b, 4 * math.sin(t * 1.2), 0)),
               "Hips": E((0, 0, 1.0 * b))}
        w = h.weapon((low[0][0], low[0][1] + 0.006 * b, low[0][2]), low[1])
        return h.solve(rot, (0.0, -0.012 * s + 0.003 * s * b, 0.0), w, stand_feet(1.05, 0.05, -0.06), chest_follow=True)

    def walk(t, L=1.1):
        ph = t / L
        b = math.cos(4 * math.pi * ph)
        rot = {"Hips": E((0, 6 * math.sin(2 * math.pi * ph), 2 * math.sin(2 * math.pi * ph))),
               "Spine": E((4, -3 * math.sin(2 * math.pi * ph), 0)), "Chest": E((2, -3 * math.sin(2 * math.pi * ph), 0)),
               "Head": E((-4, 0, 0))}
        feet = {}
        for side, off, x in (("L", 0.0, fx), ("R", 0.5, -fx)):
            pos, pitch = gait((ph + off) % 1.0, 0.56 * s, 0.6, 0.09 * s, s, ankle, x)
            feet[side] = (pos, pitch, knee[side])
        w = h.weapon((low[0][0], low[0][1] + 0.012 * b, low[0][2]), (low[1][0] - 4, low[1][1], low[1][2]))
        return h.solve(rot, (0.0, (-0.035 + 0.018 * b) * s, 0.0), w, feet, chest_follow=True)

    def run(t, L=0.7):
        ph = t / L
        b = math.cos(4 * math.pi * ph)
        sw = math.sin(2 * math.pi * ph)
        rot = {"Hips": E((8, 9 * sw, 0)), "Spine": E((8, -6 * sw, 0)), "Chest": E((4, -6 * sw, 0)), "Head": E((-14, 3 * sw, 0))}
        feet = {}
        for side, off, x in (("L", 0.0, fx * 0.9), ("R", 0.5, -fx * 0.9)):
            pos, pitch = gait((ph + off) % 1.0, 0.9 * s, 0.38, 0.22 * s, s, ankle, x, heel=0.55)
            pos = (pos[0], pos[1], pos[2] + 0.08 * s)
            feet[side] = (pos, pitch, knee[side])
        w = h.weapon((-0.06, 1.22 + 0.02 * b, 0.24), (-30.0, 38.0, -20.0))
        return h.solve(rot, (0.0, (-0.075 + 0.035 * b) * s, 0.03 * s), w, feet, chest_follow=True)

    def crouch(t):
        b = math.sin(t / 2.0 * 2 * math.pi)
        rot = dict(aim_body)
        rot["Hips"] = E((10, -10, 0))
        rot["Spine"] = E((10 + 0.6 * b, -8, 0))
        feet = {"L": ((fx * 1.2, ankle, 0.24 * s), 0.0, (0.3, 0.4, 1.0)),
                "R": ((-fx * 1.3, ankle + 0.06 * s, -0.30 * s), 38.0, (-0.2, -0.6, 1.0))}
        w = h.weapon((aim[0][0], aim[0][1] - 0.40 + 0.004 * b, aim[0][2] + 0.06), (0.0, 0.0, 0.0))
        return h.solve(rot, (0.0, -0.40 * s, 0.02 * s), w, feet)

    def aim_pose(t, kick=0.0, rootz=0.0):
        b = math.sin(t * 2 * math.pi)
        rot = dict(aim_body)
        rot["Chest"] = m3_mul(E((-4 * kick + 0.4 * b, -16, 0)), I3)
        rot["Head"] = E((6 - 2 * kick, 16, 4))
        w = h.weapon((aim[0][0], aim[0][1] + 0.003 * b + 0.02 * kick, aim[0][2] - 0.045 * kick), (-7.0 * kick, 0.0, 0.0))
        feet = {"L": ((fx * 1.3, ankle, 0.14 * s), 0.0, knee["L"]), "R": ((-fx * 1.4, ankle, -0.16 * s), 0.0, knee["R"])}
        return h.solve(rot, (0.0, -0.03 * s, -0.01 * s + rootz), w, feet)

    def fire(t):
        k = t / 0.035 if t < 0.035 else math.exp(-(t - 0.035) / 0.07)
        return aim_pose(0.0, kick=k, rootz=-0.008 * s * k)

    def reload(t):
        L = reload_len
        u = t / L  # the same beats whatever the length
        tilt = keys(u, [(0.0, 0.0), (0.1, 1.0), (0.85, 1.0), (1.0, 0.0)])
        base = Xf(E((28 - 10 * tilt, 22 - 10 * tilt, 8 + 28 * tilt)),
                  h.P(-0.10 + 0.02 * tilt, 1.12 + 0.14 * tilt, 0.20 + 0.03 * tilt))
        rot = {"Spine": E((6 * tilt, 0, 0)), "Chest": E((4 * tilt, 0, 0)), "Head": E((16 * tilt, 8 * tilt, 0)),
               "Neck": E((8 * tilt, 0, 0))}
        # support hand: handguard -> magazine -> belt pouch -> magazine well -> charging handle -> handguard
        mag = (0.0, -0.09, 0.17)
        well = (0.0, -0.04, 0.15)
        handle = (0.05, 0.07, 0.10)
        pouch_model = h.P(0.13, 1.02, 0.12)
        w = base
        pts = [(0.0, "grip"), (0.12, "grip"), (0.22, mag), (0.30, mag), (0.42, "pouch"), (0.5, "pouch"), (0.6, mag),
               (0.66, well), (0.72, well), (0.8, handle), (0.84, (0.05, 0.07, 0.02)), (0.92, "grip"), (1.0, "grip")]

        def where(p):
            if p == "grip":
                return w.point(RIFLE_GRIP_L)
            if p == "pouch":
                return pouch_model
            return w.point(p)
        pos = None
        for (t0, a), (t1, b2) in zip(pts, pts[1:]):
            if u <= t1:
                k = ease((u - t0) / (t1 - t0))
                pos = lerp(where(a), where(b2), k)
                break
        if pos is None:
            pos = where("grip")
        hand_rot = m3_mul(w.r, LEFT_ON_RIFLE)
        j, attl = h.att["Weapon.L"]
        wrist = sub(pos, Xf(hand_rot).dir(attl.t))
        return h.solve(rot, (0.0, -0.015 * s, 0.0), w, stand_feet(1.1, 0.06, -0.07), left=Xf(hand_rot, wrist),
                       chest_follow=True)

    def hit(t):
        k = keys(t, [(0.0, 0.0), (0.06, 1.0), (0.4, 0.0)])
        rot = {"Spine": E((-10 * k, 6 * k, 4 * k)), "Chest": E((-8 * k, 8 * k, 0)), "Head": E((-18 * k, -10 * k, 8 * k)),
               "Hips": E((0, 0, -3 * k))}
        w = h.weapon((low[0][0] + 0.03 * k, low[0][1] - 0.03 * k, low[0][2] - 0.03 * k), (low[1][0] + 12 * k, low[1][1], low[1][2]))
        return h.solve(rot, (0.0, -0.02 * s * k, -0.05 * s * k), w, stand_feet(1.05, 0.05, -0.06 - 0.05 * k),
                       chest_follow=True)

    def melee(t):
        # a butt stroke: draw back, swing the stock forward and up, recover
        k = keys(t, [(0.0, 0.0), (0.15, -0.6), (0.3, 1.0), (0.45, 1.0), (0.7, 0.0)])
        rot = {"Spine": E((6 * max(k, 0), -20 * k, 0)), "Chest": E((4 * max(k, 0), -22 * k, 0)), "Head": E((0, 24 * k, 0)),
               "Hips": E((0, -8 * k, 0))}
        pos = (low[0][0] + 0.06 * k, low[0][1] + 0.22 * max(k, 0), low[0][2] + 0.1 * max(k, 0))
        ang = (low[1][0] - 70 * max(k, 0), low[1][1] + 40 * max(k, 0), low[1][2] - 50 * max(k, 0))
        w = h.weapon(pos, ang)
        feet = {"L": ((fx * 1.2, ankle, (0.05 + 0.22 * max(k, 0)) * s), 0.0, knee["L"]),
                "R": ((-fx * 1.2, ankle, -0.08 * s), 0.0, knee["R"])}
        return h.solve(rot, (0.0, -0.03 * s * abs(k), 0.1 * s * max(k, 0)), w, feet, chest_follow=True)

    def death(t):
        f = keys(t, [(0.0, 0.0), (0.25, 0.15), (0.85, 1.0), (1.2, 1.0)])
        kneel = keys(t, [(0.0, 0.0), (0.3, 1.0), (0.7, 0.6), (1.0, 0.1)])
        rot = {"Hips": E((-84 * f, 10 * f, 6 * f)), "Spine": E((-10 * f + 8 * kneel, 0, 0)), "Chest": E((-8 * f, 0, 0)),
               "Head": E((-20 * kneel + 10 * f, 25 * f, 0)),
               "UpperLeg.L": E((-50 * kneel - 10 * f, 0, 6 * f)), "LowerLeg.L": E((70 * kneel + 14 * f, 0, 0)),
               "UpperLeg.R": E((-30 * kneel - 30 * f, 0, -8 * f)), "LowerLeg.R": E((50 * kneel + 40 * f, 0, 0)),
               "Foot.L": E((-10 * kneel - 30 * f, 0, 0)), "Foot.R": E((-20 * f, 0, 0)),
               "UpperArm.L": E((-20 * kneel, 0, 70 * f)), "LowerArm.L": E((-30 * kneel - 10 * f, 0, 0)),
               "UpperArm.R": E((-40 * kneel - 20 * f, 0, -60 * f)), "LowerArm.R": E((-50 * kneel, 0, 0)),
               "Hand.R": E((0, 0, -20 * f))}
        y = keys(t, [(0.0, 0.0), (0.3, -0.30), (0.85, -0.80), (1.2, -0.82)])
        z = keys(t, [(0.0, 0.0), (0.3, -0.05), (0.85, -0.42), (1.2, -0.44)])
        return from_idle(sk, idle, (rot, (0.0, y * s, z * s)), t, 0.3)

    return [Clip("idle", 2.0, True, idle), Clip("walk", 1.1, True, walk), Clip("run", 0.7, True, run),
            Clip("crouch", 2.0, True, crouch), Clip("aim", 1.0, True, aim_pose), Clip("fire", 0.3, False, fire),
            Clip("reload", reload_len, False, reload, fps=15), Clip("hit", 0.4, False, hit), Clip("melee", 0.7, False, melee),
            Clip("death", 1.2, False, death)]


def undead_clips(sk, s, cfg):
    """Zombie and runner: no weapon, hunched, arms reaching; runner quicker
    and lower."""
    h = Human(sk, s)
    ankle = sk.rest["Foot.L"][1]
    fx = sk.rest["Foot.L"][0]
    fast = cfg.get("fast", False)
    hunch = 28.0 if fast else 18.0
    knee = {"L": (0.2, 0.0, 1.0), "R": (-0.2, 0.0, 1.0)}
    lean = cfg.get("lean", 6.0)

    def arms(reach, sway, t, claw=0.0):
        return {"UpperArm.L": E((-reach + 6 * sway, 0, 14 - 4 * sway)), "LowerArm.L": E((-25 - 10 * sway - claw, 0, 0)),
                "UpperArm.R": E((-reach * 0.85 - 6 * sway, 0, -16 - 4 * sway)), "LowerArm.R": E((-30 + 10 * sway - claw, 0, 0)),
                "Hand.L": E((-10, 0, 10)), "Hand.R": E((-15, 0, -10)), "Shoulder.L": E((0, 0, 4)), "Shoulder.R": E((0, 0, -6))}

    def feet_stand(lz=0.06, rz=-0.08):
        return {"L": ((fx * 1.2, ankle, lz * s), 0.0, knee["L"]), "R": ((-fx * 1.35, ankle, rz * s), -4.0, knee["R"])}

    def body(b, yaw=0.0):
        return {"Hips": E((4, yaw, lean * 0.5)), "Spine": E((hunch * 0.5 + 1.5 * b, -yaw * 0.5, -lean * 0.5)),
                "Chest": E((hunch * 0.5 + b, -yaw * 0.5, 0)), "Neck": E((-10, 0, 0)),
                "Head": E((-hunch * 0.6 + 4 * b, 10, 14 + 3 * b))}

    def idle(t):
        b = math.sin(t / 2.0 * 2 * math.pi)
        rot = body(b)
        rot.update(arms(18 + 4 * b, b, t))
        return h.solve(rot, (0.0, -0.05 * s, 0.0), None, feet_stand())

    def walk(t, L=1.1):
        ph = t / L
        sw = math.sin(2 * math.pi * ph)
        rot = body(math.cos(4 * math.pi * ph), yaw=10 * sw)
        rot.update(arms(45 + 6 * sw, sw, t))
        feet = {}
        for side, off, x, drag in (("L", 0.0, fx * 1.1, 0.0), ("R", 0.5, -fx * 1.35, 0.75 if not fast else 0.0)):
            pos, pitch = gait((ph + off) % 1.0, (0.42 if not fast else 0.5) * s, 0.62, 0.08 * s, s, ankle, x, drag=drag)
            feet[side] = (pos, pitch, knee[side])
        lurch = math.cos(2 * math.pi * ph)
        return h.solve(rot, (0.02 * s * lurch, (-0.07 + 0.025 * math.cos(4 * math.pi * ph)) * s, 0.0), None, feet)

    def run(t, L=0.7):
        ph = t / L
        sw = math.sin(2 * math.pi * ph)
        b = math.cos(4 * math.pi * ph)
        rot = body(b, yaw=12 * sw)
        rot["Spine"] = E((hunch * 0.8 + 4, -6 * sw, 0))
        rot["Chest"] = E((hunch * 0.4, -6 * sw, 0))
        rot["Head"] = E((-hunch * 0.9, 5 * sw, 8))
        if fast:
            # arms pumping wide and loose
            rot.update({"UpperArm.L": E((50 * sw - 10, 0, 25)), "LowerArm.L": E((-60 + 10 * sw, 0, 0)),
                        "UpperArm.R": E((-50 * sw - 10, 0, -25)), "LowerArm.R": E((-60 - 10 * sw, 0, 0)),
                        "Hand.L": E((-20, 0, 0)), "Hand.R": E((-20, 0, 0))})
        else:
            rot.update(arms(70 + 8 * sw, sw, t, claw=10))
        feet = {}
        for side, off, x in (("L", 0.0, fx * 1.05), ("R", 0.5, -fx * 1.05)):
            pos, pitch = gait((ph + off) % 1.0, (1.0 if fast else 0.7) * s, 0.36, (0.26 if fast else 0.14) * s, s, ankle,
                              x, heel=0.55)
            feet[side] = ((pos[0], pos[1], pos[2] + 0.1 * s), pitch, knee[side])
        return h.solve(rot, (0.0, (-0.1 + 0.035 * b) * s, 0.04 * s), None, feet)

    def crouch(t):
        b = math.sin(t / 2.0 * 2 * math.pi)
        rot = body(b)
        rot["Spine"] = E((hunch + 14, 0, 0))
        rot["Head"] = E((-hunch - 10, 10, 10))
        rot.update(arms(30, b * 0.5, t))
        feet = {"L": ((fx * 1.4, ankle, 0.18 * s), 0.0, (0.5, 0.3, 1.0)),
                "R": ((-fx * 1.5, ankle, -0.16 * s), 10.0, (-0.5, 0.3, 1.0))}
        return h.solve(rot, (0.0, -0.42 * s, 0.0), None, feet)

    def aim(t):
        # arms up and reaching at the target, swaying
        b = math.sin(t * 2 * math.pi)
        rot = body(b)
        rot["Spine"] = E((hunch * 0.4, 0, 0))
        rot.update(arms(80 + 5 * b, 0.3 * b, t, claw=-10))
        return h.solve(rot, (0.0, -0.04 * s, 0.0), None, feet_stand(0.12, -0.12))

    def lunge(t, L):
        k = keys(t / L, [(0.0, 0.0), (0.3, -0.4), (0.55, 1.0), (0.75, 1.0), (1.0, 0.0)])
        rot = body(0.0, yaw=-10 * k)
        rot["Spine"] = E((hunch * 0.5 + 20 * max(k, 0), -10 * k, 0))
        rot.update(arms(70 + 40 * k, 0.0, t, claw=20 * max(k, 0)))
        rot["UpperArm.R"] = E((-100 * max(k, 0) - 30, 0, -30 + 40 * max(k, 0)))
        feet = {"L": ((fx * 1.2, ankle, (0.06 + 0.25 * max(k, 0)) * s), 0.0, knee["L"]),
                "R": ((-fx * 1.3, ankle, -0.1 * s), 8.0, knee["R"])}
        return h.solve(rot, (0.0, (-0.05 - 0.05 * max(k, 0)) * s, 0.15 * s * max(k, 0)), None, feet)

    def twitch(t):
        b = math.sin(t * 9) * math.exp(-((t - 0.8) ** 2) * 3)
        rot = body(0.0)
        rot["Head"] = E((-hunch * 0.6 + 20 * b, 30 * b, 25 * b))
        rot.update(arms(25 + 10 * b, b, t))
        return h.solve(rot, (0.0, -0.05 * s, 0.0), None, feet_stand())

    def hit(t):
        k = keys(t, [(0.0, 0.0), (0.06, 1.0), (0.4, 0.0)])
        rot = body(0.0)
        rot["Spine"] = E((hunch * 0.5 - 18 * k, 8 * k, 0))
        rot["Head"] = E((-hunch * 0.6 - 25 * k, -10 * k, 14))
        rot.update(arms(18 - 20 * k, k, t))
        return h.solve(rot, (0.0, -0.05 * s, -0.07 * s * k), None, feet_stand(0.06, -0.08 - 0.06 * k))

    def death(t):
        # crumple forward onto the face
        f = keys(t, [(0.0, 0.0), (0.3, 0.2), (0.9, 1.0), (1.2, 1.0)])
        kneel = keys(t, [(0.0, 0.0), (0.35, 1.0), (0.8, 0.7), (1.1, 0.0)])
        rot = {"Hips": E((84 * f, -8 * f, 0)), "Spine": E((14 * kneel + 4 * f, 0, 0)), "Chest": E((6 * f, 0, 0)),
               "Head": E((-30 * f, 40 * f, 0)),
               "UpperLeg.L": E((-70 * kneel + 80 * f * 0.0, 0, 4)), "LowerLeg.L": E((100 * kneel + 10 * f, 0, 0)),
               "UpperLeg.R": E((-60 * kneel, 0, -4)), "LowerLeg.R": E((90 * kneel + 20 * f, 0, 0)),
               "Foot.L": E((40 * f, 0, 0)), "Foot.R": E((40 * f, 0, 0)),
               "UpperArm.L": E((-60 * kneel - 100 * f, 0, 30 * f)), "LowerArm.L": E((-20, 0, 0)),
               "UpperArm.R": E((-60 * kneel - 90 * f, 0, -40 * f)), "LowerArm.R": E((-30, 0, 0))}
        y = keys(t, [(0.0, -0.05), (0.35, -0.45), (0.9, -0.84), (1.2, -0.85)])
        z = keys(t, [(0.0, 0.0), (0.35, 0.05), (0.9, 0.45), (1.2, 0.47)])
        return from_idle(sk, idle, (rot, (0.0, y * s, z * s)), t, 0.3)

    return [Clip("idle", 2.0, True, idle), Clip("walk", 1.1, True, walk), Clip("run", 0.7, True, run),
            Clip("crouch", 2.0, True, crouch), Clip("aim", 1.0, True, aim),
            Clip("fire", 0.6, False, lambda t: lunge(t, 0.6)), Clip("reload", 1.6, False, twitch),
            Clip("hit", 0.4, False, hit), Clip("melee", 0.6, False, lambda t: lunge(t, 0.6)),
            Clip("death", 1.2, False, death)]
