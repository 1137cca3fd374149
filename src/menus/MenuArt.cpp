/*
 * Draws small pictures on the CPU and keeps the finished textures in function-local statics, so
 * later calls hand out the same object. FillRect and SetPixel overwrite whole pixels and give hard
 * edges, while Paint samples a shape test and lets Blend lay the result over what is already
 * there. Order matters in both, since later shapes cover earlier ones, and the pixels are written
 * before Apply. Coordinates start at the bottom left with y up. Callers share the returned
 * texture, so changing its pixels changes it everywhere it is shown.
 */
#include "menus/MenuArt.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/ui/Texture2D.h"

namespace fps::menu_art {

namespace {

// Padlock and Coin leave the pixels around their shapes unwritten, so their background is whatever
// a fresh texture holds. Clamp keeps filtering at a border from picking up the opposite edge.
std::shared_ptr<Texture2D> NewTexture(int w, int h, const char* name) {
    auto tex = std::make_shared<Texture2D>(w, h);
    tex->name = name;
    tex->wrapMode = TextureWrapMode::Clamp;
    return tex;
}

// Replaces colour and alpha instead of blending. The far edges are exclusive: x0 = 106 with w = 22
// fills columns 106 to 127, the last one of a 128 wide picture. Parts outside the texture are
// dropped.
void FillRect(Texture2D& t, int x0, int y0, int w, int h, Color c) {
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            if (x >= 0 && y >= 0 && x < t.width() && y < t.height()) t.SetPixel(x, y, c);
        }
    }
}

/// Paints `c` over the pixel with `coverage` (0..1) of its alpha.
void Blend(Texture2D& t, int x, int y, Color c, float coverage) {
    if (x < 0 || y < 0 || x >= t.width() || y >= t.height() || coverage <= 0) return;
    const float a = c.a * std::min(coverage, 1.0f);
    const Color d = t.GetPixel(x, y);
    // Source-over with straight alpha: half coverage of an opaque colour on a clear pixel gives
    // outA = 0.5, and dividing by outA in mix keeps the colour at full strength instead of
    // darkening the edge.
    const float outA = a + d.a * (1 - a);
    // Two clear layers give zero here, which mix would divide by.
    if (outA <= 0) return;
    auto mix = [&](float src, float dst) { return (src * a + dst * d.a * (1 - a)) / outA; };
    t.SetPixel(x, y, Color{mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), outA});
}

/// Paints the shape `inside(x, y)` (texture units, y up) in `c`, edges
/// smoothed by 4 x 4 samples per pixel.
template <class Inside>
void Paint(Texture2D& t, Color c, Inside inside) {
    // Visits the whole texture whatever the shape's size: at 128 x 96 that is 12,288 pixels and
    // 196,608 shape tests per call. The largest coin heap makes 230 such calls, so the result has
    // to be cached.
    for (int y = 0; y < t.height(); ++y) {
        for (int x = 0; x < t.width(); ++x) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy) {
                for (int sx = 0; sx < 4; ++sx) {
                    // The samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel on both axes,
                    // evenly spread around its centre.
                    if (inside(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4,
                               static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4)) {
                        ++hits;
                    }
                }
            }
            if (hits) Blend(t, x, y, c, static_cast<float>(hits) / 16.0f);
        }
    }
}

/// Inside a rectangle x0..x1, y0..y1 with corners rounded by `r`.
bool InRoundRect(float x, float y, float x0, float y0, float x1, float y1, float r) {
    // Clamping moves the point to the nearest spot of the inner rectangle, whose corners are the
    // centres of the rounding circles, so the distance test cuts just the corners. Both sides must
    // be at least 2 * r long, or std::clamp gets a lower bound above its upper one.
    if (x < x0 || x > x1 || y < y0 || y > y1) return false;
    const float cx = std::clamp(x, x0 + r, x1 - r);
    const float cy = std::clamp(y, y0 + r, y1 - r);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

// Scales both axes to a unit circle, so rx and ry must not be zero.
bool InEllipse(float x, float y, float cx, float cy, float rx, float ry) {
    const float dx = (x - cx) / rx, dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1;
}

/// One coin lying flat, seen from a little above: its rim from `base` up to
/// `base + thickness`, the face on top with a raised ring.
void PaintFlatCoin(Texture2D& t, float cx, float base, float rx, float ry, float thickness) {
    const Color rim = kGoldDark;
    const Color rimLight{0.78f, 0.56f, 0.12f, 1};
    // The side is the bottom ellipse joined to a rectangle of the coin's thickness. The
    // rectangle's upper corners meet the face ellipse at its widest points, so no square corner
    // shows once the face is painted.
    Paint(t, rim, [&](float x, float y) {
        return InEllipse(x, y, cx, base, rx, ry) ||
               (std::fabs(x - cx) <= rx && y >= base && y <= base + thickness);
    });
    // A lit band along the rim's front reads as a milled edge.
    Paint(t, rimLight, [&](float x, float y) {
        // Subtracting the same ellipse moved up by 1.2 leaves a thin crescent along the lower
        // edge.
        return std::fabs(x - cx) <= rx * 0.8f && InEllipse(x, y, cx, base + thickness * 0.5f, rx * 0.92f, ry) &&
               !InEllipse(x, y, cx, base + thickness * 0.5f + 1.2f, rx * 0.92f, ry);
    });
    // The face goes on after the rim, because its lower half has to cover the upper part of the
    // side.
    const float top = base + thickness;
    Paint(t, kGold, [&](float x, float y) { return InEllipse(x, y, cx, top, rx, ry); });
    Paint(t, Color{1.0f, 0.86f, 0.4f, 1}, [&](float x, float y) {
        return InEllipse(x, y, cx, top, rx * 0.72f, ry * 0.72f) && !InEllipse(x, y, cx, top, rx * 0.58f, ry * 0.58f);
    });
    // A highlight on the far edge of the face.
    Paint(t, Color{1, 0.96f, 0.75f, 0.8f}, [&](float x, float y) {
        return InEllipse(x, y, cx - rx * 0.25f, top + ry * 0.55f, rx * 0.3f, ry * 0.18f);
    });
}

void PaintStack(Texture2D& t, float cx, float base, int coins) {
    constexpr float kRx = 21, kRy = 7.5f, kThick = 5.5f;
    // Piles from the bottom up, so a coin hides most of the face below it. The spacing equals the
    // thickness: 12 coins from base 20 put the top face at 86 and its far edge at 93.5, just
    // inside the 96 high picture.
    for (int i = 0; i < coins; ++i) {
        // A hand-piled stack: each coin a little off the one below.
        const float wobble = static_cast<float>((i * 7) % 5 - 2) * 0.6f;
        // The offsets repeat after five coins: -1.2, 0, 1.2, -0.6, 0.6. They are computed, not
        // random, so the picture comes out the same on each run.
        PaintFlatCoin(t, cx + wobble, base + static_cast<float>(i) * kThick, kRx, kRy, kThick);
    }
}

/// A coin standing up, facing the viewer, leaning on the stacks.
void PaintUprightCoin(Texture2D& t, float cx, float cy, float r) {
    // The dark ellipse is shifted 1.5 to the right and painted first, so a sliver of it stays
    // visible as the coin's edge.
    Paint(t, kGoldDark, [&](float x, float y) { return InEllipse(x, y, cx + 1.5f, cy, r * 0.9f, r); });
    Paint(t, kGold, [&](float x, float y) { return InEllipse(x, y, cx, cy, r * 0.9f, r); });
    Paint(t, Color{1.0f, 0.86f, 0.4f, 1}, [&](float x, float y) {
        return InEllipse(x, y, cx, cy, r * 0.68f, r * 0.75f) && !InEllipse(x, y, cx, cy, r * 0.54f, r * 0.6f);
    });
    Paint(t, Color{1, 0.96f, 0.75f, 0.85f}, [&](float x, float y) {
        return InEllipse(x, y, cx - r * 0.35f, cy + r * 0.4f, r * 0.18f, r * 0.28f);
    });
}

// PaletteOf fills these by position, so reordering the fields swaps colours without a compile
// error. skyLow is the colour at the horizon and skyHigh the one at the top row.
struct Palette {
    Color skyLow, skyHigh, ground, shape, light;
};

Palette PaletteOf(GameMode mode) {
    switch (mode) {
        case GameMode::sniper:
            return {{0.62f, 0.69f, 0.75f, 1}, {0.29f, 0.35f, 0.43f, 1}, {0.2f, 0.25f, 0.3f, 1},
                    {0.13f, 0.17f, 0.22f, 1}, {0.85f, 0.9f, 0.95f, 1}};
        case GameMode::zombie:
            return {{0.12f, 0.24f, 0.16f, 1}, {0.03f, 0.06f, 0.05f, 1}, {0.07f, 0.13f, 0.09f, 1},
                    {0.02f, 0.04f, 0.03f, 1}, {0.91f, 0.88f, 0.44f, 1}};
        case GameMode::survival:
            return {{0.91f, 0.59f, 0.23f, 1}, {0.55f, 0.24f, 0.1f, 1}, {0.33f, 0.18f, 0.1f, 1},
                    {0.22f, 0.11f, 0.06f, 1}, {1.0f, 0.82f, 0.45f, 1}};
        case GameMode::compaign:
        default:
            return {{0.91f, 0.83f, 0.63f, 1}, {0.72f, 0.6f, 0.38f, 1}, {0.36f, 0.42f, 0.23f, 1},
                    {0.25f, 0.29f, 0.17f, 1}, {0.98f, 0.93f, 0.78f, 1}};
    }
}

/// Silhouettes per mode: rectangles x, y, w, h on the 128 x 72 picture.
std::vector<std::array<int, 4>> ShapesOf(GameMode mode) {
    // Most shapes stand on y = 20, the first row above the ground. A higher start rests on another
    // shape: {26, 54, 2, 8} begins where the block {22, 20, 14, 34} ends, at 20 + 34 = 54.
    switch (mode) {
        case GameMode::sniper:  // rooftops and a far dam wall
            return {{0, 20, 22, 26}, {22, 20, 14, 34}, {40, 20, 46, 10}, {90, 20, 16, 30}, {106, 20, 22, 22},
                    {26, 54, 2, 8}};
        case GameMode::zombie:  // houses, a lamp post, dead trees
            return {{6, 20, 26, 16}, {10, 36, 18, 6}, {70, 20, 3, 30}, {66, 48, 11, 2}, {92, 20, 30, 14},
                    {46, 20, 2, 20}, {42, 32, 10, 2}};
        case GameMode::survival:  // tanks, a chimney, a crane
            return {{4, 20, 30, 18}, {40, 20, 8, 44}, {56, 20, 24, 24}, {90, 20, 4, 40}, {90, 58, 34, 3},
                    {120, 40, 2, 18}};
        case GameMode::compaign:
        default:  // compound walls and a watch tower
            return {{0, 20, 40, 12}, {46, 20, 8, 30}, {42, 48, 16, 4}, {62, 20, 30, 16}, {98, 20, 30, 10}};
    }
}

}  // namespace

std::shared_ptr<Texture2D> Padlock() {
    static std::shared_ptr<Texture2D> tex = [] {
        auto t = NewTexture(32, 32, "Padlock");
        const Color body{0.86f, 0.88f, 0.9f, 1};
        const Color shade{0.55f, 0.58f, 0.62f, 1};
        const Color hole{0.1f, 0.1f, 0.12f, 1};
        FillRect(*t, 6, 2, 20, 16, body);
        FillRect(*t, 6, 2, 20, 3, shade);
        // The shackle: a half ring above the body.
        for (int y = 17; y < 31; ++y) {
            for (int x = 6; x < 26; ++x) {
                float dx = static_cast<float>(x) + 0.5f - 16.0f;
                float dy = static_cast<float>(y) + 0.5f - 18.0f;
                float r = std::sqrt(dx * dx + dy * dy);
                // The ring is centred on (16, 18), and the loop starts at row 17, the top row of
                // the body, so the shackle joins it without a gap.
                if (r >= 6.0f && r <= 9.5f) t->SetPixel(x, y, body);
            }
        }
        // Two overlapping bars form the keyhole: a slot 3 wide over rows 8 to 13, widened to 5 in
        // rows 11 to 13.
        FillRect(*t, 15, 8, 3, 6, hole);
        FillRect(*t, 14, 11, 5, 3, hole);
        t->Apply();
        return t;
    }();
    return tex;
}

std::shared_ptr<Texture2D> Coin() {
    static std::shared_ptr<Texture2D> tex = [] {
        auto t = NewTexture(32, 32, "Coin");
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                float dx = static_cast<float>(x) + 0.5f - 16.0f;
                float dy = static_cast<float>(y) + 0.5f - 16.0f;
                float r = std::sqrt(dx * dx + dy * dy);
                // Distances are taken from pixel centres, which keeps the disc symmetric about
                // (16, 16). Pixels beyond radius 15 stay untouched.
                if (r > 15.0f) continue;
                Color c = kGold;
                if (r > 12.5f) c = kGoldDark;
                else if (r > 9.0f && r < 10.5f) c = Color{1.0f, 0.86f, 0.4f, 1};
                t->SetPixel(x, y, c);
            }
        }
        t->Apply();
        return t;
    }();
    return tex;
}

std::shared_ptr<Texture2D> ModeArt(GameMode mode) {
    static std::array<std::shared_ptr<Texture2D>, 4> cache;
    int m = static_cast<int>(mode);
    // An unknown mode becomes 0 before the cache lookup. The code below casts m back instead of
    // using `mode`, so such a call shares slot 0 and its picture.
    if (m < 0 || m > 3) m = 0;
    auto& slot = cache[static_cast<size_t>(m)];
    if (slot) return slot;

    auto t = NewTexture(128, 72, "ModeArt");
    Palette p = PaletteOf(static_cast<GameMode>(m));
    for (int y = 0; y < 72; ++y) {
        // Row 20 gives 0 / 51, plain skyLow, and the top row 71 gives 51 / 51, plain skyHigh.
        Color row = y < 20 ? p.ground : Color::Lerp(p.skyLow, p.skyHigh, static_cast<float>(y - 20) / 51.0f);
        for (int x = 0; x < 128; ++x) t->SetPixel(x, y, row);
    }
    for (const auto& r : ShapesOf(static_cast<GameMode>(m))) FillRect(*t, r[0], r[1], r[2], r[3], p.shape);
    if (static_cast<GameMode>(m) == GameMode::zombie) {
        FillRect(*t, 75, 47, 3, 2, p.light);  // the lamp
        for (int x = 0; x < 128; ++x) {
            // Runs after the silhouettes so that the fog also tints their lowest six rows; drawn
            // earlier, it would be hidden behind them.
            for (int y = 20; y < 26; ++y) {  // ground fog
                Color c = t->GetPixel(x, y);
                t->SetPixel(x, y, Color::Lerp(c, Color{0.35f, 0.55f, 0.38f, 1}, 0.35f));
            }
        }
    } else {
        FillRect(*t, 100, 56, 8, 8, p.light);  // the sun
    }
    t->Apply();
    slot = t;
    return t;
}

std::shared_ptr<Texture2D> VideoIcon() {
    static std::shared_ptr<Texture2D> tex = [] {
        auto t = NewTexture(64, 48, "VideoIcon");
        // A soft shadow, the bezel, the screen and the play triangle.
        Paint(*t, Color{0, 0, 0, 0.35f}, [](float x, float y) { return InRoundRect(x, y, 3, 1, 63, 45, 9); });
        Paint(*t, Color{0.92f, 0.94f, 0.96f, 1}, [](float x, float y) { return InRoundRect(x, y, 1, 3, 61, 47, 9); });
        Paint(*t, Color{0.86f, 0.2f, 0.17f, 1}, [](float x, float y) { return InRoundRect(x, y, 5, 7, 57, 43, 6); });
        // A lighter panel over the upper part of the screen, sharing its sides, top and corner
        // radius so that it stays within the red.
        Paint(*t, Color{0.95f, 0.32f, 0.26f, 1}, [](float x, float y) { return InRoundRect(x, y, 5, 27, 57, 43, 6); });
        Paint(*t, Color::white, [](float x, float y) {
            // Pointing right, its centroid on the screen's centre.
            const float x0 = 25, x1 = 42, cy = 25, h = 10;
            // The half height falls linearly from 10 at x0 to 0 at x1: at x = 33.5 it is 10 * 8.5
            // / 17 = 5.
            return x >= x0 && x <= x1 && std::fabs(y - cy) <= h * (x1 - x) / (x1 - x0);
        });
        t->Apply();
        return t;
    }();
    return tex;
}

std::shared_ptr<Texture2D> CoinStack(int tier) {
    static std::array<std::shared_ptr<Texture2D>, 5> cache;
    // Clamped before the lookup, so tier 9 returns the same texture as tier 4 and a negative one
    // the same as tier 0.
    const int k = std::clamp(tier, 0, 4);
    auto& slot = cache[static_cast<size_t>(k)];
    if (slot) return slot;
    auto t = NewTexture(128, 96, "CoinStack");
    // A shadow under the coins, then the stacks from the back to the front.
    const float shadowWidth = 30.0f + 8.0f * static_cast<float>(k);
    // The width is a radius, from 30 for tier 0 to 62 for tier 4, which spans x = 2 to 126 of 128.
    // A sixth tier at this step would be cut off.
    Paint(*t, Color{0, 0, 0, 0.3f}, [&](float x, float y) { return InEllipse(x, y, 64, 12, shadowWidth, 7); });
    // A higher base reads as further back, so within a tier the stacks with the higher bases are
    // painted first and the nearer ones overlap them.
    switch (k) {
        case 0:
            PaintStack(*t, 54, 14, 4);
            PaintUprightCoin(*t, 82, 26, 13);
            break;
        case 1:
            PaintStack(*t, 64, 14, 9);
            break;
        case 2:
            PaintStack(*t, 52, 16, 10);
            PaintStack(*t, 80, 10, 6);
            break;
        case 3:
            PaintStack(*t, 64, 18, 12);
            PaintStack(*t, 38, 10, 8);
            PaintStack(*t, 90, 8, 9);
            break;
        default:
            PaintStack(*t, 46, 20, 11);
            PaintStack(*t, 78, 20, 12);
            PaintStack(*t, 26, 8, 7);
            PaintStack(*t, 60, 6, 6);
            PaintStack(*t, 96, 8, 9);
            PaintUprightCoin(*t, 112, 26, 14);
            break;
    }
    t->Apply();
    slot = t;
    return t;
}

std::shared_ptr<Texture2D> Gear() {
    static std::shared_ptr<Texture2D> tex = [] {
        auto t = NewTexture(48, 48, "Gear");
        constexpr float kC = 24, kBody = 15, kTooth = 21, kHole = 6.5f;
        constexpr float kPi = 3.14159265f;
        // Tests by radius: hole, then solid body, then teeth. `grow` widens the outline and
        // narrows the hole, which gives the shadow a slightly fatter cog.
        auto inside = [&](float x, float y, float grow) {
            const float dx = x - kC, dy = y - kC;
            const float r = std::sqrt(dx * dx + dy * dy);
            if (r < kHole - grow) return false;
            if (r <= kBody + grow) return true;
            // Eight teeth: the angle's distance to the nearest tooth's middle.
            const float a = std::atan2(dy, dx) / (2 * kPi) * 8.0f;
            // One unit of `a` is one tooth, 45 degrees, with teeth centred on whole numbers. At 20
            // degrees a is 0.44, which lies in a gap; the limit of 0.2 makes a tooth 18 degrees
            // wide.
            const float off = std::fabs(a - std::round(a));
            return off < 0.2f + grow * 0.01f && r <= kTooth + grow;
        };
        // Sampling at x - 1, y + 1.5 moves the drawn shape 1 to the right and 1.5 down.
        Paint(*t, Color{0, 0, 0, 0.35f}, [&](float x, float y) { return inside(x - 1, y + 1.5f, 0.5f); });
        Paint(*t, Color{0.8f, 0.83f, 0.87f, 1}, [&](float x, float y) { return inside(x, y, 0); });
        // A darker ring on the face gives the cog some depth.
        Paint(*t, Color{0.58f, 0.62f, 0.67f, 1}, [&](float x, float y) {
            const float dx = x - kC, dy = y - kC, r = std::sqrt(dx * dx + dy * dy);
            return r >= kHole && r <= kHole + 2.5f;
        });
        t->Apply();
        return t;
    }();
    return tex;
}

std::shared_ptr<Texture2D> Vignette() {
    static std::shared_ptr<Texture2D> tex = [] {
        auto t = NewTexture(64, 36, "Vignette");
        for (int y = 0; y < 36; ++y) {
            for (int x = 0; x < 64; ++x) {
                const float dx = (static_cast<float>(x) + 0.5f - 32.0f) / 32.0f;
                const float dy = (static_cast<float>(y) + 0.5f - 18.0f) / 18.0f;
                // Both axes run from -1 to 1, so the squared sum nears 2 in the corners and
                // halving it brings d close to 1. Alpha thus goes from about 0.56 in the middle to
                // about 0.86 in the corners.
                const float d = std::min(1.0f, (dx * dx + dy * dy) / 2.0f);
                t->SetPixel(x, y, Color{0.02f, 0.03f, 0.04f, 0.56f + 0.3f * d});
            }
        }
        t->Apply();
        return t;
    }();
    return tex;
}

}  // namespace fps::menu_art
