/*
 * Routes a hit on a collider to the NpcHealth above it. DamageNpcAt prefers the collider's own
 * hitbox, which scales the damage, and otherwise passes it unscaled to the health found in the
 * parents.
 */
#include "kit/NpcHitbox.h"

#include "kit/NpcHealth.h"
#include "kit/TagLocationDamage.h"
#include "platform/physics/Collider.h"

namespace fps {

void NpcHitbox::Awake() {
    if (!health) health = GetComponentInParent<NpcHealth>();
}

// Looked up on each call, so a changed multiplier counts from the next hit.
float NpcHitbox::damageMultiplier() const {
    const TagLocationDamage* tag = GetComponent<TagLocationDamage>();
    return tag ? tag->damageMultiplier : 1.0f;
}

void NpcHitbox::ApplyDamage(float damage, Vector3 attackDir, Vector3 attackerPos, Transform* attacker, bool isPlayer,
                            bool isExplosion, float bodyForce) {
    // Repeats the lookup from Awake, for a hitbox that had no NpcHealth above it then.
    if (!health) health = GetComponentInParent<NpcHealth>();
    if (!health) return;
    // Damage 20 on a part with multiplier 2 arrives as 40.
    health->ApplyDamage(damage * damageMultiplier(), attackDir, attackerPos, attacker, isPlayer, isExplosion,
                        GetComponent<Collider>(), bodyForce);
}

bool DamageNpcAt(Collider* collider, float damage, Vector3 attackDir, Vector3 attackerPos, Transform* attacker,
                 bool isPlayer, bool isExplosion, float bodyForce) {
    if (!collider) return false;
    if (auto* hitbox = collider->GetComponent<NpcHitbox>()) {
        // Resolved before forwarding because ApplyDamage returns nothing, and the caller must get
        // false when no health exists.
        if (!hitbox->health) hitbox->health = hitbox->GetComponentInParent<NpcHealth>();
        if (!hitbox->health) return false;
        hitbox->ApplyDamage(damage, attackDir, attackerPos, attacker, isPlayer, isExplosion, bodyForce);
        return true;
    }
    if (auto* health = collider->GetComponentInParent<NpcHealth>()) {
        health->ApplyDamage(damage, attackDir, attackerPos, attacker, isPlayer, isExplosion, collider, bodyForce);
        return true;
    }
    return false;
}

}  // namespace fps
