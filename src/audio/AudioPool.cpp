/*
 * Builds one source per clip, then rotates through them under a minimum interval measured in game
 * time.
 */
#include "audio/AudioPool.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/Scene.h"

namespace fps {

void AudioPool::Build(Transform* parent) {
    length = static_cast<int>(clips.size());
    sources.assign(clips.size(), nullptr);
    for (size_t j = 0; j < clips.size(); ++j) {
        GameObject* go = GameObject::Create(clips[j].name(), parent);
        auto* source = go->AddComponent<AudioSource>();
        source->clip = clips[j];
        sources[j] = source;
    }
}

void AudioPool::play() {
    if (length <= 0 || sources.size() < static_cast<size_t>(length)) return;
    float now = Time::time();
    // Equality also refuses, so even with minInterval 0 a second play at the same game time is
    // dropped.
    if (now - lastPlay <= minInterval) return;
    lastPlay = now;
    if (AudioSource* source = sources[static_cast<size_t>(index)].get()) source->Play();
    // The turn passes even when this source is gone, so a destroyed one costs one silent play.
    index = (index + 1) % length;
}

void AudioPool::setVolume(float newVolume) {
    for (int k = 0; k < length && k < static_cast<int>(sources.size()); ++k) {
        if (AudioSource* source = sources[static_cast<size_t>(k)].get()) source->volume = newVolume;
    }
}

}  // namespace fps
