#include "platform/audio/SoundBank.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/audio/Synth.h"
#include "platform/engine/Debug.h"

namespace fps {

namespace {

using synth::AttackDecay;
using synth::Decay;
using synth::ExpDecay;
using synth::NoteHz;
using synth::OnePole;
using synth::Rng;
using synth::Saw;
using synth::Sine;
using synth::SmoothRamp;
using synth::Svf;
using synth::SweepHz;
using Samples = std::vector<float>;

// Filters are retuned every few samples: sweeps stay smooth at a fraction of the cost.
constexpr int kRetune = 16;

std::uint64_t ClipSeed(std::uint32_t seed, std::string_view name) {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h ^ (static_cast<std::uint64_t>(seed) << 32 | seed);
}

std::string VariantName(std::string_view prefix, int i) { return std::string(prefix) + std::to_string(i); }

Samples Silence(float seconds, int rate) {
    return Samples(static_cast<std::size_t>(std::lround(seconds * static_cast<float>(rate))), 0.0f);
}

void Normalize(Samples& x, float peak) {
    float m = 0.0f;
    for (float v : x) m = std::max(m, std::fabs(v));
    if (m > 0.0f)
        for (float& v : x) v *= peak / m;
}

// One-shots: a DC blocker, edges faded to silence (so starting or stopping a
// voice never clicks), the remaining offset removed under the same fade
// window (so the edges stay at zero), then the peak set.
void FinishOneShot(Samples& x, int rate, float peak) {
    const float r = std::exp(-synth::kTwoPi * 8.0f / static_cast<float>(rate));
    float x1 = 0.0f, y1 = 0.0f;
    for (float& v : x) {
        float y = v - x1 + r * y1;
        x1 = v;
        v = y1 = y;
    }
    const std::size_t n = x.size();
    const auto fadeIn = static_cast<std::size_t>(0.001f * static_cast<float>(rate));
    const auto fadeOut = std::min(static_cast<std::size_t>(0.012f * static_cast<float>(rate)), n / 4);
    auto window = [&](std::size_t i) {
        float w = 1.0f;
        if (i < fadeIn) w = SmoothRamp(static_cast<float>(i) / static_cast<float>(fadeIn));
        if (i + fadeOut >= n) w *= SmoothRamp(static_cast<float>(n - 1 - i) / static_cast<float>(fadeOut));
        return w;
    };
    double sum = 0.0, wsum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        float w = window(i);
        x[i] *= w;
        sum += x[i];
        wsum += w;
    }
    const float offset = wsum > 0.0 ? static_cast<float>(sum / wsum) : 0.0f;
    for (std::size_t i = 0; i < n; ++i) x[i] -= offset * window(i);
    Normalize(x, peak);
}

// Loops: no fades (the end runs into the start), a plain mean removal keeps the seam intact.
void FinishLoop(Samples& x, float peak) {
    double sum = 0.0;
    for (float v : x) sum += v;
    const float mean = x.empty() ? 0.0f : static_cast<float>(sum / static_cast<double>(x.size()));
    for (float& v : x) v -= mean;
    Normalize(x, peak);
}

// A rational tanh: smooth saturation that stays within +-1, far cheaper than std::tanh.
float Saturate(float v) {
    if (v <= -3.0f) return -1.0f;
    if (v >= 3.0f) return 1.0f;
    float v2 = v * v;
    return v * (27.0f + v2) / (27.0f + 9.0f * v2);
}

float SoftClip(float v, float drive) { return drive > 0.0f ? Saturate(drive * v) / Saturate(drive) : v; }

// ---------------------------------------------------------------------------
// Small events mixed into a buffer: clicks, knocks, scrapes, footfalls.

struct Writer {
    Samples& x;
    int rate;
    Rng& rng;

    float Rate() const { return static_cast<float>(rate); }
    std::size_t Start(float at) const { return static_cast<std::size_t>(std::max(0.0f, at) * Rate()); }
    std::size_t End(float at, float seconds) const { return std::min(x.size(), Start(at + seconds)); }

    // A metallic click: a short resonant ping over a burst of bright noise.
    void Click(float at, float freq, float tau, float level) {
        Svf hp;
        hp.Set(freq * 0.8f, 0.7f, Rate());
        Sine ping;
        for (std::size_t i = Start(at), e = End(at, tau * 8.0f); i < e; ++i) {
            float t = static_cast<float>(i - Start(at)) / Rate();
            float s = 0.7f * ping.Tick(freq, Rate()) * AttackDecay(t, 0.0002f, tau) +
                      0.6f * hp.High(rng.Bipolar()) * AttackDecay(t, 0.0001f, tau * 0.4f);
            x[i] += level * s;
        }
    }

    // A dull knock: low-passed noise with a little body tone.
    void Knock(float at, float cutoff, float tau, float level) {
        Svf lp;
        lp.Set(cutoff, 0.9f, Rate());
        Sine body;
        for (std::size_t i = Start(at), e = End(at, tau * 7.0f); i < e; ++i) {
            float t = static_cast<float>(i - Start(at)) / Rate();
            float s = lp.Low(rng.Bipolar()) + 0.5f * body.Tick(cutoff * 0.18f, Rate()) * AttackDecay(t, 0.001f, tau);
            x[i] += level * s * AttackDecay(t, 0.0008f, tau);
        }
    }

    // Friction: band-passed noise whose centre slides, shaped by a smooth window.
    void Scrape(float at, float seconds, float fromHz, float toHz, float level) {
        Svf bp;
        for (std::size_t i = Start(at), e = End(at, seconds), j = 0; i < e; ++i, ++j) {
            float u = static_cast<float>(j) / (seconds * Rate());
            if (j % kRetune == 0) bp.Set(SweepHz(fromHz, toHz, u), 1.5f, Rate());
            x[i] += level * bp.Band(rng.Bipolar()) * std::sin(synth::kPi * u);
        }
    }

    // A foot landing: a soft thud and filtered noise.
    void Footfall(float at, float cutoff, float tau, float thudHz, float level) {
        Svf lp;
        lp.Set(cutoff, 0.9f, Rate());
        Sine thud;
        for (std::size_t i = Start(at), e = End(at, tau * 8.0f); i < e; ++i) {
            float t = static_cast<float>(i - Start(at)) / Rate();
            float s = lp.Low(rng.Bipolar()) * AttackDecay(t, 0.0015f, tau) +
                      0.6f * thud.Tick(thudHz, Rate()) * AttackDecay(t, 0.002f, tau * 1.2f);
            x[i] += level * s;
        }
    }
};

// ---------------------------------------------------------------------------
// Gunshots: a crack, a noise body through a closing low-pass, a pitched thump
// and a room tail, saturated a little and given one reflection.

// Levels are relative, frequencies in Hz, times and time constants (tau) in seconds.
struct ShotRecipe {
    float length = 0;
    float crack = 0, crackHz = 0, crackTau = 1;
    float nwave = 0, nwaveSeconds = 0;  // the supersonic N-wave of a rifle bullet
    float body = 0, bodyFromHz = 0, bodyToHz = 0, bodySweepTau = 1, bodyTau = 1, bodyQ = 0.7f;
    bool bodyBand = false;  // band-pass instead of low-pass: the muffled body of a silenced shot
    float thump = 0, thumpFromHz = 0, thumpToHz = 0, thumpSweepTau = 1, thumpTau = 1;
    float tail = 0, tailHz = 0, tailTau = 1;
    float echo = 0, echoDelay = 0;
    float drive = 0;      // saturation; 0 leaves the mix clean
    float mechClick = 0;  // the slide of a silenced pistol, heard over the muffled shot
    float peak = 0.9f;
};

Samples Shot(const ShotRecipe& s, int rate, Rng& rng) {
    Samples x = Silence(s.length, rate);
    const float fr = static_cast<float>(rate);
    Svf crackHp, body, tail;
    crackHp.Set(s.crackHz, 0.7f, fr);
    tail.Set(s.tailHz, 0.6f, fr);
    Sine thump;
    Decay crackEnv(s.crackTau, fr), bodySweep(s.bodySweepTau, fr), thumpSweep(s.thumpSweepTau, fr);
    Decay tailRise(0.008f, fr), tailEnv(s.tailTau, fr);
    for (std::size_t i = 0; i < x.size(); ++i) {
        float t = static_cast<float>(i) / fr;
        float bodyHz = s.bodyToHz + (s.bodyFromHz - s.bodyToHz) * bodySweep.Tick();
        if (i % kRetune == 0) body.Set(bodyHz, s.bodyQ, fr);
        float n = rng.Bipolar();
        float v = s.crack * crackHp.High(n) * crackEnv.Tick();
        if (t < s.nwaveSeconds) v += s.nwave * (1.0f - 2.0f * t / s.nwaveSeconds);
        v += s.body * (s.bodyBand ? body.Band(n) : body.Low(n)) * AttackDecay(t, 0.0005f, s.bodyTau);
        float hz = s.thumpToHz + (s.thumpFromHz - s.thumpToHz) * thumpSweep.Tick();
        v += s.thump * thump.Tick(hz, fr) * AttackDecay(t, 0.001f, s.thumpTau);
        v += s.tail * tail.Low(rng.Bipolar()) * (1.0f - tailRise.Tick()) * tailEnv.Tick();
        x[i] = SoftClip(v, s.drive);
    }
    if (s.mechClick > 0.0f) Writer{x, rate, rng}.Click(0.012f, 2600.0f, 0.004f, s.mechClick);
    if (s.echo > 0.0f) {
        // One darker reflection off a nearby wall.
        auto delay = static_cast<std::size_t>(s.echoDelay * fr);
        Svf dark;
        dark.Set(1500.0f, 0.6f, fr);
        Samples dry = x;
        for (std::size_t i = delay; i < x.size(); ++i) x[i] += s.echo * dark.Low(dry[i - delay]);
    }
    FinishOneShot(x, rate, s.peak);
    return x;
}

constexpr ShotRecipe kPistol{
    .length = 0.45f,
    .crack = 0.5f, .crackHz = 3000, .crackTau = 0.0015f,
    .body = 1.0f, .bodyFromHz = 5000, .bodyToHz = 700,
    .bodySweepTau = 0.020f, .bodyTau = 0.045f, .bodyQ = 0.8f,
    .thump = 0.8f, .thumpFromHz = 170, .thumpToHz = 60, .thumpSweepTau = 0.020f, .thumpTau = 0.050f,
    .tail = 0.25f, .tailHz = 1200, .tailTau = 0.12f,
    .echo = 0.18f, .echoDelay = 0.090f,
    .drive = 1.5f, .peak = 0.85f,
};
constexpr ShotRecipe kRifle{
    .length = 0.70f,
    .crack = 0.7f, .crackHz = 2500, .crackTau = 0.0020f,
    .body = 1.0f, .bodyFromHz = 6000, .bodyToHz = 600,
    .bodySweepTau = 0.030f, .bodyTau = 0.070f, .bodyQ = 0.8f,
    .thump = 1.0f, .thumpFromHz = 130, .thumpToHz = 48, .thumpSweepTau = 0.025f, .thumpTau = 0.080f,
    .tail = 0.35f, .tailHz = 1000, .tailTau = 0.20f,
    .echo = 0.25f, .echoDelay = 0.120f,
    .drive = 2.0f, .peak = 0.90f,
};
constexpr ShotRecipe kShotgun{
    .length = 0.85f,
    .crack = 0.6f, .crackHz = 2000, .crackTau = 0.0030f,
    .body = 1.0f, .bodyFromHz = 4000, .bodyToHz = 400,
    .bodySweepTau = 0.040f, .bodyTau = 0.100f, .bodyQ = 0.7f,
    .thump = 1.1f, .thumpFromHz = 100, .thumpToHz = 40, .thumpSweepTau = 0.030f, .thumpTau = 0.110f,
    .tail = 0.45f, .tailHz = 800, .tailTau = 0.25f,
    .echo = 0.25f, .echoDelay = 0.140f,
    .drive = 2.2f, .peak = 0.92f,
};
constexpr ShotRecipe kSniper{
    .length = 1.60f,
    .crack = 1.0f, .crackHz = 4000, .crackTau = 0.0012f,
    .nwave = 0.9f, .nwaveSeconds = 0.0007f,
    .body = 0.7f, .bodyFromHz = 7000, .bodyToHz = 900,
    .bodySweepTau = 0.015f, .bodyTau = 0.050f, .bodyQ = 0.8f,
    .thump = 0.9f, .thumpFromHz = 120, .thumpToHz = 42, .thumpSweepTau = 0.030f, .thumpTau = 0.100f,
    .tail = 0.40f, .tailHz = 1500, .tailTau = 0.45f,
    .echo = 0.35f, .echoDelay = 0.260f,
    .drive = 1.8f, .peak = 0.92f,
};
constexpr ShotRecipe kSilenced{
    .length = 0.25f,
    .crack = 0.05f, .crackHz = 5000, .crackTau = 0.0010f,
    .body = 0.8f, .bodyFromHz = 1800, .bodyToHz = 900,
    .bodySweepTau = 0.020f, .bodyTau = 0.025f, .bodyQ = 1.2f, .bodyBand = true,
    .thump = 0.35f, .thumpFromHz = 220, .thumpToHz = 90, .thumpSweepTau = 0.010f, .thumpTau = 0.020f,
    .tail = 0.05f, .tailHz = 1500, .tailTau = 0.03f,
    .mechClick = 0.4f, .peak = 0.55f,
};

// ---------------------------------------------------------------------------
// Voices: a glottal buzz and breath through three formant band-passes whose
// vowel and pitch glide over the sound. Zombies use the same tract, lower,
// rougher and noisier.

struct Vowel {
    float f1, f2, f3;
};
constexpr Vowel kAh{730, 1090, 2440}, kUh{640, 1190, 2390}, kOh{570, 840, 2410}, kEh{530, 1840, 2480},
    kOo{300, 870, 2240}, kIh{390, 1990, 2550};

// Pitches and formants in Hz, times in seconds.
struct VoiceRecipe {
    float length = 0;
    float pitchFrom = 0, pitchTo = 0;
    Vowel from{}, to{};
    float formantScale = 1;  // below 1: a longer, bigger throat
    float attack = 0.01f, hold = 0, decay = 0.1f;
    float breath = 0;  // 0..1 share of noise in the source
    float jitter = 0;  // pitch wobble, fraction of the pitch
    float rattleHz = 0, rattleDepth = 0;
    float rumble = 0;        // low noise under the voice (zombies)
    float lowpassHz = 4500;  // the band-passes leak; this keeps the breath from hissing above the voice
    float peak = 0.7f;
};

Samples Voice(const VoiceRecipe& s, int rate, Rng& rng) {
    Samples x = Silence(s.length, rate);
    const float fr = static_cast<float>(rate);
    Saw buzz(rng.Uniform());
    Sine rattle(rng.Uniform());
    OnePole glottis, wobble, rumbleLp;
    glottis.Set(1400.0f, fr);
    wobble.Set(6.0f, fr);
    rumbleLp.Set(180.0f, fr);
    std::array<Svf, 3> formant;
    Svf lowpass;
    lowpass.Set(s.lowpassHz, 0.7f, fr);
    const std::array<float, 3> gain{1.0f, 0.55f, 0.3f}, width{90.0f, 110.0f, 160.0f};
    float basePitch = s.pitchFrom;
    for (std::size_t i = 0; i < x.size(); ++i) {
        float t = static_cast<float>(i) / fr;
        float u = t / s.length;
        if (i % kRetune == 0) {
            float m = SmoothRamp(u);
            const float fs[3] = {s.from.f1 + (s.to.f1 - s.from.f1) * m, s.from.f2 + (s.to.f2 - s.from.f2) * m,
                                 s.from.f3 + (s.to.f3 - s.from.f3) * m};
            for (int k = 0; k < 3; ++k) {
                float f = fs[k] * s.formantScale;
                formant[static_cast<std::size_t>(k)].Set(f, f / width[static_cast<std::size_t>(k)], fr);
            }
            basePitch = SweepHz(s.pitchFrom, s.pitchTo, u);
        }
        float pitch = basePitch * (1.0f + s.jitter * 12.0f * wobble.Tick(rng.Bipolar()));
        float src = (1.0f - s.breath) * glottis.Tick(buzz.Tick(pitch, fr)) * 2.5f + s.breath * rng.Bipolar();
        src *= 1.0f - s.rattleDepth * (0.5f + 0.5f * rattle.Tick(s.rattleHz, fr));
        float v = 0.0f;
        for (std::size_t k = 0; k < 3; ++k) v += gain[k] * formant[k].Band(src);
        v = lowpass.Low(v + s.rumble * rumbleLp.Tick(rng.Bipolar()) * 4.0f);
        float env = SmoothRamp(t / s.attack) * (t < s.hold ? 1.0f : ExpDecay(t - s.hold, s.decay));
        x[i] = v * env;
    }
    FinishOneShot(x, rate, s.peak);
    return x;
}

VoiceRecipe ZombieRecipe(Rng& rng) {
    const Vowel starts[] = {kOh, kUh, kAh};
    const Vowel ends[] = {kOo, kOh, kUh};
    VoiceRecipe s;
    s.length = rng.Range(1.3f, 1.8f);
    s.pitchFrom = rng.Range(68.0f, 85.0f);
    s.pitchTo = s.pitchFrom * rng.Range(0.7f, 0.85f);
    s.from = starts[rng.Index(3)];
    s.to = ends[rng.Index(3)];
    s.formantScale = rng.Range(0.78f, 0.88f);
    s.attack = rng.Range(0.2f, 0.35f);
    s.hold = s.length * 0.45f;
    s.decay = s.length * 0.2f;
    s.breath = 0.5f;
    s.jitter = 0.1f;
    s.rattleHz = rng.Range(22.0f, 34.0f);
    s.rattleDepth = 0.6f;
    s.rumble = 0.25f;
    s.lowpassHz = 2800.0f;
    s.peak = 0.7f;
    return s;
}

// ---------------------------------------------------------------------------
// Radio chatter: a squelch burst, mumbled syllables and hiss squeezed into a
// telephone band and overdriven, then the key-up squelch.

Samples RadioChatter(int rate, Rng& rng) {
    const float fr = static_cast<float>(rate);
    const float length = rng.Range(1.4f, 2.4f);
    Samples speech = Silence(length, rate);
    const Vowel vowels[] = {kAh, kEh, kIh, kOh, kUh, kOo};
    const float begin = 0.09f, end = length - 0.2f;
    Saw buzz(rng.Uniform());
    float t0 = begin;
    while (t0 < end) {
        const float dur = std::min(rng.Range(0.06f, 0.2f), end - t0);
        const Vowel v = vowels[rng.Index(6)];
        const float pitch = rng.Range(115.0f, 165.0f);
        const float noisy = rng.Range(0.2f, 0.6f);  // consonant-like syllables are noisier
        Svf f1, f2;
        f1.Set(v.f1, 3.0f, fr);
        f2.Set(v.f2, 4.0f, fr);
        const auto a = static_cast<std::size_t>(t0 * fr), e = std::min(speech.size(), a + std::size_t(dur * fr));
        for (std::size_t i = a; i < e; ++i) {
            float u = static_cast<float>(i - a) / (dur * fr);
            float src = (1.0f - noisy) * buzz.Tick(pitch * (1.1f - 0.2f * u), fr) + noisy * rng.Bipolar();
            float env = SmoothRamp(u * 6.0f) * SmoothRamp((1.0f - u) * 5.0f);
            speech[i] += (f1.Band(src) + 0.6f * f2.Band(src)) * env;
        }
        float gap = rng.Uniform() < 0.2f ? rng.Range(0.15f, 0.25f) : rng.Range(0.02f, 0.09f);
        t0 += dur + gap;
    }
    // Carrier hiss while the key is down, then the band-limit and the overdrive.
    Svf hp1, hp2, lp1, lp2;
    hp1.Set(350.0f, 0.7f, fr);
    hp2.Set(350.0f, 0.7f, fr);
    lp1.Set(2800.0f, 0.7f, fr);
    lp2.Set(2800.0f, 0.7f, fr);
    const auto keyDown = static_cast<std::size_t>(0.05f * fr), keyUp = static_cast<std::size_t>((length - 0.11f) * fr);
    for (std::size_t i = 0; i < speech.size(); ++i) {
        float v = speech[i] * 1.6f;
        if (i >= keyDown && i < keyUp) v += 0.08f * rng.Bipolar();
        v = lp2.Low(lp1.Low(hp2.High(hp1.High(v))));
        speech[i] = SoftClip(v, 2.5f);
    }
    // Squelch: harsh noise bursts as the key goes down and comes up, through the speaker's band.
    Svf sq, speaker;
    sq.Set(1200.0f, 0.7f, fr);
    speaker.Set(6000.0f, 0.7f, fr);
    for (std::size_t i = 0; i < speech.size(); ++i) {
        float t = static_cast<float>(i) / fr;
        float open = t < 0.05f ? 0.45f * ExpDecay(t, 0.02f) * SmoothRamp(t / 0.003f) : 0.0f;
        float tu = t - (length - 0.11f);
        float close = tu >= 0.0f && tu < 0.09f ? 0.4f * SmoothRamp(tu / 0.004f) * ExpDecay(tu, 0.05f) : 0.0f;
        speech[i] += (open + close) * speaker.Low(sq.High(rng.Bipolar()));
    }
    FinishOneShot(speech, rate, 0.55f);
    return speech;
}

// ---------------------------------------------------------------------------
// Bullet time: band-passed noise sweeping down (in) or up (out), with a
// gliding undertone.

Samples Whoosh(float length, float fromHz, float toHz, float attack, float release, int rate, Rng& rng) {
    Samples x = Silence(length, rate);
    const float fr = static_cast<float>(rate);
    Svf band, air;
    Sine tone;
    float hz = fromHz;
    for (std::size_t i = 0; i < x.size(); ++i) {
        float t = static_cast<float>(i) / fr;
        if (i % kRetune == 0) {
            hz = SweepHz(fromHz, toHz, SmoothRamp(t / length));
            band.Set(hz, 3.0f, fr);
            air.Set(hz * 0.5f, 0.7f, fr);
        }
        float n = rng.Bipolar();
        float v = band.Band(n) + 0.35f * air.Low(n) + 0.25f * tone.Tick(hz * 0.12f, fr);
        x[i] = v * SmoothRamp(t / attack) * SmoothRamp((length - t) / release);
    }
    FinishOneShot(x, rate, 0.7f);
    return x;
}

// ---------------------------------------------------------------------------
// Explosion: a crack, a roaring noise body that darkens, a deep thump, a long
// rumble and falling debris, pushed into gentle saturation.

Samples Explosion(int rate, Rng& rng) {
    const float length = 2.6f;
    Samples x = Silence(length, rate);
    const float fr = static_cast<float>(rate);
    Svf crack, body, rumble;
    crack.Set(2500.0f, 0.7f, fr);
    rumble.Set(160.0f, 0.7f, fr);
    Sine thump;
    OnePole brown;
    brown.Set(40.0f, fr);
    for (std::size_t i = 0; i < x.size(); ++i) {
        float t = static_cast<float>(i) / fr;
        if (i % kRetune == 0) body.Set(150.0f + 4850.0f * ExpDecay(t, 0.3f), 0.8f, fr);
        float n = rng.Bipolar();
        float v = 0.8f * crack.High(n) * ExpDecay(t, 0.004f);
        v += 1.0f * body.Low(n) * AttackDecay(t, 0.002f, 0.5f);
        v += 1.3f * thump.Tick(28.0f + 42.0f * ExpDecay(t, 0.15f), fr) * AttackDecay(t, 0.003f, 0.35f);
        v += 2.5f * rumble.Low(brown.Tick(n) * 8.0f) * AttackDecay(t, 0.05f, 0.9f);
        x[i] = SoftClip(v, 1.8f);
    }
    Writer debris{x, rate, rng};
    for (int k = 0; k < 28; ++k) {
        // Denser early, thinning out as the pieces settle.
        float at = 0.1f + 1.2f * std::pow(rng.Uniform(), 1.8f);
        debris.Click(at, rng.Range(1800.0f, 4200.0f), rng.Range(0.002f, 0.006f), rng.Range(0.03f, 0.12f) * (1.3f - at));
    }
    FinishOneShot(x, rate, 0.95f);
    return x;
}

// ---------------------------------------------------------------------------
// Music: chords on a detuned-saw pad through a slowly moving low-pass, with a
// pulse of bass and drums. The loop is rendered with a tail and the tail is
// folded back onto the start, so notes ringing past the end carry on into the
// start exactly as they do when the loop repeats: the seam does not click.

struct Chord {
    std::array<float, 3> notes;  // MIDI
    float bass;                  // MIDI
};

struct MusicRecipe {
    float bpm;
    int beatsPerChord;
    std::array<Chord, 4> chords;
    float padCutoff, padSweep;  // Hz; the low-pass wanders by +-padSweep
    int lfoCycles;              // whole cycles per loop, so the sweep loops too
    int bassPerBeat;            // 1 = quarter notes, 2 = eighths
    bool bassOctaves;           // alternate the bass root with its octave
    bool kickEveryBeat;         // else on each chord change only
    bool hats;
};

// Fractional part of p0 + j * dt, computed afresh for each sample: no running
// phase means no dependency from one sample to the next, which lets the long
// pad loops run several times faster.
float PhaseAt(double p0, std::size_t j, double dt) {
    double p = p0 + static_cast<double>(j) * dt;
    return static_cast<float>(p - static_cast<double>(static_cast<long long>(p)));
}

// One chord on the pad: every note is two saws detuned by 8 cents either side,
// beating slowly against each other, all under one envelope.
void AddPadChord(Samples& bus, int rate, Rng& rng, float start, float dur, const std::array<float, 3>& notes,
                 float velocity) {
    constexpr int kSaws = 6;
    const float fr = static_cast<float>(rate), attack = 0.35f, release = 0.6f;
    std::array<float, kSaws> phase{}, step{};
    for (int k = 0; k < kSaws; ++k) {
        const float hz = NoteHz(notes[static_cast<std::size_t>(k / 2)]) * (k % 2 == 0 ? 1.0046f : 0.9954f);
        phase[static_cast<std::size_t>(k)] = rng.Uniform();
        step[static_cast<std::size_t>(k)] = hz / fr;
    }
    const auto first = static_cast<std::size_t>(start * fr);
    const auto last = std::min(bus.size(), first + static_cast<std::size_t>((dur + release) * fr));
    const float held = SmoothRamp(dur / attack);
    const float invRate = 1.0f / fr;
    for (std::size_t i = first, j = 0; i < last; ++i, ++j) {
        float t = static_cast<float>(j) * invRate;
        float env = t < dur ? SmoothRamp(t / attack) : held * (1.0f - SmoothRamp((t - dur) / release));
        float v = 0.0f;
        // Six independent phases side by side keep the processor busy where one would stall it.
        for (std::size_t k = 0; k < kSaws; ++k) {
            v += Saw::At(phase[k], step[k]);
            phase[k] += step[k];
            phase[k] -= phase[k] >= 1.0f ? 1.0f : 0.0f;
        }
        bus[i] += velocity * env * v;
    }
}

void AddBassNote(Samples& x, int rate, Rng& rng, float start, float dur, float note, float velocity) {
    const float fr = static_cast<float>(rate);
    const float dt = NoteHz(note) / fr;
    const double p0 = rng.Uniform();
    Svf lp;
    Decay bright(0.06f, fr), body(0.18f, fr);
    const auto first = static_cast<std::size_t>(start * fr);
    const auto last = std::min(x.size(), first + static_cast<std::size_t>((dur + 0.02f) * fr));
    const auto attack = static_cast<std::size_t>(0.004f * fr);
    for (std::size_t i = first, j = 0; i < last; ++i, ++j) {
        float t = static_cast<float>(j) / fr;
        // The filter opens on the pluck and closes as the note rings: a round, percussive bass.
        float b = bright.Tick();
        if (j % kRetune == 0) lp.Set(dt * fr * (1.5f + 6.0f * b), 1.1f, fr);
        float env = (j < attack ? static_cast<float>(j) / static_cast<float>(attack) : 1.0f) * body.Tick() *
                    (1.0f - SmoothRamp((t - dur) / 0.02f));
        x[i] += velocity * env * lp.Low(Saw::At(PhaseAt(p0, j, dt), dt));
    }
}

void AddKick(Samples& x, int rate, float start, float velocity) {
    const float fr = static_cast<float>(rate), length = 0.4f;
    Sine body;
    Decay sweep(0.03f, fr), env(0.12f, fr);
    const auto first = static_cast<std::size_t>(start * fr);
    const auto last = std::min(x.size(), first + static_cast<std::size_t>(length * fr));
    for (std::size_t i = first; i < last; ++i) {
        float t = static_cast<float>(i - first) / fr;
        float shape = std::min(t / 0.001f, 1.0f) * env.Tick() * (1.0f - SmoothRamp((t - 0.34f) / 0.06f));
        x[i] += velocity * body.Tick(45.0f + 75.0f * sweep.Tick(), fr) * shape;
    }
}

void AddHat(Samples& x, int rate, Rng& rng, float start, float velocity) {
    const float fr = static_cast<float>(rate);
    Svf hp;
    hp.Set(7000.0f, 0.7f, fr);
    const auto first = static_cast<std::size_t>(start * fr);
    const auto last = std::min(x.size(), first + static_cast<std::size_t>(0.1f * fr));
    for (std::size_t i = first; i < last; ++i) {
        float t = static_cast<float>(i - first) / fr;
        x[i] += velocity * hp.High(rng.Bipolar()) * AttackDecay(t, 0.0005f, 0.012f);
    }
}

Samples Music(const MusicRecipe& m, int rate, Rng& rng) {
    const float fr = static_cast<float>(rate);
    const float beat = 60.0f / m.bpm;
    const int beats = m.beatsPerChord * static_cast<int>(m.chords.size());
    const auto loopFrames = static_cast<std::size_t>(std::lround(static_cast<float>(beats) * beat * fr));
    const float loopSeconds = static_cast<float>(loopFrames) / fr;
    // Long enough for the pad's release and the last kick to die away.
    const auto tailFrames = static_cast<std::size_t>(1.0f * fr);
    Samples pad(loopFrames + tailFrames, 0.0f), x(loopFrames + tailFrames, 0.0f);

    for (std::size_t c = 0; c < m.chords.size(); ++c) {
        const Chord& chord = m.chords[c];
        const float start = static_cast<float>(c) * static_cast<float>(m.beatsPerChord) * beat;
        const float dur = static_cast<float>(m.beatsPerChord) * beat;
        AddPadChord(pad, rate, rng, start, dur, chord.notes, 0.12f);
        const int pulses = m.beatsPerChord * m.bassPerBeat;
        const float step = beat / static_cast<float>(m.bassPerBeat);
        for (int p = 0; p < pulses; ++p) {
            float note = chord.bass + (m.bassOctaves && p % 2 == 1 ? 12.0f : 0.0f);
            AddBassNote(x, rate, rng, start + static_cast<float>(p) * step, step * 0.85f, note, p == 0 ? 0.5f : 0.38f);
        }
        for (int b = 0; b < m.beatsPerChord; ++b) {
            float at = start + static_cast<float>(b) * beat;
            if (m.kickEveryBeat || b == 0) AddKick(x, rate, at, b == 0 ? 0.9f : 0.7f);
            if (m.hats) AddHat(x, rate, rng, at + beat * 0.5f, 0.12f);
        }
    }
    Svf lp;
    for (std::size_t i = 0; i < pad.size(); ++i) {
        if (i % kRetune == 0) {
            float t = static_cast<float>(i) / fr;
            float lfo = synth::FastSinCycles(static_cast<float>(m.lfoCycles) * t / loopSeconds);
            lp.Set(m.padCutoff + m.padSweep * lfo, 0.9f, fr);
        }
        x[i] += lp.Low(pad[i]);
    }
    for (std::size_t i = 0; i < tailFrames; ++i) x[i] += x[loopFrames + i];
    x.resize(loopFrames);
    FinishLoop(x, 0.6f);
    return x;
}

// clang-format off
// Am F C G at 90 bpm: calm, for the menus.
const MusicRecipe kMenuMusic{90, 2, {{{{57, 60, 64}, 33}, {{57, 60, 65}, 29},
                                    {{55, 60, 64}, 36}, {{55, 59, 62}, 31}}},
                           1100, 450, 1, 1, false, false, false};
// Dm Bb C A at 120 bpm with driving eighths: for the fight.
const MusicRecipe kCombatMusic{120, 2, {{{{57, 62, 65}, 38}, {{58, 62, 65}, 34},
                                      {{55, 60, 64}, 36}, {{57, 61, 64}, 33}}},
                             1500, 600, 2, 2, true, true, true};
// clang-format on

// ---------------------------------------------------------------------------
// The rest of the bank.

Samples Footstep(int rate, Rng& rng) {
    Samples x = Silence(0.26f, rate);
    Writer w{x, rate, rng};
    const float cutoff = rng.Range(500.0f, 900.0f), tau = rng.Range(0.018f, 0.028f);
    w.Footfall(0.004f, cutoff, tau, rng.Range(70.0f, 100.0f), 1.0f);
    w.Footfall(0.004f + rng.Range(0.045f, 0.075f), cutoff * 1.4f, tau * 0.8f, rng.Range(90.0f, 130.0f),
               rng.Range(0.45f, 0.65f));
    w.Scrape(0.01f, 0.06f, rng.Range(2200.0f, 2800.0f), rng.Range(3200.0f, 3800.0f), 0.12f);
    FinishOneShot(x, rate, 0.5f);
    return x;
}

// Short sine blips, one per listed pitch; UI sounds are dry and quick.
Samples Blips(std::initializer_list<float> pitches, float gap, float tau, int rate) {
    const float fr = static_cast<float>(rate);
    const float length = gap * static_cast<float>(pitches.size() - 1) + tau * 8.0f;
    Samples x = Silence(length, rate);
    float at = 0.0f;
    for (float hz : pitches) {
        Sine s, h;
        const auto first = static_cast<std::size_t>(at * fr);
        for (std::size_t i = first; i < x.size(); ++i) {
            float t = static_cast<float>(i - first) / fr;
            float glide = hz * (1.0f - 0.08f * (1.0f - ExpDecay(t, 0.01f)));
            x[i] += (s.Tick(glide, fr) + 0.2f * h.Tick(glide * 2.0f, fr)) * AttackDecay(t, 0.0008f, tau);
        }
        at += gap;
    }
    FinishOneShot(x, rate, 0.5f);
    return x;
}

Samples HitMarker(int rate, Rng& rng) {
    const float fr = static_cast<float>(rate);
    Samples x = Silence(0.05f, rate);
    Svf hp;
    hp.Set(4000.0f, 0.7f, fr);
    Sine ping;
    for (std::size_t i = 0; i < x.size(); ++i) {
        float t = static_cast<float>(i) / fr;
        x[i] = 0.8f * hp.High(rng.Bipolar()) * AttackDecay(t, 0.0002f, 0.002f) +
               0.6f * ping.Tick(3000.0f, fr) * AttackDecay(t, 0.0003f, 0.005f);
    }
    FinishOneShot(x, rate, 0.6f);
    return x;
}

Samples Reload(int rate, Rng& rng) {
    Samples x = Silence(1.0f, rate);
    Writer w{x, rate, rng};
    w.Click(0.05f, 2800.0f, 0.003f, 0.6f);  // magazine release
    w.Knock(0.06f, 900.0f, 0.012f, 0.5f);
    w.Scrape(0.12f, 0.13f, 1600.0f, 2400.0f, 0.25f);  // magazine out
    w.Knock(0.55f, 1100.0f, 0.015f, 0.9f);            // new magazine in
    w.Click(0.552f, 3500.0f, 0.004f, 0.7f);
    w.Click(0.62f, 3000.0f, 0.003f, 0.5f);            // seated
    w.Scrape(0.76f, 0.07f, 1500.0f, 3000.0f, 0.35f);  // bolt back
    w.Click(0.85f, 2500.0f, 0.005f, 0.9f);            // and home
    w.Knock(0.85f, 1300.0f, 0.02f, 0.8f);
    FinishOneShot(x, rate, 0.6f);
    return x;
}

Samples EmptyClick(int rate, Rng& rng) {
    Samples x = Silence(0.12f, rate);
    Writer w{x, rate, rng};
    w.Click(0.005f, 2200.0f, 0.0025f, 1.0f);
    w.Click(0.02f, 3100.0f, 0.0015f, 0.45f);
    FinishOneShot(x, rate, 0.5f);
    return x;
}

}  // namespace

SoundBank::SoundBank(std::uint32_t seed, int sampleRate) : sampleRate_(std::clamp(sampleRate, 8000, 96000)) {
    const int rate = sampleRate_;
    auto add = [&](std::string name, auto&& make) {
        Rng rng(ClipSeed(seed, name));
        Samples x = make(rng);
        clips_.push_back(AudioClip::FromFloat(std::move(name), std::move(x), 1, rate));
    };
    add(std::string(sounds::kShotPistol), [&](Rng& r) { return Shot(kPistol, rate, r); });
    add(std::string(sounds::kShotRifle), [&](Rng& r) { return Shot(kRifle, rate, r); });
    add(std::string(sounds::kShotShotgun), [&](Rng& r) { return Shot(kShotgun, rate, r); });
    add(std::string(sounds::kShotSniper), [&](Rng& r) { return Shot(kSniper, rate, r); });
    add(std::string(sounds::kShotSilenced), [&](Rng& r) { return Shot(kSilenced, rate, r); });
    for (int i = 0; i < sounds::kFootstepVariants; ++i)
        add(VariantName(sounds::kFootstepPrefix, i), [&](Rng& r) { return Footstep(rate, r); });

    const VoiceRecipe pains[sounds::kPainVariants] = {
        {.length = 0.34f, .pitchFrom = 220, .pitchTo = 150, .from = kUh, .to = kUh,
         .attack = 0.012f, .hold = 0.06f, .decay = 0.08f, .breath = 0.25f, .jitter = 0.03f},
        {.length = 0.42f, .pitchFrom = 250, .pitchTo = 165, .from = kAh, .to = kUh,
         .attack = 0.015f, .hold = 0.08f, .decay = 0.10f, .breath = 0.30f, .jitter = 0.03f},
    };
    const VoiceRecipe death{.length = 1.2f, .pitchFrom = 200, .pitchTo = 75, .from = kAh, .to = kOh,
                          .attack = 0.02f, .hold = 0.35f, .decay = 0.30f, .breath = 0.35f, .jitter = 0.05f,
                          .rattleHz = 18, .rattleDepth = 0.25f, .lowpassHz = 4000};
    for (int i = 0; i < sounds::kPainVariants; ++i)
        add(VariantName(sounds::kPainPrefix, i), [&](Rng& r) { return Voice(pains[i], rate, r); });
    add(std::string(sounds::kDeath), [&](Rng& r) { return Voice(death, rate, r); });

    add(std::string(sounds::kUiClick), [&](Rng&) { return Blips({1900.0f}, 0.0f, 0.006f, rate); });
    add(std::string(sounds::kUiConfirm), [&](Rng&) { return Blips({1320.0f, 1760.0f}, 0.05f, 0.015f, rate); });
    add(std::string(sounds::kUiBack), [&](Rng&) { return Blips({1320.0f, 990.0f}, 0.05f, 0.015f, rate); });
    add(std::string(sounds::kHitMarker), [&](Rng& r) { return HitMarker(rate, r); });
    add(std::string(sounds::kBulletTimeIn),
        [&](Rng& r) { return Whoosh(1.1f, 3500.0f, 180.0f, 0.25f, 0.35f, rate, r); });
    add(std::string(sounds::kBulletTimeOut),
        [&](Rng& r) { return Whoosh(0.8f, 180.0f, 3500.0f, 0.5f, 0.12f, rate, r); });
    for (int i = 0; i < sounds::kZombieGroanVariants; ++i)
        add(VariantName(sounds::kZombieGroanPrefix, i), [&](Rng& r) { return Voice(ZombieRecipe(r), rate, r); });
    for (int i = 0; i < sounds::kRadioChatterVariants; ++i)
        add(VariantName(sounds::kRadioChatterPrefix, i), [&](Rng& r) { return RadioChatter(rate, r); });
    add(std::string(sounds::kReload), [&](Rng& r) { return Reload(rate, r); });
    add(std::string(sounds::kEmptyClick), [&](Rng& r) { return EmptyClick(rate, r); });
    add(std::string(sounds::kExplosion), [&](Rng& r) { return Explosion(rate, r); });
    add(std::string(sounds::kMusicMenu), [&](Rng& r) { return Music(kMenuMusic, rate, r); });
    add(std::string(sounds::kMusicCombat), [&](Rng& r) { return Music(kCombatMusic, rate, r); });
}

const AudioClip* SoundBank::Find(std::string_view name) const {
    for (const AudioClip& c : clips_)
        if (c.name() == name) return &c;
    return nullptr;
}

const AudioClip& SoundBank::Get(std::string_view name) const {
    if (const AudioClip* c = Find(name)) return *c;
    Debug::LogError("SoundBank: no clip named '" + std::string(name) + "'");
    static const AudioClip empty;
    return empty;
}

std::vector<const AudioClip*> SoundBank::Variants(std::string_view prefix) const {
    std::vector<const AudioClip*> out;
    for (int i = 0;; ++i) {
        const AudioClip* c = Find(VariantName(prefix, i));
        if (!c) return out;
        out.push_back(c);
    }
}

}  // namespace fps
