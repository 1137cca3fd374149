// Clips: lengths, bad input, and WAV files written and read back.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Debug.h"

namespace fps::test {
namespace {

std::vector<float> Ramp(int count) {
    std::vector<float> v(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) v[static_cast<std::size_t>(i)] = std::sin(0.01f * static_cast<float>(i)) * 0.9f;
    return v;
}

TEST(AudioClip, LengthIsFramesOverRate) {
    struct Case {
        // The values are counted across all channels, while the frames below are counted per
        // channel.
        int values, channels, rate;
        int frames;
        float seconds;
    };
    const Case cases[] = {
        {44100, 1, 44100, 44100, 1.0f},
        {22050, 1, 44100, 22050, 0.5f},
        {44100, 2, 44100, 22050, 0.5f},
        {44101, 2, 44100, 22050, 0.5f},  // a trailing half frame is dropped
        {8000, 1, 16000, 8000, 0.5f},
        {0, 1, 44100, 0, 0.0f},
    };
    for (const Case& c : cases) {
        AudioClip clip = AudioClip::FromFloat("c", Ramp(c.values), c.channels, c.rate);
        EXPECT_EQ(clip.samples(), c.frames) << c.values << " values, " << c.channels << " ch";
        EXPECT_FLOAT_EQ(clip.length(), c.seconds);
        EXPECT_EQ(clip.frequency(), c.rate);
        // 44101 stereo values make 22050 frames and leave 44100 values, so the odd one is gone
        // from the data too and not merely from the count.
        EXPECT_EQ(clip.data().size(), static_cast<std::size_t>(c.frames * c.channels));
        EXPECT_EQ(clip.empty(), c.frames == 0);
    }
}

TEST(AudioClip, BadFormatGivesTheEmptyClipAndAnError) {
    struct Case {
        int channels, rate;
    };
    // Covers too few and too many channels, then rates of zero, too low and too high.
    for (Case c : {Case{0, 44100}, Case{3, 44100}, Case{1, 0}, Case{1, 500}, Case{2, 400000}}) {
        // A new capture for each case, so that the count of one error belongs to this clip alone.
        Debug::Capture log;
        AudioClip clip = AudioClip::FromFloat("bad", Ramp(100), c.channels, c.rate);
        EXPECT_TRUE(clip.empty());
        // Id 0 marks the empty clip.
        EXPECT_EQ(clip.id(), 0u);
        EXPECT_EQ(log.Count(LogType::Error), 1) << c.channels << " ch at " << c.rate;
        EXPECT_TRUE(log.Contains("bad"));
    }
}

TEST(AudioClip, CopiesShareTheSamplesAndTheIdentity) {
    AudioClip a = AudioClip::FromFloat("a", Ramp(10), 1, 44100);
    AudioClip b = a;
    // The same name and the same samples still give a new identity, so the id tells clips apart by
    // creation and not by content.
    AudioClip c = AudioClip::FromFloat("a", Ramp(10), 1, 44100);
    EXPECT_EQ(a.id(), b.id());
    EXPECT_EQ(a.data().data(), b.data().data());
    EXPECT_NE(a.id(), c.id());
}

TEST(AudioClip, Int16ScalingAndClamping) {
    const std::int16_t pcm[] = {0, 16384, -16384, 32767, -32768};
    AudioClip clip = AudioClip::FromInt16("p", pcm, 1, 8000);
    ASSERT_EQ(clip.samples(), 5);
    // Reading divides by 32768: 16384 becomes 0.5 and -32768 exactly -1.
    EXPECT_FLOAT_EQ(clip.data()[1], 0.5f);
    EXPECT_FLOAT_EQ(clip.data()[2], -0.5f);
    EXPECT_FLOAT_EQ(clip.data()[4], -1.0f);

    AudioClip loud = AudioClip::FromFloat("l", {2.0f, -3.0f, 0.25f}, 1, 8000);
    std::vector<std::int16_t> out = loud.ToInt16();
    // Values beyond 1 are clamped before scaling, so 2 gives 32767 and -3 gives -32767, not
    // -32768. At that scale 0.25 is 8191.75, which is rounded to 8192 and not cut off.
    EXPECT_EQ(out[0], 32767);
    EXPECT_EQ(out[1], -32767);
    EXPECT_EQ(out[2], 8192);
}

TEST(AudioClip, WavRoundTripKeepsFormatAndSamples) {
    struct Case {
        int channels, rate;
    };
    for (Case c : {Case{1, 22050}, Case{2, 44100}, Case{1, 48000}}) {
        AudioClip clip = AudioClip::FromFloat("voice", Ramp(2000), c.channels, c.rate);
        std::vector<std::uint8_t> bytes = clip.EncodeWav();
        // The header is 44 bytes: 12 for RIFF and WAVE, 24 for the format chunk and 8 for the data
        // chunk's tag and size. Each value then takes two bytes whatever the channel count.
        EXPECT_EQ(bytes.size(), 44u + 2000u * 2u);
        std::optional<AudioClip> back = AudioClip::ParseWav(bytes, "voice");
        ASSERT_TRUE(back);
        EXPECT_EQ(back->channels(), c.channels);
        EXPECT_EQ(back->frequency(), c.rate);
        EXPECT_EQ(back->samples(), clip.samples());
        EXPECT_FLOAT_EQ(back->length(), clip.length());
        // The tolerance is two 16-bit steps, enough for the rounding on the way out and the
        // slightly different scale on the way in. The assertion ends the test at the first bad
        // sample instead of reporting thousands.
        for (std::size_t i = 0; i < clip.data().size(); ++i)
            ASSERT_NEAR(back->data()[i], clip.data()[i], 1.0f / 16384.0f) << "sample " << i;
    }
}

TEST(AudioClip, SaveAndLoadAFileNamesTheClipAfterIt) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "fps_audio_clip_test";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "holding_here.wav").string();
    AudioClip clip = AudioClip::FromFloat("x", Ramp(441), 1, 44100);
    ASSERT_TRUE(clip.SaveWav(path));
    std::optional<AudioClip> back = AudioClip::LoadWav(path);
    ASSERT_TRUE(back);
    // The name comes from the file name without its folder and extension; the clip's former name
    // "x" is not kept.
    EXPECT_EQ(back->name(), "holding_here");
    EXPECT_EQ(back->samples(), 441);
    // The folder goes before the failure checks, so the load and the save below both aim at paths
    // that do not exist.
    std::filesystem::remove_all(dir);

    Debug::Capture log;
    EXPECT_FALSE(AudioClip::LoadWav((dir / "missing.wav").string()));
    EXPECT_EQ(log.Count(LogType::Error), 1);
    EXPECT_TRUE(log.Contains("missing.wav"));
    // Saving does not create missing folders. This comes after the error count, so whatever it
    // logs does not disturb that count.
    EXPECT_FALSE(clip.SaveWav((dir / "no" / "such" / "folder.wav").string()));
}

// Builds a WAV image by hand so that each fault can be placed exactly.
struct WavBuilder {
    std::vector<std::uint8_t> bytes;
    // Writes exactly four characters without the terminating zero, so the text must be at least
    // four long.
    void Tag(const char* t) { bytes.insert(bytes.end(), t, t + 4); }
    void U32(std::uint32_t v) {
        // WAV numbers are little-endian, so the lowest byte goes first: 0x12345678 is written as
        // 78 56 34 12.
        for (int i = 0; i < 4; ++i) bytes.push_back(std::uint8_t(v >> (8 * i)));
    }
    void U16(std::uint16_t v) {
        bytes.push_back(std::uint8_t(v));
        bytes.push_back(std::uint8_t(v >> 8));
    }
    // The overall size stays 0. The streamed-size test parses such an image successfully, so the
    // reader must not rely on this field.
    void Header() {
        Tag("RIFF");
        U32(0);
        Tag("WAVE");
    }
    void Format(std::uint16_t format, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
        Tag("fmt ");
        U32(16);
        U16(format);
        U16(channels);
        U32(rate);
        // Bytes per second, then bytes per frame: 8000 Hz mono at 16 bits gives 16000 and 2.
        U32(rate * channels * bits / 8);
        U16(std::uint16_t(channels * bits / 8));
        U16(bits);
    }
    // The declared size is independent of the samples written, so a test can let the header
    // disagree with the data. Sample i holds i * 100, which makes its position easy to recognise.
    void Data(std::uint32_t declaredSize, int samples) {
        Tag("data");
        U32(declaredSize);
        for (int i = 0; i < samples; ++i) U16(std::uint16_t(i * 100));
    }
};

TEST(AudioClip, WavFaultsAreReportedOnce) {
    struct Case {
        const char* name;
        WavBuilder wav;
        const char* problem;
    };
    std::vector<Case> cases;
    {
        WavBuilder w;
        // Only the first tag is wrong, so the refusal cannot come from anything else in the
        // header.
        w.Tag("RIFX");
        w.U32(0);
        w.Tag("WAVE");
        cases.push_back({"not riff", w, "not a RIFF/WAVE"});
    }
    {
        WavBuilder w;
        w.Header();
        w.Format(1, 1, 8000, 8);
        w.Data(4, 2);
        cases.push_back({"8-bit", w, "8-bit"});
    }
    {
        WavBuilder w;
        w.Header();
        // Format code 3 is floating point in WAV, which is refused even though the rest of the
        // chunk is consistent.
        w.Format(3, 1, 8000, 32);
        w.Data(8, 4);
        cases.push_back({"float", w, "not PCM"});
    }
    {
        WavBuilder w;
        w.Header();
        w.Format(1, 6, 8000, 16);
        w.Data(8, 4);
        cases.push_back({"surround", w, "6 channels"});
    }
    {
        WavBuilder w;
        w.Header();
        w.Format(1, 1, 8000, 16);
        cases.push_back({"no data", w, "no data chunk"});
    }
    {
        WavBuilder w;
        w.Header();
        // Without a format the reader cannot know how to split the bytes into samples, so the
        // order of the two chunks matters.
        w.Data(4, 2);
        cases.push_back({"data first", w, "before the format"});
    }
    for (const Case& c : cases) {
        Debug::Capture log;
        // The case name is passed as the clip name, which lets the last check confirm that the
        // message says which clip failed.
        EXPECT_FALSE(AudioClip::ParseWav(c.wav.bytes, c.name)) << c.name;
        EXPECT_EQ(log.Count(LogType::Error), 1) << c.name;
        EXPECT_TRUE(log.Contains(c.problem)) << c.name;
        EXPECT_TRUE(log.Contains(c.name)) << c.name;
    }
}

TEST(AudioClip, WavReaderSkipsOddChunksAndToleratesStreamedSizes) {
    WavBuilder w;
    w.Header();
    w.Tag("LIST");  // an odd-sized chunk is padded to an even size
    w.U32(3);
    // The fourth byte is padding and is not counted in the size of 3. A reader that skipped just
    // three bytes would look for the next tag one byte early and miss the format.
    w.bytes.insert(w.bytes.end(), {'a', 'b', 'c', 0});
    w.Format(1, 1, 22050, 16);
    w.Data(0xFFFFFFFFu, 10);  // a streaming writer never came back to fix the size
    Debug::Capture log;
    std::optional<AudioClip> clip = AudioClip::ParseWav(w.bytes, "streamed");
    ASSERT_TRUE(clip);
    // The declared size is cut to what is really there: 20 bytes make 10 samples. Sample 3 being
    // 300 shows that reading began at the right byte.
    EXPECT_EQ(clip->samples(), 10);
    EXPECT_FLOAT_EQ(clip->data()[3], 300.0f / 32768.0f);
    EXPECT_EQ(log.Count(LogType::Error), 0);
}

}  // namespace
}  // namespace fps::test
