#pragma once
/// Creates NPCs from a template at its own position and rotation: up to
/// NpcCount of them (or without end when unlimitedSpawning), at most
/// maxActiveNpcs alive at once, one every spawnDelay seconds of game time,
/// nothing while pauseSpawning. Each new agent gets this spawner, the hunt
/// flag, the patrol route and first waypoint, spawned = true, patrolling and
/// standing watch cleared, and its spawn routine started; a hunting agent is
/// then ordered (running) to the player, any other one with a route to its
/// first point.
///
/// When a spawned NPC dies it leaves the live list, and a wave manager that
/// drives this spawner (alive and enabled) hears of it (NpcWaveHook).

#include <vector>

#include "platform/engine/Scene.h"

namespace fps {

class NpcAgent;
class NpcWaveHook;
class PatrolRoute;

class NpcSpawner : public Behaviour {
public:
    /// The template to create.
    Prefab NPCPrefab;
    /// NPCs to create in all.
    int NpcCount = 1;
    /// NPCs of this spawner alive at once.
    int maxActiveNpcs = 1;
    /// Seconds of game time between two spawns.
    float spawnDelay = 1.0f;
    bool pauseSpawning = false;
    /// NPCs created so far.
    int spawnedNpcAmt = 0;
    bool huntPlayer = false;
    bool unlimitedSpawning = false;
    Ref<PatrolRoute> waypointGroup;
    /// 1-based index of the first patrol point handed to each NPC.
    int firstWaypoint = 1;

    /// The wave manager driving this spawner (null: none).
    void setWaveManager(NpcWaveHook* manager);
    NpcWaveHook* waveManager() const;

    /// Creates one NPC from `prefab` here (counted in the live list, not in
    /// spawnedNpcAmt). Returns its object, or null when the template is empty.
    GameObject* Spawn(const Prefab& prefab);
    /// A spawned agent was removed (its death): out of the live list, and
    /// the wave manager told.
    void UnregisterSpawnedNPC(NpcAgent& agent);
    /// Live NPCs this spawner made.
    std::vector<NpcAgent*> spawnedNpcs() const;
    int liveCount() const;

protected:
    void Update() override;

private:
    struct Entry {
        Ref<Behaviour> owner;
        NpcAgent* agent;
    };
    void Prune();
    std::vector<Entry> live_;
    NpcWaveHook* manager_ = nullptr;
    Ref<Behaviour> managerComponent_;
    float nextSpawnTime_ = 0;
};

}  // namespace fps
