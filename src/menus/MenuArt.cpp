/*
 * Paints small pictures into textures with per-pixel loops and keeps them in function-local
 * statics, so later calls hand out the same shared texture. The padlock and coin are plain
 * geometry: rectangles and distance tests around a centre. A mode picture is built in layers, sky
 * and ground first, then silhouettes from a table of rectangles, then a light and, for zombie,
 * fog; later layers overwrite or tint earlier ones. Row 0 is the bottom edge, so shapes grow
 * upwards.
 */
#include "menus/MenuArt.h"

#include <array>
#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/ui/Texture2D.h"

namespace fps::menu_art {

namespace {

// The caller draws into the result and finishes with Apply. Clamp keeps the opposite edge from
// bleeding in when the picture is filtered at its border.
std::shared_ptr<Texture2D> NewTexture(int w, int h, const char* name) {
    auto tex = std::make_shared<Texture2D>(w, h);
    tex->name = name;
    tex->wrapMode = TextureWrapMode::Clamp;
    return tex;
}

// Overwrites pixels, alpha included, from x0 to x0 + w - 1 and y0 to y0 + h - 1. Pixels outside
// the texture are skipped, so a rectangle may hang over an edge; a zero or negative size draws
// nothing.
void FillRect(Texture2D& t, int x0, int y0, int w, int h, Color c) {
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            if (x >= 0 && y >= 0 && x < t.width() && y < t.height()) t.SetPixel(x, y, c);
        }
    }
}

// skyLow is the colour at the horizon, skyHigh at the top edge; light paints the lamp in the
// zombie picture and the sun in the others.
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
    // Shapes that stand on the ground start at y 20, the first row above it. Others build on a
    // neighbour: the sniper mast starts at y 54, where the block below it ends (20 + 34).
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
            // Adding 0.5 measures from the pixel's middle to the ring's centre at (16, 18). Pixel
            // (16, 26) gives dx 0.5, dy 8.5 and r about 8.51, inside the band, so it is painted.
            // Row 17 is also the body's top row, which leaves no gap between the two.
            for (int x = 6; x < 26; ++x) {
                float dx = static_cast<float>(x) + 0.5f - 16.0f;
                float dy = static_cast<float>(y) + 0.5f - 18.0f;
                float r = std::sqrt(dx * dx + dy * dy);
                if (r >= 6.0f && r <= 9.5f) t->SetPixel(x, y, body);
            }
        }
        // The keyhole has to follow the body, which would otherwise paint over it.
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
                // Corner pixels are left unwritten, which is what keeps the picture round.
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
    // An unknown mode uses slot 0. The drawing below reads m, not mode, so the cached picture
    // always matches its slot.
    if (m < 0 || m > 3) m = 0;
    auto& slot = cache[static_cast<size_t>(m)];
    if (slot) return slot;

    auto t = NewTexture(128, 72, "ModeArt");
    Palette p = PaletteOf(static_cast<GameMode>(m));
    for (int y = 0; y < 72; ++y) {
        // Rows 0 to 19 are ground. The sky has 52 rows, so dividing by 51 gives exactly 0 at row
        // 20 and 1 at row 71.
        Color row = y < 20 ? p.ground : Color::Lerp(p.skyLow, p.skyHigh, static_cast<float>(y - 20) / 51.0f);
        for (int x = 0; x < 128; ++x) t->SetPixel(x, y, row);
    }
    for (const auto& r : ShapesOf(static_cast<GameMode>(m))) FillRect(*t, r[0], r[1], r[2], r[3], p.shape);
    if (static_cast<GameMode>(m) == GameMode::zombie) {
        FillRect(*t, 75, 47, 3, 2, p.light);  // the lamp
        for (int x = 0; x < 128; ++x) {
            for (int y = 20; y < 26; ++y) {  // ground fog
                // Blends 35% of the fog colour into what is already there, so it must run after
                // the silhouettes to veil their feet.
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

}  // namespace fps::menu_art
