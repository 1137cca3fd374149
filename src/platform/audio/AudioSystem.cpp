/*
 * Keeps a fixed table of voices in step with one output device, where the same slot index names a
 * voice on both sides. Starting a voice sanitizes its params, computes its mix, claims a slot and
 * only then calls the device. Later changes to a voice, the listener, the groups or the mute
 * recompute the stored mix and push it down again. A voice that ends by itself stays in the table
 * until a reap notices, so queries ask the device as well as the active flag.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioDevice.h"
#include "platform/engine/Debug.h"

namespace fps {

AudioSystem::AudioSystem(const AudioSettings& settings) {
    if (!settings.headless) {
        bool loopback = false;
        std::string name, problem;
        device_ = MakeOpenALDevice(settings, kMaxVoices, loopback, name, problem);
        if (device_) {
            output_ = loopback ? AudioOutput::Loopback : AudioOutput::Device;
            outputName_ = name;
            if (loopback && !problem.empty())
                Debug::LogWarning("Audio: " + problem + "; sound is mixed silently on the OpenAL loopback device");
        } else {
            Debug::LogWarning("Audio: " + problem + "; sound runs headless, with no output");
        }
    }
    // Reached both when headless was requested and when OpenAL gave no device, so the other
    // methods use device_ without a null check.
    if (!device_) {
        device_ = MakeHeadlessDevice(kMaxVoices);
        output_ = AudioOutput::Headless;
        outputName_ = "headless";
    }
}

// Stopping voices calls through device_, so it has to come before the reset.
AudioSystem::~AudioSystem() {
    StopAll();
    device_.reset();
}

VoiceId AudioSystem::Play(const AudioClip& clip, const VoiceParams& params) { return Start(clip, params, false); }

VoiceId AudioSystem::PlayOneShot(const AudioClip& clip, const VoiceParams& params) {
    return Start(clip, params, true);
}

VoiceId AudioSystem::Start(const AudioClip& clip, const VoiceParams& params, bool oneShot) {
    if (clip.empty()) {
        Debug::LogWarning("Audio: clip '" + clip.name() + "' has no samples; nothing plays");
        return {};
    }
    VoiceParams p = Sanitized(params);
    if (oneShot) p.loop = false;
    VoiceMix mix = MixVoice(p, GroupGain(p.group), muted_, listenerPosition_, listenerRotation_);
    int slot = ClaimSlot(mix);
    if (slot < 0) return {};
    // On failure the table entry is left untouched and inactive, so the slot stays free and no id
    // is used up.
    if (!device_->Start(slot, clip, p, mix)) {
        device_->Stop(slot);
        return {};
    }
    Voice& v = voices_[static_cast<std::size_t>(slot)];
    v.id = VoiceId{nextId_++};
    if (nextId_ == 0) nextId_ = 1;  // 0 stays the invalid id
    v.serial = nextSerial_++;
    v.clip = clip;
    v.params = p;
    v.mix = mix;
    v.oneShot = oneShot;
    v.active = true;
    return v.id;
}

// Tries the cheapest source first: a free slot, then slots of voices that have already ended, and
// only then the weakest live voice.
int AudioSystem::ClaimSlot(const VoiceMix& candidate) {
    auto freeSlot = [this] {
        for (int i = 0; i < kMaxVoices; ++i)
            if (!voices_[static_cast<std::size_t>(i)].active) return i;
        return -1;
    };
    int slot = freeSlot();
    if (slot >= 0) return slot;
    // Voices that ended since the last Update still hold their slots; reclaiming them first avoids
    // cutting off a sound that is still playing.
    ReapEnded();
    slot = freeSlot();
    if (slot >= 0) return slot;

    // Weakest: lowest audible gain, then farthest, then oldest.
    auto weaker = [](const Voice& a, const Voice& b) {
        if (a.mix.audibleGain != b.mix.audibleGain) return a.mix.audibleGain < b.mix.audibleGain;
        if (a.mix.distance != b.mix.distance) return a.mix.distance > b.mix.distance;
        return a.serial < b.serial;
    };
    int weakest = 0;
    for (int i = 1; i < kMaxVoices; ++i)
        if (weaker(voices_[static_cast<std::size_t>(i)], voices_[static_cast<std::size_t>(weakest)])) weakest = i;
    const VoiceMix& w = voices_[static_cast<std::size_t>(weakest)].mix;
    // With the weakest voice at gain 0.2 and 10 m, a candidate at 0.2 and 12 m is refused, while
    // one at 0.2 and 10 m takes the slot.
    bool candidateLoses = candidate.audibleGain < w.audibleGain ||
                          (candidate.audibleGain == w.audibleGain && candidate.distance > w.distance);
    if (candidateLoses) return -1;
    Retire(weakest);
    return weakest;
}

AudioSystem::Voice* AudioSystem::Find(VoiceId id) {
    // Casting const away is valid because this overload runs on a non-const object.
    return const_cast<Voice*>(static_cast<const AudioSystem*>(this)->Find(id));
}

const AudioSystem::Voice* AudioSystem::Find(VoiceId id) const {
    if (!id) return nullptr;
    for (int i = 0; i < kMaxVoices; ++i) {
        const Voice& v = voices_[static_cast<std::size_t>(i)];
        // A voice that ended since the last Update is already gone for its callers.
        if (v.active && v.id == id) return device_->IsPlaying(i) ? &v : nullptr;
    }
    return nullptr;
}

bool AudioSystem::SetParams(VoiceId id, const VoiceParams& params) {
    Voice* v = Find(id);
    if (!v) return false;
    v->params = Sanitized(params);
    if (v->oneShot) v->params.loop = false;
    // Find returns a pointer into voices_, so subtracting the array's start gives the slot index.
    Remix(static_cast<int>(v - voices_.data()));
    return true;
}

bool AudioSystem::SetPosition(VoiceId id, Vector3 position) {
    Voice* v = Find(id);
    if (!v) return false;
    VoiceParams p = v->params;
    p.position = position;
    // Sanitizing again replaces each non-finite coordinate with 0, so (NaN, 2, 3) becomes (0, 2,
    // 3); the other fields were already in range and keep their values.
    v->params = Sanitized(p);
    Remix(static_cast<int>(v - voices_.data()));
    return true;
}

bool AudioSystem::Stop(VoiceId id) {
    Voice* v = Find(id);
    if (!v) return false;
    Retire(static_cast<int>(v - voices_.data()));
    return true;
}

void AudioSystem::StopAll() {
    for (int i = 0; i < kMaxVoices; ++i)
        if (voices_[static_cast<std::size_t>(i)].active) Retire(i);
}

bool AudioSystem::IsPlaying(VoiceId id) const { return Find(id) != nullptr; }

float AudioSystem::PlaybackTime(VoiceId id) const {
    const Voice* v = Find(id);
    return v ? device_->Time(static_cast<int>(v - voices_.data())) : 0.0f;
}

// Does no check of its own; callers pass slots they have just found active and playing.
VoiceInfo AudioSystem::Info(int slot) const {
    const Voice& v = voices_[static_cast<std::size_t>(slot)];
    VoiceInfo info;
    info.id = v.id;
    info.clip = v.clip;
    info.params = v.params;
    info.oneShot = v.oneShot;
    info.time = device_->Time(slot);
    info.mix = v.mix;
    return info;
}

std::optional<VoiceInfo> AudioSystem::GetVoice(VoiceId id) const {
    const Voice* v = Find(id);
    if (!v) return std::nullopt;
    return Info(static_cast<int>(v - voices_.data()));
}

std::vector<VoiceInfo> AudioSystem::Voices() const {
    std::vector<int> slots;
    for (int i = 0; i < kMaxVoices; ++i)
        if (voices_[static_cast<std::size_t>(i)].active && device_->IsPlaying(i)) slots.push_back(i);
    // Slots are reused, so their order says nothing about age; the serial grows with each start
    // and does.
    std::sort(slots.begin(), slots.end(), [this](int a, int b) {
        return voices_[static_cast<std::size_t>(a)].serial < voices_[static_cast<std::size_t>(b)].serial;
    });
    std::vector<VoiceInfo> out;
    out.reserve(slots.size());
    for (int i : slots) out.push_back(Info(i));
    return out;
}

int AudioSystem::voiceCount() const {
    int n = 0;
    for (int i = 0; i < kMaxVoices; ++i)
        if (voices_[static_cast<std::size_t>(i)].active && device_->IsPlaying(i)) ++n;
    return n;
}

void AudioSystem::SetListener(Vector3 position, Quaternion rotation) {
    listenerPosition_ = position;
    Quaternion r = rotation.normalized();
    // A degenerate rotation (all zeros) would collapse every direction; keep the old one.
    if (Quaternion::Dot(r, r) > 0.5f) listenerRotation_ = r;
    RemixAll();
}

void AudioSystem::SetGroupVolume(MixerGroup group, float volume) {
    // A non-finite volume becomes 1, and 1.5 is clamped to 1.
    groupVolume_[static_cast<std::size_t>(group)] = std::isfinite(volume) ? Mathf::Clamp01(volume) : 1.0f;
    RemixAll();
}

// With Master at 0.5 and Effects at 0.4, an Effects voice gets 0.2; a Master voice gets 0.5, since
// multiplying Master in twice would give 0.25.
float AudioSystem::GroupGain(MixerGroup group) const {
    float master = groupVolume_[static_cast<std::size_t>(MixerGroup::Master)];
    return group == MixerGroup::Master ? master : master * groupVolume_[static_cast<std::size_t>(group)];
}

void AudioSystem::SetMuted(bool muted) {
    if (muted_ == muted) return;
    muted_ = muted;
    RemixAll();
}

void AudioSystem::SetSuspended(bool suspended) {
    if (suspended == suspended_) return;
    suspended_ = suspended;
    device_->SetSuspended(suspended);
}

void AudioSystem::Update(float dt) {
    if (suspended_) return;
    // A negative, zero or non-finite dt advances by 0, but the reap below still runs. Advancing
    // first lets voices that end within this step be retired in the same call.
    device_->Advance(std::isfinite(dt) && dt > 0.0f ? dt : 0.0f);
    ReapEnded();
}

// Call after changing anything the mix depends on. The result is stored as well as sent, because
// ClaimSlot compares the stored gains and distances.
void AudioSystem::Remix(int slot) {
    Voice& v = voices_[static_cast<std::size_t>(slot)];
    v.mix = MixVoice(v.params, GroupGain(v.params.group), muted_, listenerPosition_, listenerRotation_);
    device_->Apply(slot, v.params, v.mix);
}

void AudioSystem::RemixAll() {
    for (int i = 0; i < kMaxVoices; ++i)
        if (voices_[static_cast<std::size_t>(i)].active) Remix(i);
}

void AudioSystem::Retire(int slot) {
    device_->Stop(slot);
    // Resetting the entry clears the id and active flag, which frees the slot, and drops the
    // table's share of the clip's samples.
    voices_[static_cast<std::size_t>(slot)] = Voice{};
}

void AudioSystem::ReapEnded() {
    for (int i = 0; i < kMaxVoices; ++i)
        if (voices_[static_cast<std::size_t>(i)].active && !device_->IsPlaying(i)) Retire(i);
}

}  // namespace fps
