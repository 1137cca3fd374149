/*
 * Turns one finger's drag into two virtual axes. OnPointerDown claims the pointer, places the base
 * and fixes the centre; Follow then measures positions against that centre until OnPointerUp or
 * OnDisable calls Reset, which zeroes the axes and puts the base back.
 */
#include "platform/input/TouchStick.h"

#include "platform/engine/GameObject.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/RectTransform.h"

namespace fps {

void TouchStick::OnPointerDown(PointerEventData& e) {
    if (pointer_ != kNone) return;  // one thumb steers
    pointer_ = e.pointerId;
    RectTransform* b = base.get();
    RectTransform* zone = GetComponent<RectTransform>();
    // Saved once, before the base first moves, since Reset returns it here after each hold.
    if (b && !restKnown_) {
        restPosition_ = b->anchoredPosition;
        restKnown_ = true;
    }
    if (b && zone && floating) {
        Vector2 local;
        if (zone->ScreenPointToLocal(e.position, local)) {
            // The base is anchored at the zone's bottom-left corner.
            Rect r = zone->rect();
            // Subtracting the rect's corner turns a pivot-based point into one measured from that
            // corner: in a 520 x 440 zone with a central pivot, local (0, 0) becomes (260, 220).
            b->anchoredPosition = local - Vector2(r.x, r.y);
        }
    }
    centre_ = b ? b->screenRect().center() : e.position;
    Follow(e.position);
}

void TouchStick::OnDrag(PointerEventData& e) {
    if (e.pointerId == pointer_) Follow(e.position);
}

void TouchStick::OnPointerUp(PointerEventData& e) {
    if (e.pointerId == pointer_) Reset();
}

void TouchStick::Follow(Vector2 screen) {
    RectTransform* b = base.get();
    const float unit = b ? b->layout().scaleX() : 1.0f;
    // `unit` is screen pixels per canvas unit. With radius 80 and unit 1.5 the reach is 120
    // pixels, so a 60-pixel offset gives a value of 0.5 and moves the knob 40 units.
    const float reach = radius * (unit > 0 ? unit : 1.0f);
    Vector2 offset = Vector2::ClampMagnitude(screen - centre_, reach);
    value_ = reach > 0 ? offset / reach : Vector2{};
    if (RectTransform* k = knob.get()) k->anchoredPosition = unit > 0 ? offset / unit : Vector2{};
    InputSystem& input = InputSystem::Current();
    const auto source = static_cast<uint32_t>(GetInstanceID());
    input.SetVirtualAxis(horizontalAxis, value_.x, source);
    input.SetVirtualAxis(verticalAxis, value_.y, source);
}

void TouchStick::Reset() {
    pointer_ = kNone;
    value_ = {};
    if (RectTransform* k = knob.get()) k->anchoredPosition = {};
    if (RectTransform* b = base.get(); b && restKnown_) b->anchoredPosition = restPosition_;
    if (InputSystem* input = InputSystem::Find()) {
        const auto source = static_cast<uint32_t>(GetInstanceID());
        input->SetVirtualAxis(horizontalAxis, 0, source);
        input->SetVirtualAxis(verticalAxis, 0, source);
    }
}

void TouchStick::OnDisable() {
    if (pointer_ != kNone) Reset();
}

}  // namespace fps
