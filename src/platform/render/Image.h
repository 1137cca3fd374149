#pragma once
/// RGBA8 images: screenshots, generated textures, and the checks tests and
/// tools run on a picture.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/RenderTypes.h"

namespace fps {

/// Rec. 601 luma of an 8-bit colour, 0..255.
inline float Luminance(Color32 c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

/// Pixels are stored row by row from the top, 4 bytes (R, G, B, A) each.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;

    Image() = default;
    /// A width x height image filled with `fill`.
    Image(int w, int h, Color32 fill = Color32(0, 0, 0, 255));

    bool empty() const { return width <= 0 || height <= 0; }
    /// x, y from the top-left; must be inside the image.
    Color32 At(int x, int y) const;
    void Set(int x, int y, Color32 c);
    /// Pixel at a viewport point (0,0 bottom-left, 1,1 top-right), clamped to the image.
    Color32 AtViewport(float vx, float vy) const;
};

/// Writes a PNG; false (with a reason in `error` when given) when the image
/// is empty or the file cannot be written.
bool WritePng(const Image& image, const std::string& path, std::string* error = nullptr);

/// Reads a PNG (or any picture stb_image knows) as RGBA; false, with a
/// reason in `error` when given, when the file is missing or not a picture.
bool ReadPng(const std::string& path, Image& out, std::string* error = nullptr);
/// `image` scaled to `width` x `height` (>= 1) by averaging the pixels each
/// output pixel covers (made for shrinking; enlarging repeats pixels).
Image Resized(const Image& image, int width, int height);

/// Number of different RGB values (alpha ignored).
int CountDistinctColors(const Image& image);
/// A picture that shows something: at least `minColors` distinct colours.
bool IsNotBlank(const Image& image, int minColors = 16);
/// Pixels inside `rect` (image coordinates, rows from the top; clipped) whose
/// luminance differs from a 4-neighbour by at least `minContrast` (0..255):
/// the edges that text with an outline is made of.
int CountTextLikePixels(const Image& image, PixelRect rect, int minContrast = 96);
/// Mean luminance (0..255) over `rect` (clipped); 0 for an empty rectangle.
float MeanLuminance(const Image& image, PixelRect rect);

/// A square, tileable greyscale pattern `size` pixels wide (a power of two
/// from 4): checker of 2 x 2 cells, value noise with `seed`, or 2 stripes
/// along x, or the detail texture of a material surface (Brick and after,
/// tileable too). None gives plain white.
Image MakePatternImage(TexturePattern pattern, int size = 64, uint32_t seed = 7);

}  // namespace fps
