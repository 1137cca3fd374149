/*
 * Stores pixels in one row-major array and resolves any coordinate to an index inside it through
 * Wrap(). Writes change only that array; Apply() then bumps the version, which is how a reader of
 * version() learns of them. Call it once after a batch of writes.
 */
#include "platform/ui/Texture2D.h"

#include <atomic>
#include <string>

#include "platform/engine/Debug.h"

namespace fps {
namespace {

std::uint32_t NextTextureId() {
    static std::atomic<std::uint32_t> next{0};
    // Incremented before use, so the first id is 1.
    return ++next;
}

int CheckedSize(int v, const char* what) {
    if (v >= 1 && v <= Texture2D::kMaxSize) return v;
    Debug::LogError(std::string("Texture2D: ") + what + " " + std::to_string(v) + " out of 1.." +
                    std::to_string(Texture2D::kMaxSize));
    return v < 1 ? 1 : Texture2D::kMaxSize;
}

int Wrap(int v, int size, TextureWrapMode mode) {
    if (v >= 0 && v < size) return v;
    switch (mode) {
        case TextureWrapMode::Clamp:
            return v < 0 ? 0 : size - 1;
        case TextureWrapMode::Mirror: {
            // Mirror repeats every two sizes, the second half backwards. With size 4 the period is
            // 8: -1 gives m = 7 and pixel 0, and 5 gives pixel 2.
            int period = 2 * size;
            int m = ((v % period) + period) % period;
            return m < size ? m : period - 1 - m;
        }
        case TextureWrapMode::Repeat:
        default:
            // The remainder of a negative number is negative in C++, so size is added and the
            // remainder taken again: -1 with size 4 gives 3.
            return ((v % size) + size) % size;
    }
}

}  // namespace

Texture2D::Texture2D(int width, int height)
    : width_(CheckedSize(width, "width")),
      height_(CheckedSize(height, "height")),
      id_(NextTextureId()),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_)) {}

const std::shared_ptr<Texture2D>& Texture2D::whiteTexture() {
    static const std::shared_ptr<Texture2D> white = [] {
        // Built on the first call and handed to all callers, so a write through one handle shows
        // for everyone.
        auto t = std::make_shared<Texture2D>(4, 4);
        t->name = "white";
        t->Fill(Color::white);
        t->Apply();
        return t;
    }();
    return white;
}

int Texture2D::Index(int x, int y) const {
    // At the largest size the index stays below 8192 * 8192 = 67,108,864, which fits an int.
    return Wrap(y, height_, wrapMode) * width_ + Wrap(x, width_, wrapMode);
}

void Texture2D::SetPixel(int x, int y, Color color) { pixels_[static_cast<size_t>(Index(x, y))] = Color32(color); }

Color Texture2D::GetPixel(int x, int y) const { return pixels_[static_cast<size_t>(Index(x, y))]; }

void Texture2D::SetPixels(const std::vector<Color>& colors) {
    if (colors.size() != pixels_.size()) {
        Debug::LogError("Texture2D.SetPixels: " + std::to_string(colors.size()) + " colours for " +
                        std::to_string(pixels_.size()) + " pixels");
        return;
    }
    for (size_t i = 0; i < colors.size(); ++i) pixels_[i] = Color32(colors[i]);
}

std::vector<Color> Texture2D::GetPixels() const {
    std::vector<Color> out;
    out.reserve(pixels_.size());
    for (Color32 p : pixels_) out.push_back(p);
    return out;
}

void Texture2D::Fill(Color color) {
    Color32 c(color);
    for (Color32& p : pixels_) p = c;
}

void Texture2D::Apply() { ++version_; }

}  // namespace fps
