/*
 * Answers the NPC side's questions about the player by reading the motor and the current weapon
 * afresh on each call, so nothing here can go stale. The queries fall back to a fixed answer when
 * the motor, inventory or weapon is missing. Damage and bullet time travel the other way, from NPC
 * to FPSPlayer, and are dropped when there is no player.
 */
#include "player/NpcPlayerLink.h"

#include "kit/PlayerMotor.h"
#include "kit/WeaponController.h"
#include "kit/WeaponInventory.h"
#include "platform/physics/Collider.h"
#include "player/FPSPlayer.h"

namespace fps {

// Links set beforehand win; the lookup only finds components on this same object. The inventory is
// not looked up, as the rig builder puts it on the weapon object; without it the weapon queries
// answer as if unarmed.
void NpcPlayerLink::Awake() {
    if (!player) player = GetComponent<FPSPlayer>();
    if (!motor) motor = GetComponent<PlayerMotor>();
}

void NpcPlayerLink::OnEnable() { NpcPlayer::Register(this); }

void NpcPlayerLink::OnDisable() { NpcPlayer::Unregister(this); }

Collider* NpcPlayerLink::capsule() { return motor ? motor->capsule.get() : nullptr; }
float NpcPlayerLink::collisionHeight() const { return motor ? motor->CapsuleHeight() : 2.0f; }

Transform* NpcPlayerLink::leanProxy() {
    GameObject* proxy = motor ? motor->leanObj.get() : nullptr;
    return proxy ? proxy->transform() : nullptr;
}

Collider* NpcPlayerLink::leanCollider() { return motor ? motor->leanCol.get() : nullptr; }
float NpcPlayerLink::leanAmount() const { return motor ? motor->leanAmt : 0.0f; }
bool NpcPlayerLink::crouched() const { return motor && motor->crouched; }
bool NpcPlayerLink::prone() const { return motor && motor->prone; }
bool NpcPlayerLink::sprintActive() const { return motor && motor->sprintActive; }
float NpcPlayerLink::dropTime() const { return motor ? motor->dropTime : -10.0f; }

bool NpcPlayerLink::hasCurrentWeapon() const { return inventory && inventory->CurrentWeapon(); }

// The fallback lies in the past on purpose: at time 0 a result of -10 reads as a shot 10 s old,
// where 0 would read as one fired just now.
float NpcPlayerLink::lastShootStartTime() const {
    const WeaponController* w = inventory ? inventory->CurrentWeapon() : nullptr;
    return w ? w->shootStartTime : -10.0f;
}

bool NpcPlayerLink::silentShots() const {
    const WeaponController* w = inventory ? inventory->CurrentWeapon() : nullptr;
    return w && w->silentShots;
}

bool NpcPlayerLink::meleeWeapon() const {
    const WeaponController* w = inventory ? inventory->CurrentWeapon() : nullptr;
    return w && w->IsMelee();
}

void NpcPlayerLink::ApplyDamage(float damage, Transform* attacker, bool isMeleeAttack) {
    if (FPSPlayer* p = player.get()) p->ApplyDamage(damage, attacker, isMeleeAttack);
}

void NpcPlayerLink::ActivateBulletTime(float duration) {
    FPSPlayer* p = player.get();
    // The routine is started on the player rather than on this link, and only while the player
    // object is active.
    if (p && p->gameObject()->activeInHierarchy()) p->StartRoutine(p->ActivateBulletTime(duration));
}

}  // namespace fps
