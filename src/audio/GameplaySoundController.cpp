/*
 * Runs the gameplay scene's sound from Start onwards. Start fills the pool table, starts the music
 * and plays the first chatter clip, after which each clip schedules its successor through a
 * delayed call. Volume events fan out from the handlers to pools, registered sources and music,
 * and Start calls the same handlers once to apply the saved values.
 */
#include "audio/GameplaySoundController.h"

#include <algorithm>

#include "core/DataController.h"
#include "core/GameController.h"
#include "platform/audio/AudioSource.h"
#include "platform/math/Random.h"

namespace fps {

// Ties the name to the method so that the Invoke in PlayChatter can find it; the two strings must
// match.
GameplaySoundController::GameplaySoundController() { Bind("NextChatter", &GameplaySoundController::NextChatter); }

void GameplaySoundController::OnEnable() {
    DataController::sfxVolumeChanged.Subscribe(this, &GameplaySoundController::sfxVolumeChanged);
    DataController::musicVolumeChanged.Subscribe(this, &GameplaySoundController::musicVolumeChanged);
    GameController::gamePaused.Subscribe(this, &GameplaySoundController::gamePaused);
    GameController::gameResumed.Subscribe(this, &GameplaySoundController::gameResumed);
    GameController::gameRestarted.Subscribe(this, &GameplaySoundController::gameRestarted);
}

// Mirrors OnEnable entry for entry; a handler added there must be removed here, or events would
// still be addressed to a disabled controller.
void GameplaySoundController::OnDisable() {
    DataController::sfxVolumeChanged.Unsubscribe(this, &GameplaySoundController::sfxVolumeChanged);
    DataController::musicVolumeChanged.Unsubscribe(this, &GameplaySoundController::musicVolumeChanged);
    GameController::gamePaused.Unsubscribe(this, &GameplaySoundController::gamePaused);
    GameController::gameResumed.Unsubscribe(this, &GameplaySoundController::gameResumed);
    GameController::gameRestarted.Unsubscribe(this, &GameplaySoundController::gameRestarted);
}

void GameplaySoundController::Start() {
    GameObject* poolRoot = GameObject::Create("AudioPool");
    audioList.clear();
    // Taken by reference because audioList keeps the address of each element; the address of a
    // loop copy would be dead after the iteration.
    for (GameAudioPool& p : pool) {
        p.Build(poolRoot->transform());
        audioList[p.type] = &p;
    }

    if (!musicSounds.empty() && audioMusic) {
        audioMusic->loop = true;
        audioMusic->volume = kMusicStartVolume;
        // Relies on the integer Range leaving out its upper end: with three tracks the index is 0,
        // 1 or 2.
        audioMusic->clip = musicSounds[static_cast<size_t>(Random::Range(0, static_cast<int>(musicSounds.size())))];
        audioMusic->Play();
    }

    GameObject* voice = GameObject::Create("Chatter Voice", transform());
    auto* chatter = voice->AddComponent<AudioSource>();
    chatter->volume = kChatterStartVolume;
    chatter->outputAudioMixerGroup = audioMusic ? audioMusic->outputAudioMixerGroup : MixerGroup::Music;
    chatterMusic = chatter;
    PlayChatter();

    // Comes after the pools are built, since the effects handler reaches them through audioList
    // and would find it empty any earlier.
    if (DataController* data = DataController::instance()) {
        sfxVolumeChanged(data->sfxVolume());
        musicVolumeChanged(data->musicVolume());
    }
}

void GameplaySoundController::RegisterSfx(AudioSource* source) {
    if (source) sfx_Audio.emplace_back(source);
}

void GameplaySoundController::UnregisterSfx(AudioSource* source) {
    // Entries whose source has been destroyed are dropped in the same pass.
    std::erase_if(sfx_Audio, [source](const Ref<AudioSource>& r) { return r.get() == source || !r; });
}

void GameplaySoundController::playFromPool(AudioLibrary audioType) {
    auto it = audioList.find(audioType);
    if (it == audioList.end() || !it->second) {
        Debug::LogError("GameplaySoundController: no pool for sound kind " +
                        std::to_string(static_cast<int>(audioType)));
        return;
    }
    it->second->play();
}

void GameplaySoundController::PlayChatter() {
    if (chatterSounds.empty() || !chatterMusic) return;
    // The index is a public field, so it is checked against the current list before use.
    if (chatterIndex < 0 || chatterIndex >= static_cast<int>(chatterSounds.size())) chatterIndex = 0;
    const AudioClip& clip = chatterSounds[static_cast<size_t>(chatterIndex)];
    chatterMusic->clip = clip;
    // Without a DataController (a scene built for a tool) the chatter plays at full effects volume.
    DataController* data = DataController::instance();
    float effects = data ? data->sfxVolume() : 1.0f;
    // With effects at 0.5 and a random factor of 0.2 the clip plays at 0.1.
    chatterMusic->volume = Random::Range(kChatterMinFactor, kChatterMaxFactor) * effects;
    chatterMusic->Play();
    // A 3 s clip with a 2.5 s gap brings the next call after 5.5 s. This call alone keeps the
    // chatter going, so an early return above ends the chain.
    Invoke("NextChatter", clip.length() + Random::Range(kChatterMinGap, kChatterMaxGap));
    chatterIndex += 1;
    if (chatterIndex >= static_cast<int>(chatterSounds.size())) chatterIndex = 0;
}

void GameplaySoundController::sfxVolumeChanged(float newVolume) {
    sfxVolume = newVolume;
    for (auto& [type, p] : audioList) {
        if (p) p->setVolume(newVolume);
    }
    for (const Ref<AudioSource>& s : sfx_Audio) {
        if (s) s->volume = newVolume;
    }
    if (chatterMusic) chatterMusic->volume = newVolume;
}

void GameplaySoundController::musicVolumeChanged(float newVolume) {
    musicVolume = newVolume;
    if (audioMusic) audioMusic->volume = newVolume;
}

}  // namespace fps
