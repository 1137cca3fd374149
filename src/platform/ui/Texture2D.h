#pragma once
/// A 2D texture made pixel by pixel: RGBA with 8 bits a channel, rows from
/// the bottom (y = 0 is the bottom row, as the engine counts texture rows).
/// Textures are shared by handle (Texture2DRef); the id never changes and is
/// never reused, so the renderer can key its uploaded copy on it and upload
/// again when version() changes (each Apply()).
///
/// A new texture is transparent black (0, 0, 0, 0) until written.
/// Threads: main thread only (the id counter alone is thread-safe).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Color.h"

namespace fps {

enum class FilterMode { Point, Bilinear, Trilinear };
/// How coordinates outside the texture are resolved by SetPixel and GetPixel
/// (and by the sampler).
enum class TextureWrapMode { Repeat, Clamp, Mirror };

class Texture2D {
public:
    /// Largest width or height accepted.
    static constexpr int kMaxSize = 8192;

    /// `width` and `height` in pixels, 1..kMaxSize; other values are logged and clamped.
    Texture2D(int width, int height);
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

    /// A shared 4 x 4 opaque white texture (already applied).
    static const std::shared_ptr<Texture2D>& whiteTexture();

    int width() const { return width_; }
    int height() const { return height_; }
    std::uint32_t id() const { return id_; }
    /// Changes with each Apply(); 0 before the first one.
    std::uint32_t version() const { return version_; }

    /// Coordinates outside the texture wrap by wrapMode. The colour is stored
    /// with 8 bits a channel (each clamped to 0..1 and rounded).
    void SetPixel(int x, int y, Color color);
    /// The stored colour (quantised to n / 255).
    Color GetPixel(int x, int y) const;
    /// Every pixel, row by row from the bottom; a list of the wrong length is logged and ignored.
    void SetPixels(const std::vector<Color>& colors);
    std::vector<Color> GetPixels() const;
    /// Fills the whole texture with one colour.
    void Fill(Color color);
    /// Marks the pixels as final for the renderer (bumps version()).
    void Apply();

    /// Raw pixels, width x height entries, row by row from the bottom.
    const std::vector<Color32>& pixels32() const { return pixels_; }

    std::string name;
    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;

private:
    int Index(int x, int y) const;

    int width_;
    int height_;
    std::uint32_t id_;
    std::uint32_t version_ = 0;
    std::vector<Color32> pixels_;
};

using Texture2DRef = std::shared_ptr<Texture2D>;

}  // namespace fps
