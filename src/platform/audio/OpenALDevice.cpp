// The OpenAL Soft device. Roll-off, groups and spatial blend are computed by
// AudioSystem, so every source is listener-relative with OpenAL's own distance
// model and Doppler switched off: OpenAL only pans (from VoiceMix::pan) and mixes.
// Our space is left-handed with +Z ahead; OpenAL's listener looks down -Z, so
// z flips on the way in.

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Debug.h"

namespace fps {

namespace {

// OpenAL has one current context per process, so only one device may own it.
std::atomic<bool> g_deviceOpen{false};

// The loopback renders at most this many frames per call, so scratch_ keeps a fixed size however
// large dt gets.
constexpr int kRenderChunkFrames = 1024;
constexpr int kMaxLoggedErrors = 8;

// A slot number indexes both sources_ and slotClips_. Clips are uploaded once into buffers_ and
// shared by the slots that play them, while slotClips_ keeps a clip alive for as long as its slot
// may still refer to the buffer. Claim must succeed before Open, and Open before the voice
// methods.
class OpenALDevice final : public AudioDevice {
public:
    /// Takes the process-wide claim on OpenAL; false when another device holds it.
    bool Claim() { return claimed_ = !g_deviceOpen.exchange(true); }

    // Close runs before the claim is released, so a new device cannot make its context current and
    // then have this one clear it. An object whose Claim failed leaves the flag alone, since it
    // belongs to another device.
    ~OpenALDevice() override {
        Close();
        if (claimed_) g_deviceOpen = false;
    }

    /// Opens the device (or loopback), makes the context current and creates
    /// `slots` sources. False with `problem` set when nothing could be opened.
    bool Open(const AudioSettings& settings, int slots, std::string& problem) {
        std::string deviceProblem;
        if (!settings.forceLoopback) {
            // A null name asks OpenAL for its default device.
            const char* want = settings.deviceName.empty() ? nullptr : settings.deviceName.c_str();
            device_ = alcOpenDevice(want);
            if (device_) {
                context_ = CreateContext(settings, nullptr);
                if (!context_) {
                    deviceProblem = "the sound device refused a context";
                    alcCloseDevice(device_);
                    device_ = nullptr;
                }
            } else {
                deviceProblem = want ? "sound device '" + settings.deviceName + "' did not open"
                                     : "no sound device could be opened";
            }
        }
        if (!context_) {
            if (!OpenLoopback(settings, problem)) {
                if (!deviceProblem.empty()) problem = deviceProblem + "; " + problem;
                return false;
            }
            // Success can still leave a message here: it tells why the real device was passed
            // over. It is empty when the loopback was forced.
            problem = deviceProblem;
        }
        if (!alcMakeContextCurrent(context_)) {
            problem = "the OpenAL context could not be made current";
            return false;
        }
        // Clears any earlier error, so that the test after alGenSources judges the calls made from
        // here on.
        alGetError();
        alDistanceModel(AL_NONE);
        alDopplerFactor(0.0f);
        floatBuffers_ = alIsExtensionPresent("AL_EXT_FLOAT32") == AL_TRUE;
        sources_.assign(static_cast<std::size_t>(slots), 0);
        alGenSources(slots, sources_.data());
        if (alGetError() != AL_NO_ERROR) {
            // The names are still zeros at this point; emptying the list keeps Close from stopping
            // and deleting sources that were not created.
            sources_.clear();
            problem = "OpenAL could not create " + std::to_string(slots) + " sources";
            return false;
        }
        for (ALuint s : sources_) {
            alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
            alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
        }
        slotClips_.assign(static_cast<std::size_t>(slots), nullptr);
        Check("setting up sources");
        return true;
    }

    // A non-null render_ doubles as the loopback flag, which is why OpenLoopback resets it on each
    // failure after loading it.
    bool loopback() const { return render_ != nullptr; }

    std::string Name() const {
        if (loopback()) return "OpenAL Soft loopback";
        const ALCchar* device = nullptr;
        if (alcIsExtensionPresent(device_, "ALC_ENUMERATE_ALL_EXT"))
            device = alcGetString(device_, ALC_ALL_DEVICES_SPECIFIER);
        // The basic specifier serves when the fuller device list is unsupported or gives nothing.
        if (!device) device = alcGetString(device_, ALC_DEVICE_SPECIFIER);
        return device && *device ? std::string("OpenAL Soft (") + device + ")" : std::string("OpenAL Soft");
    }

    bool Start(int slot, const AudioClip& clip, const VoiceParams& params, const VoiceMix& mix) override {
        // The buffer is fetched before the source is touched, so a failed upload leaves the slot's
        // previous voice as it was.
        ALuint buffer = BufferFor(clip);
        if (!buffer) return false;
        ALuint src = sources_[static_cast<std::size_t>(slot)];
        // OpenAL refuses a new buffer on a source that is playing or paused, so the stop comes
        // first.
        alSourceStop(src);
        alSourcei(src, AL_BUFFER, static_cast<ALint>(buffer));
        // Replacing the held clip may release the last reference to the old one. By now the source
        // has moved to the new buffer, so the old buffer is free to be deleted later.
        slotClips_[static_cast<std::size_t>(slot)] = clip.shared();
        Apply(slot, params, mix);
        alSourcePlay(src);
        return Check("starting a voice");
    }

    void Apply(int slot, const VoiceParams& params, const VoiceMix& mix) override {
        ALuint src = sources_[static_cast<std::size_t>(slot)];
        alSourcef(src, AL_GAIN, mix.gain);
        alSourcef(src, AL_PITCH, params.pitch);
        alSourcei(src, AL_LOOPING, params.loop ? AL_TRUE : AL_FALSE);
        // A pan of (0, 0, 1), straight ahead in our space, becomes (0, 0, -1), straight ahead for
        // OpenAL.
        alSource3f(src, AL_POSITION, mix.pan.x, mix.pan.y, -mix.pan.z);
        Check("changing a voice");
    }

    void Stop(int slot) override {
        ALuint src = sources_[static_cast<std::size_t>(slot)];
        alSourceStop(src);
        // Detaching the buffer before the clip is released lets DropUnusedBuffers delete it;
        // OpenAL will not delete a buffer that a source still uses.
        alSourcei(src, AL_BUFFER, 0);
        slotClips_[static_cast<std::size_t>(slot)].reset();
        Check("stopping a voice");
    }

    bool IsPlaying(int slot) const override {
        ALint state = AL_STOPPED;
        alGetSourcei(sources_[static_cast<std::size_t>(slot)], AL_SOURCE_STATE, &state);
        // Paused counts as playing, so voices held by a suspension do not look finished.
        return state == AL_PLAYING || state == AL_PAUSED;
    }

    float Time(int slot) const override {
        ALfloat t = 0.0f;
        alGetSourcef(sources_[static_cast<std::size_t>(slot)], AL_SEC_OFFSET, &t);
        return t;
    }

    void SetSuspended(bool suspended) override {
        // A repeated suspend must not get through: it would clear held_ and find the sources
        // already paused, and the resume would then wake none of them.
        if (suspended == suspended_) return;
        suspended_ = suspended;
        if (suspended) {
            held_.clear();
            for (ALuint s : sources_) {
                ALint state = AL_STOPPED;
                alGetSourcei(s, AL_SOURCE_STATE, &state);
                // Voices that have already ended are left out, because playing a stopped source
                // again would start it from the beginning.
                if (state == AL_PLAYING) held_.push_back(s);
            }
            if (!held_.empty()) alSourcePausev(static_cast<ALsizei>(held_.size()), held_.data());
            // A real device also stops its mixer, which a phone in the background wants.
            if (!render_ && alcIsExtensionPresent(device_, "ALC_SOFT_pause_device")) {
                auto pause = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(device_, "alcDevicePauseSOFT"));
                if (pause) pause(device_);
            }
            Check("suspending");
        } else {
            // The device wakes before its voices, the reverse of the order used to suspend.
            if (!render_ && alcIsExtensionPresent(device_, "ALC_SOFT_pause_device")) {
                auto resume =
                    reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(device_, "alcDeviceResumeSOFT"));
                if (resume) resume(device_);
            }
            if (!held_.empty()) alSourcePlayv(static_cast<ALsizei>(held_.size()), held_.data());
            held_.clear();
            Check("resuming");
        }
    }

    void Advance(float dt) override {
        if (render_) {
            // The loopback device only mixes when asked: render what dt covers and drop it.
            pendingFrames_ += static_cast<double>(dt) * rate_;
            auto frames = static_cast<long>(pendingFrames_);
            // The fraction of a frame carries over, so rounding does not slow the clock. At 22050
            // Hz and 60 updates a second, dt covers about 367.5 frames: one call renders 367 and
            // the next 368.
            pendingFrames_ -= static_cast<double>(frames);
            while (frames > 0) {
                // A backlog of 2500 frames is rendered as 1024, 1024 and 452.
                int n = static_cast<int>(std::min<long>(frames, kRenderChunkFrames));
                render_(device_, scratch_.data(), n);
                frames -= n;
            }
        }
        // Runs for real and loopback devices alike; this is where buffers of released clips are
        // freed while the device is open.
        DropUnusedBuffers();
        Check("mixing");
    }

private:
    bool suspended_ = false;
    std::vector<ALuint> held_;  // the voices a suspension paused

    // The weak pointer lets the cache notice that a clip is gone without keeping its samples alive
    // itself.
    struct CachedBuffer {
        std::uint64_t clipId = 0;
        std::weak_ptr<const AudioClip::Data> data;
        ALuint buffer = 0;
    };

    // Builds the attribute list from formatAttrs, which is null for a real device, plus the HRTF
    // choice where the extension exists. Copying stops at the first zero, so no value inside
    // formatAttrs may be zero.
    ALCcontext* CreateContext(const AudioSettings& settings, const ALCint* formatAttrs) {
        std::vector<ALCint> attrs;
        if (formatAttrs)
            for (const ALCint* a = formatAttrs; *a; ++a) attrs.push_back(*a);
        if (alcIsExtensionPresent(device_, "ALC_SOFT_HRTF")) {
            attrs.push_back(ALC_HRTF_SOFT);
            attrs.push_back(settings.hrtf ? ALC_TRUE : ALC_FALSE);
        }
        attrs.push_back(0);
        return alcCreateContext(device_, attrs.data());
    }

    // Expects no open device. On failure it closes what it opened and leaves device_, context_ and
    // render_ null, so Close has nothing left to undo.
    bool OpenLoopback(const AudioSettings& settings, std::string& problem) {
        // The null device asks the library itself, as there is no device to ask yet.
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
            problem = "OpenAL has no loopback device";
            return false;
        }
        auto open =
            reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
            alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
        render_ = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        if (!open || !supported || !render_) {
            render_ = nullptr;
            problem = "OpenAL's loopback functions are missing";
            return false;
        }
        device_ = open(nullptr);
        // Out-of-range rates are pulled to the nearest limit: 192000 becomes 96000. Advance uses
        // the same rate_ to turn seconds into frames.
        rate_ = std::clamp(settings.loopbackRate, 8000, 96000);
        if (!device_ || !supported(device_, rate_, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
            if (device_) alcCloseDevice(device_);
            device_ = nullptr;
            render_ = nullptr;
            problem = "the OpenAL loopback device did not open";
            return false;
        }
        const ALCint format[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY, rate_, 0};
        context_ = CreateContext(settings, format);
        if (!context_) {
            alcCloseDevice(device_);
            device_ = nullptr;
            render_ = nullptr;
            problem = "the OpenAL loopback device refused a context";
            return false;
        }
        // Two floats per frame, for the stereo format requested above.
        scratch_.assign(static_cast<std::size_t>(kRenderChunkFrames) * 2, 0.0f);
        return true;
    }

    // Returns the cached buffer for a clip or uploads a new one; 0 means the upload failed. A
    // failure is not cached, so the next Start of that clip tries again.
    ALuint BufferFor(const AudioClip& clip) {
        for (const CachedBuffer& c : buffers_)
            if (c.clipId == clip.id() && !c.data.expired()) return c.buffer;
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        std::span<const float> data = clip.data();
        const bool stereo = clip.channels() == 2;
        if (floatBuffers_) {
            alBufferData(buffer, stereo ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_MONO_FLOAT32, data.data(),
                         static_cast<ALsizei>(data.size() * sizeof(float)), clip.frequency());
        } else {
            // Without the float extension the samples go up as 16-bit integers.
            std::vector<std::int16_t> pcm = clip.ToInt16();
            alBufferData(buffer, stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                         static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)), clip.frequency());
        }
        if (!Check(("uploading clip '" + clip.name() + "'").c_str())) {
            alDeleteBuffers(1, &buffer);
            return 0;
        }
        buffers_.push_back({clip.id(), clip.shared(), buffer});
        return buffer;
    }

    // A buffer whose clip nobody holds any more is attached to no source (a
    // playing voice holds its clip), so it can go.
    void DropUnusedBuffers() {
        for (std::size_t i = 0; i < buffers_.size();) {
            if (buffers_[i].data.expired()) {
                alDeleteBuffers(1, &buffers_[i].buffer);
                // The last entry fills the gap, so i stays put to examine it next. Order in
                // buffers_ does not matter, as lookups scan the whole list.
                buffers_[i] = buffers_.back();
                buffers_.pop_back();
            } else {
                ++i;
            }
        }
    }

    // Reading the error also clears it in OpenAL, so each failure is reported under the step that
    // first checks for it. After kMaxLoggedErrors messages the log goes quiet, but the result is
    // still false.
    bool Check(const char* what) {
        ALenum err = alGetError();
        if (err == AL_NO_ERROR) return true;
        if (++errors_ <= kMaxLoggedErrors) {
            const ALchar* text = alGetString(err);
            Debug::LogError(std::string("Audio: OpenAL error while ") + what + ": " + (text ? text : "unknown"));
        }
        return false;
    }

    // The order matters: sources let go of their buffers before these are deleted, the context
    // stops being current before it is destroyed, and the device closes last. It also copes with
    // an Open that stopped halfway, when some of these are still null or empty.
    void Close() {
        if (context_) {
            if (!sources_.empty()) {
                for (ALuint s : sources_) {
                    alSourceStop(s);
                    alSourcei(s, AL_BUFFER, 0);
                }
                alDeleteSources(static_cast<ALsizei>(sources_.size()), sources_.data());
            }
            for (const CachedBuffer& c : buffers_) alDeleteBuffers(1, &c.buffer);
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context_);
        }
        if (device_) alcCloseDevice(device_);
        context_ = nullptr;
        device_ = nullptr;
        sources_.clear();
        buffers_.clear();
    }

    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    LPALCRENDERSAMPLESSOFT render_ = nullptr;
    // Set for the loopback only; a real device leaves it at 0.
    int rate_ = 0;
    // Time already passed but not yet rendered, in frames; below one between calls to Advance.
    double pendingFrames_ = 0.0;
    std::vector<float> scratch_;
    std::vector<ALuint> sources_;
    std::vector<std::shared_ptr<const AudioClip::Data>> slotClips_;
    std::vector<CachedBuffer> buffers_;
    bool floatBuffers_ = false;
    bool claimed_ = false;
    int errors_ = 0;
};

}  // namespace

// Returns null with problem set on failure, leaving loopback and name untouched. On success
// problem may still explain a fallback to the loopback.
std::unique_ptr<AudioDevice> MakeOpenALDevice(const AudioSettings& settings, int slots, bool& loopback,
                                              std::string& name, std::string& problem) {
    auto device = std::make_unique<OpenALDevice>();
    if (!device->Claim()) {
        problem = "another audio system already owns OpenAL";
        return nullptr;
    }
    // Returning here destroys the device, which closes whatever was opened and gives up the claim,
    // so a later attempt can succeed.
    if (!device->Open(settings, slots, problem)) return nullptr;
    loopback = device->loopback();
    name = device->Name();
    return device;
}

}  // namespace fps
