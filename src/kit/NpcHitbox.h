#pragma once
/// A body part of an NPC that takes hits: it sits on a collider's object
/// under the NPC and forwards damage to the NPC's health, times the part's
/// TagLocationDamage multiplier when the part has one.

#include "kit/PlayerHooks.h"
#include "platform/engine/Scene.h"

namespace fps {

class Collider;
class NpcHealth;

class NpcHitbox : public Component, public Damageable {
public:
    /// The health hits go to; found in the parents when the hitbox wakes.
    Ref<NpcHealth> health;

    /// The factor hits on this part count with (1 without a marker).
    float damageMultiplier() const;
    /// Forwards to NpcHealth::ApplyDamage with damage x damageMultiplier().
    void ApplyDamage(float damage, Vector3 attackDir, Vector3 attackerPos, Transform* attacker, bool isPlayer,
                     bool isExplosion, float bodyForce = 0.0f);

    /// The same, as the player's weapons deliver it.
    void ApplyDamage(const DamageInfo& info) override {
        ApplyDamage(info.damage, info.direction, info.attackerPosition, info.attacker, info.fromPlayer,
                    info.isExplosion, info.force);
    }

protected:
    void Awake() override;
};

/// Sends a hit on `collider` to the NPC it belongs to: through its hitbox
/// when it has one, else to the NpcHealth above it. False when the collider
/// belongs to no NPC (nothing happens).
bool DamageNpcAt(Collider* collider, float damage, Vector3 attackDir, Vector3 attackerPos, Transform* attacker,
                 bool isPlayer, bool isExplosion = false, float bodyForce = 0.0f);

}  // namespace fps
