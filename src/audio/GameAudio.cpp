/*
 * Assembles the sound objects of the two scenes from the shared bank. Only clips, sources and pool
 * settings are filled in here; the controllers build the pool sources and start the music in their
 * own Start, so everything must be in place before that runs.
 */
#include "audio/GameAudio.h"

#include "audio/GameplaySoundController.h"
#include "audio/MenuSoundController.h"
#include "platform/audio/AudioSource.h"

namespace fps {

namespace {

AudioSource* AddMusicSource(GameObject* owner) {
    GameObject* go = GameObject::Create("Music", owner->transform());
    auto* music = go->AddComponent<AudioSource>();
    music->outputAudioMixerGroup = MixerGroup::Music;
    music->spatialBlend = 0.0f;
    return music;
}

template <class Pool>
Pool ClickPool() {
    Pool p;
    p.type = AudioLibrary::ButtonClick;
    p.name = "Button click";
    p.minInterval = kClickMinInterval;
    const AudioClip& click = AudioEngine::bank().Get(sounds::kUiClick);
    // The same clip is repeated, giving three sources that differ only in turn, so a new click
    // need not cut off the previous one.
    p.clips.assign(kClickVariants, click);
    return p;
}

}  // namespace

GameplaySoundController* AddGameplaySound(Transform* parent) {
    const SoundBank& bank = AudioEngine::bank();
    GameObject* go = GameObject::Create("GameplaySound", parent);
    auto* sound = go->AddComponent<GameplaySoundController>();
    sound->audioMusic = AddMusicSource(go);
    sound->musicSounds = {bank.Get(sounds::kMusicCombat)};
    for (const AudioClip* clip : bank.Variants(sounds::kRadioChatterPrefix)) sound->chatterSounds.push_back(*clip);
    sound->pool.push_back(ClickPool<GameAudioPool>());
    return sound;
}

MenuSoundController* AddMenuSound(Transform* parent) {
    const SoundBank& bank = AudioEngine::bank();
    GameObject* go = GameObject::Create("MenuSound", parent);
    auto* sound = go->AddComponent<MenuSoundController>();
    AudioSource* music = AddMusicSource(go);
    // Looping is set here because the menu controller's Start leaves the flag alone, while the
    // gameplay controller sets it itself.
    music->loop = true;
    sound->audioMusic = music;
    sound->menuMusicSource = music;
    sound->musicSounds = {bank.Get(sounds::kMusicMenu)};
    sound->pool.push_back(ClickPool<MenuAudioPool>());
    return sound;
}

}  // namespace fps
