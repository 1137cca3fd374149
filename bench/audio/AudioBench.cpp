// Start-up synthesis of the sound bank and the per-frame cost of the audio system.

#include <benchmark/benchmark.h>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundBank.h"
#include "platform/engine/Debug.h"

namespace {

using namespace fps;

// Times the construction of a whole sound bank, then the audio system under a full set of voices,
// first moving them and then forcing replacements. The voice benchmarks share one short generated
// clip and fill all kMaxVoices slots before timing starts. Clip count and total length come from
// an extra bank built after the timed loop, so reading them costs the result nothing.
void BM_SynthesizeSoundBank(benchmark::State& state) {
    for (auto _ : state) {
        SoundBank bank;
        benchmark::DoNotOptimize(bank.clips().data());
    }
    SoundBank bank;
    double seconds = 0.0;
    for (const AudioClip& c : bank.clips()) seconds += c.length();
    state.counters["clips"] = static_cast<double>(bank.clips().size());
    state.counters["audio_s"] = seconds;
}
BENCHMARK(BM_SynthesizeSoundBank)->Unit(benchmark::kMillisecond);

// 22050 mono samples at 22050 Hz make exactly one second.
AudioClip TestClip() { return AudioClip::FromFloat("tone", std::vector<float>(22050, 0.1f), 1, 22050); }

// A busy frame: 32 positional voices move, the listener moves, time advances.
void BM_FrameWith32Voices(benchmark::State& state) {
    // The argument picks one of two outputs: 0 runs headless, 1 forces the loopback device.
    const bool loopback = state.range(0) != 0;
    Debug::SetEcho(false);
    AudioSystem audio{AudioSettings{.headless = !loopback, .forceLoopback = loopback}};
    Debug::SetEcho(true);
    AudioClip clip = TestClip();
    std::vector<VoiceId> ids;
    VoiceParams p;
    // Without looping, the one-second clip would end after 60 frames and later iterations would
    // measure idle voices.
    p.loop = true;
    p.spatialBlend = 1.0f;
    for (int i = 0; i < AudioSystem::kMaxVoices; ++i) {
        p.position = {static_cast<float>(i), 0, 5};
        ids.push_back(audio.Play(clip, p));
    }
    float t = 0.0f;
    for (auto _ : state) {
        t += 1.0f / 60.0f;
        for (std::size_t i = 0; i < ids.size(); ++i) audio.SetPosition(ids[i], {static_cast<float>(i), 0, 5 + t});
        audio.SetListener({t, 0, 0}, Quaternion::Euler(0, t * 10.0f, 0));
        audio.Update(1.0f / 60.0f);
    }
    state.SetLabel(audio.outputName());
}
BENCHMARK(BM_FrameWith32Voices)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Starting a voice when all 32 are taken: the weakest is found and replaced.
void BM_PlayAtTheVoiceLimit(benchmark::State& state) {
    AudioSystem audio{AudioSettings{.headless = true}};
    AudioClip clip = TestClip();
    VoiceParams p;
    p.spatialBlend = 1.0f;
    for (int i = 0; i < AudioSystem::kMaxVoices; ++i) {
        p.position = {0, 0, 1.0f + static_cast<float>(i)};
        audio.Play(clip, p);
    }
    float d = 0.5f;
    for (auto _ : state) {
        p.position = {0, 0, d};
        benchmark::DoNotOptimize(audio.PlayOneShot(clip, p));
        // Distance cycles from 0.5 to about 0.9, always below the 1 to 32 of the first voices, so
        // each new sound is nearer than those.
        d = d > 0.9f ? 0.5f : d + 0.01f;
    }
}
BENCHMARK(BM_PlayAtTheVoiceLimit);

}  // namespace

BENCHMARK_MAIN();
