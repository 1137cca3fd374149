#pragma once
/// A fixed sequence of enemy waves in a level. When created it fills three
/// pools (maxCountEnemyType copies each of EnemyA, EnemyB and EnemyC,
/// deactivated, each with a WaveIndexHandler) and places the first wave. It
/// counts the removals that every WaveIndexHandler reports; when as many as
/// the wave has entries came in, it raises the wave's OnComplete, waits the
/// wave's nextwaveTime (game time) and places the next wave; after the last
/// one it raises its own OnComplete.
///
/// Pools hand out their objects in cyclic order across waves (cursors are
/// never reset): a wave with more entries of a kind than the pool holds moves
/// an object that is already placed, and then never ends (fewer handlers
/// report than it has entries). A wave with no entries stalls the sequence.
/// Removal reports that arrive before any wave was placed are ignored.

#include <functional>
#include <vector>

#include "levels/EnemyType.h"
#include "platform/engine/Scene.h"

namespace fps {

/// A scene-configured callback list (the system attaches nothing itself).
struct WaveCallbacks {
    std::vector<std::function<void()>> calls;
    void AddListener(std::function<void()> fn) { calls.push_back(std::move(fn)); }
    void Invoke() const {
        const auto snapshot = calls;
        for (const auto& fn : snapshot) {
            if (fn) fn();
        }
    }
};

/// One enemy of a wave: its kind and where it stands (world position and Euler angles of Enemypos).
struct EnemiesDetail {
    EnemyType _EnemyType = EnemyType::A;
    Ref<Transform> Enemypos;
};

struct Wave {
    /// In placing order.
    std::vector<EnemiesDetail> EnemiesDetails;
    /// Whole seconds of game time between the end of this wave and the next.
    int nextwaveTime = 0;
    WaveCallbacks OnComplete;
};

class WaveSystem : public Behaviour {
public:
    static WaveSystem* instance() { return _instance.Get(); }

    Prefab EnemyA, EnemyB, EnemyC;
    /// Pool size per kind (at least 1 for every kind a wave uses).
    int maxCountEnemyType = 0;
    std::vector<Wave> Waves;
    /// Raised when no wave is left.
    WaveCallbacks OnComplete;

    std::vector<Ref<GameObject>> EnemiesA, EnemiesB, EnemiesC;
    /// The object being placed.
    Ref<GameObject> enemy;
    /// Index of the next wave to place.
    int currentWaveIndex = 0;
    /// Pool cursors, 1-based (the last object handed out).
    int currentEnemyAIndex = 0, currentEnemyBIndex = 0, currentEnemyCIndex = 0;
    /// Removals counted in the current wave.
    int currentEnemyDieIndex = 0;
    /// Loop index while placing.
    int i = 0;
    /// Entries of the wave being placed.
    int EnemiesLength = 0;

    /// Fills the pools, then places the first wave.
    void IntantiateEnemyType();
    /// Places the next wave, or raises OnComplete when none is left.
    void SpawnWave();
    /// The next pooled object for entry `i` of the wave being placed.
    GameObject* setActiveEnemyType();
    /// Counts one removal.
    void checkNextWave();
    /// Raises the finished wave's OnComplete, waits its pause, places the next.
    Routine SpawnNextWave();

    static inline InstanceSlot<WaveSystem> _instance;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

/// A component with no fields and no behaviour (scene marker).
class MouseLock : public Behaviour {};

}  // namespace fps
