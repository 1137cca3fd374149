#pragma once
/// A UI image: a sprite (by name, drawn from the sprite atlas) or a texture,
/// tinted by its colour. A Filled image shows only fillAmount of itself,
/// cut by fillMethod from fillOrigin. Its turn comes from the Transform
/// (see RectTransform). Named UIImage because Image is the pixel buffer type
/// of the renderer.

#include <memory>
#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/Texture2D.h"

namespace fps {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class UIImage : public Graphic {
public:
    /// Sprite name; empty with no texture draws a flat rectangle in the colour.
    std::string sprite;
    /// Drawn instead of the sprite when set.
    std::shared_ptr<Texture2D> texture;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    /// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    /// Radial fills: clockwise from the origin.
    bool fillClockwise = true;
    /// Keep the picture's aspect inside the rectangle.
    bool preserveAspect = false;

    /// 0..1, Filled images only.
    float fillAmount() const { return fillAmount_; }
    /// Clamped to 0..1.
    void setFillAmount(float v);

private:
    float fillAmount_ = 1;
};

}  // namespace fps
