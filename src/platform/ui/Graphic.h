#pragma once
/// Base of the painted UI elements (Text, UIImage): a colour, whether the
/// pointer can hit it, and what it looks like right now once the canvas
/// groups and the state of the selectable that drives it are applied.

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"

namespace fps {

class Canvas;
class RectTransform;
class Selectable;

class Graphic : public Behaviour {
public:
    /// Base colour (tint for images, text colour for texts).
    Color color = Color::white;
    /// The pointer can hit it (it then also blocks what is under it).
    bool raycastTarget = true;

    /// The rectangle component, added when missing.
    RectTransform* rectTransform();
    /// The nearest canvas at or above the object; nullptr when outside any canvas.
    Canvas* canvas() const;
    /// Painted now: active and enabled, under a canvas, every canvas above enabled.
    bool IsPainted() const;
    /// color x the driving selectable's tint, alpha x the canvas groups' alpha.
    Color paintColor() const;
    /// The pointer may hit it now: painted, raycastTarget, groups let rays through.
    bool IsRaycastable() const;
    /// Whether a screen point (pixels, origin bottom-left) is inside its rectangle.
    bool ContainsScreenPoint(Vector2 screen) const;

protected:
    Graphic() = default;
    /// Adds the rectangle when missing; overrides must call it.
    void Awake() override;

private:
    friend class Selectable;
    Ref<Selectable> tintSource_;
};

}  // namespace fps
