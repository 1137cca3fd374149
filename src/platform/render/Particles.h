#pragma once
/// A CPU particle system: emission over time and in bursts, lifetime, speed,
/// size and colour over life, gravity. Particles live in world space; the
/// emitter pose only decides where new ones start. Drawn as camera-facing
/// billboards in one draw call per system.
///
/// Budget: no allocation per Simulate once the particle buffer has reached
/// maxParticles (it is reserved up front).

#include <cstdint>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"
#include "platform/render/RenderTypes.h"

namespace fps {

struct ParticleBurst {
    /// Seconds into the emission cycle, 0..duration.
    float time = 0;
    int count = 1;
};

/// How a particle's billboard is painted: a soft round blob (dust, sparks,
/// smoke), or a muzzle flash's star of petals around a white-hot core, each
/// particle turned to a random roll so no two shots look alike.
enum class ParticleShape { Soft, Flash };

struct ParticleSettings {
    /// Seconds of one emission cycle (> 0).
    float duration = 1.0f;
    /// Start the cycle again when it ends; otherwise emission stops.
    bool looping = true;
    /// Start playing as soon as the system is made (and after Restart).
    bool playOnStart = true;
    /// Particles per second while emitting (rate over time).
    float emissionRate = 10.0f;
    std::vector<ParticleBurst> bursts;
    /// Seconds a particle lives (> 0); varied by +- lifetimeVariation (0..1 fraction).
    float lifetime = 1.0f;
    float lifetimeVariation = 0.0f;
    /// Metres per second along the emission direction; varied by +- speedVariation (0..1).
    float startSpeed = 2.0f;
    float speedVariation = 0.0f;
    /// Billboard width in metres at birth and at death (linear in between).
    float startSize = 0.2f;
    float endSize = 0.2f;
    /// Colour at birth and at death (linear in between; fade with alpha).
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};
    /// Multiple of 9.81 m/s^2 pulling along world -Y.
    float gravityModifier = 0.0f;
    /// Half angle in degrees of the cone around the emitter's forward (+Z)
    /// that new particles fly into; 180 emits in every direction.
    float coneAngle = 25.0f;
    /// New particles start at a random point of a sphere of this radius (metres).
    float shapeRadius = 0.0f;
    /// Hard cap on live particles; emission beyond it is dropped.
    int maxParticles = 256;
    /// Additive blending (flashes, sparks); otherwise alpha blending (dust,
    /// smoke), drawn in the system's own particle order without depth sorting.
    bool additive = true;
    ParticleShape shape = ParticleShape::Soft;
    /// Seed of the system's own random sequence; the same seed replays the same particles.
    uint32_t seed = 1;
};

struct Particle {
    Vector3 position;
    Vector3 velocity;
    /// Seconds since birth and seconds it lives.
    float age = 0;
    float lifetime = 1;
    /// Current size (metres) and colour, updated by Simulate.
    float size = 0;
    Color color;
    /// Radians the billboard is turned about the view axis (Flash particles).
    float roll = 0;
};

class ParticleSim {
public:
    explicit ParticleSim(const ParticleSettings& settings = {});

    /// Changing settings takes effect for new particles; maxParticles re-reserves.
    void SetSettings(const ParticleSettings& settings);
    const ParticleSettings& settings() const { return settings_; }

    /// Where new particles start and which way they fly (+Z of the rotation).
    void SetEmitterPose(Vector3 position, Quaternion rotation);

    /// Starts (or resumes) emitting; a stopped cycle starts from time 0.
    void Play();
    /// Stops emitting; live particles play out unless `clear`.
    void Stop(bool clear = false);
    /// Removes every live particle.
    void Clear();
    /// Clear, rewind the cycle and play from its start (bursts fire again) when
    /// playOnStart is set: what re-activating a particle effect's object does.
    void Restart();
    /// Emits `count` particles now at the emitter pose, playing or not.
    void Emit(int count);

    /// Advances by dt seconds of game time (dt <= 0 does nothing): ages and
    /// moves live particles, drops dead ones, then emits for the step.
    void Simulate(float dt);

    /// Emitting, or not yet finished a non-looping cycle.
    bool isPlaying() const { return playing_; }
    /// Playing, or particles still alive.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    /// Seconds into the current cycle.
    float time() const { return time_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }

private:
    void Spawn();
    void FireBursts(float from, float to, bool includeFrom);
    float Random01();

    ParticleSettings settings_;
    std::vector<Particle> particles_;
    Vector3 emitterPosition_;
    Quaternion emitterRotation_;
    bool playing_ = false;
    float time_ = 0;
    // Carries fractional particles between steps so a rate adds up exactly over time.
    double emitDebt_ = 0;
    bool atCycleStart_ = true;
    uint64_t rng_ = 0;
};

}  // namespace fps
