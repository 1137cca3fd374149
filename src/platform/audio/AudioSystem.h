#pragma once
/// The game's sound output: up to kMaxVoices voices of clips, a listener,
/// mixer groups and a global mute, over one of two devices chosen at start-up:
///
///   OpenAL Soft  the default sound device; when it cannot be opened, OpenAL
///                Soft's loopback device, mixed by Update and thrown away
///                (one warning line says so). HRTF is off unless asked for.
///   Headless     no output at all: the voices keep their state (clip, params,
///                playback time) and advance with Update, so tests and the
///                headless game can read what would be heard.
///
/// Voices:
///   Play        an owned voice: the caller keeps its id to move it, change it,
///               stop it or restart it (an audio source restarts by Stop + Play).
///               It may loop.
///   PlayOneShot fire and forget: never loops, ends with its clip. Its id may
///               still be used to move or stop it while it plays.
/// A voice ends when its clip ends (unless looping) or when stopped; its id
/// then finds nothing (IsPlaying false, PlaybackTime 0, setters return false).
///
/// Voice limit: with kMaxVoices playing, a new voice competes with them on
/// audible gain at the listener (volume x groups x roll-off, mute ignored);
/// the lowest is dropped, ties going to the farther voice, then to the older
/// one (so a new voice wins a full tie). If the new voice is the lowest it does
/// not start and Play returns an invalid id.
///
/// Gains and directions follow AudioTypes.h. Mixer group gain: Master x the
/// voice's group (a voice in Master gets Master only). Changes to params,
/// listener, groups or mute take effect at once.
///
/// Time: Update(dt) takes real seconds (sound ignores the game's time scale);
/// pitch scales playback speed. Update allocates nothing.
/// Threads: main thread only. One OpenAL system may exist at a time (OpenAL
/// has one current context); a second one falls back to headless with a warning.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioTypes.h"

namespace fps {

class AudioDevice;

enum class AudioOutput : std::uint8_t {
    /// A real sound device through OpenAL Soft.
    Device,
    /// OpenAL Soft's loopback device: everything is mixed, nothing is heard.
    Loopback,
    /// No OpenAL at all: state only.
    Headless,
};

struct AudioSettings {
    /// Skip OpenAL entirely (tests, --headless).
    bool headless = false;
    /// OpenAL device name; empty for the default device.
    std::string deviceName;
    /// Go straight to the loopback device (tests that need deterministic OpenAL playback).
    bool forceLoopback = false;
    /// Head-related transfer functions for headphones; off by default.
    bool hrtf = false;
    /// Mixing rate of the loopback device in Hz.
    int loopbackRate = 22050;
};

/// A snapshot of one voice.
struct VoiceInfo {
    VoiceId id;
    AudioClip clip;
    /// As sanitized when set.
    VoiceParams params;
    bool oneShot = false;
    /// Seconds into the clip, in [0, length).
    float time = 0.0f;
    VoiceMix mix;
};

class AudioSystem {
public:
    static constexpr int kMaxVoices = 32;

    explicit AudioSystem(const AudioSettings& settings = {});
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    AudioOutput output() const { return output_; }
    /// Human-readable name of what plays the sound ("headless", the OpenAL device name, ...).
    const std::string& outputName() const { return outputName_; }

    /// Starts an owned voice; an invalid id when the clip is empty (a warning
    /// is logged) or the voice lost to the voice limit.
    VoiceId Play(const AudioClip& clip, const VoiceParams& params = {});
    /// Starts a fire-and-forget voice (params.loop is ignored).
    VoiceId PlayOneShot(const AudioClip& clip, const VoiceParams& params = {});

    /// False when the voice has ended. A one-shot keeps loop false.
    bool SetParams(VoiceId id, const VoiceParams& params);
    /// World position in metres. False when the voice has ended.
    bool SetPosition(VoiceId id, Vector3 position);
    /// False when the voice had already ended.
    bool Stop(VoiceId id);
    void StopAll();
    bool IsPlaying(VoiceId id) const;
    /// Seconds into the clip; 0 when the voice has ended.
    float PlaybackTime(VoiceId id) const;
    std::optional<VoiceInfo> GetVoice(VoiceId id) const;
    /// Every playing voice, oldest first.
    std::vector<VoiceInfo> Voices() const;
    int voiceCount() const;

    /// Position in metres; rotation turns the listener's +Z (ahead) and +Y (up).
    void SetListener(Vector3 position, Quaternion rotation);
    Vector3 listenerPosition() const { return listenerPosition_; }
    Quaternion listenerRotation() const { return listenerRotation_; }

    /// 0..1 (clamped).
    void SetGroupVolume(MixerGroup group, float volume);
    float GroupVolume(MixerGroup group) const { return groupVolume_[static_cast<int>(group)]; }
    /// Master x the group's volume.
    float GroupGain(MixerGroup group) const;
    /// Silences everything; voices keep playing and keep their time.
    void SetMuted(bool muted);
    bool muted() const { return muted_; }

    /// Holds every voice where it is (the app is in the background): nothing
    /// is heard and playback time stands still until it is lifted. Voices
    /// started meanwhile wait with the rest.
    void SetSuspended(bool suspended);
    bool suspended() const { return suspended_; }

    /// Advances playback by dt real seconds (negative counts as 0) and retires
    /// voices that have ended. Nothing moves while suspended.
    void Update(float dt);

private:
    struct Voice {
        VoiceId id;
        std::uint64_t serial = 0;
        AudioClip clip;
        VoiceParams params;
        VoiceMix mix;
        bool oneShot = false;
        bool active = false;
    };

    VoiceId Start(const AudioClip& clip, const VoiceParams& params, bool oneShot);
    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;
    /// Index of a free slot, freeing the weakest voice (or -1 when `candidate` is the weakest).
    int ClaimSlot(const VoiceMix& candidate);
    void Remix(int slot);
    void RemixAll();
    void Retire(int slot);
    void ReapEnded();
    VoiceInfo Info(int slot) const;

    std::unique_ptr<AudioDevice> device_;
    AudioOutput output_ = AudioOutput::Headless;
    std::string outputName_;
    std::array<Voice, kMaxVoices> voices_{};
    std::uint32_t nextId_ = 1;
    std::uint64_t nextSerial_ = 1;
    Vector3 listenerPosition_;
    Quaternion listenerRotation_ = Quaternion::identity;
    std::array<float, kMixerGroupCount> groupVolume_{1.0f, 1.0f, 1.0f, 1.0f};
    bool muted_ = false;
    bool suspended_ = false;
};

}  // namespace fps
