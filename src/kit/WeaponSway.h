#pragma once
/// The weapon object's lag behind the view: turning and strafing push it the
/// other way for a moment. Writes the weapon object's local position and
/// rotation every frame while enabled (the third-person camera disables it).

#include "platform/engine/Scene.h"

namespace fps {

class MouseLook;
class PlayerMotor;

class WeaponSway : public Behaviour {
public:
    /// Metres of sway per degree of look turn per frame, and the limit.
    float swayAmount = 0.004f;
    float maxSway = 0.05f;
    /// Metres of sideways lag at full strafe.
    float strafeSway = 0.02f;
    /// Degrees of tilt per metre of sway.
    float tiltPerMetre = 60.0f;
    /// Rate the sway follows its target, per second.
    float smoothSpeed = 8.0f;
    /// Current offsets, metres (the camera zeroes them when it re-enables the sway).
    float sideOffset = 0;
    float raiseOffset = 0;

    Ref<MouseLook> mouseLook;
    Ref<PlayerMotor> motor;

protected:
    void Update() override;
};

}  // namespace fps
