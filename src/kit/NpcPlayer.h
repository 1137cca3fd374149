#pragma once
/// What the NPC side of the kit needs from the player: where he is, how tall
/// his capsule is, how he leans, crouches, sprints and lands, his current
/// weapon's last shot, and the two calls it makes on him (damage and bullet
/// time). The player's component implements it and registers itself while it
/// lives; NPCs read the registered player through NpcPlayer::Current().
///
/// Conventions the NPCs rely on:
/// - playerTransform() is the player object; NPCs aim at its position + up x
///   collisionHeight() x 0.25, so the position is best the capsule's middle.
/// - capsule() and leanCollider() are the colliders NPC sight rays may hit;
///   null when the player has none (the NPCs then skip the player checks).
/// - Times are in seconds of game time (Time::time()).

#include "platform/engine/Scene.h"

namespace fps {

class Collider;

class NpcPlayer {
public:
    virtual ~NpcPlayer() = default;

    /// The component implementing this; the player exists while it is alive.
    virtual Behaviour& playerComponent() = 0;
    Transform* playerTransform() { return playerComponent().transform(); }
    GameObject* playerObject() { return playerComponent().gameObject(); }

    /// The body capsule, or null.
    virtual Collider* capsule() = 0;
    /// Height of the body capsule in metres (changes while crouching).
    virtual float collisionHeight() const = 0;
    /// The object that follows the head while leaning (null when there is none).
    virtual Transform* leanProxy() = 0;
    /// The collider on the lean proxy, or null.
    virtual Collider* leanCollider() = 0;
    /// -1 (full left) .. 1 (full right); 0 upright.
    virtual float leanAmount() const = 0;
    virtual bool crouched() const = 0;
    virtual bool prone() const = 0;
    virtual bool sprintActive() const = 0;
    /// Game time of the last landing after a fall.
    virtual float dropTime() const = 0;

    /// The player holds a weapon.
    virtual bool hasCurrentWeapon() const = 0;
    /// Game time the current weapon last started a shot.
    virtual float lastShootStartTime() const = 0;
    /// The current weapon is silenced (its shots cannot be heard).
    virtual bool silentShots() const = 0;
    /// The current weapon is a melee weapon (a swing delay above 0, or melee active).
    virtual bool meleeWeapon() const = 0;

    /// Damage from an NPC's shot or strike; `attacker` is the NPC's transform.
    virtual void ApplyDamage(float damage, Transform* attacker, bool isMeleeAttack) = 0;
    /// The player's slow motion for `duration` seconds (a routine on the player).
    virtual void ActivateBulletTime(float duration) = 0;

    /// Registers `player` as the one live player (replacing any other).
    static void Register(NpcPlayer* player);
    /// Forgets `player` if it is the registered one.
    static void Unregister(NpcPlayer* player);
    /// The registered player while its component is alive, else null.
    static NpcPlayer* Current();
};

}  // namespace fps
