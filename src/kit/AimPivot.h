#pragma once
/// The pivot the weapon models hang from, under the weapon object. It brings
/// the weapon from the hip to the sights while they are raised, lowers it
/// while the weapon is hidden (sprinting) or switching, dips it with the
/// camera's landing amount and kicks it back on each shot.

#include "platform/engine/Scene.h"
#include "platform/math/Vector.h"

namespace fps {

class PlayerMotor;
class SightsController;
class WeaponInventory;

class AimPivot : public Behaviour {
public:
    /// Local positions of the pivot, metres.
    Vector3 hipPosition{0.18f, -0.2f, 0.35f};
    Vector3 sightsPosition{0.0f, -0.12f, 0.3f};
    /// Degrees the weapon tips down while lowered.
    float loweredPitch = 35.0f;
    /// Metres a shot kicks the weapon back, and the rate it returns per second.
    float kickDistance = 0.05f;
    float kickReturnSpeed = 12.0f;
    /// Rate the pivot follows its target, per second.
    float followSpeed = 12.0f;

    Ref<SightsController> sights;
    Ref<WeaponInventory> inventory;
    Ref<PlayerMotor> motor;

    /// Forward of the first child (the weapon model), or of the pivot without one.
    Vector3 ChildForward() const;
    /// Current kick, metres.
    float kick() const { return kick_; }

protected:
    void Update() override;

private:
    float kick_ = 0;
    float lowered_ = 0;
    int lastShots_ = 0;
};

}  // namespace fps
