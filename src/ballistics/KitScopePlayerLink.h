#pragma once
/// The scope's view of the first-person kit: the input's zoom button and the
/// current weapon of the inventory. Put it on the player rig and give it both.

#include "ballistics/ScopePlayerLink.h"
#include "kit/InputState.h"
#include "kit/WeaponInventory.h"

namespace fps {

class KitScopePlayerLink : public ScopePlayerLink {
public:
    Ref<InputState> input;
    Ref<WeaponInventory> inventory;

    bool ZoomHeld() const override;
    void PressZoom() override;
    /// Nothing without a current weapon.
    void SetWeaponZoomSensitivity(float factor) override;
};

}  // namespace fps
