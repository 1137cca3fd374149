#pragma once
/// Music and pooled effects of the main menu scene, at the saved volumes.
///
/// First frame, in order: audioMusic takes a random track of musicSounds and
/// starts (its loop flag is left as set); the pools are built under a new
/// "AudioPool" object; then DataController's music volume and effects volume
/// are applied through the handlers. While active it follows
/// sfxVolumeChanged and musicVolumeChanged.
///
/// The menu needs at least one track: with none, an error is logged and no
/// music starts (the pools still work).

#include <map>
#include <vector>

#include "audio/AudioLibrary.h"
#include "audio/MenuAudioPool.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Scene.h"

namespace fps {

class AudioSource;

class MenuSoundController : public Behaviour {
public:
    static MenuSoundController* instance() { return _instance.Get(); }

    /// Kept for symmetry with the gameplay controller; no operation uses them.
    float sfxVolume = 1.0f;
    float musicVolume = 1.0f;
    /// Plays the menu music.
    Ref<AudioSource> audioMusic;
    /// Receives the music volume (may be audioMusic itself, may be unset).
    Ref<AudioSource> menuMusicSource;
    std::vector<AudioClip> musicSounds;
    std::vector<MenuAudioPool> pool;
    /// Kind -> pool, built on the first frame (points into `pool`).
    std::map<AudioLibrary, MenuAudioPool*> audioList;

    /// Plays the pool of `audioType`; a kind with no pool logs an error and plays nothing.
    void playFromPool(AudioLibrary audioType);

    // DataController handlers.
    void SfxVolumeChanged(float newVolume);
    void MusicVolumeChanged(float newVolume);

    static inline InstanceSlot<MenuSoundController> _instance;

protected:
    void Awake() override { _instance.Register(this); }
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
};

}  // namespace fps
