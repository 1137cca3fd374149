"""Texture painting: an RGB canvas split into named regions, value noise,
and the pattern painters (camouflage, fabric, skin, worn metal, wood)."""

import math
import random

from . import png


def hexrgb(s):
    s = s.lstrip("#")
    return (int(s[0:2], 16), int(s[2:4], 16), int(s[4:6], 16))


def mix(a, b, t):
    return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t)


def shade(c, k):
    return (c[0] * k, c[1] * k, c[2] * k)


class Noise:
    """Tileable value noise on a period x period lattice."""

    def __init__(self, seed, period=8):
        rng = random.Random(seed)
        self.p = period
        self.g = [rng.random() for _ in range(period * period)]

    def at(self, x, y):
        """x, y in lattice units; wraps at the period."""
        p = self.p
        xi, yi = math.floor(x), math.floor(y)
        fx, fy = x - xi, y - yi
        fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        x0, y0 = xi % p, yi % p
        x1, y1 = (x0 + 1) % p, (y0 + 1) % p
        g = self.g
        a = g[y0 * p + x0] + (g[y0 * p + x1] - g[y0 * p + x0]) * fx
        b = g[y1 * p + x0] + (g[y1 * p + x1] - g[y1 * p + x0]) * fx
        return a + (b - a) * fy

    def fbm(self, u, v, octaves=3):
        """u, v in [0, 1): sum of octaves, about 0..1."""
        s, amp, f, tot = 0.0, 1.0, float(self.p), 0.0
        for o in range(octaves):
            s += self.at(u * f + o * 17.3, v * f + o * 7.1) * amp
            tot += amp
            amp *= 0.5
            f *= 2
        return s / tot


class Canvas:
    def __init__(self, w, h, regions, seed):
        self.w, self.h = w, h
        self.px = bytearray(w * h * 3)
        self.regions = regions  # name -> (x, y, w, h) in pixels
        self.rng = random.Random(seed)
        self.seed = seed

    def uv(self, name, u, v):
        """Maps a (u, v) in [0, 1] inside a region to atlas texture coordinates,
        half a texel inside its border so neighbours never bleed in."""
        x, y, w, h = self.regions[name]
        u = min(max(u, 0.0), 1.0)
        v = min(max(v, 0.0), 1.0)
        return ((x + 1.0 + u * (w - 2.0)) / self.w, (y + 1.0 + v * (h - 2.0)) / self.h)

    def paint(self, name, fn):
        """fn(u, v) -> (r, g, b) floats 0..255, u, v in [0, 1) across the region
        (v = 0 on its first row)."""
        x0, y0, w, h = self.regions[name]
        px, W = self.px, self.w
        for j in range(h):
            v = (j + 0.5) / h
            row = ((y0 + j) * W + x0) * 3
            for i in range(w):
                r, g, b = fn((i + 0.5) / w, v)
                k = row + i * 3
                px[k] = 0 if r < 0 else 255 if r > 255 else int(r)
                px[k + 1] = 0 if g < 0 else 255 if g > 255 else int(g)
                px[k + 2] = 0 if b < 0 else 255 if b > 255 else int(b)

    def png(self):
        return png.encode(self.w, self.h, self.px, 3)


# --- pattern painters: each returns fn(u, v) for Canvas.paint ---------------

def fabric(base, seed, grain=10.0, weave=0.05, aspect=1.0):
    """Plain cloth: low-frequency blotches, fine noise and a faint weave."""
    n = Noise(seed, 8)
    f = Noise(seed + 1, 64)

    def fn(u, v):
        k = 0.88 + 0.2 * n.fbm(u, v * aspect, 2) + 0.12 * (f.at(u * 64, v * 64) - 0.5)
        k += weave * math.sin(u * 640) * math.sin(v * 640)
        return shade(base, k)
    return fn


def camo(colours, seed, scale=1.0, digital=0, aspect=1.0):
    """Woodland-style blotches in up to four colours; digital > 0 snaps the
    pattern to square pixels of that many per region width."""
    a = Noise(seed, max(2, int(4 * scale)))
    b = Noise(seed + 7, max(2, int(6 * scale)))
    f = Noise(seed + 3, 64)
    c0, c1, c2, c3 = colours

    def fn(u, v):
        su, sv = u, v * aspect
        if digital:
            su = (math.floor(u * digital) + 0.5) / digital
            sv = (math.floor(v * aspect * digital) + 0.5) / digital
        x = a.fbm(su, sv, 3)
        y = b.fbm(su + 0.31, sv + 0.17, 2)
        if x > 0.6:
            c = c1
        elif x < 0.36:
            c = c2
        else:
            c = c0
        if y > 0.66:
            c = c3
        k = 0.92 + 0.14 * (f.at(u * 64, v * 64) - 0.5) + 0.04 * math.sin(u * 700) * math.sin(v * 700)
        return shade(c, k)
    return fn


def metal(base, seed, wear=0.3, brushed=True):
    """Worn steel: a slow mottle, fine brushed streaks and lighter scuffs."""
    n = Noise(seed, 6)
    s = Noise(seed + 2, 32)
    sc = Noise(seed + 5, 16)
    hi = shade(base, 1.7)

    def fn(u, v):
        k = 0.9 + 0.18 * n.fbm(u, v, 3)
        if brushed:
            k += 0.08 * (s.at(u * 4, v * 128) - 0.5)
        c = shade(base, k)
        w = sc.fbm(u, v, 3)
        if w > 1 - wear * 0.5:
            c = mix(c, hi, min(1.0, (w - (1 - wear * 0.5)) * 8))
        return c
    return fn


def polymer(base, seed, stipple=0.12):
    n = Noise(seed, 8)
    f = Noise(seed + 4, 128)

    def fn(u, v):
        k = 0.95 + 0.08 * n.fbm(u, v, 2) + stipple * (f.at(u * 128, v * 128) - 0.5)
        return shade(base, k)
    return fn


def wood(base, dark, seed, rings=7.0):
    """Grain as long streaks along u (across v), a slow figure and pores."""
    n = Noise(seed, 8)
    f = Noise(seed + 9, 64)

    def fn(u, v):
        w = n.fbm(u * 0.25, v, 3)
        g = 0.5 + 0.5 * math.sin((v * rings + w * 3.0) * math.pi * 2)
        g = g ** 4
        c = mix(base, dark, 0.35 * g + 0.25 * n.fbm(u, v, 2))
        k = 0.95 + 0.1 * (f.at(u * 64, v * 8) - 0.5)
        return shade(c, k)
    return fn


def solid(c):
    return lambda u, v: c
