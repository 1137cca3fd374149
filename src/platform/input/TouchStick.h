#pragma once
/// The on-screen movement stick. It sits on a large UI element (the zone,
/// bottom left); a finger landing there brings the stick's base under it
/// (floating) and dragging moves the knob up to `radius` canvas units away,
/// which sets the two movement axes to the knob's offset over the radius
/// (-1..1 each, the length at most 1). Lifting the finger re-centres it.

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/math/Vector.h"
#include "platform/ui/PointerEvents.h"

namespace fps {

class RectTransform;

class TouchStick final : public Behaviour, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
public:
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    /// The ring and the knob (children of the zone; the knob a child of the base).
    Ref<RectTransform> base;
    Ref<RectTransform> knob;
    /// Knob travel, canvas units.
    float radius = 80;
    /// The base jumps to where the finger lands.
    bool floating = true;

    /// The stick's value now (x right, y up), length at most 1.
    Vector2 value() const { return value_; }
    bool held() const { return pointer_ != kNone; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    bool UsesDragThreshold() const override { return false; }

protected:
    void OnDisable() override;

private:
    static constexpr int kNone = -1000;
    void Follow(Vector2 screen);
    void Reset();

    int pointer_ = kNone;
    Vector2 centre_;  // screen pixels
    Vector2 value_;
    Vector2 restPosition_;
    bool restKnown_ = false;
};

}  // namespace fps
