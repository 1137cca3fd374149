"""Skeletons, forward and two-bone inverse kinematics, smooth skin weights
and clip baking. Joints rest with no rotation (their frames line up with the
model's axes), so a pose is a rotation per joint about the model's own axes."""

import math

from .vec import I3, Xf, add, sub, mul, dot, cross, norm, length, m3_mul, m3_T, m3_cols, m3_to_quat, smooth, clamp


class Skeleton:
    def __init__(self):
        self.names, self.parent, self.offset, self.rest = [], {}, {}, {}
        self.attach = []  # (name, joint, Xf local)

    def add(self, name, parent, pos):
        self.names.append(name)
        self.parent[name] = parent
        self.rest[name] = pos
        self.offset[name] = sub(pos, self.rest[parent]) if parent else pos
        return name

    def index(self, name):
        return self.names.index(name)

    def fk(self, rot, root=(0.0, 0.0, 0.0)):
        """World transforms for local rotations rot[name] (missing = rest);
        root offsets the first joint's translation."""
        out = {}
        for n in self.names:
            p = self.parent[n]
            local = Xf(rot.get(n, I3), add(self.offset[n], root) if p is None else self.offset[n])
            out[n] = out[p] * local if p else local
        return out


def basis(d, n):
    d = norm(d)
    n = norm(sub(n, mul(d, dot(n, d))))
    return m3_cols(d, n, cross(d, n))


def two_bone(skel, world, rot, j0, j1, j2, target, pole, rest_normal, end_rot=None):
    """Bends j0 (upper) and j1 (lower) so that j2 reaches target, the middle
    joint pointing towards pole. world: current world transforms (from fk);
    rot: local rotations, updated in place; end_rot: world rotation wanted
    for j2. Returns nothing; call fk again afterwards."""
    parent = skel.parent[j0]
    pw = world[parent]
    S = pw.point(skel.offset[j0])
    a = length(skel.offset[j1])
    b = length(skel.offset[j2])
    d_vec = sub(target, S)
    d = clamp(length(d_vec), abs(a - b) + 1e-4, a + b - 1e-4)
    dirv = norm(d_vec)
    cos_a = clamp((a * a + d * d - b * b) / (2 * a * d), -1.0, 1.0)
    sin_a = math.sqrt(1 - cos_a * cos_a)
    pperp = norm(sub(pole, mul(dirv, dot(pole, dirv))))
    E = add(S, add(mul(dirv, a * cos_a), mul(pperp, a * sin_a)))
    T = add(S, mul(dirv, d))
    du, dl = sub(E, S), sub(T, E)
    n = cross(du, dl)
    if length(n) < 1e-9:
        n = rest_normal
    Ru = m3_mul(basis(du, n), m3_T(basis(skel.offset[j1], rest_normal)))
    Rl = m3_mul(basis(dl, n), m3_T(basis(skel.offset[j2], rest_normal)))
    rot[j0] = m3_mul(m3_T(pw.r), Ru)
    rot[j1] = m3_mul(m3_T(Ru), Rl)
    if end_rot is not None:
        rot[j2] = m3_mul(m3_T(Rl), end_rot)


# --- skin weights ----------------------------------------------------------------

def seg_param(p, a, b):
    ab = sub(b, a)
    L2 = dot(ab, ab)
    t = clamp(dot(sub(p, a), ab) / L2, 0.0, 1.0) if L2 > 0 else 0.0
    return t, length(sub(p, add(a, mul(ab, t)))), math.sqrt(L2)


def chain(skel, joints, end, blend=0.05):
    """Weights along a chain of joints (and its last bone up to point end):
    the nearest bone, blended with its neighbour near each joint."""
    pts = [skel.rest[j] for j in joints] + [end]

    def fn(p):
        best = None
        for i in range(len(joints)):
            t, dist, L = seg_param(p, pts[i], pts[i + 1])
            if best is None or dist < best[1] - 1e-9:
                best = (i, dist, t, L)
        i, _, t, L = best
        w = {joints[i]: 1.0}
        if i > 0 and t * L < blend:
            k = 0.5 + 0.5 * smooth(0.0, blend, t * L)
            w = {joints[i]: k, joints[i - 1]: 1 - k}
        elif i < len(joints) - 1 and (1 - t) * L < blend:
            k = 0.5 + 0.5 * smooth(0.0, blend, (1 - t) * L)
            w = {joints[i]: k, joints[i + 1]: 1 - k}
        return w
    return fn


def rigid(joint):
    return lambda p: {joint: 1.0}


def blend_in(base, joint, amount):
    """Mixes a weight function with one more joint by amount(p) in [0, 1]."""
    def fn(p):
        k = amount(p)
        w = {j: v * (1 - k) for j, v in base(p).items()}
        if k > 0:
            w[joint] = w.get(joint, 0.0) + k
        return w
    return fn


def packer(skel, fn):
    """Turns a {joint: weight} function into (joints4, weights4) for a vertex."""
    def pack(p):
        w = sorted(((v, skel.index(j)) for j, v in fn(p).items() if v > 1e-4), reverse=True)[:4]
        tot = sum(v for v, _ in w)
        w = [(v / tot, j) for v, j in w]
        while len(w) < 4:
            w.append((0.0, 0))
        return tuple(j for _, j in w), tuple(v for v, _ in w)
    return pack


# --- clips -----------------------------------------------------------------------

class Clip:
    def __init__(self, name, length, loop, pose, fps=20):
        self.name, self.length, self.loop, self.pose, self.fps = name, length, loop, pose, fps


def bake(skel, clip, root_joint):
    """Samples clip.pose(t) -> (rot, root) into per-joint rotation keys and
    root translation keys. Loops end on the pose they start with."""
    n = max(2, int(round(clip.length * clip.fps)))
    times = [clip.length * i / n for i in range(n + 1)]
    rots = {j: [] for j in skel.names}
    trans = []
    prev = {}
    for i, t in enumerate(times):
        tt = 0.0 if (clip.loop and i == n) else t
        rot, root = clip.pose(tt)
        for j in skel.names:
            q = m3_to_quat(rot.get(j, I3))
            if j in prev and sum(a * b for a, b in zip(q, prev[j])) < 0:
                q = tuple(-c for c in q)
            prev[j] = q
            rots[j].append(q)
        trans.append(add(skel.offset[root_joint], root))
    return times, rots, trans
