#pragma once
/// Marks a hitbox with the body part it covers and how much a hit there
/// counts: NpcHitbox multiplies the damage it forwards by damageMultiplier.

#include "platform/engine/Scene.h"

namespace fps {

enum class HitLocation { Head, Torso, Arms, Legs };

class TagLocationDamage : public Component {
public:
    HitLocation location = HitLocation::Torso;
    /// Factor on the damage of a hit on this part (>= 0).
    float damageMultiplier = 1.0f;

    /// The usual factor of a part: head 2, torso 1, arms and legs 0.75.
    static float DefaultMultiplier(HitLocation location);
    /// Sets the location with its usual factor.
    void Mark(HitLocation where) {
        location = where;
        damageMultiplier = DefaultMultiplier(where);
    }
};

inline float TagLocationDamage::DefaultMultiplier(HitLocation location) {
    switch (location) {
        case HitLocation::Head: return 2.0f;
        case HitLocation::Torso: return 1.0f;
        case HitLocation::Arms:
        case HitLocation::Legs: return 0.75f;
    }
    return 1.0f;
}

}  // namespace fps
