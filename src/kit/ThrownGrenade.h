#pragma once
/// A thrown hand grenade: it flies under gravity, bounces off what it meets
/// and explodes when its fuse runs out, hurting every Damageable within the
/// blast radius once (the topmost one of each object tree, so an NPC with
/// several hit zones is hurt once) and the player (KitPlayer) too, with
/// damage falling off linearly to 0 at the edge.

#include "platform/engine/Scene.h"
#include "platform/physics/PhysicsTypes.h"

namespace fps {

class ImpactEffects;

class ThrownGrenade : public Behaviour {
public:
    Vector3 velocity;
    /// Seconds left before it explodes.
    float fuse = 2.5f;
    float damage = 150.0f;
    float radius = 6.0f;
    /// Speed kept at a bounce, 0..1.
    float bounciness = 0.35f;
    float gravity = 9.81f;
    LayerMask collisionMask = kAllLayers;
    Ref<ImpactEffects> impacts;
    /// Who threw it (its transform becomes the attacker).
    Ref<GameObject> thrower;
    bool exploded = false;

    /// Explodes now.
    void Explode();

protected:
    void Update() override;
};

}  // namespace fps
