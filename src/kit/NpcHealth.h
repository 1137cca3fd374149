#pragma once
/// An NPC's hit points, how it takes damage (retaliation, backstabs, bullet
/// time on kills) and its death. Sits on the NPC's root object beside its
/// agent (NpcAgent).
///
/// ApplyDamage, in this order (nothing at all once hitPoints <= 0):
/// 1. Retaliation: when the agent is neither already damaged nor hunting the
///    player, hitPoints / initialHitPoints (before this hit) is below 0.65,
///    the attacker exists and the hit is no explosion: an attack by the
///    player turns the agent on him (unless it ignores friendly fire); an
///    attack by an NPC of another faction turns it on that NPC.
/// 2. Damage: a hit that leaves health above zero removes `damage`, or 32 x
///    `damage` when it is a backstab (the agent's playerIsBehind is set and
///    the player holds a melee weapon), which also starts the player's
///    backstab bullet time when sloMoBackstab is set. A hit that would reach
///    zero or below sets health to 0. (A backstab can still overshoot below
///    zero: 100 health, damage 5 -> -60.)
/// 3. The agent notes the time of the hit.
/// 4. At zero or below: the agent's voice stops; when the player made the hit
///    and Random::value() <= sloMoDeathChance, his bullet time runs for
///    sloMoDeathTime; then OnDeathCall.
///
/// OnDeathCall runs once: isdead, onDie, onDeathEvent, the agent leaves the
/// registry and its spawner and stops, a dead body takes its place
/// (deadBody, removed after bodyLifetime), the kill count hook
/// (NpcHooks::death) hears of it, and the NPC object is destroyed (or only
/// deactivated when the agent recycles its object).

#include <functional>

#include "kit/PlayerHooks.h"
#include "platform/engine/Scene.h"

namespace fps {

class Collider;
class NpcAgent;

class NpcHealth : public Component, public Damageable {
public:
    using OnDeathCallBack = std::function<void()>;

    /// Health fraction below which a hurt agent turns on its attacker.
    static constexpr float kRetaliateFraction = 0.65f;
    /// Damage factor of a backstab.
    static constexpr float kBackstabMultiplier = 32.0f;

    /// Chance (0..1) that the player's kill starts his bullet time.
    float sloMoDeathChance = 0.0f;
    /// Seconds of that bullet time.
    float sloMoDeathTime = 0.9f;
    /// A backstab starts the player's bullet time.
    bool sloMoBackstab = false;
    float sloMoBackstabTime = 0.9f;
    float hitPoints = 100.0f;
    /// Taken from hitPoints when the component wakes (unless set above 0).
    float initialHitPoints = 0.0f;
    bool isdead = false;
    /// Raised once, when the NPC dies.
    Event<> onDie;
    /// Called at every NPC death, when set.
    static inline OnDeathCallBack onDeathEvent;

    /// What lies where the NPC died (empty: nothing), placed at its pose.
    Prefab deadBody;
    /// Seconds of game time before the body is removed.
    float bodyLifetime = 30.0f;

    /// Damage from a shot, a strike or an explosion. `attackDir` and
    /// `bodyForce` push the body; `attacker` is the player's or an NPC's
    /// transform (or null); `isPlayer` says the player made the hit.
    void ApplyDamage(float damage, Vector3 attackDir, Vector3 attackerPos, Transform* attacker, bool isPlayer,
                     bool isExplosion, Collider* hitBody = nullptr, float bodyForce = 0.0f);
    /// The same, as the player's weapons deliver it.
    void ApplyDamage(const DamageInfo& info) override {
        ApplyDamage(info.damage, info.direction, info.attackerPosition, info.attacker, info.fromPlayer,
                    info.isExplosion, info.hitBody, info.force);
    }
    /// The death, once per life.
    void OnDeathCall();

    /// The agent on this object, or null.
    NpcAgent* agent() const;
    /// The body left by the last death, while it lies there.
    GameObject* body() const { return body_.get(); }

protected:
    void Awake() override;
    void OnEnable() override;

private:
    Ref<GameObject> body_;
};

}  // namespace fps
