// The OpenAL Soft device. These run on OpenAL Soft's null driver (it needs no
// sound card and behaves the same on every machine) and on its loopback
// device, which only mixes when Update asks it to, so playback there follows
// the test's clock exactly.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "platform/audio/AudioSystem.h"
#include "platform/engine/Debug.h"

namespace fps::test {
namespace {

AudioClip Sine(const char* name, float seconds, int channels = 1) {
    const int rate = 22050;
    std::vector<float> v(static_cast<std::size_t>(seconds * rate) * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = 0.3f * std::sin(0.06f * static_cast<float>(i));
    return AudioClip::FromFloat(name, std::move(v), channels, rate);
}

class OpenALAudio : public ::testing::Test {
protected:
    // OpenAL Soft reads its driver list once, when it is first used in the process.
    static void SetUpTestSuite() { setenv("ALSOFT_DRIVERS", "null", 1); }
};

TEST_F(OpenALAudio, DefaultDeviceOpensAndPlaysAClipToTheEnd) {
    Debug::Capture log;
    AudioSystem audio;
    ASSERT_NE(audio.output(), AudioOutput::Headless) << audio.outputName();
    EXPECT_NE(audio.outputName().find("OpenAL Soft"), std::string::npos) << audio.outputName();

    VoiceParams p;
    p.spatialBlend = 1.0f;
    p.position = {2, 0, 3};
    VoiceId id = audio.Play(Sine("beep", 0.15f), p);
    ASSERT_TRUE(id);
    EXPECT_TRUE(audio.IsPlaying(id));
    // The null driver mixes in real time on its own thread: wait for it, with a generous bound.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (audio.IsPlaying(id) && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        audio.Update(0.01f);
    }
    EXPECT_FALSE(audio.IsPlaying(id));
    EXPECT_EQ(audio.voiceCount(), 0);
    EXPECT_EQ(log.Count(LogType::Error), 0);
}

TEST_F(OpenALAudio, LoopbackPlaybackFollowsUpdate) {
    Debug::Capture log;
    AudioSystem audio{AudioSettings{.forceLoopback = true}};
    ASSERT_EQ(audio.output(), AudioOutput::Loopback);
    EXPECT_NE(audio.outputName().find("loopback"), std::string::npos);

    AudioClip clip = Sine("beep", 0.25f);
    VoiceId id = audio.Play(clip);
    ASSERT_TRUE(id);
    audio.Update(0.1f);
    ASSERT_TRUE(audio.IsPlaying(id));
    // The mixer works in blocks of a few milliseconds.
    EXPECT_NEAR(audio.PlaybackTime(id), 0.1f, 0.02f);
    audio.Update(0.1f);
    EXPECT_TRUE(audio.IsPlaying(id));
    audio.Update(0.1f);
    EXPECT_FALSE(audio.IsPlaying(id));
    EXPECT_EQ(log.Count(LogType::Error), 0);
}

// The app in the background: every voice holds where it is, however long the
// game's clock runs meanwhile, and goes on from there when it comes back.
TEST_F(OpenALAudio, SuspendedVoicesHoldTheirPlaceAndGoOnWhenLifted) {
    for (bool loopback : {true, false}) {
        SCOPED_TRACE(loopback ? "loopback" : "null device");
        Debug::Capture log;
        AudioSystem audio{AudioSettings{.forceLoopback = loopback}};
        ASSERT_NE(audio.output(), AudioOutput::Headless) << audio.outputName();
        AudioClip clip = Sine("held", 0.5f);
        VoiceId id = audio.Play(clip);
        ASSERT_TRUE(id);
        audio.Update(0.1f);
        const float before = audio.PlaybackTime(id);

        audio.SetSuspended(true);
        EXPECT_TRUE(audio.suspended());
        for (int i = 0; i < 20; ++i) audio.Update(0.1f);  // two seconds away: past the clip's end
        if (!loopback) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_TRUE(audio.IsPlaying(id)) << "a held voice is not retired";
        EXPECT_NEAR(audio.PlaybackTime(id), before, 0.02f);

        audio.SetSuspended(false);
        EXPECT_FALSE(audio.suspended());
        if (loopback) {
            audio.Update(0.1f);
            EXPECT_NEAR(audio.PlaybackTime(id), before + 0.1f, 0.02f);
        }
        EXPECT_TRUE(audio.IsPlaying(id));
        EXPECT_EQ(log.Count(LogType::Error), 0);
    }
}

TEST_F(OpenALAudio, LoopbackLoopsStopsAndTakesStereoAndTheVoiceLimit) {
    Debug::Capture log;
    AudioSystem audio{AudioSettings{.forceLoopback = true}};
    ASSERT_EQ(audio.output(), AudioOutput::Loopback);
    AudioClip mono = Sine("mono", 0.1f), stereo = Sine("stereo", 0.1f, 2);

    VoiceParams loop;
    loop.loop = true;
    loop.group = MixerGroup::Music;
    VoiceId music = audio.Play(stereo, loop);
    std::vector<VoiceId> shots;
    for (int i = 0; i < AudioSystem::kMaxVoices + 4; ++i) {
        VoiceParams p;
        p.spatialBlend = 1.0f;
        p.position = {static_cast<float>(i), 0, 1};
        p.volume = 0.5f;
        shots.push_back(audio.PlayOneShot(mono, p));
    }
    EXPECT_EQ(audio.voiceCount(), AudioSystem::kMaxVoices);
    audio.SetGroupVolume(MixerGroup::Music, 0.5f);
    audio.SetMuted(true);
    audio.SetMuted(false);
    audio.SetListener({1, 0, 0}, Quaternion::Euler(0, 30, 0));
    audio.Update(0.35f);
    EXPECT_TRUE(audio.IsPlaying(music)) << "the music was the loudest voice and it loops";
    EXPECT_EQ(audio.voiceCount(), 1);
    EXPECT_NEAR(audio.PlaybackTime(music), std::fmod(0.35f, 0.1f), 0.02f);
    EXPECT_TRUE(audio.Stop(music));
    audio.Update(0.05f);
    EXPECT_EQ(audio.voiceCount(), 0);
    EXPECT_EQ(log.Count(LogType::Error), 0);
}

TEST_F(OpenALAudio, DroppedClipsStayAliveUntilTheirVoiceEnds) {
    AudioSystem audio{AudioSettings{.forceLoopback = true}};
    VoiceId id;
    {
        AudioClip temporary = Sine("temporary", 0.1f);
        id = audio.PlayOneShot(temporary);
    }
    audio.Update(0.05f);
    EXPECT_TRUE(audio.IsPlaying(id));
    audio.Update(0.1f);
    EXPECT_FALSE(audio.IsPlaying(id));
    // A fresh clip after the old buffer was released plays as well.
    VoiceId next = audio.PlayOneShot(Sine("next", 0.1f));
    EXPECT_TRUE(audio.IsPlaying(next));
}

TEST_F(OpenALAudio, AMissingDeviceFallsBackToLoopbackWithOneLine) {
    Debug::Capture log;
    AudioSystem audio{AudioSettings{.deviceName = "No Such Sound Card"}};
    EXPECT_EQ(audio.output(), AudioOutput::Loopback);
    EXPECT_EQ(log.Count(LogType::Warning), 1);
    EXPECT_TRUE(log.Contains("No Such Sound Card")) << "the line names the device that failed";
    EXPECT_TRUE(log.Contains("loopback"));
    EXPECT_TRUE(audio.Play(Sine("beep", 0.05f)));
}

TEST_F(OpenALAudio, ASecondSystemFallsBackToHeadless) {
    AudioSystem first{AudioSettings{.forceLoopback = true}};
    Debug::Capture log;
    AudioSystem second{AudioSettings{.forceLoopback = true}};
    EXPECT_EQ(second.output(), AudioOutput::Headless);
    EXPECT_EQ(log.Count(LogType::Warning), 1);
    EXPECT_TRUE(second.Play(Sine("beep", 0.05f)));
}

}  // namespace
}  // namespace fps::test
