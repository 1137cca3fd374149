#pragma once
/// Ready-made settings for the game's short effects: one burst at the start
/// of a cycle that does not loop, so re-activating the object replays it.
/// Additive ones (flashes, sparks) brighten what is behind them; dust and
/// blood are alpha-blended. Each takes a seed so neighbouring effects differ.

#include <cstdint>

#include "platform/render/Particles.h"

namespace fps {

/// A bright yellow-white flash at a muzzle, gone in 0.06 s.
ParticleSettings MuzzleFlashParticles(uint32_t seed = 1);
/// Orange sparks thrown back from a bullet hitting metal or stone, falling.
ParticleSettings ImpactSparkParticles(uint32_t seed = 2);
/// A grey-brown puff of dust where a bullet hits the ground or a wall.
ParticleSettings ImpactDustParticles(uint32_t seed = 3);
/// A dark red puff where a bullet hits a body.
ParticleSettings BloodParticles(uint32_t seed = 4);
/// Blue-white sparks of a blocked melee strike.
ParticleSettings BlockSparkParticles(uint32_t seed = 5);

}  // namespace fps
