/*
 * Builds the settings of five short effects. Each preset takes its particle count, cycle length
 * and seed through Burst, then sets its own look and motion on the result. Fields that neither
 * step touches keep the ParticleSettings defaults. Every preset fades to zero alpha, and its cycle
 * lasts longer than its base lifetime.
 */
#include "platform/render/ParticlePresets.h"

namespace fps {

namespace {

// With no steady emission, the burst at time zero is the sole source of particles. The cap equals
// the burst, so raising `count` raises both together and none are cut.
ParticleSettings Burst(int count, float duration, uint32_t seed) {
    ParticleSettings s;
    s.duration = duration;
    s.looping = false;
    s.playOnStart = true;
    s.emissionRate = 0;
    s.bursts = {{0.0f, count}};
    s.maxParticles = count;
    s.seed = seed;
    return s;
}

}  // namespace

ParticleSettings MuzzleFlashParticles(uint32_t seed) {
    // A few overlapping star sprites, each at its own roll, that barely leave the muzzle.
    ParticleSettings s = Burst(3, 0.06f, seed);
    s.shape = ParticleShape::Flash;
    s.lifetime = 0.05f;
    s.lifetimeVariation = 0.3f;
    s.startSpeed = 0.6f;
    s.speedVariation = 0.5f;
    s.startSize = 0.32f;
    s.endSize = 0.12f;
    s.startColor = {1.0f, 0.85f, 0.45f, 1};
    s.endColor = {1.0f, 0.5f, 0.1f, 0};
    s.coneAngle = 12;
    s.additive = true;
    return s;
}

// Full gravity bends the fast sparks downwards, while the shrinking size thins them as they fade.
ParticleSettings ImpactSparkParticles(uint32_t seed) {
    ParticleSettings s = Burst(14, 0.4f, seed);
    s.lifetime = 0.3f;
    s.lifetimeVariation = 0.4f;
    s.startSpeed = 4.0f;
    s.speedVariation = 0.5f;
    s.startSize = 0.05f;
    s.endSize = 0.02f;
    s.startColor = {1.0f, 0.7f, 0.3f, 1};
    s.endColor = {1.0f, 0.3f, 0.05f, 0};
    s.gravityModifier = 1.0f;
    s.coneAngle = 50;
    s.additive = true;
    return s;
}

ParticleSettings ImpactDustParticles(uint32_t seed) {
    ParticleSettings s = Burst(10, 0.8f, seed);
    s.lifetime = 0.7f;
    s.lifetimeVariation = 0.3f;
    s.startSpeed = 1.2f;
    // Slow particles that grow from 0.12 to 0.45 while fading read as a spreading puff rather than
    // as separate grains.
    s.speedVariation = 0.5f;
    s.startSize = 0.12f;
    s.endSize = 0.45f;
    s.startColor = {0.55f, 0.5f, 0.42f, 0.7f};
    s.endColor = {0.6f, 0.55f, 0.48f, 0};
    // Slightly negative, so the dust drifts up instead of falling.
    s.gravityModifier = -0.05f;
    s.coneAngle = 40;
    s.shapeRadius = 0.05f;
    s.additive = false;
    return s;
}

ParticleSettings BloodParticles(uint32_t seed) {
    ParticleSettings s = Burst(12, 0.6f, seed);
    s.lifetime = 0.45f;
    s.lifetimeVariation = 0.3f;
    s.startSpeed = 1.8f;
    s.speedVariation = 0.6f;
    s.startSize = 0.1f;
    s.endSize = 0.22f;
    s.startColor = {0.55f, 0.02f, 0.02f, 0.9f};
    s.endColor = {0.35f, 0.0f, 0.0f, 0};
    // Weaker than the sparks' full gravity, so the puff sags while it widens.
    s.gravityModifier = 0.6f;
    s.coneAngle = 35;
    s.additive = false;
    return s;
}

ParticleSettings BlockSparkParticles(uint32_t seed) {
    ParticleSettings s = Burst(18, 0.3f, seed);
    s.lifetime = 0.22f;
    s.lifetimeVariation = 0.4f;
    s.startSpeed = 5.0f;
    s.speedVariation = 0.5f;
    s.startSize = 0.04f;
    s.endSize = 0.015f;
    s.startColor = {0.8f, 0.9f, 1.0f, 1};
    s.endColor = {0.4f, 0.6f, 1.0f, 0};
    s.gravityModifier = 0.5f;
    // The widest cone of the presets sprays the sparks sideways from the strike.
    s.coneAngle = 80;
    s.additive = true;
    return s;
}

}  // namespace fps
