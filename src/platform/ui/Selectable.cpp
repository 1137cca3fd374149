/*
 * Keeps the press flag, focus and tint that the concrete controls share. Pointer events set and
 * clear pressed_, while focus is read from the event system on demand; currentSelectionState()
 * combines both with IsInteractable(), and currentTint() maps the result to a colour. No state is
 * cached, so a tint is right only for the moment it is asked for.
 */
#include "platform/ui/Selectable.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace fps {

bool Selectable::IsInteractable() const {
    return interactable && CanvasGroup::Resolve(gameObject()).interactable;
}

void Selectable::setTargetGraphic(Graphic* g) {
    // Marks the choice as explicit even for null, so targetGraphic() stops falling back to the
    // object's own Graphic.
    targetSet_ = true;
    target_ = g;
    if (g) g->tintSource_ = this;
}

Graphic* Selectable::targetGraphic() const {
    // The default is looked up late so that a Graphic added after the control still counts.
    if (!targetSet_ && !target_) target_ = GetComponent<Graphic>();
    return target_.get();
}

bool Selectable::IsSelected() const {
    EventSystem* es = EventSystem::current();
    return es && es->currentSelectedGameObject() == gameObject();
}

SelectionState Selectable::currentSelectionState() const {
    // The order is the priority: a press normally also takes focus, so Pressed must be tested
    // before Selected, and Disabled hides both.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pressed_) return SelectionState::Pressed;
    if (IsSelected()) return SelectionState::Selected;
    return SelectionState::Normal;
}

Color Selectable::currentTint() const {
    Color c;
    switch (currentSelectionState()) {
        case SelectionState::Pressed: c = colors.pressedColor; break;
        case SelectionState::Selected: c = colors.selectedColor; break;
        case SelectionState::Disabled: c = colors.disabledColor; break;
        case SelectionState::Normal:
        default: c = colors.normalColor; break;
    }
    return c * colors.colorMultiplier;
}

void Selectable::Select() {
    if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
}

void Selectable::OnPointerDown(PointerEventData& /*eventData*/) {
    if (IsInteractable()) Select();
    pressed_ = true;
}

void Selectable::OnPointerUp(PointerEventData& /*eventData*/) { pressed_ = false; }

// Without this, a control disabled in mid-press could still read as pressed when enabled again.
void Selectable::OnDisable() { pressed_ = false; }

bool Selectable::PointerFraction(const GameObject* area, Vector2 screen, int axis, float& out) {
    RectLayout l;
    Vector2 local;
    if (!RectTransform::ComputeLayout(area, l) || !l.ScreenToLocal(screen, local)) return false;
    float lo = axis == 0 ? l.rect.xMin() : l.rect.yMin();
    float hi = axis == 0 ? l.rect.xMax() : l.rect.yMax();
    // For a rectangle from -50 to 50, a local coordinate of 25 gives 0.75. On failure above, out
    // is left unwritten.
    out = Mathf::InverseLerp(lo, hi, axis == 0 ? local.x : local.y);
    return true;
}

}  // namespace fps
