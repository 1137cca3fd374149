/*
 * Connects scene components to the voice table of AudioSystem. Enabled sources and listeners
 * register themselves with the current engine's AudioEngine, which at the end of each frame passes
 * on the listener's pose, lets the sources push their current settings and then advances the
 * system. A source holds only voice ids, one for its clip and a list for one-shots, and drops an
 * id once the system no longer knows it.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/engine/Transform.h"

namespace fps {

namespace {
// Null while no engine is current, so callers have to check.
AudioEngine* EngineAudio() {
    Engine* e = Engine::Current();
    return e ? &e->Service<AudioEngine>() : nullptr;
}
}  // namespace

AudioEngine::AudioEngine() : system_(std::make_unique<AudioSystem>(defaultSettings)) {}

AudioEngine* AudioEngine::Current() { return EngineAudio(); }

const SoundBank& AudioEngine::bank() {
    static const SoundBank b;
    return b;
}

// The order matters: the listener moves first so that the sources are mixed against this frame's
// ears, and time advances last. Without a listener the previous pose stays in force.
void AudioEngine::OnEndFrame() {
    if (!listeners_.empty()) {
        Transform* t = listeners_.back()->transform();
        system_->SetListener(t->position(), t->rotation());
    }
    for (AudioSource* s : sources_) s->Refresh();
    system_->Update(Time::unscaledDeltaTime());
}

VoiceParams AudioSource::Params(float scale) const {
    VoiceParams p;
    // Muting sets the gain to 0 and leaves the voice running, so unmuting resumes mid-clip. The
    // product is clamped: volume 0.8 at scale 2 gives 1, not 1.6.
    p.volume = mute ? 0.0f : std::clamp(volume * scale, 0.0f, 1.0f);
    p.pitch = pitch;
    p.loop = loop;
    p.spatialBlend = spatialBlend;
    p.position = transform()->position();
    p.minDistance = minDistance;
    p.maxDistance = maxDistance;
    p.rolloff = rolloffMode;
    p.group = outputAudioMixerGroup;
    return p;
}

// Field changes reach playing voices here, once a frame. Each one-shot keeps its own scale, so a
// new `volume` affects it too. SetParams returning false means the voice has ended or lost its
// slot, and the id is forgotten.
void AudioSource::Refresh() {
    AudioSystem& sys = engine_->system();
    if (voice_ && !sys.SetParams(voice_, Params(1.0f))) voice_ = {};
    for (auto it = oneShots_.begin(); it != oneShots_.end();) {
        VoiceParams p = Params(it->second);
        p.loop = false;
        if (sys.SetParams(it->first, p)) {
            ++it;
        } else {
            it = oneShots_.erase(it);
        }
    }
}

void AudioSource::OnEnable() {
    engine_ = EngineAudio();
    if (!engine_) return;
    // Registered as a raw pointer, which OnDisable has to remove before the object goes away.
    engine_->sources_.push_back(this);
    if (playOnAwake && !clip.empty()) Play();
}

void AudioSource::OnDisable() {
    if (!engine_) return;
    Stop();
    auto& v = engine_->sources_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void AudioSource::OnDestroy() {}

void AudioSource::Play() {
    if (!engine_ || !isActiveAndEnabled()) return;
    AudioSystem& sys = engine_->system();
    // Without this the old voice would play on with no id left to stop it. One-shots are left
    // alone.
    if (voice_) sys.Stop(voice_);
    voice_ = clip.empty() ? VoiceId{} : sys.Play(clip, Params(1.0f));
}

void AudioSource::PlayOneShot(const AudioClip& c, float volumeScale) {
    if (!engine_ || !isActiveAndEnabled() || c.empty()) return;
    VoiceId id = engine_->system().PlayOneShot(c, Params(volumeScale));
    // The system returns an invalid id when it starts nothing, and that is not worth tracking.
    if (id) oneShots_.emplace_back(id, volumeScale);
}

void AudioSource::Stop() {
    if (!engine_) return;
    AudioSystem& sys = engine_->system();
    if (voice_) sys.Stop(voice_);
    voice_ = {};
    for (auto& [id, scale] : oneShots_) sys.Stop(id);
    oneShots_.clear();
}

bool AudioSource::isPlaying() const {
    if (!engine_) return false;
    AudioSystem& sys = engine_->system();
    if (voice_ && sys.IsPlaying(voice_)) return true;
    for (const auto& [id, scale] : oneShots_) {
        if (sys.IsPlaying(id)) return true;
    }
    return false;
}

float AudioSource::time() const { return engine_ && voice_ ? engine_->system().PlaybackTime(voice_) : 0.0f; }

void AudioListener::OnEnable() {
    // The back of the list is the one heard, so disabling it hands hearing back to the listener
    // enabled before it.
    if (AudioEngine* a = EngineAudio()) a->listeners_.push_back(this);
}

void AudioListener::OnDisable() {
    if (AudioEngine* a = EngineAudio()) {
        auto& v = a->listeners_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
}

}  // namespace fps
