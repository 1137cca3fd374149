/*
 * Raises onClick for a click only while the button is active, enabled and interactable.
 */
#include "platform/ui/Button.h"

namespace fps {

void Button::OnPointerClick(PointerEventData& /*eventData*/) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

}  // namespace fps
