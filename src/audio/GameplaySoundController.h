#pragma once
/// Music, radio chatter and pooled effects of the Gameplay scene, at the
/// saved volumes.
///
/// First frame, in order: the pools are built under a new "AudioPool" object;
/// a random track of musicSounds loops on audioMusic at volume 0.6; a child
/// "Chatter Voice" gets a source of its own (volume 0.15, audioMusic's mixer
/// group) and the first chatter clip starts; then, when a DataController
/// exists, its effects and music volumes are applied through the handlers
/// (which replaces the 0.6).
///
/// Chatter: the clips of chatterSounds in order, round and round, each at a
/// random 0.15..0.3 x the effects volume, the next one starting the clip's
/// length plus a random 2..4 s of game time later (a delayed call by name,
/// "NextChatter"). No chatter clips: silence and nothing scheduled.
///
/// sfx_Audio is the registry of effect sources that other components hand
/// over as they begin (they set a source's first volume themselves); every
/// source in it follows the effects volume. Destroyed sources are skipped.
///
/// While active it follows DataController's sfxVolumeChanged and
/// musicVolumeChanged and listens to gamePaused, gameResumed and
/// gameRestarted, whose handlers do nothing: the music and the chatter go on
/// through a pause.

#include <map>
#include <vector>

#include "audio/AudioLibrary.h"
#include "audio/GameAudioPool.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Scene.h"

namespace fps {

class AudioSource;

class GameplaySoundController : public Behaviour {
public:
    /// Volume of the music between its start and the first volume applied.
    static constexpr float kMusicStartVolume = 0.6f;
    /// Volume the chatter source is made with.
    static constexpr float kChatterStartVolume = 0.15f;
    /// Range of the random factor on the effects volume for each chatter clip.
    static constexpr float kChatterMinFactor = 0.15f;
    static constexpr float kChatterMaxFactor = 0.3f;
    /// Seconds of silence between two chatter clips (random, both ends included).
    static constexpr float kChatterMinGap = 2.0f;
    static constexpr float kChatterMaxGap = 4.0f;

    GameplaySoundController();

    /// The registered controller, else the first live one (may be null).
    static GameplaySoundController* instance() { return _instance.Get(); }
    /// The one already known, without a search: what was registered with a
    /// controller is only ever unregistered from that one (a scene of
    /// hundreds unloading would otherwise search it once per source).
    static GameplaySoundController* known() { return _instance.Peek(); }

    /// Last effects volume applied, 0..1.
    float sfxVolume = 1.0f;
    /// Last music volume applied, 0..1.
    float musicVolume = 1.0f;
    /// The next chatter clip.
    int chatterIndex = 0;
    /// Plays the music (scene data; may be unset).
    Ref<AudioSource> audioMusic;
    /// Plays the chatter; made on the first frame.
    Ref<AudioSource> chatterMusic;
    std::vector<AudioClip> musicSounds;
    /// Played in this order.
    std::vector<AudioClip> chatterSounds;
    /// Effect sources registered by other components.
    std::vector<Ref<AudioSource>> sfx_Audio;
    /// Kind -> pool, built on the first frame (points into `pool`; do not
    /// resize `pool` afterwards).
    std::map<AudioLibrary, GameAudioPool*> audioList;
    /// The pools as configured; a later pool of a kind replaces an earlier one in audioList.
    std::vector<GameAudioPool> pool;

    /// Adds an effect source to sfx_Audio (null is ignored).
    void RegisterSfx(AudioSource* source);
    /// Removes every entry of `source` from sfx_Audio.
    void UnregisterSfx(AudioSource* source);

    /// Plays the pool of `audioType`; a kind with no pool logs an error and plays nothing.
    void playFromPool(AudioLibrary audioType);
    /// Starts chatter clip chatterIndex and schedules the next one.
    void PlayChatter();
    void NextChatter() { PlayChatter(); }

    // DataController handlers.
    void sfxVolumeChanged(float newVolume);
    void musicVolumeChanged(float newVolume);
    // Match event handlers: nothing changes on pause, resume or restart.
    void gamePaused() {}
    void gameResumed() {}
    void gameRestarted() {}

    static inline InstanceSlot<GameplaySoundController> _instance;

protected:
    void Awake() override { _instance.Register(this); }
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
};

}  // namespace fps
