#pragma once
/// Small building blocks for synthesising sounds: a seeded noise source,
/// filters that stay stable while their cutoff moves, band-limited
/// oscillators and envelopes. Everything is deterministic and allocation-free.

#include <cmath>
#include <cstdint>

namespace fps::synth {

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kTwoPi = 6.28318530717959f;

/// xorshift64* seeded through splitmix64: fast, and the same stream on every platform.
class Rng {
public:
    explicit Rng(std::uint64_t seed) {
        std::uint64_t z = seed + 0x9E3779B97F4A7C15ull;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        state_ = (z ^ (z >> 31)) | 1ull;
    }
    std::uint32_t Next() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return static_cast<std::uint32_t>((state_ * 0x2545F4914F6CDD1Dull) >> 32);
    }
    /// [0, 1).
    float Uniform() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }
    /// [-1, 1): white noise.
    float Bipolar() { return Uniform() * 2.0f - 1.0f; }
    /// [a, b).
    float Range(float a, float b) { return a + (b - a) * Uniform(); }
    /// [0, n).
    int Index(int n) { return static_cast<int>(Next() % static_cast<std::uint32_t>(n)); }

private:
    std::uint64_t state_;
};

/// Two-pole state-variable filter in the trapezoidal (topology-preserving)
/// form: low-, band- and high-pass at once, stable under fast cutoff sweeps.
class Svf {
public:
    struct Out {
        float low, band, high;
    };
    /// Cutoff in Hz (clamped below Nyquist), q > 0 (0.707 = Butterworth).
    void Set(float cutoff, float q, float rate) {
        float fc = cutoff < 10.0f ? 10.0f : (cutoff > 0.45f * rate ? 0.45f * rate : cutoff);
        float g = std::tan(kPi * fc / rate);
        k_ = 1.0f / q;
        a1_ = 1.0f / (1.0f + g * (g + k_));
        a2_ = g * a1_;
        a3_ = g * a2_;
    }
    Out Tick(float v0) {
        float v3 = v0 - ic2_;
        float v1 = a1_ * ic1_ + a2_ * v3;
        float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2.0f * v1 - ic1_;
        ic2_ = 2.0f * v2 - ic2_;
        return {v2, v1, v0 - k_ * v1 - v2};
    }
    float Low(float v) { return Tick(v).low; }
    float High(float v) { return Tick(v).high; }
    /// Band-pass scaled to unit gain at the centre frequency.
    float Band(float v) { return Tick(v).band * k_; }

private:
    float ic1_ = 0, ic2_ = 0, k_ = 1.4142f, a1_ = 1, a2_ = 0, a3_ = 0;
};

/// One-pole low-pass: a gentle slope, used for smoothing and brown noise.
class OnePole {
public:
    void Set(float cutoff, float rate) { a_ = 1.0f - std::exp(-kTwoPi * cutoff / rate); }
    float Tick(float v) { return y_ += a_ * (v - y_); }

private:
    float a_ = 1.0f, y_ = 0.0f;
};

/// Sawtooth with polyBLEP corrections at the wrap, so high notes do not alias.
class Saw {
public:
    explicit Saw(float phase = 0.0f) : phase_(phase) {}
    /// One sample at `freq` Hz; output in about [-1, 1].
    float Tick(float freq, float rate) { return Step(freq / rate); }
    /// One sample advancing the phase by `dt` cycles (freq / rate, below 0.5).
    float Step(float dt) {
        float v = At(phase_, dt);
        phase_ += dt;
        if (phase_ >= 1.0f) phase_ -= 1.0f;
        return v;
    }

    /// The band-limited saw at `phase` (cycles, [0, 1)) for a step of `dt`
    /// cycles per sample: for callers that compute the phase themselves.
    static float At(float phase, float dt) { return 2.0f * phase - 1.0f - Blep(phase, dt); }

private:
    static float Blep(float t, float dt) {
        if (t < dt) {
            t /= dt;
            return t + t - t * t - 1.0f;
        }
        if (t > 1.0f - dt) {
            t = (t - 1.0f) / dt;
            return t * t + t + t + 1.0f;
        }
        return 0.0f;
    }
    float phase_;
};

/// sin(2 pi p) for p in cycles, any value; a polynomial good to about 0.1 %,
/// several times cheaper than std::sin and plenty for synthesis.
inline float FastSinCycles(float p) {
    // Wrap into [-0.5, 0.5) with integer casts: std::floor is a library call on plain x86-64.
    p -= static_cast<float>(static_cast<long long>(p));
    if (p >= 0.5f) p -= 1.0f;
    if (p < -0.5f) p += 1.0f;
    float x = kTwoPi * p;  // [-pi, pi)
    float y = (4.0f / kPi) * x - (4.0f / (kPi * kPi)) * x * std::fabs(x);
    return 0.225f * (y * std::fabs(y) - y) + y;
}

/// Sine with a running phase, so its frequency may glide without clicks.
class Sine {
public:
    explicit Sine(float phase = 0.0f) : phase_(phase) {}
    float Tick(float freq, float rate) {
        float v = FastSinCycles(phase_);
        phase_ += freq / rate;
        if (phase_ >= 1.0f) phase_ -= 1.0f;
        return v;
    }

private:
    float phase_;
};

/// exp(-t / tau) sampled step by step with one multiply: the cheap way to run
/// many exponential decays per sample.
class Decay {
public:
    Decay(float tau, float rate) : k_(std::exp(-1.0f / (tau * rate))) {}
    /// The value for this sample (1 at the first), then one step on.
    float Tick() {
        float v = v_;
        // Stop at zero before the value turns denormal: denormal arithmetic is many times slower.
        v_ = v_ > 1e-12f ? v_ * k_ : 0.0f;
        return v;
    }

private:
    float k_, v_ = 1.0f;
};

/// exp(-t / tau) for t >= 0, exactly 0 past 40 time constants (the library's
/// slow underflow path and denormal results would cost more than the sound).
inline float ExpDecay(float t, float tau) {
    float u = t / tau;
    return u < 40.0f ? std::exp(-u) : 0.0f;
}

/// Linear rise over `attack` seconds, then exponential fall with time constant `decay`.
inline float AttackDecay(float t, float attack, float decay) {
    if (t < 0.0f) return 0.0f;
    if (t < attack) return t / attack;
    return ExpDecay(t - attack, decay);
}

/// 0 -> 1 along half a cosine, for t in [0, 1] (clamped).
inline float SmoothRamp(float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    return 0.5f - 0.5f * FastSinCycles(0.25f + 0.5f * t);  // cos(pi t), exact at both ends
}

/// Geometric interpolation between two frequencies: sweeps sound even in pitch.
inline float SweepHz(float from, float to, float t) {
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return from * std::pow(to / from, t);
}

/// MIDI note number to Hz (69 = A4 = 440 Hz).
inline float NoteHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

}  // namespace fps::synth
