/*
 * Forwards the scope's calls to the input and the current weapon; an unset reference reads as not
 * held or makes the call do nothing.
 */
#include "ballistics/KitScopePlayerLink.h"

#include "kit/WeaponController.h"

namespace fps {

bool KitScopePlayerLink::ZoomHeld() const { return input && input->zoomHold; }

void KitScopePlayerLink::PressZoom() {
    if (input) input->ZoomBtnClicked();
}

void KitScopePlayerLink::SetWeaponZoomSensitivity(float factor) {
    if (!inventory) return;
    if (WeaponController* weapon = inventory->CurrentWeapon()) weapon->zoomSensitivity = factor;
}

}  // namespace fps
