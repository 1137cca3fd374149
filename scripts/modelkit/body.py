"""Shared body parts: hands with fingers, used by the characters and the
first-person arms."""

import math

from .vec import add, mul, norm, cross
from .mesh import loft, ellipse, frame


def _rot(d, axis, deg_):
    """Rodrigues rotation of direction d about a unit axis."""
    c, s = math.cos(math.radians(deg_)), math.sin(math.radians(deg_))
    k = sum(a * b for a, b in zip(axis, d)) * (1 - c)
    return add(add(mul(d, c), mul(cross(axis, d), s)), mul(axis, k))


def _finger(part, base, direction, side_axis, seg, radius, curl, sx):
    """A finger from base along direction; before each segment the finger
    bends by curl[i] degrees towards the palm (about side_axis)."""
    ax_ = norm(side_axis)
    d = norm(direction)
    pts, dirs = [base], []
    p = base
    for i, L in enumerate(seg):
        d = _rot(d, ax_, curl[i])
        dirs.append(d)
        p = add(p, mul(d, L))
        pts.append(p)
    ring_dirs = [dirs[0]] + [norm(add(dirs[i], dirs[i + 1])) for i in range(len(dirs) - 1)] + [dirs[-1]]
    rings = []
    for i, (c, dd) in enumerate(zip(pts, ring_dirs)):
        r = radius * (1.0 - 0.1 * i)
        ax, ay = frame(dd, ax_)
        rings.append((c, ax, ay, ellipse(6, r, r * 0.9)))
    tip = add(pts[-1], mul(dirs[-1], radius * 0.6))
    ax, ay = frame(dirs[-1], ax_)
    rings.append((tip, ax, ay, ellipse(6, radius * 0.35, radius * 0.3)))
    loft(part, rings, caps=(False, True))


def hand(part, wrist, sx, scale=1.0, curl=1.0, glove=False, xf=None):
    """A hand hanging from the wrist (long axis -Y, thumb towards +Z, palm
    towards -sx on X), fingers curled by curl (1 = a fist round a grip).
    sx = +1 for the left hand (at +X), -1 for the right. xf places the hand
    (its wrist at the origin) when given instead of wrist."""
    s = scale
    pt = (lambda p: xf.point(p)) if xf else (lambda p: add(wrist, p))
    dr = (lambda d: xf.dir(d)) if xf else (lambda d: d)
    mx = lambda p: (p[0] * sx, p[1], p[2])
    # Palm: a rounded slab from the wrist to the knuckles.
    rings = []
    for (y, hz, hx, zc) in ((0.005, 0.028, 0.018, 0.0), (-0.02, 0.038, 0.017, 0.002), (-0.055, 0.044, 0.016, 0.004),
                            (-0.085, 0.043, 0.014, 0.004), (-0.095, 0.036, 0.011, 0.004)):
        c = pt(mx((0.0, y * s, zc * s)))
        rings.append((c, dr((1.0, 0.0, 0.0)), dr((0.0, 0.0, 1.0)), ellipse(10, hx * s, hz * s)))
    loft(part, rings)
    palm = (-sx, 0.0, 0.0)  # towards the palm
    across = (0.0, 0.0, 1.0)
    bend_axis = norm(cross((0.0, -1.0, 0.0), palm))  # curls the finger tip towards the palm
    # Fingers: index to little, from the knuckle line.
    fingers = ((0.028, 1.0, 0.0088), (0.0095, 1.08, 0.0092), (-0.0095, 1.02, 0.0088), (-0.027, 0.85, 0.0078))
    for (z, lk, r) in fingers:
        base = pt(mx((-0.002, -0.088 * s, z * s)))
        seg = [0.036 * s * lk, 0.024 * s * lk, 0.019 * s * lk]
        cl = [c * curl for c in (62.0, 78.0, 55.0)]
        _finger(part, base, dr((0.0, -1.0, 0.0)), dr(bend_axis), seg, r * s * (1.12 if glove else 1.0), cl, sx)
    # Thumb: from the palm's base, forward and down.
    tb = pt(mx((-0.006, -0.022 * s, 0.03 * s)))
    td = dr(norm(mx((-0.25, -0.55, 0.8))))
    tax = dr(norm(mx((0.0, -0.6, -0.4))))
    _finger(part, tb, td, tax, [0.032 * s, 0.026 * s, 0.02 * s], 0.0105 * s * (1.1 if glove else 1.0),
            [c * curl for c in (10.0, 35.0, 30.0)], sx)
