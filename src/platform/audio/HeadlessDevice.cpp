// The device without output: each slot keeps its clip's length, its playback
// time, pitch and loop flag, and Advance moves the time on as a mixer would.

#include <cmath>
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace fps {

namespace {

class HeadlessDevice final : public AudioDevice {
public:
    explicit HeadlessDevice(int slots) : slots_(static_cast<std::size_t>(slots)) {}

    bool Start(int slot, const AudioClip& clip, const VoiceParams& params, const VoiceMix&) override {
        Slot& s = slots_[static_cast<std::size_t>(slot)];
        s.length = static_cast<double>(clip.length());
        s.time = 0.0;
        s.pitch = params.pitch;
        s.loop = params.loop;
        s.playing = s.length > 0.0;
        return s.playing;
    }

    void Apply(int slot, const VoiceParams& params, const VoiceMix&) override {
        Slot& s = slots_[static_cast<std::size_t>(slot)];
        s.pitch = params.pitch;
        s.loop = params.loop;
    }

    void Stop(int slot) override { slots_[static_cast<std::size_t>(slot)] = Slot{}; }

    bool IsPlaying(int slot) const override { return slots_[static_cast<std::size_t>(slot)].playing; }

    float Time(int slot) const override {
        const Slot& s = slots_[static_cast<std::size_t>(slot)];
        return s.playing ? static_cast<float>(s.time) : 0.0f;
    }

    // Nothing mixes here; the system stops advancing time while suspended.
    void SetSuspended(bool) override {}

    void Advance(float dt) override {
        for (Slot& s : slots_) {
            if (!s.playing) continue;
            // Double precision keeps a long-looping music voice from drifting.
            s.time += static_cast<double>(dt) * s.pitch;
            if (s.time < s.length) continue;
            if (s.loop)
                s.time = std::fmod(s.time, s.length);
            else
                s = Slot{};
        }
    }

private:
    struct Slot {
        double length = 0.0;
        double time = 0.0;
        float pitch = 1.0f;
        bool loop = false;
        bool playing = false;
    };
    std::vector<Slot> slots_;
};

}  // namespace

std::unique_ptr<AudioDevice> MakeHeadlessDevice(int slots) { return std::make_unique<HeadlessDevice>(slots); }

}  // namespace fps
