/*
 * Maps a value in a range to anchors or a fill amount, and pointer positions back to a value.
 * Drags become a fraction, then a value through setNormalizedValue(), and end in Set() like calls
 * from code; Set() stores the value, updates the visuals and then notifies. The range setters also
 * pass the current value through Set() so that it fits the new limits.
 */
#include "platform/ui/Slider.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIImage.h"

namespace fps {

float Slider::ClampValue(float v) const {
    float c = Mathf::Clamp(v, min_, max_);
    return whole_ ? Mathf::Round(c) : c;
}

float Slider::value() const { return whole_ ? Mathf::Round(value_) : value_; }
void Slider::setValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
    float next = ClampValue(v);
    // Compared after clamping and rounding, so a drag that stays within the same whole number
    // neither redraws nor notifies.
    if (next == value_) return;
    value_ = next;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

void Slider::setMinValue(float v) {
    if (v == min_) return;
    min_ = v;
    Set(value_, true);
    // Set() returns early when the value still fits, yet its place has moved: value 5 in 0..10
    // sits at 0.5, but at 0.375 once the minimum is 2. Hence the separate redraw here and in the
    // two setters below.
    UpdateVisuals();
}

void Slider::setMaxValue(float v) {
    if (v == max_) return;
    max_ = v;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::setWholeNumbers(bool v) {
    if (v == whole_) return;
    whole_ = v;
    Set(value_, true);
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    // An empty range has no width to divide by.
    if (Mathf::Approximately(min_, max_)) return 0;
    return Mathf::InverseLerp(min_, max_, value());
}

void Slider::setNormalizedValue(float v) { setValue(Mathf::Lerp(min_, max_, v)); }

int Slider::axis() const {
    return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
}

bool Slider::reversed() const {
    return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
}

void Slider::UpdateVisuals() {
    float n = normalizedValue();
    int ax = axis();
    if (RectTransform* fill = fillRect.get()) {
        UIImage* image = fill->GetComponent<UIImage>();
        // A Filled image shows the value by its fill amount, so its anchors are left alone.
        if (image && image->type == ImageType::Filled) {
            image->setFillAmount(n);
        } else {
            Vector2 lo(0, 0), hi(1, 1);
            // With n = 0.3 the fill spans 0 to 0.3, or 0.7 to 1 when reversed, growing from the
            // far end.
            if (reversed()) lo[ax] = 1 - n;
            else hi[ax] = n;
            fill->anchorMin = lo;
            fill->anchorMax = hi;
        }
    }
    if (RectTransform* handle = handleRect.get()) {
        Vector2 lo(0, 0), hi(1, 1);
        // Both anchors meet at one point along the axis, while across it they span the whole
        // parent.
        lo[ax] = hi[ax] = reversed() ? 1 - n : n;
        handle->anchorMin = lo;
        handle->anchorMax = hi;
    }
}

void Slider::OnEnable() { UpdateVisuals(); }

void Slider::UpdateDrag(const PointerEventData& e) {
    const GameObject* area = gameObject();
    auto parentOf = [](RectTransform* rt) -> const GameObject* {
        Transform* p = rt ? rt->transform()->parent() : nullptr;
        return p ? p->gameObject() : nullptr;
    };
    if (const GameObject* h = parentOf(handleRect.get())) area = h;
    else if (const GameObject* f = parentOf(fillRect.get())) area = f;
    float t;
    if (!PointerFraction(area, e.position, axis(), t)) return;
    // In a range of 0..10, t = 0.25 sets 2.5, or 7.5 when reversed.
    setNormalizedValue(reversed() ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    if (isActiveAndEnabled() && IsInteractable()) UpdateDrag(eventData);
}

void Slider::OnDrag(PointerEventData& eventData) {
    if (isActiveAndEnabled() && IsInteractable()) UpdateDrag(eventData);
}

}  // namespace fps
