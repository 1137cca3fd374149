/*
 * Places waves of pooled enemies and moves on by counting removals. Awake fills the pools and
 * places the first wave; while enabled, the system hears every WaveIndexHandler through a shared
 * delegate. checkNextWave counts those reports and starts SpawnNextWave, which pauses and calls
 * SpawnWave again. currentWaveIndex already points past the placed wave by then, so the counting
 * side reads the entry before it.
 */
#include "levels/WaveSystem.h"

#include "levels/WaveIndexHandler.h"

namespace fps {

void WaveSystem::Awake() {
    _instance.Register(this);
    IntantiateEnemyType();
}

void WaveSystem::OnEnable() { WaveIndexHandler::_EnemyDieDelegate.Subscribe(this, &WaveSystem::checkNextWave); }

void WaveSystem::OnDisable() { WaveIndexHandler::_EnemyDieDelegate.Unsubscribe(this, &WaveSystem::checkNextWave); }

void WaveSystem::IntantiateEnemyType() {
    struct Pool {
        const Prefab* prefab;
        std::vector<Ref<GameObject>>* list;
    };
    const Pool pools[] = {{&EnemyA, &EnemiesA}, {&EnemyB, &EnemiesB}, {&EnemyC, &EnemiesC}};
    for (int n = 0; n < maxCountEnemyType; ++n) {
        for (const Pool& p : pools) {
            // An unset prefab leaves its pool empty.
            if (!*p.prefab) continue;
            GameObject* copy = Instantiate(*p.prefab);
            if (!copy) continue;
            // Deactivated before the handler is added, so that the lifetime timer belongs to a
            // placement and not to pooling.
            copy->SetActive(false);
            copy->AddComponent<WaveIndexHandler>();
            p.list->emplace_back(copy);
        }
    }
    SpawnWave();
}

void WaveSystem::SpawnWave() {
    if (Waves.empty() || currentWaveIndex >= static_cast<int>(Waves.size())) {
        OnComplete.Invoke();
        return;
    }
    const Wave& wave = Waves[static_cast<size_t>(currentWaveIndex)];
    EnemiesLength = static_cast<int>(wave.EnemiesDetails.size());
    if (EnemiesLength == 0) return;
    for (i = 0; i < EnemiesLength; ++i) {
        enemy = setActiveEnemyType();
        GameObject* go = enemy.get();
        if (!go) continue;
        // diable switches off both the handler and the object, so a reused enemy needs both
        // switched on again.
        if (auto* handler = go->GetComponent<WaveIndexHandler>()) handler->setEnabled(true);
        // Placed before it wakes, so its agent starts at the spawn point
        // rather than where the pool left it.
        if (Transform* at = wave.EnemiesDetails[static_cast<size_t>(i)].Enemypos.get()) {
            go->transform()->setPosition(at->position());
            go->transform()->setEulerAngles(at->eulerAngles());
        }
        go->SetActive(true);
    }
    // Advanced only after the loop, because setActiveEnemyType reads the wave at currentWaveIndex
    // and the entry at the member i.
    ++currentWaveIndex;
}

GameObject* WaveSystem::setActiveEnemyType() {
    const Wave& wave = Waves[static_cast<size_t>(currentWaveIndex)];
    const EnemyType type = wave.EnemiesDetails[static_cast<size_t>(i)]._EnemyType;
    std::vector<Ref<GameObject>>* pool = &EnemiesC;
    int* cursor = &currentEnemyCIndex;
    if (type == EnemyType::B) {
        pool = &EnemiesB;
        cursor = &currentEnemyBIndex;
    } else if (type == EnemyType::A) {
        pool = &EnemiesA;
        cursor = &currentEnemyAIndex;
    }
    *cursor += 1;
    // With a pool of 3 the cursor runs 1, 2, 3, 1, giving indices 0, 1, 2, 0. An index beyond the
    // pool yields null, and SpawnWave skips that entry.
    if (*cursor > maxCountEnemyType) *cursor = 1;
    const size_t at = static_cast<size_t>(*cursor - 1);
    return at < pool->size() ? (*pool)[at].get() : nullptr;
}

void WaveSystem::checkNextWave() {
    if (currentWaveIndex <= 0) return;
    ++currentEnemyDieIndex;
    const Wave& placed = Waves[static_cast<size_t>(currentWaveIndex - 1)];
    if (currentEnemyDieIndex >= static_cast<int>(placed.EnemiesDetails.size())) {
        // The routine starts only on an active object, but the count returns to zero either way.
        if (gameObject()->activeInHierarchy()) StartRoutine("SpawnNextWave", SpawnNextWave());
        currentEnemyDieIndex = 0;
    }
}

Routine WaveSystem::SpawnNextWave() {
    // Fixed before the wait, so the callbacks and the pause come from the same wave. After the
    // last wave the pause still runs, and SpawnWave then raises the system's OnComplete.
    const size_t finished = static_cast<size_t>(currentWaveIndex - 1);
    Waves[finished].OnComplete.Invoke();
    co_await Seconds{static_cast<float>(Waves[finished].nextwaveTime)};
    SpawnWave();
}

}  // namespace fps
