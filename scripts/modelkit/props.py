"""Props: a wooden crate, an oil drum and a street lamp. Origin at the
middle of the footprint on the ground, +Y up, front towards +Z."""

import math

from .vec import Xf, ry, rz, deg
from .mesh import loft, ellipse
from .weapons import Gun


def crate():
    g = Gun("crate", {"wood": "#9a7446", "wooddark": "#5a3c1e", "steel": "#55585c"}, 31)
    s, t = 1.0, 0.06  # size, frame plank width
    h = s / 2
    # inset panels on every side
    for (c, size) in (((0.0, h, h - 0.02), (s - 2 * t, s - 2 * t, 0.03)), ((0.0, h, -h + 0.02), (s - 2 * t, s - 2 * t, 0.03)),
                      ((h - 0.02, h, 0.0), (0.03, s - 2 * t, s - 2 * t)), ((-h + 0.02, h, 0.0), (0.03, s - 2 * t, s - 2 * t)),
                      ((0.0, s - 0.02, 0.0), (s - 2 * t, 0.03, s - 2 * t)), ((0.0, 0.02, 0.0), (s - 2 * t, 0.03, s - 2 * t))):
        g.box("Body", "wood", c, size, 0.006)
    # the frame: twelve edge planks
    for x in (-1, 1):
        for z in (-1, 1):
            g.box("Body", "wood", (x * (h - t / 2), h, z * (h - t / 2)), (t, s, t), 0.01)
    for y in (t / 2, s - t / 2):
        for x in (-1, 1):
            g.box("Body", "wood", (x * (h - t / 2), y, 0.0), (t, t, s - 2 * t), 0.01)
        for z in (-1, 1):
            g.box("Body", "wood", (0.0, y, z * (h - t / 2)), (s - 2 * t, t, t), 0.01)
    # a diagonal brace on the front and back
    L = math.hypot(s - 2 * t, s - 2 * t)
    for z in (h + 0.005, -h - 0.005):
        g.box("Body", "wood", (0.0, 0.0, 0.0), (t * 0.9, L * 0.98, 0.025), 0.008, xf=Xf(rz(deg(45)), (0.0, h, z)))
    return g


def barrel():
    g = Gun("barrel", {"bakelite": "#8e2f22", "steel": "#4d4f52"}, 32)
    r, hgt = 0.29, 0.88
    p = g.smooth_part("Body", "bakelite")
    rings = []
    for y, k in ((0.0, 0.96), (0.012, 1.0), (0.29, 1.0), (0.30, 1.025), (0.315, 1.0), (0.57, 1.0), (0.58, 1.025),
                 (0.595, 1.0), (hgt - 0.012, 1.0), (hgt, 0.97)):
        rings.append(((0.0, y, 0.0), (1.0, 0.0, 0.0), (0.0, 0.0, 1.0), ellipse(24, r * k, r * k)))
    loft(p, rings, caps=(True, False))
    p.done()
    # the lid, set a little below the rim, with a bung
    g.tube("Body", "steel", (0.0, hgt - 0.03, 0.0), (0.0, hgt - 0.02, 0.0), r * 0.96, n=24)
    g.tube("Body", "steel", (0.0, hgt - 0.005, 0.0), (0.0, hgt + 0.006, 0.0), r * 0.99, n=24, caps=(False, False))
    g.tube("Body", "bare", (0.16, hgt - 0.02, 0.05), (0.16, hgt - 0.005, 0.05), 0.03, n=10)
    return g


def lamp():
    g = Gun("lamp", {"steel": "#3f4448", "poly": "#2b2e30"}, 33)
    g.tube("Body", "steel", (0.0, 0.0, 0.0), (0.0, 0.35, 0.0), 0.11, 0.085, n=14)
    g.tube("Body", "steel", (0.0, 0.35, 0.0), (0.0, 4.3, 0.0), 0.07, 0.05, n=14)
    # the arm, out over the road (+Z), and the head
    g.tube("Body", "steel", (0.0, 4.25, 0.0), (0.0, 4.45, 0.6), 0.04, n=10)
    g.tube("Body", "steel", (0.0, 4.45, 0.6), (0.0, 4.45, 1.1), 0.04, n=10)
    g.box("Body", "poly", (0.0, 4.44, 1.2), (0.22, 0.08, 0.45), 0.02)
    g.box("Body", "glass", (0.0, 4.395, 1.2), (0.18, 0.02, 0.36), 0.005)
    g.at("Light", (0.0, 4.37, 1.2))
    return g


PROPS = {"crate": crate, "barrel": barrel, "lamp": lamp}


def build_prop(name):
    return PROPS[name]().write()
