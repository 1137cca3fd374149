/*
 * Builds sound clips and converts them to and from 16-bit PCM WAV images. Clip construction ends
 * in FromFloat, which checks the format, trims the samples to whole frames and hands out an id;
 * FromInt16 only rescales and delegates. Reading from memory or disk shares one chunk parser that
 * reports failure through an error string, so that the public wrapper logs once with the name it
 * knows. Writing goes the other way, from floats through ToInt16 to a byte image and then to a
 * file.
 */
#include "platform/audio/AudioClip.h"

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/engine/Debug.h"

namespace fps {

namespace {

// Starts at 1 because id() returns 0 for the empty clip.
std::atomic<std::uint64_t> g_nextClipId{1};

// name() returns a reference, so the empty clip needs a string that outlives the call.
const std::string& EmptyName() {
    static const std::string empty;
    return empty;
}

// Assembles little-endian bytes by hand, so neither the host's byte order nor the alignment of `p`
// matters. Each byte is widened before the shift, which keeps the top one out of a signed int's
// sign bit. The caller must have checked that four bytes are there.
std::uint32_t ReadU32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

std::uint16_t ReadU16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}

void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

bool TagIs(const std::uint8_t* p, const char* tag) {
    return p[0] == tag[0] && p[1] == tag[1] && p[2] == tag[2] && p[3] == tag[3];
}

// Parsing reports its problem here so that the caller logs one line naming the file.
std::optional<AudioClip> WavError(std::string& error, std::string problem) {
    error = std::move(problem);
    return std::nullopt;
}

std::int16_t ToPcm16(float v) {
    float c = v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v);
    // Symmetric scaling keeps silence at 0 and +1 at 32767; -1 lands on -32767.
    return static_cast<std::int16_t>(std::lrint(c * 32767.0f));
}

}  // namespace

// The integer division rounds down to whole frames and the resize cuts the rest: 5 stereo samples
// give 2 frames and keep 4 samples. Input without a whole frame still yields a named clip with its
// own id, though empty() is true for it.
AudioClip AudioClip::FromFloat(std::string name, std::vector<float> interleaved, int channels, int sampleRate) {
    if (channels != 1 && channels != 2) {
        Debug::LogError("AudioClip '" + name + "': " + std::to_string(channels) + " channels (1 or 2 allowed)");
        return {};
    }
    if (sampleRate < kMinSampleRate || sampleRate > kMaxSampleRate) {
        Debug::LogError("AudioClip '" + name + "': sample rate " + std::to_string(sampleRate) + " Hz out of range");
        return {};
    }
    auto data = std::make_shared<Data>();
    data->frames = static_cast<int>(interleaved.size() / static_cast<std::size_t>(channels));
    interleaved.resize(static_cast<std::size_t>(data->frames) * static_cast<std::size_t>(channels));
    data->name = std::move(name);
    data->samples = std::move(interleaved);
    data->channels = channels;
    data->sampleRate = sampleRate;
    // Relaxed order is enough, since the counter only has to give distinct values and publishes no
    // other data.
    data->id = g_nextClipId.fetch_add(1, std::memory_order_relaxed);
    AudioClip clip;
    clip.data_ = std::move(data);
    return clip;
}

// Dividing by 32768 maps -32768 to exactly -1 and 32767 to just under 1, so no input leaves [-1,
// 1].
AudioClip AudioClip::FromInt16(std::string name, std::span<const std::int16_t> interleaved, int channels,
                               int sampleRate) {
    std::vector<float> samples(interleaved.size());
    for (std::size_t i = 0; i < interleaved.size(); ++i) samples[i] = static_cast<float>(interleaved[i]) / 32768.0f;
    return FromFloat(std::move(name), std::move(samples), channels, sampleRate);
}

const std::string& AudioClip::name() const { return data_ ? data_->name : EmptyName(); }

float AudioClip::length() const {
    // Divides in double and narrows last, so a large frame count is not rounded before the
    // division.
    return data_ && data_->sampleRate > 0 ? static_cast<float>(static_cast<double>(data_->frames) / data_->sampleRate)
                                          : 0.0f;
}

std::span<const float> AudioClip::data() const {
    return data_ ? std::span<const float>(data_->samples) : std::span<const float>();
}

std::vector<std::int16_t> AudioClip::ToInt16() const {
    std::span<const float> s = data();
    std::vector<std::int16_t> out(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) out[i] = ToPcm16(s[i]);
    return out;
}

namespace {

// Walks the chunks in file order, skips unknown ones and returns at the first data chunk. The RIFF
// size field is not consulted; the real byte count sets the limits. Every failure fills `error`,
// and nothing is logged here.
std::optional<AudioClip> ParseWavBytes(std::span<const std::uint8_t> bytes, std::string name, std::string& error) {
    if (bytes.size() < 12 || !TagIs(bytes.data(), "RIFF") || !TagIs(bytes.data() + 8, "WAVE"))
        return WavError(error, "not a RIFF/WAVE file");

    bool haveFormat = false;
    int channels = 0, sampleRate = 0;
    std::size_t pos = 12;
    // A whole 8-byte chunk header must remain, which also keeps `available` below from wrapping
    // under zero.
    while (pos + 8 <= bytes.size()) {
        const std::uint8_t* chunk = bytes.data() + pos;
        std::size_t size = ReadU32(chunk + 4);
        std::size_t body = pos + 8;
        std::size_t available = bytes.size() - body;
        // Offsets count from the chunk header, so the fields lie 8 bytes further than in the
        // format body: channels at body offset 2 are read at 10, bits per sample at 14 are read at
        // 22.
        if (TagIs(chunk, "fmt ")) {
            if (size < 16 || available < 16) return WavError(error, "format chunk too short");
            std::uint16_t format = ReadU16(chunk + 8);
            channels = ReadU16(chunk + 10);
            // A rate too large for int turns negative here and is then rejected by the minimum
            // check.
            sampleRate = static_cast<int>(ReadU32(chunk + 12));
            std::uint16_t bits = ReadU16(chunk + 22);
            // WAVE_FORMAT_EXTENSIBLE carries the real format in its sub-format GUID.
            if (format == 0xFFFE && size >= 40 && available >= 40) format = ReadU16(chunk + 32);
            if (format != 1) return WavError(error, "sample format " + std::to_string(format) + " is not PCM");
            if (bits != 16) return WavError(error, std::to_string(bits) + "-bit samples (16-bit PCM is read)");
            if (channels != 1 && channels != 2)
                return WavError(error, std::to_string(channels) + " channels (1 or 2 are read)");
            if (sampleRate < AudioClip::kMinSampleRate || sampleRate > AudioClip::kMaxSampleRate)
                return WavError(error, "sample rate " + std::to_string(sampleRate) + " Hz out of range");
            haveFormat = true;
        } else if (TagIs(chunk, "data")) {
            if (!haveFormat) return WavError(error, "data chunk before the format chunk");
            // Streaming writers leave the size unset (0 or all ones): take what is there.
            if (size == 0 || size > available) size = available;
            // An odd trailing byte is dropped: 7 bytes give 3 samples.
            std::size_t count = size / 2;
            std::vector<std::int16_t> pcm(count);
            for (std::size_t i = 0; i < count; ++i)
                pcm[i] = static_cast<std::int16_t>(ReadU16(bytes.data() + body + 2 * i));
            // Channels and rate passed the same limits above, so FromFloat does not reject them.
            AudioClip clip = AudioClip::FromInt16(std::move(name), pcm, channels, sampleRate);
            return clip;
        }
        // An odd size of 5 moves on by 8 + 5 + 1 = 14 bytes. A size running past the end puts
        // `pos` beyond the buffer and ends the loop.
        pos = body + size + (size & 1);  // chunks are padded to an even size
    }
    return WavError(error, haveFormat ? "no data chunk" : "no format chunk");
}

}  // namespace

std::optional<AudioClip> AudioClip::ParseWav(std::span<const std::uint8_t> bytes, std::string name) {
    std::string error;
    // Copied first because `name` is moved into the parser before the log line needs it.
    std::string label = name;
    std::optional<AudioClip> clip = ParseWavBytes(bytes, std::move(name), error);
    if (!clip) Debug::LogError("AudioClip: cannot read '" + label + "': " + error);
    return clip;
}

std::optional<AudioClip> AudioClip::LoadWav(const std::string& path) {
    // This text survives only if the file does not open; once it does, a failing parse overwrites
    // it.
    std::string error = "file not found or unreadable";
    std::optional<AudioClip> clip;
    if (std::ifstream in(path, std::ios::binary); in) {
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        clip = ParseWavBytes(bytes, std::filesystem::path(path).stem().string(), error);
    }
    if (!clip) Debug::LogError("AudioClip: cannot read '" + path + "': " + error);
    return clip;
}

// Writes a fixed 44-byte header followed by the samples. 100 mono samples make 200 data bytes, a
// RIFF size of 236 and an image of 244 bytes.
std::vector<std::uint8_t> AudioClip::EncodeWav() const {
    std::vector<std::int16_t> pcm = ToInt16();
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(pcm.size() * 2);
    const int ch = channels() > 0 ? channels() : 1;
    const int rate = frequency() > 0 ? frequency() : 44100;
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field: 44 - 8 = 36, plus the data.
    PutU32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, 1);
    PutU16(out, static_cast<std::uint16_t>(ch));
    PutU32(out, static_cast<std::uint32_t>(rate));
    // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
    PutU32(out, static_cast<std::uint32_t>(rate * ch * 2));
    PutU16(out, static_cast<std::uint16_t>(ch * 2));
    PutU16(out, 16);
    PutTag(out, "data");
    // Two bytes per sample keep this size even, so no padding byte has to follow the data.
    PutU32(out, dataBytes);
    for (std::int16_t s : pcm) PutU16(out, static_cast<std::uint16_t>(s));
    return out;
}

bool AudioClip::SaveWav(const std::string& path) const {
    std::vector<std::uint8_t> bytes = EncodeWav();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        Debug::LogError("AudioClip: cannot write '" + path + "'");
        return false;
    }
    return true;
}

}  // namespace fps
