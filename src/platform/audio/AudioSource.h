#pragma once
/// Sound in the scene: AudioSource components play clips from their object's
/// position, the active AudioListener hears them, and the AudioEngine service
/// runs the AudioSystem in the frame (after everything moved, at the end of
/// the frame, on real time so sound ignores the time scale).
///
/// The output is chosen once per process with AudioEngine::defaultSettings
/// before the first source plays: headless unless the game asks for a device,
/// so tests stay silent and deterministic.

#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundBank.h"
#include "platform/engine/Scene.h"

namespace fps {

class AudioSource;
class AudioListener;

class AudioEngine final : public EngineSystem {
public:
    /// Read when an engine first needs sound.
    static inline AudioSettings defaultSettings{.headless = true};

    AudioEngine();
    static AudioEngine* Current();

    AudioSystem& system() { return *system_; }
    /// The synthesised clips, made on first use and shared by every engine.
    static const SoundBank& bank();

    void OnEndFrame() override;

private:
    friend class AudioSource;
    friend class AudioListener;
    std::unique_ptr<AudioSystem> system_;
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;
};

class AudioSource : public Behaviour {
public:
    AudioClip clip;
    /// 0..1.
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool mute = false;
    /// 0 = flat stereo, 1 = fully positional.
    float spatialBlend = 0.0f;
    Rolloff rolloffMode = Rolloff::Logarithmic;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    MixerGroup outputAudioMixerGroup = MixerGroup::Effects;
    bool playOnAwake = false;

    /// Restarts `clip` from its beginning.
    void Play();
    /// Plays `c` once on top of whatever plays, at volume x scale; `clip` is unchanged.
    void PlayOneShot(const AudioClip& c, float volumeScale = 1.0f);
    /// Stops the clip and every one-shot of this source.
    void Stop();
    bool isPlaying() const;
    /// Seconds into the clip.
    float time() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioEngine;
    VoiceParams Params(float scale) const;
    void Refresh();
    AudioEngine* engine_ = nullptr;
    VoiceId voice_{};
    std::vector<std::pair<VoiceId, float>> oneShots_;
};

/// The ears: the most recently enabled listener hears everything.
class AudioListener : public Behaviour {
protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace fps
