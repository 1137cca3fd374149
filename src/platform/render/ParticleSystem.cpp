/*
 * Wraps a particle simulation as a component: calls are passed on to it, with the transform's pose
 * copied in first wherever particles may be born and with counts scaled by quality. Enabling
 * fetches the current render system, applies its quality, registers and then restarts if asked to;
 * disabling clears the particles and unregisters.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Transform.h"
#include "platform/render/RenderSystem.h"

namespace fps {

namespace {

// Low scales would round small bursts away: 6 at 0.05 is 0.3, which rounds to 0 and is raised to
// 1.
int ScaledCount(int count, float scale) {
    if (count <= 0) return 0;
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(count) * scale)));
}

}  // namespace

void ParticleSystem::SetSettings(const ParticleSettings& settings) {
    settings_ = settings;
    ApplySettings();
}

void ParticleSystem::ApplySettings() {
    // Scaling a copy keeps settings_ at full quality; otherwise repeated quality changes would
    // compound.
    ParticleSettings s = settings_;
    s.emissionRate *= qualityScale_;
    for (ParticleBurst& b : s.bursts) b.count = ScaledCount(b.count, qualityScale_);
    s.maxParticles = ScaledCount(s.maxParticles, qualityScale_);
    sim_.SetSettings(s);
}

void ParticleSystem::SetQualityScale(float scale) {
    // A NaN or infinite scale means full quality.
    float s = std::isfinite(scale) ? std::clamp(scale, 0.05f, 1.0f) : 1.0f;
    if (s == qualityScale_) return;
    qualityScale_ = s;
    ApplySettings();
}

void ParticleSystem::SyncPose() {
    Transform* t = transform();
    sim_.SetEmitterPose(t->position(), t->rotation());
}

void ParticleSystem::Play() {
    SyncPose();
    sim_.Play();
}

void ParticleSystem::Stop(bool clear) { sim_.Stop(clear); }
void ParticleSystem::Clear() { sim_.Clear(); }

void ParticleSystem::Restart() {
    SyncPose();
    sim_.Restart();
}

void ParticleSystem::Emit(int count) {
    SyncPose();
    sim_.Emit(ScaledCount(count, qualityScale_));
}

void ParticleSystem::Simulate(float dt) {
    SyncPose();
    sim_.Simulate(dt);
}

void ParticleSystem::Awake() {
    // A fresh simulation must not start playing before the object is active.
    ApplySettings();
    sim_.Stop(true);
}

void ParticleSystem::OnEnable() {
    system_ = &RenderSystem::Current();
    // Comes before Restart, so its bursts already have the right count.
    SetQualityScale(system_->settings().particleScale());
    system_->Register(this);
    if (playOnAwake && settings_.playOnStart) {
        Restart();
    }
}

void ParticleSystem::OnDisable() {
    sim_.Stop(true);
    if (system_) system_->Unregister(this);
    system_ = nullptr;
}

}  // namespace fps
