/*
 * Each Update eases the weapon pivot toward the hip or sights position, shifted by recoil and by
 * the landing dip, and pitches it down while the weapon is put away. Recoil is noticed by
 * comparing the weapon's shot counter with the last one seen.
 */
#include "kit/AimPivot.h"

#include "kit/PlayerMotor.h"
#include "kit/SightsController.h"
#include "kit/WeaponController.h"
#include "kit/WeaponInventory.h"

namespace fps {

Vector3 AimPivot::ChildForward() const {
    const Transform* t = transform();
    return t->childCount() > 0 ? t->GetChild(0)->forward() : t->forward();
}

void AimPivot::Update() {
    const float dt = Time::deltaTime();
    const SightsController* s = sights.get();
    const WeaponInventory* inv = inventory.get();
    const WeaponController* w = inv ? inv->CurrentWeapon() : nullptr;
    const bool raised = s && s->raised && w && !w->zoomIsBlock;
    const bool lowered = (motor && motor->hideWeapon) || (inv && (inv->switching || inv->offhandThrowActive));

    if (w && w->shotsFired != lastShots_) {
        kick_ = kickDistance;
        lastShots_ = w->shotsFired;
    }
    // The rate scales with kickDistance, so a full kick fades in 1 / kickReturnSpeed seconds
    // whatever its size: 0.05 m at 0.6 m/s takes about 0.08 s.
    kick_ = Mathf::MoveTowards(kick_, 0, kickReturnSpeed * kickDistance * dt);
    lowered_ = Mathf::MoveTowards(lowered_, lowered ? 1.0f : 0.0f, 4.0f * dt);

    Vector3 target = raised ? sightsPosition : hipPosition;
    target.z -= kick_;
    if (s) target.y += s->jumpAmt * 0.1f;
    Transform* t = transform();
    t->setLocalPosition(Vector3::Lerp(t->localPosition(), target, followSpeed * dt));
    t->setLocalRotation(Quaternion::Euler(loweredPitch * lowered_, 0, 0));
}

}  // namespace fps
