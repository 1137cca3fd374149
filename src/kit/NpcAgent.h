#pragma once
/// The NPC's brain as the rest of the kit sees it. The game's agent component
/// (one per NPC, on the NPC's root object) implements it; NpcHealth,
/// NpcWeapon, NpcRegistry and NpcSpawner reach the agent only through here.

#include "platform/engine/Scene.h"

namespace fps {

class NpcSpawner;
class PatrolRoute;

/// What a spawner hands a new agent before starting it.
struct NpcSpawnSetup {
    bool huntPlayer = false;
    PatrolRoute* route = nullptr;
    /// 1-based index of the first patrol point.
    int firstWaypoint = 1;
    NpcSpawner* spawner = nullptr;
};

class NpcAgent {
public:
    virtual ~NpcAgent() = default;

    /// The component implementing this; the agent exists while it is alive.
    virtual Behaviour& agentComponent() = 0;
    Transform* agentTransform() { return agentComponent().transform(); }
    /// Alive, enabled and on an active object.
    bool usable() { return agentComponent().isActiveAndEnabled(); }

    // ---- What others read ----
    virtual int faction() const = 0;
    /// Metres above the agent's position where its eyes are.
    virtual float agentEyeHeight() const = 0;
    virtual bool huntsPlayer() const = 0;
    virtual bool hasHeardPlayer() const = 0;
    /// Range factor against a crouching player (0..1).
    virtual float sneakRangeFactor() const = 0;
    /// Already retaliating against an attacker.
    virtual bool isDamaged() const = 0;
    virtual bool ignoresFriendlyFire() const = 0;
    /// The player stood behind the agent at its last sight test.
    virtual bool isPlayerBehind() const = 0;
    /// A dead agent is deactivated (to be placed again) instead of destroyed.
    virtual bool recycleOnDeath() const = 0;
    /// Excluded from move orders.
    virtual bool leadsPlayer() const = 0;
    virtual bool followsPlayer() const = 0;
    virtual bool onOrderedMove() const = 0;
    /// The agent has spotted or heard the player.
    virtual bool alerted() const = 0;

    // ---- Targeting ----
    /// Targets the player (aim point at capsule height x 0.25), forgetting any NPC target.
    virtual void TargetPlayer() = 0;
    /// Targets `other` at its eye height.
    virtual void TargetNpc(NpcAgent& other) = 0;
    /// The current target, or null.
    virtual Transform* currentTarget() = 0;
    /// Where shots start (the eye point) and where they go (the target's aim point).
    virtual Vector3 EyePosition() = 0;
    virtual Vector3 AimPoint() = 0;

    // ---- Damage bookkeeping (NpcHealth) ----
    /// Game time of the last damage taken.
    virtual void NoteAttacked(float time) = 0;
    /// Turns on the player: targets him and remembers that he attacked.
    virtual void RetaliateAgainstPlayer() = 0;
    /// Turns on another NPC that hurt it.
    virtual void RetaliateAgainst(NpcAgent& attacker) = 0;
    virtual void StopVoice() = 0;
    /// Death: navigation and every routine stop, the agent switches off.
    virtual void OnKilled() = 0;

    // ---- Orders (NpcRegistry, NpcSpawner) ----
    /// Go to `position` (running when `run`) and stay there.
    virtual void GoToPosition(Vector3 position, bool run) = 0;
    virtual void StopFollowing() = 0;
    /// Says one of its move-order lines; false when it has none.
    virtual bool SayMoveOrder() = 0;

    // ---- Spawning (NpcSpawner) ----
    virtual void PrepareSpawn(const NpcSpawnSetup& setup) = 0;
    /// Starts the spawn routine (replacing one already waiting).
    virtual void StartSpawn() = 0;
    /// The spawner that made this agent, or null.
    virtual NpcSpawner* spawner() = 0;

    // ---- Level placement ----
    /// Walks `route` (back and forth) instead of standing watch; call before
    /// the agent's first frame. Agents without patrols ignore it.
    virtual void AssignPatrolRoute(PatrolRoute* route) { (void)route; }
};

/// The agent on `go`, or null.
inline NpcAgent* AgentOf(const GameObject* go) { return go ? go->GetComponent<NpcAgent>() : nullptr; }

}  // namespace fps
