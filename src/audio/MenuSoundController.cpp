/*
 * Starts the menu music, builds the effect pools and keeps both at the saved volumes. Clicks
 * arrive through playFromPool, which finds the pool by kind in a table that Start fills. Music is
 * started through audioMusic, but its volume is set through menuMusicSource, so the two must name
 * the same source for the slider to affect the track.
 */
#include "audio/MenuSoundController.h"

#include "core/DataController.h"
#include "platform/audio/AudioSource.h"
#include "platform/math/Random.h"

namespace fps {

void MenuSoundController::OnEnable() {
    DataController::sfxVolumeChanged.Subscribe(this, &MenuSoundController::SfxVolumeChanged);
    DataController::musicVolumeChanged.Subscribe(this, &MenuSoundController::MusicVolumeChanged);
}

void MenuSoundController::OnDisable() {
    DataController::sfxVolumeChanged.Unsubscribe(this, &MenuSoundController::SfxVolumeChanged);
    DataController::musicVolumeChanged.Unsubscribe(this, &MenuSoundController::MusicVolumeChanged);
}

void MenuSoundController::Start() {
    if (musicSounds.empty()) {
        Debug::LogError("MenuSoundController: no menu music track is set");
    } else if (audioMusic) {
        audioMusic->clip = musicSounds[static_cast<size_t>(Random::Range(0, static_cast<int>(musicSounds.size())))];
        audioMusic->Play();
    }

    GameObject* poolRoot = GameObject::Create("AudioPool");
    audioList.clear();
    for (MenuAudioPool& p : pool) {
        p.Build(poolRoot->transform());
        // Stores a pointer into the pool vector, so that vector must not grow or shrink
        // afterwards.
        audioList[p.type] = &p;
    }

    // Applied last because the effects handler can only reach pools already entered in audioList.
    if (DataController* data = DataController::instance()) {
        MusicVolumeChanged(data->musicVolume());
        SfxVolumeChanged(data->sfxVolume());
    }
}

void MenuSoundController::playFromPool(AudioLibrary audioType) {
    auto it = audioList.find(audioType);
    if (it == audioList.end() || !it->second) {
        Debug::LogError("MenuSoundController: no pool for sound kind " + std::to_string(static_cast<int>(audioType)));
        return;
    }
    it->second->play();
}

void MenuSoundController::SfxVolumeChanged(float newVolume) {
    for (auto& [type, p] : audioList) {
        if (p) p->setVolume(newVolume);
    }
}

void MenuSoundController::MusicVolumeChanged(float newVolume) {
    if (menuMusicSource) menuMusicSource->volume = newVolume;
}

}  // namespace fps
