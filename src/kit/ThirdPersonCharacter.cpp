/*
 * Chooses a pose from the motor, player and weapon, advances its clock and passes the result to
 * the CharacterModel. The order of the tests is the priority: death, then a lowered stance, then
 * walking or running, so shooting and aiming show only when the player is not moving on the
 * ground. The pose is computed even while the body is hidden.
 */
#include "kit/ThirdPersonCharacter.h"

#include "kit/MouseLook.h"
#include "kit/PlayerHooks.h"
#include "kit/PlayerMotor.h"
#include "kit/WeaponController.h"
#include "kit/WeaponInventory.h"
#include "platform/render/CharacterModel.h"

namespace fps {

void ThirdPersonCharacter::Awake() {
    if (!model) model = GetComponent<CharacterModel>();
}

void ThirdPersonCharacter::Update() {
    const float now = Time::time();
    const float dt = Time::deltaTime();
    const MouseLook* look = mouseLook.get();
    visible = look && look->thirdPerson && now > switchTime + showDelay;

    const PlayerMotor* m = motor.get();
    const KitPlayer* player = m ? m->GetComponent<KitPlayer>() : nullptr;
    const WeaponController* w = inventory ? inventory->CurrentWeapon() : nullptr;
    PoseKind next = PoseKind::Idle;
    float rate = 1.0f / 3.0f;
    if (player && player->IsDead()) {
        next = PoseKind::Death;
        rate = 1.0f;
    } else if (m && (m->crouched || m->prone)) {
        next = PoseKind::Crouch;
        // A rate of 0 freezes the crouch pose while the player is still.
        rate = m->moving ? m->currentSpeed / strideLength : 0.0f;
    } else if (m && m->grounded && m->moving) {
        next = m->sprintActive ? PoseKind::Run : PoseKind::Walk;
        // Cycles per second from real ground speed: 4 m/s over a 1.4 m stride is about 2.9.
        rate = m->currentSpeed * Mathf::Max(m->moveSpeedMult, 0.0f) / strideLength;
    } else if (w && now < w->shootStartTime + shootHold) {
        next = w->IsMelee() ? PoseKind::Attack : PoseKind::Shoot;
        rate = 2.0f;
    } else if (player && player->IsZoomed()) {
        next = PoseKind::Aim;
    }
    if (next != kind) {
        kind = next;
        // Each kind starts its cycle from the beginning rather than partway through.
        normalizedTime = 0;
    }
    normalizedTime += rate * dt;

    PoseParams params;
    params.aimPitch = look ? -look->pitch : 0.0f;
    params.armed = w && !w->unarmed && w->meleeSwingDelay <= 0;
    pose = PoseForState(kind, normalizedTime, params, rig);
    if (CharacterModel* m = model.get()) {
        if (m->enabled() != visible) m->setEnabled(visible);
        m->SetPose(pose);
    }
}

}  // namespace fps
