/*
 * Turns pointer positions and calls from code into a clamped value and places the handle to match.
 * Writes of the value go through Set(), which moves the handle before it raises the event, so
 * listeners see both in step. value_ keeps the unsnapped number; value() snaps it on reading, and
 * changes are judged on the snapped result. direction and handleRect are plain fields, so a change
 * to them shows at the next UpdateVisuals().
 */
#include "platform/ui/Scrollbar.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/ui/RectTransform.h"

namespace fps {

float Scrollbar::Stepped(float v) const {
    // With 5 steps, 0.6 gives round(2.4) / 4 = 0.5. Requiring more than one step keeps the divisor
    // above zero.
    if (steps_ > 1) return Mathf::Round(v * static_cast<float>(steps_ - 1)) / static_cast<float>(steps_ - 1);
    return v;
}

float Scrollbar::value() const { return Stepped(value_); }
void Scrollbar::setValue(float v) { Set(v, true); }
void Scrollbar::SetValueWithoutNotify(float v) { Set(v, false); }

void Scrollbar::Set(float v, bool notify) {
    float before = value();
    value_ = Mathf::Clamp01(v);
    if (value() == before) return;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value());
}

void Scrollbar::setSize(float v) {
    size_ = Mathf::Clamp01(v);
    UpdateVisuals();
}

void Scrollbar::setNumberOfSteps(int n) {
    int next = n <= 1 ? 0 : Mathf::Clamp(n, 2, 11);
    if (next == steps_) return;
    float before = value();
    steps_ = next;
    if (value() != before) {
        UpdateVisuals();
        onValueChanged.Invoke(value());
    }
}

int Scrollbar::axis() const {
    return direction == ScrollbarDirection::LeftToRight || direction == ScrollbarDirection::RightToLeft ? 0 : 1;
}

bool Scrollbar::reversed() const {
    return direction == ScrollbarDirection::RightToLeft || direction == ScrollbarDirection::TopToBottom;
}

void Scrollbar::UpdateVisuals() {
    RectTransform* handle = handleRect.get();
    if (!handle) return;
    int ax = axis();
    // The handle can move only over the part of the track it does not cover. Value 0.25 with size
    // 0.2 gives movement 0.2: anchors 0.2 to 0.4, or 0.6 to 0.8 when reversed.
    float movement = value() * (1 - size_);
    Vector2 lo(0, 0), hi(1, 1);
    if (reversed()) {
        lo[ax] = 1 - movement - size_;
        hi[ax] = 1 - movement;
    } else {
        lo[ax] = movement;
        hi[ax] = movement + size_;
    }
    handle->anchorMin = lo;
    handle->anchorMax = hi;
}

void Scrollbar::OnEnable() { UpdateVisuals(); }

void Scrollbar::UpdateDrag(const PointerEventData& e) {
    const GameObject* area = gameObject();
    if (RectTransform* h = handleRect.get()) {
        if (Transform* p = h->transform()->parent()) area = p->gameObject();
    }
    RectLayout l;
    Vector2 local;
    if (!RectTransform::ComputeLayout(area, l) || !l.ScreenToLocal(e.position, local)) return;
    // The handle's centre follows the pointer; the track it can travel is (1 - size) long.
    int ax = axis();
    float lo = ax == 0 ? l.rect.xMin() : l.rect.yMin();
    float len = ax == 0 ? l.rect.width : l.rect.height;
    float travel = len * (1 - size_);
    // On a track 100 long with size 0.2, a pointer 50 from the start gives p = 50 - 10 = 40,
    // travel 80 and t = 0.5.
    float p = (ax == 0 ? local.x : local.y) - lo - len * size_ * 0.5f;
    // A handle of size 1 leaves no travel, so the division is skipped.
    float t = travel > 0 ? Mathf::Clamp01(p / travel) : 0;
    setValue(reversed() ? 1 - t : t);
}

void Scrollbar::OnPointerDown(PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    if (isActiveAndEnabled() && IsInteractable()) UpdateDrag(eventData);
}

void Scrollbar::OnDrag(PointerEventData& eventData) {
    if (isActiveAndEnabled() && IsInteractable()) UpdateDrag(eventData);
}

}  // namespace fps
