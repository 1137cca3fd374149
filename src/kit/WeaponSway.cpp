/*
 * Eases two offsets toward a target made from look and strafe input, then writes them as the
 * object's local position and tilt.
 */
#include "kit/WeaponSway.h"

#include "kit/MouseLook.h"
#include "kit/PlayerMotor.h"

namespace fps {

void WeaponSway::Update() {
    const float dt = Time::deltaTime();
    float side = 0, raise = 0;
    if (const MouseLook* look = mouseLook.get()) {
        side = -look->horizontalDelta * swayAmount;
        raise = -look->verticalDelta * swayAmount;
    }
    if (const PlayerMotor* m = motor.get()) side -= m->inputX * strafeSway;
    side = Mathf::Clamp(side, -maxSway, maxSway);
    raise = Mathf::Clamp(raise, -maxSway, maxSway);
    // Capped at 1 so a long frame lands on the target without overshooting; 0.016 s covers about
    // 13% of the gap.
    const float k = Mathf::Clamp01(smoothSpeed * dt);
    sideOffset += (side - sideOffset) * k;
    raiseOffset += (raise - raiseOffset) * k;
    Transform* t = transform();
    t->setLocalPosition({sideOffset, raiseOffset, 0});
    t->setLocalRotation(Quaternion::Euler(-raiseOffset * tiltPerMetre, -sideOffset * tiltPerMetre,
                                          sideOffset * tiltPerMetre * 0.5f));
}

}  // namespace fps
