#pragma once
/// One drawable rectangle of a crosshair preset: texture, size in GUI
/// pixels, offsets, tint, outline and visibility.

#include <memory>

#include "platform/math/Color.h"
#include "platform/ui/Texture2D.h"

namespace fps {

struct CrosshairElement {
    /// Replaced by a 1 x 1 white texture when a preset initializes without one.
    std::shared_ptr<Texture2D> texture;
    float width = 0;   ///< px along the bar
    float height = 0;  ///< px across the bar
    float xPositionOffset = 0;
    float yPositionOffset = 0;
    Color color = Color::white;
    /// Outline thickness, px; 0 or less draws none.
    float outlineAmount = 1;
    Color outlineColor = Color::black;
    bool visible = true;

    CrosshairElement() = default;
    CrosshairElement(std::shared_ptr<Texture2D> tex, float w, float h) : texture(std::move(tex)), width(w), height(h) {}

    static const CrosshairElement none;

    const std::shared_ptr<Texture2D>& GetTexture() const { return texture; }
    void SetTexture(std::shared_ptr<Texture2D> t) { texture = std::move(t); }
    float GetWidth() const { return width; }
    float GetHeight() const { return height; }
    float GetXPositionOffset() const { return xPositionOffset; }
    float GetYPositionOffset() const { return yPositionOffset; }
    Color GetColor() const { return color; }
    float GetOutlineAmount() const { return outlineAmount; }
    Color GetOutlineColor() const { return outlineColor; }
    bool Visible() const { return visible; }
};
inline const CrosshairElement CrosshairElement::none{};

/// Same texture object, exact sizes, offsets and outline amount, colours
/// equal within the engine's colour tolerance; visibility is not compared.
bool operator==(const CrosshairElement& a, const CrosshairElement& b);

}  // namespace fps
