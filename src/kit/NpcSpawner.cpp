/*
 * Creates agents on a timer and tracks the living ones. Update checks the pause, quota, live limit
 * and delay, then calls Spawn, which records the new agent, configures it, starts it and gives it
 * a first destination. Live entries hold owner references, so a destroyed agent stops counting
 * even before its entry is erased.
 */
#include "kit/NpcSpawner.h"

#include <algorithm>

#include "kit/NpcAgent.h"
#include "kit/NpcHooks.h"
#include "kit/NpcPlayer.h"
#include "kit/PatrolRoute.h"

namespace fps {

void NpcSpawner::setWaveManager(NpcWaveHook* manager) {
    manager_ = manager;
    // The component reference tracks the manager's lifetime; waveManager() tests it before handing
    // out the raw pointer.
    managerComponent_ = manager ? &manager->waveComponent() : nullptr;
}

NpcWaveHook* NpcSpawner::waveManager() const { return managerComponent_ ? manager_ : nullptr; }

void NpcSpawner::Prune() {
    live_.erase(std::remove_if(live_.begin(), live_.end(), [](const Entry& e) { return !e.owner; }), live_.end());
}

std::vector<NpcAgent*> NpcSpawner::spawnedNpcs() const {
    std::vector<NpcAgent*> out;
    for (const Entry& e : live_) {
        if (e.owner) out.push_back(e.agent);
    }
    return out;
}

int NpcSpawner::liveCount() const {
    return static_cast<int>(std::count_if(live_.begin(), live_.end(), [](const Entry& e) { return e.owner; }));
}

void NpcSpawner::Update() {
    if (pauseSpawning || !NPCPrefab) return;
    if (!unlimitedSpawning && spawnedNpcAmt >= NpcCount) return;
    if (liveCount() >= maxActiveNpcs || Time::time() < nextSpawnTime_) return;
    // The delay runs from this spawn, not from when one was due, so missed turns don't pile up:
    // with a delay of 5, a slot that frees at 30 is filled at once and the next spawn waits until
    // 35.
    nextSpawnTime_ = Time::time() + spawnDelay;
    ++spawnedNpcAmt;
    Spawn(NPCPrefab);
}

GameObject* NpcSpawner::Spawn(const Prefab& prefab) {
    if (!prefab) return nullptr;
    GameObject* go = Instantiate(prefab, transform()->position(), transform()->rotation());
    if (!go) return nullptr;
    NpcAgent* agent = AgentOf(go);
    if (!agent) {
        Debug::LogWarning("NpcSpawner '" + name() + "': template '" + prefab.name + "' has no NPC agent");
        return go;
    }
    Prune();
    live_.push_back({Ref<Behaviour>(&agent->agentComponent()), agent});

    NpcSpawnSetup setup;
    setup.huntPlayer = huntPlayer;
    setup.route = waypointGroup.get();
    setup.firstWaypoint = firstWaypoint;
    setup.spawner = this;
    // The setup goes in before the spawn routine starts, and the move order below comes after
    // both.
    agent->PrepareSpawn(setup);
    agent->StartSpawn();

    if (huntPlayer) {
        if (NpcPlayer* player = NpcPlayer::Current()) agent->GoToPosition(player->playerTransform()->position(), true);
    } else if (PatrolRoute* route = waypointGroup.get()) {
        // Point() counts from 0, so firstWaypoint 1 reads index 0. A value of 0 gives index -1,
        // hence null and no order.
        if (Transform* point = route->Point(firstWaypoint - 1)) agent->GoToPosition(point->position(), true);
    }
    return go;
}

void NpcSpawner::UnregisterSpawnedNPC(NpcAgent& agent) {
    live_.erase(std::remove_if(live_.begin(), live_.end(),
                               [&](const Entry& e) { return !e.owner || e.agent == &agent; }),
                live_.end());
    // The entry is already erased here, so a manager that reads liveCount() in its callback no
    // longer counts this agent.
    if (NpcWaveHook* manager = waveManager(); manager && manager->waveComponent().isActiveAndEnabled())
        manager->OnSpawnedNpcRemoved(*this);
}

}  // namespace fps
