#pragma once
/// Small value types shared by the renderer's interfaces. Colours are
/// fps::Color (display space: the renderer does no gamma conversion) and
/// normalised viewports fps::Rect.

#include <cstdint>

#include "platform/math/Color.h"
#include "platform/math/Rect.h"

namespace fps {

/// A rectangle in pixels. Framebuffer rectangles count rows from the bottom;
/// image rectangles (Image, screenshots) count rows from the top.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};

/// Handle of a mesh uploaded to a renderer; 0 is "none".
struct MeshId {
    uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(MeshId a, MeshId b) { return a.value == b.value; }
};

/// Handle of a texture uploaded to a renderer; 0 is "none".
struct TextureId {
    uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(TextureId a, TextureId b) { return a.value == b.value; }
};

/// Handle of a material registered with a renderer; 0 is "none".
struct MaterialId {
    uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(MaterialId a, MaterialId b) { return a.value == b.value; }
};

}  // namespace fps
