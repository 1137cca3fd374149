/*
 * Flips a flag on click and mirrors it in the graphic's enabled state, updating the graphic before
 * listeners are told.
 */
#include "platform/ui/Toggle.h"

#include "platform/ui/Graphic.h"

namespace fps {

void Toggle::setIsOn(bool value) { Set(value, true); }
void Toggle::SetIsOnWithoutNotify(bool value) { Set(value, false); }

void Toggle::Set(bool value, bool notify) {
    if (isOn_ == value) return;
    isOn_ = value;
    UpdateGraphic();
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::UpdateGraphic() {
    if (Graphic* g = graphic.get()) g->setEnabled(isOn_);
}

// Brings the graphic in line with isOn_, since Set() skips it when the flag is unchanged.
void Toggle::OnEnable() { UpdateGraphic(); }

void Toggle::OnPointerClick(PointerEventData& /*eventData*/) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    setIsOn(!isOn_);
}

}  // namespace fps
