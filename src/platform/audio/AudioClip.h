#pragma once
/// A sound clip: a name and immutable PCM samples held as floats in [-1, 1],
/// mono or interleaved stereo, at a fixed sample rate. Copies are cheap and
/// share the samples; the audio devices keep a clip's samples alive for as long
/// as a voice plays them, so a clip may be dropped while it is still heard.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fps {

class AudioClip {
public:
    static constexpr int kMinSampleRate = 1000;
    static constexpr int kMaxSampleRate = 192000;

    /// The empty clip: no name, no samples, length 0. Playing it plays nothing.
    AudioClip() = default;

    /// A clip over `interleaved` float samples (channels 1 or 2, sample rate
    /// kMinSampleRate..kMaxSampleRate Hz; a trailing partial frame is dropped).
    /// Values are kept as given; they are clamped to [-1, 1] only when turned
    /// into 16-bit PCM. Bad channels or rate: logs an error, returns the empty clip.
    static AudioClip FromFloat(std::string name, std::vector<float> interleaved, int channels, int sampleRate);
    /// As FromFloat, from signed 16-bit samples (full scale 32768 maps to 1).
    static AudioClip FromInt16(std::string name, std::span<const std::int16_t> interleaved, int channels,
                               int sampleRate);

    /// Reads a RIFF/WAVE file of 16-bit PCM, mono or stereo. A missing file, a
    /// malformed header or another sample format logs one error naming the file
    /// and the problem and gives nullopt. The clip is named after the file stem.
    static std::optional<AudioClip> LoadWav(const std::string& path);
    /// LoadWav from bytes in memory; `name` names the clip and the log lines.
    static std::optional<AudioClip> ParseWav(std::span<const std::uint8_t> bytes, std::string name);
    /// The clip as a 16-bit PCM WAV file image (samples clamped to [-1, 1]).
    std::vector<std::uint8_t> EncodeWav() const;
    /// Writes EncodeWav() to `path`; false (and one logged error) when the file
    /// cannot be written.
    bool SaveWav(const std::string& path) const;

    const std::string& name() const;
    /// 1 (mono) or 2 (stereo); 0 for the empty clip.
    int channels() const { return data_ ? data_->channels : 0; }
    /// Samples per second per channel, in Hz; 0 for the empty clip.
    int frequency() const { return data_ ? data_->sampleRate : 0; }
    /// Length in sample frames (samples per channel).
    int samples() const { return data_ ? data_->frames : 0; }
    /// Length in seconds: samples() / frequency().
    float length() const;
    bool empty() const { return samples() == 0; }
    /// Interleaved samples, channels() per frame.
    std::span<const float> data() const;
    /// Identity of the sample data, shared by copies and unique per process; 0 for the empty clip.
    std::uint64_t id() const { return data_ ? data_->id : 0; }

    /// Samples as signed 16-bit PCM, clamped to [-1, 1] first.
    std::vector<std::int16_t> ToInt16() const;

    /// Holds the sample data alive (the devices keep one while a voice plays).
    struct Data {
        std::string name;
        std::vector<float> samples;
        int channels = 0;
        int sampleRate = 0;
        int frames = 0;
        std::uint64_t id = 0;
    };
    std::shared_ptr<const Data> shared() const { return data_; }

private:
    std::shared_ptr<const Data> data_;
};

}  // namespace fps
