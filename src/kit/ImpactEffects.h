#pragma once
/// Short particle bursts where shots land: blood puffs on NPC bodies
/// (layer kLayerNpcBody), dust and sparks on everything else, and a blast for
/// explosions. A small pool of effects per kind is made on the first use and
/// reused round-robin, so a firefight allocates nothing. Particles live in
/// world space, so one system per kind carries a whole firefight (each live
/// system is a draw call).
///
/// It also brings the scene's ShotEffects (tracers, casings, marks) when
/// there is none yet; bullet impacts leave a mark through it, and NPC guns
/// find both through Current().

#include <array>
#include <vector>

#include "platform/engine/Instance.h"
#include "platform/engine/Scene.h"

namespace fps {

class Collider;
class ParticleSystem;
class ShotEffects;

enum class ImpactKind { Dust, Blood, Explosion };
inline constexpr int kImpactKindCount = 3;

class ImpactEffects : public Behaviour {
public:
    /// The live one in the loaded scenes, or nullptr.
    static ImpactEffects* Current() { return _instance.Get(); }

    /// Effects per kind in the pool.
    int poolSize = 1;
    /// Particles per impact.
    int dustParticles = 12;
    int bloodParticles = 14;
    int explosionParticles = 60;

    /// A burst at `point`, facing `normal`; the kind follows what was hit.
    /// A bullet also leaves a mark (blood on a body, a hole elsewhere); a
    /// blade (`bullet` false) marks bodies only.
    void SpawnImpact(Vector3 point, Vector3 normal, const Collider* struck, bool bullet = true);
    void Spawn(ImpactKind kind, Vector3 point, Vector3 normal);
    /// Impacts spawned since the component was made, per kind.
    int Count(ImpactKind kind) const { return counts_[static_cast<size_t>(kind)]; }
    /// The scene's tracers, casings and marks (nullptr once gone).
    ShotEffects* shots() const { return shots_.get(); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    ParticleSystem* Next(ImpactKind kind);

    std::array<std::vector<Ref<ParticleSystem>>, kImpactKindCount> pools_;
    std::array<int, kImpactKindCount> next_{};
    std::array<int, kImpactKindCount> counts_{};
    Ref<ShotEffects> shots_;
    // The effects object this component made (and removes with itself).
    Ref<GameObject> ownShots_;

    static inline InstanceSlot<ImpactEffects> _instance;
};

}  // namespace fps
