#pragma once
/// Short particle bursts where shots land: blood puffs on NPC bodies
/// (layer kLayerNpcBody), dust and sparks on everything else, and a blast for
/// explosions. A small pool of effects per kind is made on the first use and
/// reused round-robin, so a firefight allocates nothing.

#include <array>
#include <vector>

#include "platform/engine/Scene.h"

namespace fps {

class Collider;
class ParticleSystem;

enum class ImpactKind { Dust, Blood, Explosion };
inline constexpr int kImpactKindCount = 3;

class ImpactEffects : public Behaviour {
public:
    /// Effects per kind in the pool.
    int poolSize = 6;
    /// Particles per impact.
    int dustParticles = 12;
    int bloodParticles = 10;
    int explosionParticles = 60;

    /// A burst at `point`, facing `normal`; the kind follows what was hit.
    void SpawnImpact(Vector3 point, Vector3 normal, const Collider* struck);
    void Spawn(ImpactKind kind, Vector3 point, Vector3 normal);
    /// Impacts spawned since the component was made, per kind.
    int Count(ImpactKind kind) const { return counts_[static_cast<size_t>(kind)]; }

protected:
    void OnDestroy() override;

private:
    ParticleSystem* Next(ImpactKind kind);

    std::array<std::vector<Ref<ParticleSystem>>, kImpactKindCount> pools_;
    std::array<int, kImpactKindCount> next_{};
    std::array<int, kImpactKindCount> counts_{};
};

}  // namespace fps
