#pragma once
/// The player as the NPC side of the kit sees it (NpcPlayer), on the player
/// object: its capsule, lean proxy, stance, landings, its current weapon's
/// last shot, and the two calls NPCs make on it, which go to FPSPlayer
/// (ApplyDamage, and ActivateBulletTime as a routine on the player). It
/// registers itself as the live player while it is active.
///
/// The player's position is the point between its feet (PlayerMotor.h).

#include "kit/NpcPlayer.h"
#include "platform/engine/Scene.h"

namespace fps {

class FPSPlayer;
class PlayerMotor;
class WeaponInventory;

class NpcPlayerLink : public Behaviour, public NpcPlayer {
public:
    Ref<FPSPlayer> player;
    Ref<PlayerMotor> motor;
    Ref<WeaponInventory> inventory;

    Behaviour& playerComponent() override { return *this; }
    Collider* capsule() override;
    float collisionHeight() const override;
    Transform* leanProxy() override;
    Collider* leanCollider() override;
    float leanAmount() const override;
    bool crouched() const override;
    bool prone() const override;
    bool sprintActive() const override;
    float dropTime() const override;
    bool hasCurrentWeapon() const override;
    float lastShootStartTime() const override;
    bool silentShots() const override;
    bool meleeWeapon() const override;
    void ApplyDamage(float damage, Transform* attacker, bool isMeleeAttack) override;
    void ActivateBulletTime(float duration) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace fps
