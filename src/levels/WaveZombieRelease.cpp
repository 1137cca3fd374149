#include "levels/WaveZombieRelease.h"

#include "kit/NpcSpawner.h"
#include "levels/WaveIndexHandler.h"

namespace fps {

Prefab WaveZombieRelease::PooledSpawner(const Prefab& zombie) {
    if (!zombie) return {};
    Prefab pooled;
    pooled.name = zombie.name + " Wave Spawner";
    pooled.build = [zombie](GameObject& root) {
        auto* spawner = root.AddComponent<NpcSpawner>();
        spawner->pauseSpawning = true;  // releases only when placed
        spawner->huntPlayer = true;
        auto* release = root.AddComponent<WaveZombieRelease>();
        release->zombie = zombie;
        release->spawner = spawner;
    };
    return pooled;
}

void WaveZombieRelease::OnEnable() {
    // Placed by the wave system (its handler is switched on first); the
    // object's creation in the pool is no placement.
    const WaveIndexHandler* handler = GetComponent<WaveIndexHandler>();
    if (handler && handler->enabled()) pending_ = true;
}

void WaveZombieRelease::Update() {
    if (!pending_) return;
    pending_ = false;
    if (NpcSpawner* s = spawner.get()) {
        last_ = s->Spawn(zombie);
        if (last_) ++released_;
    }
}

}  // namespace fps
