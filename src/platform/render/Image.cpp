/*
 * Holds 8-bit RGBA pictures in memory, moves them to and from disk through stb, measures them, and
 * generates grey pattern tiles. The measuring functions walk the pixels directly or through a
 * rectangle that Clip has cut to the picture. Pattern generation runs per pixel from
 * MakePatternImage, which draws the simple patterns itself and passes the others to SurfaceValue,
 * built from hashed lattice noise. The noise has no stored state, so the same pattern, size and
 * seed give the same tile again.
 */
#include "platform/render/Image.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

// The one compiled copy of stb_image and stb_image_write: the model loader
// (tinygltf) decodes its embedded pictures with these same functions.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace fps {

// Negative sizes become 0. The body uses the clamped members, widened to size_t before multiplying
// so that a large picture does not overflow int.
Image::Image(int w, int h, Color32 fill) : width(std::max(w, 0)), height(std::max(h, 0)) {
    pixels.resize(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = fill.r;
        pixels[i + 1] = fill.g;
        pixels[i + 2] = fill.b;
        pixels[i + 3] = fill.a;
    }
}

Color32 Image::At(int x, int y) const {
    // Rows are stored one after another, four bytes a pixel: in a picture 10 wide, pixel (3, 2)
    // starts at byte (2 * 10 + 3) * 4 = 92. There is no range check, so x and y must lie inside
    // the picture.
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Image::Set(int x, int y, Color32 c) {
    uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

Color32 Image::AtViewport(float vx, float vy) const {
    if (empty()) return {};
    int x = std::clamp(static_cast<int>(vx * static_cast<float>(width)), 0, width - 1);
    // Viewport y grows upwards while rows grow downwards. With 100 rows, vy 0.25 reads row 75, and
    // vy 0 gives 100, which the clamp brings back to the last row, 99.
    int y = std::clamp(static_cast<int>((1.0f - vy) * static_cast<float>(height)), 0, height - 1);
    return At(x, y);
}

bool WritePng(const Image& image, const std::string& path, std::string* error) {
    // The writer reads width * height * 4 bytes through a bare pointer, so a buffer shorter than
    // the stated size must be refused here.
    if (image.empty() || image.pixels.size() < static_cast<size_t>(image.width) * image.height * 4) {
        if (error) *error = "cannot write an empty image to " + path;
        return false;
    }
    if (stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4) == 0) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

bool ReadPng(const std::string& path, Image& out, std::string* error) {
    int w = 0, h = 0, channels = 0;
    // The final 4 asks stb for RGBA whatever the file holds, which the copy below relies on;
    // channels receives the file's own count. On failure out is left as it was.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) {
        if (error) *error = path + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "cannot be read");
        return false;
    }
    out.width = w;
    out.height = h;
    out.pixels.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return true;
}

// Averages the block of source pixels behind each output pixel, every channel on its own and
// rounded down. An empty source gives a picture of the requested size in the default fill.
Image Resized(const Image& image, int width, int height) {
    Image out(std::max(width, 1), std::max(height, 1));
    if (image.empty()) return out;
    for (int y = 0; y < out.height; ++y) {
        const int y0 = y * image.height / out.height;
        const int y1 = std::max(y0 + 1, (y + 1) * image.height / out.height);
        for (int x = 0; x < out.width; ++x) {
            const int x0 = x * image.width / out.width;
            // Blocks meet without gaps: 5 columns into 2 gives columns 0-1 and 2-4. When
            // enlarging, the bounds can coincide, so at least one column is taken; this repeats
            // pixels and keeps n above 0.
            const int x1 = std::max(x0 + 1, (x + 1) * image.width / out.width);
            unsigned sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy) {
                for (int sx = x0; sx < x1; ++sx) {
                    const uint8_t* p = &image.pixels[(static_cast<size_t>(sy) * image.width + sx) * 4];
                    for (int k = 0; k < 4; ++k) sum[k] += p[k];
                }
            }
            const unsigned n = static_cast<unsigned>((y1 - y0) * (x1 - x0));
            out.Set(x, y, Color32(static_cast<uint8_t>(sum[0] / n), static_cast<uint8_t>(sum[1] / n),
                                  static_cast<uint8_t>(sum[2] / n), static_cast<uint8_t>(sum[3] / n)));
        }
    }
    return out;
}

// Packs red, green and blue into one key and leaves alpha out, so pixels that differ only in alpha
// count as one colour.
int CountDistinctColors(const Image& image) {
    std::unordered_set<uint32_t> seen;
    for (size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
        seen.insert(static_cast<uint32_t>(image.pixels[i]) | (static_cast<uint32_t>(image.pixels[i + 1]) << 8) |
                    (static_cast<uint32_t>(image.pixels[i + 2]) << 16));
    }
    return static_cast<int>(seen.size());
}

bool IsNotBlank(const Image& image, int minColors) { return CountDistinctColors(image) >= minColors; }

namespace {

// Cuts the rectangle to the picture. Without an overlap the width or height becomes 0 rather than
// negative, and the callers' loops do not run.
PixelRect Clip(const Image& image, PixelRect r) {
    int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    int x1 = std::min(r.x + r.width, image.width), y1 = std::min(r.y + r.height, image.height);
    return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

}  // namespace

// Counts pixels whose brightness differs from a direct neighbour's by at least minContrast. Flat
// areas add nothing, while a one-pixel stem on a contrasting ground adds three per row: itself and
// the pixel on each side.
int CountTextLikePixels(const Image& image, PixelRect rect, int minContrast) {
    PixelRect r = Clip(image, rect);
    int count = 0;
    for (int y = r.y; y < r.y + r.height; ++y) {
        for (int x = r.x; x < r.x + r.width; ++x) {
            float l = Luminance(image.At(x, y));
            const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
            for (int k = 0; k < 4; ++k) {
                int nx = x + dx[k], ny = y + dy[k];
                // Neighbours are limited by the picture, not the rectangle, so an edge lying
                // exactly on the rectangle's border still counts.
                if (nx < 0 || ny < 0 || nx >= image.width || ny >= image.height) continue;
                if (std::fabs(l - Luminance(image.At(nx, ny))) >= static_cast<float>(minContrast)) {
                    ++count;
                    // One contrasting neighbour is enough; going on would count the pixel more
                    // than once.
                    break;
                }
            }
        }
    }
    return count;
}

float MeanLuminance(const Image& image, PixelRect rect) {
    PixelRect r = Clip(image, rect);
    if (r.width == 0 || r.height == 0) return 0;
    // Summed in double, because a float total would lose small additions over a large area.
    double sum = 0;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x) sum += Luminance(image.At(x, y));
    return static_cast<float>(sum / (static_cast<double>(r.width) * r.height));
}

namespace {

// Turns a lattice point and seed into a repeatable value from 0 to 1, both included. The
// arithmetic is unsigned so that overflow wraps in a defined way, and only 24 bits are kept
// because a float holds those exactly.
float Hash01(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFFFF) / 16777215.0f;
}

// Value noise on a lattice of `cells` per side that wraps, so the tile repeats seamlessly.
float TiledNoise(float u, float v, int cells, uint32_t seed) {
    float x = u * static_cast<float>(cells), y = v * static_cast<float>(cells);
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    // Eases the fraction so the slope is zero at lattice points; plain linear blending would show
    // creases along the cell borders.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    // The double modulo also wraps negative indices: with 4 cells, 4 becomes 0 and -1 becomes 3.
    // The neighbour at x0 + 1 needs this in the last cell.
    auto h = [&](int i, int k) { return Hash01(((i % cells) + cells) % cells, ((k % cells) + cells) % cells, seed); };
    float a = h(x0, y0) + (h(x0 + 1, y0) - h(x0, y0)) * fx;
    float b = h(x0, y0 + 1) + (h(x0 + 1, y0 + 1) - h(x0, y0 + 1)) * fx;
    return a + (b - a) * fy;
}

// Sum of octaves from `cells` on, each twice as fine and half as strong; 0..1.
float TiledFbm(float u, float v, int cells, int octaves, uint32_t seed) {
    float sum = 0, weight = 0, w = 1;
    for (int o = 0; o < octaves; ++o) {
        // Doubling keeps the cell count whole, so every octave still wraps at the tile edge. The
        // seed offset keeps octaves from sharing a lattice.
        sum += w * TiledNoise(u, v, cells << o, seed + static_cast<uint32_t>(o) * 31u);
        weight += w;
        w *= 0.5f;
    }
    // Dividing by the summed weights, 1.75 for three octaves, brings the result back to 0..1;
    // octaves must be at least 1.
    return sum / weight;
}

// Eased step from 0 at e0 to 1 at e1. The edges may be given in falling order to reverse it, but
// must differ.
float Smooth(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Distance (in tile units) to the nearest edge of a cell of size w x h whose origin is at 0.
float EdgeDistance(float x, float y, float w, float h) {
    float fx = x - std::floor(x / w) * w, fy = y - std::floor(y / h) * h;
    return std::min(std::min(fx, w - fx), std::min(fy, h - fy));
}

// The detail textures of materials, 0..1 at tile coordinates u, v in [0, 1).
float SurfaceValue(TexturePattern pattern, float u, float v, uint32_t seed) {
    switch (pattern) {
        case TexturePattern::Brick: {
            // Four courses, every other one shifted by half a brick.
            const int row = static_cast<int>(std::floor(v * 4));
            const float x = u + ((row & 1) ? 0.25f : 0.0f);
            // Masking to two columns gives the brick cut by the tile's side the same tone on both
            // ends: in a shifted row x runs from 0.25 to 1.25, and column 2 becomes 0 again.
            const int col = static_cast<int>(std::floor(x * 2)) & 1;
            const float edge = EdgeDistance(x, v, 0.5f, 0.25f);
            // 0 in the joint and 1 on the brick face; the return line blends from the joint's 0.35
            // with it.
            const float mortar = Smooth(0.012f, 0.03f, edge);
            const float tone = 0.78f + 0.22f * Hash01(col, row, seed);
            const float grit = 0.85f + 0.15f * TiledFbm(u, v, 16, 3, seed + 5);
            return 0.35f + (tone * grit - 0.35f) * mortar;
        }
        case TexturePattern::Planks: {
            const int board = static_cast<int>(std::floor(v * 4));
            const float gap = Smooth(0.006f, 0.02f, EdgeDistance(0.5f, v, 1.0f, 0.25f));
            // Grain: noise stretched along the board, a different stretch per board.
            const float grain = TiledFbm(u, v * 0.25f + 0.37f * static_cast<float>(board), 2, 4, seed + 11);
            // Three waves across each board, bent by the grain.
            const float lines = 0.5f + 0.5f * std::sin((v * 4 + grain * 3.0f) * 6.2831853f * 3.0f);
            const float tone = 0.75f + 0.25f * Hash01(board, 3, seed);
            return (tone * (0.78f + 0.22f * lines)) * (0.25f + 0.75f * gap);
        }
        case TexturePattern::Plaster: {
            const float blotch = TiledFbm(u, v, 3, 3, seed + 21);
            const float speckle = Hash01(static_cast<int>(u * 256), static_cast<int>(v * 256), seed + 22);
            const float stain = Smooth(0.55f, 0.8f, TiledFbm(u, v, 2, 3, seed + 23));
            // Stays between 0.35 and 1 by its weights, so no clamp is needed.
            return 0.5f + 0.32f * blotch + 0.18f * speckle - 0.15f * stain;
        }
        case TexturePattern::Metal: {
            // A panel per tile with a dark seam and rivets, brushed streaks, patches of wear.
            const float seam = Smooth(0.008f, 0.02f, EdgeDistance(u, v, 1.0f, 1.0f));
            const float brushed = TiledFbm(0.5f, v, 64, 2, seed + 31);  // streaks along u
            const float wear = Smooth(0.45f, 0.75f, TiledFbm(u, v, 4, 4, seed + 32));
            float scratch = 1.0f;
            // Whole multiples of u and v let the diagonal scratches continue across the tile edge;
            // the noise test below breaks them into short pieces.
            const float s1 = std::fabs(std::sin((u * 3.0f + v * 7.0f) * 6.2831853f * 2.0f));
            if (s1 > 0.995f && TiledNoise(u, v, 8, seed + 33) > 0.6f) scratch = 1.15f;
            // Eight rivets in a column near the left side, each centred in its eighth of the
            // height. The 0.1 is in eighths, so about 0.0125 of the tile, close to the half width
            // of 0.012.
            const float rx = std::fabs(u - 0.04f), rv = v * 8 - std::floor(v * 8) - 0.5f;
            const float rivet = (rx < 0.012f && std::fabs(rv) < 0.1f) ? 0.7f : 1.0f;
            return std::clamp((0.82f + 0.12f * brushed - 0.3f * wear) * scratch * rivet, 0.0f, 1.0f) *
                   (0.3f + 0.7f * seam);
        }
        case TexturePattern::Ground: {
            const float clods = TiledFbm(u, v, 4, 4, seed + 41);
            const float fine = Hash01(static_cast<int>(u * 128), static_cast<int>(v * 128), seed + 42);
            // Pebbles: a few bright and dark spots on a coarse lattice.
            const float cell = Hash01(static_cast<int>(u * 24), static_cast<int>(v * 24), seed + 43);
            const float fx = u * 24 - std::floor(u * 24) - 0.5f, fy = v * 24 - std::floor(v * 24) - 0.5f;
            // The edges are reversed: full strength within 0.15 of the cell's centre and none from
            // 0.3 on, so a pebble ends before its cell's border at 0.5.
            const float pebble = cell > 0.85f ? Smooth(0.3f, 0.15f, std::sqrt(fx * fx + fy * fy)) : 0.0f;
            const float grit = TiledFbm(u, v, 32, 2, seed + 44);
            // Cells above 0.93 brighten the ground and those from 0.85 to 0.93 darken it; the
            // clamp catches sums beyond the range.
            return std::clamp(0.35f + 0.35f * clods + 0.15f * grit + 0.15f * fine +
                                  pebble * (cell > 0.93f ? 0.25f : -0.3f),
                              0.0f, 1.0f);
        }
        case TexturePattern::Rock: {
            const float base = TiledFbm(u, v, 3, 5, seed + 51);
            // Cracks: where a ridge of the noise crosses its middle.
            const float ridge = std::fabs(TiledFbm(u, v, 4, 3, seed + 52) - 0.5f);
            // 0 where the noise passes exactly through 0.5, which darkens that thin line to 0.45
            // of the rock's value.
            const float crack = Smooth(0.0f, 0.035f, ridge);
            const float layers = 0.9f + 0.1f * std::sin((v * 6 + base * 2) * 6.2831853f);
            return (0.5f + 0.5f * base) * layers * (0.45f + 0.55f * crack);
        }
        default: return 1.0f;
    }
}

}  // namespace

Image MakePatternImage(TexturePattern pattern, int size, uint32_t seed) {
    // At least 4, so that quarter is never 0 in the stripe division below.
    size = std::max(size, 4);
    Image img(size, size, {255, 255, 255, 255});
    int half = size / 2, quarter = size / 4;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float v = 1.0f;
            switch (pattern) {
                // With size 8, half is 4: pixel (5, 1) gives 1 + 0, which is odd and so black,
                // while (5, 5) gives 2 and is white.
                case TexturePattern::Checker: v = ((x / half + y / half) & 1) ? 0.0f : 1.0f; break;
                case TexturePattern::Stripes: v = ((x / quarter) & 1) ? 0.0f : 1.0f; break;
                case TexturePattern::Noise: {
                    // Samples at pixel centres, which keeps the coordinates strictly between 0 and
                    // 1.
                    float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
                    float w = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
                    // The weights add up to 1, so the blend keeps the range of the noise.
                    v = 0.6f * TiledNoise(u, w, 4, seed) + 0.3f * TiledNoise(u, w, 8, seed + 1) +
                        0.1f * TiledNoise(u, w, 16, seed + 2);
                    break;
                }
                case TexturePattern::None: break;
                default: {
                    float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
                    float w = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
                    v = SurfaceValue(pattern, u, w, seed);
                    break;
                }
            }
            // Clamped before rounding so the cast to a byte cannot wrap; 0.5 becomes 128.
            auto c = static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
            img.Set(x, y, {c, c, c, 255});
        }
    }
    return img;
}

}  // namespace fps
