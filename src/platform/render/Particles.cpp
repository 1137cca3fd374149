/*
 * Emits, moves and retires the particles of one effect on the CPU. Simulate first ages and moves
 * the particles already alive, then walks the emission cycle, where the steady rate and the bursts
 * both go through Emit to Spawn. Spawn reads the emitter pose and settings as they are at that
 * moment and draws its random numbers in a set order, so adding or moving a draw changes what a
 * seed replays.
 */
#include "platform/render/Particles.h"

#include <algorithm>
#include <cmath>

namespace fps {

namespace {

constexpr float kGravity = 9.81f;
constexpr float kMinDuration = 1e-3f;

uint64_t SeedState(uint32_t seed) { return 0x9E3779B97F4A7C15ull ^ (static_cast<uint64_t>(seed) * 0xBF58476D1CE4E5B9ull); }

}  // namespace

ParticleSim::ParticleSim(const ParticleSettings& settings) {
    // Seeded before SetSettings, which reseeds only when the seed differs from the stored one and
    // so would skip the default seed 1.
    rng_ = SeedState(settings.seed);
    SetSettings(settings);
    playing_ = settings_.playOnStart;
}

void ParticleSim::SetSettings(const ParticleSettings& settings) {
    if (settings.seed != settings_.seed) rng_ = SeedState(settings.seed);
    settings_ = settings;
    settings_.duration = Mathf::Max(settings_.duration, kMinDuration);
    settings_.lifetime = Mathf::Max(settings_.lifetime, kMinDuration);
    settings_.maxParticles = Mathf::Max(settings_.maxParticles, 0);
    particles_.reserve(static_cast<size_t>(settings_.maxParticles));
    if (particleCount() > settings_.maxParticles) particles_.resize(static_cast<size_t>(settings_.maxParticles));
}

void ParticleSim::SetEmitterPose(Vector3 position, Quaternion rotation) {
    emitterPosition_ = position;
    emitterRotation_ = rotation;
}

void ParticleSim::Play() {
    if (!playing_ && time_ >= settings_.duration) {  // a finished one-shot cycle starts over
        time_ = 0;
        atCycleStart_ = true;
    }
    playing_ = true;
}

void ParticleSim::Stop(bool clear) {
    playing_ = false;
    time_ = 0;
    emitDebt_ = 0;
    atCycleStart_ = true;
    if (clear) Clear();
}

void ParticleSim::Clear() { particles_.clear(); }

void ParticleSim::Restart() {
    Stop(true);
    playing_ = settings_.playOnStart;
}

void ParticleSim::Emit(int count) {
    for (int i = 0; i < count; ++i) Spawn();
}

float ParticleSim::Random01() {
    // xorshift64*: small, fast and good enough for effects.
    rng_ ^= rng_ >> 12;
    rng_ ^= rng_ << 25;
    rng_ ^= rng_ >> 27;
    uint64_t r = rng_ * 0x2545F4914F6CDD1Dull;
    // The top 24 bits over 2^24 fit a float exactly, so the result lies in [0, 1) and does not
    // round up to 1.
    return static_cast<float>(r >> 40) / 16777216.0f;
}

void ParticleSim::Spawn() {
    if (particleCount() >= settings_.maxParticles) return;
    const ParticleSettings& s = settings_;
    // Uniform direction on the spherical cap around +Z.
    float cosMax = std::cos(Mathf::Clamp(s.coneAngle, 0.0f, 180.0f) * Mathf::Deg2Rad);
    // Equal steps in the cosine cover equal areas of the sphere, so picking the cosine evenly
    // avoids crowding at the axis. An angle of 0 gives cosT = 1, straight ahead; 180 gives the
    // range -1 to 1.
    float cosT = 1.0f - Random01() * (1.0f - cosMax);
    float sinT = std::sqrt(Mathf::Max(0.0f, 1.0f - cosT * cosT));
    float phi = 2.0f * Mathf::PI * Random01();
    Vector3 dir(sinT * std::cos(phi), sinT * std::sin(phi), cosT);

    Particle p;
    p.position = emitterPosition_;
    if (s.shapeRadius > 0) {
        float z = Random01() * 2 - 1, a = 2.0f * Mathf::PI * Random01();
        float rxy = std::sqrt(Mathf::Max(0.0f, 1 - z * z));
        Vector3 onSphere(rxy * std::cos(a), rxy * std::sin(a), z);
        // The cube root spreads points evenly through the volume: a draw of 0.125 lands at half
        // the radius, which encloses one eighth of the sphere.
        p.position += emitterRotation_ * (onSphere * (s.shapeRadius * std::cbrt(Random01())));
    }
    float speed = s.startSpeed * (1.0f + s.speedVariation * (Random01() * 2 - 1));
    p.velocity = emitterRotation_ * (dir * speed);
    p.lifetime = Mathf::Max(kMinDuration, s.lifetime * (1.0f + s.lifetimeVariation * (Random01() * 2 - 1)));
    p.size = s.startSize;
    p.color = s.startColor;
    // Only flashes draw a roll, so the other shapes' random sequences stay as they were.
    if (s.shape == ParticleShape::Flash) p.roll = 2.0f * Mathf::PI * Random01();
    particles_.push_back(p);
}

// Takes the span as (from, to], so a burst on the border of two steps fires once; includeFrom adds
// the start, without which a burst at time 0 would be missed.
void ParticleSim::FireBursts(float from, float to, bool includeFrom) {
    for (const ParticleBurst& b : settings_.bursts) {
        bool after = includeFrom ? b.time >= from : b.time > from;
        if (after && b.time <= to) Emit(b.count);
    }
}

void ParticleSim::Simulate(float dt) {
    if (!(dt > 0)) return;
    const ParticleSettings& s = settings_;
    float fall = kGravity * s.gravityModifier * dt;
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // Order does not matter for additive blending and is cheap to keep dense.
            p = particles_.back();
            particles_.pop_back();
            // i stays put, since the particle moved into this slot has not been aged yet.
            continue;
        }
        p.velocity.y -= fall;
        p.position += p.velocity * dt;
        float t = p.age / p.lifetime;
        p.size = Mathf::LerpUnclamped(s.startSize, s.endSize, t);
        p.color = Color::LerpUnclamped(s.startColor, s.endColor, t);
        ++i;
    }

    float remaining = dt;
    while (playing_ && remaining > 0) {
        // Splits dt at the end of a cycle: with duration 1, time_ 0.9 and dt 0.3, a step of 0.1
        // closes the cycle and 0.2 runs in the next.
        float step = Mathf::Min(remaining, s.duration - time_);
        emitDebt_ += static_cast<double>(s.emissionRate) * step;
        // The small epsilon keeps 10 steps of 0.1 s at 10 per second from yielding 9.
        int n = static_cast<int>(std::floor(emitDebt_ + 1e-6));
        if (n > 0) {
            emitDebt_ = std::max(0.0, emitDebt_ - n);
            Emit(n);
        }
        FireBursts(time_, time_ + step, atCycleStart_);
        atCycleStart_ = false;
        time_ += step;
        remaining -= step;
        if (time_ >= s.duration - 1e-6f) {
            if (s.looping) {
                time_ = 0;
                atCycleStart_ = true;
            } else {
                playing_ = false;
                // Leaves time_ at the full duration, which is how Play recognises a finished cycle
                // and rewinds it.
                time_ = s.duration;
            }
        }
    }
}

}  // namespace fps
