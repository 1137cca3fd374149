// The audio system on the headless device: what plays, for how long, how loud
// and from where, stepped with a fixed clock.

#include <gtest/gtest.h>

#include "platform/audio/AudioSystem.h"
#include "platform/engine/Debug.h"

namespace fps::test {
namespace {

// A constant level is enough, since these tests read the clip's length and never its sound. One
// second at the default rate gives exactly 8000 samples.
AudioClip Tone(const char* name, float seconds, int rate = 8000) {
    std::vector<float> v(static_cast<std::size_t>(seconds * static_cast<float>(rate)), 0.25f);
    return AudioClip::FromFloat(name, std::move(v), 1, rate);
}

// Puts a voice on a straight line from full gain at 0 m to silence at 10 m, so a fully spatial
// voice has gain 1 - distance / 10: 0.75 at 2.5 m. A blend of 0 takes distance out of the gain
// altogether.
VoiceParams At(Vector3 position, float blend = 1.0f) {
    VoiceParams p;
    p.position = position;
    p.spatialBlend = blend;
    p.rolloff = Rolloff::Linear;
    p.minDistance = 0.0f;
    p.maxDistance = 10.0f;
    return p;
}

// GoogleTest builds a new fixture for each test, so no voice, group volume, mute or listener
// position carries over from one test to the next.
class HeadlessAudio : public ::testing::Test {
protected:
    AudioSystem audio{AudioSettings{.headless = true}};
    AudioClip second = Tone("second", 1.0f);
};

TEST_F(HeadlessAudio, ChoosesTheHeadlessDevice) {
    EXPECT_EQ(audio.output(), AudioOutput::Headless);
    EXPECT_EQ(audio.outputName(), "headless");
}

TEST_F(HeadlessAudio, SuspendedTimeStandsStill) {
    VoiceId id = audio.Play(second);
    audio.Update(0.25f);
    audio.SetSuspended(true);
    // Five seconds is far beyond the one-second clip: had this step counted, the voice would have
    // ended instead of staying at 0.25 s.
    audio.Update(5.0f);
    EXPECT_TRUE(audio.IsPlaying(id));
    EXPECT_NEAR(audio.PlaybackTime(id), 0.25f, 1e-6f);
    audio.SetSuspended(false);
    audio.Update(0.25f);
    EXPECT_NEAR(audio.PlaybackTime(id), 0.5f, 1e-6f);
}

TEST_F(HeadlessAudio, VoicePlaysToItsEndThenItsIdFindsNothing) {
    VoiceId id = audio.Play(second);
    ASSERT_TRUE(id);
    EXPECT_TRUE(audio.IsPlaying(id));
    audio.Update(0.25f);
    audio.Update(0.25f);
    EXPECT_NEAR(audio.PlaybackTime(id), 0.5f, 1e-6f);
    std::optional<VoiceInfo> info = audio.GetVoice(id);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->clip.name(), "second");
    EXPECT_FALSE(info->oneShot);
    // The steps 0.25, 0.25 and 0.5 are exact in binary and add up to exactly 1.0, so this also
    // pins the boundary: a voice is over on reaching its length, not only after passing it.
    audio.Update(0.5f);
    EXPECT_FALSE(audio.IsPlaying(id));
    // An id whose voice has ended is still a valid argument: queries answer zero, false or empty,
    // and commands return false.
    EXPECT_EQ(audio.PlaybackTime(id), 0.0f);
    EXPECT_FALSE(audio.GetVoice(id));
    EXPECT_FALSE(audio.SetPosition(id, Vector3::one));
    EXPECT_FALSE(audio.Stop(id));
    EXPECT_EQ(audio.voiceCount(), 0);
}

TEST_F(HeadlessAudio, StopEndsAVoiceAtOnceAndOnlyOnce) {
    VoiceId a = audio.Play(second);
    VoiceId b = audio.PlayOneShot(second);
    EXPECT_TRUE(audio.Stop(a));
    EXPECT_FALSE(audio.Stop(a));
    EXPECT_FALSE(audio.IsPlaying(a));
    EXPECT_TRUE(audio.IsPlaying(b));
    audio.StopAll();
    EXPECT_EQ(audio.voiceCount(), 0);
}

TEST_F(HeadlessAudio, RestartingAnOwnedVoiceStartsFromZeroWithANewId) {
    VoiceId first = audio.Play(second);
    audio.Update(0.6f);
    audio.Stop(first);
    VoiceId again = audio.Play(second);
    // The new voice must not answer to the old id, or a caller still holding that id would control
    // a sound it did not start.
    EXPECT_NE(again, first);
    EXPECT_EQ(audio.PlaybackTime(again), 0.0f);
    EXPECT_FALSE(audio.IsPlaying(first));
}

TEST_F(HeadlessAudio, LoopingWrapsTimeAndPitchScalesIt) {
    VoiceParams loop;
    loop.loop = true;
    VoiceId looped = audio.Play(second, loop);
    VoiceParams fast;
    fast.pitch = 2.0f;
    VoiceId quick = audio.Play(second, fast);
    audio.Update(0.4f);
    EXPECT_NEAR(audio.PlaybackTime(quick), 0.8f, 1e-6f);
    audio.Update(0.4f);  // 1.6 s of clip at double speed: over
    EXPECT_FALSE(audio.IsPlaying(quick));
    audio.Update(0.5f);  // 1.3 s in total
    ASSERT_TRUE(audio.IsPlaying(looped));
    // 0.4 + 0.4 + 0.5 = 1.3 s played, less one full pass of the 1 s clip, leaves 0.3.
    EXPECT_NEAR(audio.PlaybackTime(looped), 0.3f, 1e-5f);
    for (int i = 0; i < 100; ++i) audio.Update(0.37f);
    EXPECT_TRUE(audio.IsPlaying(looped));
    // 1.3 s plus 100 steps of 0.37 s is 38.3 s, so the position is 0.3 again. The tolerance is
    // wider because rounding builds up over the hundred float steps.
    EXPECT_NEAR(audio.PlaybackTime(looped), std::fmod(1.3 + 37.0, 1.0), 1e-4);

    // Turning the loop off lets it run out.
    loop.loop = false;
    EXPECT_TRUE(audio.SetParams(looped, loop));
    // From about 0.3 s a further second reaches 1.3 s, past the end, which now stops the voice
    // instead of wrapping it.
    audio.Update(1.0f);
    EXPECT_FALSE(audio.IsPlaying(looped));
}

TEST_F(HeadlessAudio, OneShotsNeverLoop) {
    VoiceParams p;
    p.loop = true;
    VoiceId shot = audio.PlayOneShot(second, p);
    ASSERT_TRUE(shot);
    EXPECT_TRUE(audio.GetVoice(shot)->oneShot);
    EXPECT_FALSE(audio.GetVoice(shot)->params.loop);
    // SetParams succeeds on a one-shot, but the loop flag in the parameters is dropped here just
    // as it was at the start. Otherwise a later change could leave a sound running for good.
    EXPECT_TRUE(audio.SetParams(shot, p));
    EXPECT_FALSE(audio.GetVoice(shot)->params.loop);
    audio.Update(1.01f);
    EXPECT_FALSE(audio.IsPlaying(shot));
}

TEST_F(HeadlessAudio, EmptyClipPlaysNothingAndSaysSo) {
    Debug::Capture log;
    EXPECT_FALSE(audio.Play(AudioClip{}));
    EXPECT_FALSE(audio.PlayOneShot(AudioClip::FromFloat("silent", {}, 1, 8000)));
    // One warning for each refused call: the default-made clip and the named clip without samples
    // are treated alike.
    EXPECT_EQ(log.Count(LogType::Warning), 2);
    EXPECT_TRUE(log.Contains("'silent' has no samples"));
    EXPECT_EQ(audio.voiceCount(), 0);
}

TEST_F(HeadlessAudio, OddTimeStepsDoNotMoveTheClock) {
    VoiceId id = audio.Play(second);
    audio.Update(-1.0f);
    // A NaN added to the position would stay there, and no later comparison with the clip's end
    // would be true.
    audio.Update(std::nanf(""));
    EXPECT_EQ(audio.PlaybackTime(id), 0.0f);
}

TEST_F(HeadlessAudio, SpatialBlendAgainstDistanceWithLinearRolloffOver10m) {
    struct Case {
        float distance, blend, gain;
    };
    // The expected gain is (1 - blend) + blend * (1 - distance / 10), with the distance part held
    // at 0 beyond 10 m. At 5 m and blend 0.5 that is 0.5 + 0.5 * 0.5 = 0.75.
    const Case cases[] = {
        {0.0f, 1, 1.0f},   {2.5f, 1, 0.75f}, {5.0f, 1, 0.5f},   {10.0f, 1, 0.0f},  {20.0f, 1, 0.0f},
        {0.0f, 0, 1.0f},   {5.0f, 0, 1.0f},  {20.0f, 0, 1.0f},  // flat: distance does not matter
        {5.0f, 0.5f, 0.75f}, {10.0f, 0.5f, 0.5f},                // half and half
    };
    // The listener stands away from the origin, so a gain worked out from the voice's bare
    // position instead of its offset from the listener would fail.
    audio.SetListener({1, 2, 3}, Quaternion::identity);
    for (const Case& c : cases) {
        VoiceId id = audio.Play(second, At(Vector3(1, 2, 3) + Vector3(0, 0, c.distance), c.blend));
        std::optional<VoiceInfo> v = audio.GetVoice(id);
        ASSERT_TRUE(v);
        EXPECT_NEAR(v->mix.gain, c.gain, 1e-5f) << c.distance << " m, blend " << c.blend;
        audio.Stop(id);
    }
}

TEST_F(HeadlessAudio, MovingTheVoiceOrTheListenerRemixesAtOnce) {
    VoiceId id = audio.Play(second, At({0, 0, 2.5f}));
    EXPECT_NEAR(audio.GetVoice(id)->mix.gain, 0.75f, 1e-5f);
    audio.SetPosition(id, {0, 0, 7.5f});
    EXPECT_NEAR(audio.GetVoice(id)->mix.gain, 0.25f, 1e-5f);
    // The listener at z = 5 is 2.5 m from the voice at z = 7.5, hence 0.75. Facing -z, it has the
    // voice behind it, and pan is given in the listener's own axes, so it reads (0, 0, -1). No
    // Update comes between the move and the reading.
    audio.SetListener({0, 0, 5}, Quaternion::Euler(0, 180, 0));
    VoiceInfo v = *audio.GetVoice(id);
    EXPECT_NEAR(v.mix.gain, 0.75f, 1e-5f);
    EXPECT_TRUE(v.mix.pan == Vector3(0, 0, -1)) << "the listener turned its back on the voice";
}

TEST_F(HeadlessAudio, MixerGroupsScaleTheirVoicesUnderMaster) {
    VoiceParams music, effect, ui, master;
    music.group = MixerGroup::Music;
    effect.group = MixerGroup::Effects;
    ui.group = MixerGroup::UI;
    master.group = MixerGroup::Master;
    VoiceId m = audio.Play(second, music), e = audio.Play(second, effect), u = audio.Play(second, ui),
            x = audio.Play(second, master);
    audio.SetGroupVolume(MixerGroup::Music, 0.5f);
    audio.SetGroupVolume(MixerGroup::UI, 0.0f);
    audio.SetGroupVolume(MixerGroup::Master, 0.8f);
    audio.SetGroupVolume(MixerGroup::Effects, 7.0f);  // clamped to 1
    EXPECT_EQ(audio.GroupVolume(MixerGroup::Effects), 1.0f);
    // Group times master: 0.5 * 0.8 = 0.4 for music and 1 * 0.8 for effects. A voice placed
    // directly in Master is scaled once, to 0.8, not twice to 0.64.
    EXPECT_NEAR(audio.GetVoice(m)->mix.gain, 0.4f, 1e-6f);
    EXPECT_NEAR(audio.GetVoice(e)->mix.gain, 0.8f, 1e-6f);
    EXPECT_NEAR(audio.GetVoice(u)->mix.gain, 0.0f, 1e-6f);
    EXPECT_NEAR(audio.GetVoice(x)->mix.gain, 0.8f, 1e-6f);

    // Mute silences the output but the voices keep their place and their time.
    audio.SetMuted(true);
    audio.Update(0.5f);
    EXPECT_TRUE(audio.muted());
    for (VoiceId id : {m, e, u, x}) {
        ASSERT_TRUE(audio.IsPlaying(id));
        EXPECT_EQ(audio.GetVoice(id)->mix.gain, 0.0f);
        EXPECT_NEAR(audio.PlaybackTime(id), 0.5f, 1e-6f);
    }
    // While mute holds gain at 0, audibleGain still carries the 0.4 that gain returns to once mute
    // is lifted.
    EXPECT_NEAR(audio.GetVoice(m)->mix.audibleGain, 0.4f, 1e-6f);
    audio.SetMuted(false);
    EXPECT_NEAR(audio.GetVoice(m)->mix.gain, 0.4f, 1e-6f);
}

TEST_F(HeadlessAudio, VoicesListsOldestFirst) {
    VoiceId a = audio.Play(second), b = audio.PlayOneShot(second), c = audio.Play(second);
    audio.Stop(b);
    VoiceId d = audio.Play(second);  // reuses b's slot but is newer
    // Order follows the start of each voice, not its slot; going by slot would put d before c.
    std::vector<VoiceInfo> all = audio.Voices();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].id, a);
    EXPECT_EQ(all[1].id, c);
    EXPECT_EQ(all[2].id, d);
}

// The voice limit: a fixture with every slot taken by voices 1 m, 2 m, ...
// 32 m... away would put half of them out of earshot, so the voices stand at
// 0.25 m steps inside the 10 m linear roll-off, all audible and all different.
class FullHouse : public HeadlessAudio {
protected:
    // Fills ids from nearest to farthest, so ids.front() is the loudest at 1 m (gain 0.9) and
    // ids.back() the quietest at 8.75 m (gain 0.125). The tests below rely on that order. A failed
    // assertion here keeps the test body from running.
    void SetUp() override {
        for (int i = 0; i < AudioSystem::kMaxVoices; ++i) {
            VoiceId id = audio.Play(second, At({0, 0, 1.0f + 0.25f * static_cast<float>(i)}));
            ASSERT_TRUE(id);
            ids.push_back(id);
        }
        ASSERT_EQ(audio.voiceCount(), AudioSystem::kMaxVoices);
    }
    std::vector<VoiceId> ids;
};

TEST_F(FullHouse, ACloserVoiceDropsTheFarthest) {
    // At 0.5 m the newcomer has gain 0.95 against 0.125 for the quietest voice, and exactly one
    // voice makes room for it.
    VoiceId near = audio.Play(second, At({0, 0, 0.5f}));
    ASSERT_TRUE(near);
    EXPECT_EQ(audio.voiceCount(), AudioSystem::kMaxVoices);
    EXPECT_FALSE(audio.IsPlaying(ids.back())) << "the voice 8.75 m away was the quietest";
    for (std::size_t i = 0; i + 1 < ids.size(); ++i) EXPECT_TRUE(audio.IsPlaying(ids[i])) << i;
}

TEST_F(FullHouse, AQuieterVoiceDoesNotStart) {
    // Gain 0.05 at 9.5 m is below the quietest holder's 0.125. The whisper at 1 m comes to 0.9 *
    // 0.01 = 0.009, so volume counts in the ranking as well as distance.
    EXPECT_FALSE(audio.Play(second, At({0, 0, 9.5f})));
    VoiceParams whisper = At({0, 0, 1.0f});
    whisper.volume = 0.01f;
    EXPECT_FALSE(audio.PlayOneShot(second, whisper)) << "close but too quiet";
    for (VoiceId id : ids) EXPECT_TRUE(audio.IsPlaying(id));
}

TEST_F(FullHouse, AFlatLoudVoiceBeatsDistantOnes) {
    VoiceId ui = audio.Play(second, At({0, 0, 100.0f}, 0.0f));
    ASSERT_TRUE(ui) << "a flat voice is heard at full volume wherever it stands";
    EXPECT_FALSE(audio.IsPlaying(ids.back()));
}

TEST_F(FullHouse, QuietGroupsLoseFirst) {
    // Turning the effects down makes every voice quieter than a new music voice.
    audio.SetGroupVolume(MixerGroup::Effects, 0.1f);
    // At 9 m the music has gain 0.1, while even the nearest effect is down to 0.9 * 0.1 = 0.09.
    // The farthest effect, at 0.0125, is the one that goes.
    VoiceParams music = At({0, 0, 9.0f});
    music.group = MixerGroup::Music;
    ASSERT_TRUE(audio.Play(second, music));
    EXPECT_FALSE(audio.IsPlaying(ids.back()));
}

TEST_F(FullHouse, MuteDoesNotChangeWhoWins) {
    // Every output gain is now 0, yet the results match the unmuted tests: the voice at 9.5 m is
    // refused and the one at 0.5 m replaces the farthest.
    audio.SetMuted(true);
    EXPECT_FALSE(audio.Play(second, At({0, 0, 9.5f})));
    EXPECT_TRUE(audio.Play(second, At({0, 0, 0.5f})));
    EXPECT_FALSE(audio.IsPlaying(ids.back()));
}

TEST_F(FullHouse, EndedVoicesFreeTheirSlotsWithoutStealing) {
    audio.Update(1.0f);  // every clip ends
    EXPECT_EQ(audio.voiceCount(), 0);
    // At 9.9 m these voices have gain 0.01, too quiet to push out any of the earlier ones, so they
    // can start only because the slots are free.
    for (int i = 0; i < AudioSystem::kMaxVoices; ++i) ASSERT_TRUE(audio.Play(second, At({0, 0, 9.9f})));
}

TEST(AudioVoiceLimit, TiesDropTheFartherThenTheOlderVoice) {
    AudioSystem audio{AudioSettings{.headless = true}};
    AudioClip clip = Tone("c", 1.0f);
    // Flat voices all have gain 1 wherever they stand; distance and age break the tie.
    std::vector<VoiceId> ids;
    // Voice 5 alone stands at 50 m, so it differs from the others in distance but not in gain.
    for (int i = 0; i < AudioSystem::kMaxVoices; ++i)
        ids.push_back(audio.Play(clip, At({0, 0, i == 5 ? 50.0f : 1.0f}, 0.0f)));
    VoiceId first = audio.Play(clip, At({0, 0, 1.0f}, 0.0f));
    ASSERT_TRUE(first);
    EXPECT_FALSE(audio.IsPlaying(ids[5])) << "the farthest of equals goes first";
    // Now all voices tie on gain and distance, so age decides, and the newcomer counts as the
    // youngest.
    VoiceId second = audio.Play(clip, At({0, 0, 1.0f}, 0.0f));
    ASSERT_TRUE(second);
    EXPECT_FALSE(audio.IsPlaying(ids[0])) << "then the oldest";
    EXPECT_TRUE(audio.IsPlaying(ids[1]));
    // At 2 m the newcomer is itself the farthest of equals, so it is the one turned away.
    EXPECT_FALSE(audio.Play(clip, At({0, 0, 2.0f}, 0.0f))) << "a new voice farther than all equals loses";
}

}  // namespace
}  // namespace fps::test
