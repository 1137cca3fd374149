#pragma once
/// What AudioSystem needs from a device: start, change, stop and query one
/// voice per slot. The system owns the voice table and computes every mix; a
/// device only renders it (or, headless, keeps time).

#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioTypes.h"

namespace fps {

struct AudioSettings;

class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    /// Starts `clip` from its beginning on `slot`, replacing what played there.
    /// False when the device could not start it.
    virtual bool Start(int slot, const AudioClip& clip, const VoiceParams& params, const VoiceMix& mix) = 0;
    /// New params or mix for the voice on `slot`.
    virtual void Apply(int slot, const VoiceParams& params, const VoiceMix& mix) = 0;
    virtual void Stop(int slot) = 0;
    virtual bool IsPlaying(int slot) const = 0;
    /// Seconds into the clip on `slot`.
    virtual float Time(int slot) const = 0;
    /// dt real seconds have passed.
    virtual void Advance(float dt) = 0;
    /// Holds every voice where it is and stops mixing (the app went to the
    /// background), or lets them go on from there.
    virtual void SetSuspended(bool suspended) = 0;
};

/// A device that only keeps time.
std::unique_ptr<AudioDevice> MakeHeadlessDevice(int slots);

/// OpenAL Soft: the named or default device, else the loopback device. Null
/// when neither opens; `problem` then says why. `loopback` tells which opened,
/// `name` what to call it.
std::unique_ptr<AudioDevice> MakeOpenALDevice(const AudioSettings& settings, int slots, bool& loopback,
                                              std::string& name, std::string& problem);

}  // namespace fps
