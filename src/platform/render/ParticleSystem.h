#pragma once
/// A particle effect on an object: emission over time and in bursts from the
/// object's position along its forward axis (see ParticleSim for the model).
/// Particles live in world space and advance with game time (bullet time
/// slows them), after Update and before LateUpdate.
///
/// Activating the object (or enabling the component) restarts the effect
/// when playOnAwake is set: cleared, rewound, bursts fired again. That is how
/// muzzle flashes and impacts replay: deactivate, then activate. Deactivating
/// clears the live particles.
///
/// The graphics quality scales emission (rates, bursts, Emit counts and the
/// particle cap) by GraphicsSettings::particleScale; a non-zero count never
/// scales below one particle.

#include "platform/engine/Component.h"
#include "platform/render/Particles.h"

namespace fps {

class RenderSystem;

class ParticleSystem final : public Behaviour {
public:
    ParticleSystem() = default;
    explicit ParticleSystem(const ParticleSettings& s) : settings_(s) {}

    /// Restart when the object becomes active (ParticleSettings::playOnStart too).
    bool playOnAwake = true;

    /// Takes effect for new particles (see ParticleSim::SetSettings).
    void SetSettings(const ParticleSettings& settings);
    const ParticleSettings& settings() const { return settings_; }

    void Play();
    /// Stops emitting; live particles play out unless `clear`.
    void Stop(bool clear = false);
    void Clear();
    /// Clears, rewinds and plays from the start of the cycle.
    void Restart();
    /// Emits `count` particles now (quality-scaled), playing or not.
    void Emit(int count);

    bool isPlaying() const { return sim_.isPlaying(); }
    /// Playing, or particles still alive.
    bool IsAlive() const { return sim_.IsAlive(); }
    int particleCount() const { return sim_.particleCount(); }
    const ParticleSim& simulation() const { return sim_; }

    /// Advances by dt seconds of game time from the transform's pose (the render system calls it).
    void Simulate(float dt);
    /// Re-applies the quality scale (the render system calls it when the quality changes).
    void SetQualityScale(float scale);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void ApplySettings();
    void SyncPose();

    ParticleSettings settings_;
    ParticleSim sim_;
    float qualityScale_ = 1.0f;
    RenderSystem* system_ = nullptr;
};

}  // namespace fps
