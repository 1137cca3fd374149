#pragma once
/// The pooled object of a zombie wave (WaveSystem) as the spawner of its
/// zombie: each time the wave system places it, it releases one zombie of
/// its template where it stands, through its own NpcSpawner, hunting the
/// player. The zombie is a scene object of its own, so it stays in play,
/// hunting, after the pooled object switches itself off (WaveIndexHandler's
/// 2 s), and the wave counts advance as before. A placement releases one
/// zombie; the first frame after the placement does it.

#include "platform/engine/Scene.h"

namespace fps {

class NpcSpawner;

class WaveZombieRelease : public Behaviour {
public:
    /// The zombie to release.
    Prefab zombie;
    Ref<NpcSpawner> spawner;

    /// The pooled object for `zombie`: an NpcSpawner that spawns nothing on
    /// its own and this release. Empty for an empty template.
    static Prefab PooledSpawner(const Prefab& zombie);

    /// Zombies released so far.
    int released() const { return released_; }
    /// The last one (null once it is gone).
    GameObject* lastReleased() const { return last_.get(); }

protected:
    void OnEnable() override;
    void Update() override;

private:
    bool pending_ = false;
    int released_ = 0;
    Ref<GameObject> last_;
};

}  // namespace fps
