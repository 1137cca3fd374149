/*
 * Turns pointer presses on a UI element into holds of a virtual button. pointers_ lists the
 * pointers now down: the first one in presses the button and the last one out releases it, under
 * the same Source() id, and ShowPressed changes the graphic at those two moments. OnDisable ends a
 * hold that is still open.
 */
#include "platform/input/TouchButton.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/input/InputSystem.h"
#include "platform/input/TouchLookArea.h"
#include "platform/ui/Graphic.h"

namespace fps {

uint32_t TouchButton::Source() const { return static_cast<uint32_t>(GetInstanceID()); }

void TouchButton::Awake() {
    if (Graphic* g = GetComponent<Graphic>()) restAlpha_ = g->color.a;
}

void TouchButton::ShowPressed(bool on) {
    // The max keeps a graphic that rests above pressedAlpha from fading when pressed: at rest 1.0
    // with pressedAlpha 0.95 it stays at 1.0.
    if (Graphic* g = GetComponent<Graphic>()) g->color.a = on ? std::max(restAlpha_, pressedAlpha) : restAlpha_;
}

void TouchButton::OnPointerDown(PointerEventData& e) {
    if (std::find(pointers_.begin(), pointers_.end(), e.pointerId) != pointers_.end()) return;
    pointers_.push_back(e.pointerId);
    if (pointers_.size() == 1) {
        InputSystem::Current().PressVirtual(button, Source());
        ShowPressed(true);
    }
}

void TouchButton::OnPointerUp(PointerEventData& e) {
    auto it = std::find(pointers_.begin(), pointers_.end(), e.pointerId);
    if (it == pointers_.end()) return;
    pointers_.erase(it);
    if (pointers_.empty()) {
        InputSystem::Current().ReleaseVirtual(button, Source());
        ShowPressed(false);
    }
}

void TouchButton::OnDrag(PointerEventData& e) {
    if (looksOnDrag) InputSystem::Current().AddLookDelta(TouchLookArea::LookFromDrag(e.delta));
}

void TouchButton::OnDisable() {
    if (pointers_.empty()) return;
    // An up event that still arrives for one of these pointers finds no entry and returns early,
    // so the button is not released twice.
    pointers_.clear();
    if (InputSystem* input = InputSystem::Find()) input->ReleaseVirtual(button, Source());
    ShowPressed(false);
}

}  // namespace fps
