// The gameplay sound controller: its first frame, the chatter sequence, the
// volumes that follow DataController, the registry and the pause handlers.

#include <gtest/gtest.h>

#include "audio/AudioFixture.h"
#include "audio/GameAudio.h"
#include "audio/GameplaySoundController.h"
#include "core/GameController.h"

namespace fps::test {
namespace {

// Drives the gameplay sound controller through simulated frames and reads back its sources,
// volumes and pending calls. Make only fills in the fields; the first Step is what starts the
// music and chatter and builds the pools, so a test changes the set-up before that Step. After it,
// volumes arrive as events from DataController, without a further frame. The chatter runs on a
// timed NextChatter call, which the tests observe through the clip name and IsInvoking.
class GameplaySound : public AudioFixture {
protected:
    /// A controller with a music source in `musicGroup`, two tracks, the
    /// given chatter clips and one pool of two clicks.
    GameplaySoundController* Make(std::vector<AudioClip> chatter, MixerGroup musicGroup = MixerGroup::Music) {
        GameObject* go = GameObject::Create("GameplaySound");
        auto* c = go->AddComponent<GameplaySoundController>();
        auto* music = GameObject::Create("Music", go->transform())->AddComponent<AudioSource>();
        music->outputAudioMixerGroup = musicGroup;
        c->audioMusic = music;
        c->musicSounds = {Tone(3, "track_a"), Tone(3, "track_b")};
        c->chatterSounds = std::move(chatter);
        GameAudioPool p;
        p.clips = {Tone(0.5f, "click_0"), Tone(0.5f, "click_1")};
        // The pool is copied in, so later checks must go through c->pool and not p, whose sources
        // are never built.
        c->pool.push_back(p);
        return c;
    }
};

TEST_F(GameplaySound, FirstFrameStartsLoopingMusicAndTheChatterAtTheSavedVolumes) {
    DataController* data = AddData();
    data->setSfxVolume(0.4f);
    data->setMusicVolume(0.7f);
    // The UI group differs from Make's usual Music, so the chatter's group can only match if it is
    // taken from the music source.
    GameplaySoundController* c = Make({Tone(1, "chat_0")}, MixerGroup::UI);
    Step();

    AudioSource* music = c->audioMusic.get();
    EXPECT_TRUE(music->loop);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(music->clip.name() == "track_a" || music->clip.name() == "track_b");
    EXPECT_FLOAT_EQ(music->volume, 0.7f) << "the saved music volume replaces the start volume of 0.6";
    EXPECT_FLOAT_EQ(c->musicVolume, 0.7f);

    AudioSource* chatter = c->chatterMusic.get();
    ASSERT_NE(chatter, nullptr);
    EXPECT_EQ(chatter->gameObject()->name(), "Chatter Voice");
    EXPECT_EQ(chatter->transform()->parent(), c->transform());
    EXPECT_EQ(chatter->outputAudioMixerGroup, MixerGroup::UI) << "the chatter uses the music's mixer group";
    EXPECT_TRUE(chatter->isPlaying());
    EXPECT_FLOAT_EQ(chatter->volume, 0.4f) << "plain effects volume until the next chatter clip";
    // With one clip the next index is (0 + 1) wrapped at 1, which is 0 again.
    EXPECT_EQ(c->chatterIndex, 0) << "one clip: the index wraps at once";

    ASSERT_EQ(c->audioList.count(AudioLibrary::ButtonClick), 1u);
    GameObject* poolRoot = GameObject::Find("AudioPool");
    ASSERT_NE(poolRoot, nullptr);
    EXPECT_EQ(poolRoot->transform()->childCount(), 2);
    for (const auto& s : c->pool[0].sources) EXPECT_FLOAT_EQ(s->volume, 0.4f);
}

TEST_F(GameplaySound, WithoutDataControllerTheMusicKeepsItsStartVolume) {
    GameplaySoundController* c = Make({});
    Step();
    EXPECT_FLOAT_EQ(c->audioMusic->volume, GameplaySoundController::kMusicStartVolume);
    EXPECT_FLOAT_EQ(c->chatterMusic->volume, GameplaySoundController::kChatterStartVolume);
}

// The loop flag is set only along with a track: with the list empty, the source keeps both its
// stopped state and its loop flag.
TEST_F(GameplaySound, NoMusicTracksLeavesTheMusicSourceAlone) {
    GameplaySoundController* c = Make({});
    c->musicSounds.clear();
    Step();
    EXPECT_FALSE(c->audioMusic->isPlaying());
    EXPECT_FALSE(c->audioMusic->loop);
}

TEST_F(GameplaySound, ChatterPlaysInOrderWithQuietRandomVolumesAndGaps) {
    DataController* data = AddData();
    data->setSfxVolume(0.8f);
    std::vector<AudioClip> clips = {Tone(0.5f, "chat_0"), Tone(1.0f, "chat_1"), Tone(0.7f, "chat_2")};
    GameplaySoundController* c = Make(clips);
    Step();

    struct Start {
        std::string name;
        float time;
        float volume;
    };
    // The first clip has already started in the frame above, so it is recorded by hand; the loop
    // adds the seven that follow.
    std::vector<Start> starts{{c->chatterMusic->clip.name(), Time::time(), c->chatterMusic->volume}};
    // 400 frames of 0.1 s give 40 s. Seven gaps at their longest take 4.9 s of clips plus 7 x 4.1
    // s of pause and frame rounding, 33.6 s, so the limit is reached only when the chatter stalls.
    for (int frame = 0; frame < 400 && starts.size() < 8; ++frame) {
        Step(0.1);
        // A start is noticed by a change of name, which works because neighbouring clips have
        // different names; a single repeating clip would go unseen.
        if (c->chatterMusic->clip.name() != starts.back().name) {
            starts.push_back({c->chatterMusic->clip.name(), Time::time(), c->chatterMusic->volume});
        }
    }
    ASSERT_EQ(starts.size(), 8u);
    for (size_t k = 0; k < starts.size(); ++k) {
        EXPECT_EQ(starts[k].name, clips[k % 3].name()) << "clip " << k;
        if (k == 0) continue;  // the first clip's volume was replaced by the plain effects volume
        // Each later clip draws a volume from 0.15 to 0.3 and scales it by the effects volume: at
        // 0.8 that is 0.12 to 0.24. The small margin absorbs float rounding.
        EXPECT_GE(starts[k].volume, 0.15f * 0.8f - 1e-6f);
        EXPECT_LE(starts[k].volume, 0.3f * 0.8f + 1e-6f);
    }
    for (size_t k = 1; k < starts.size(); ++k) {
        float gap = starts[k].time - starts[k - 1].time;
        // The pause begins when the previous clip ends, so that clip's length counts. Before clip
        // 1 it is 0.5 s, giving a gap from 2.5 s to 4.6 s.
        float len = clips[(k - 1) % 3].length();
        // Frames are 0.1 s: a start is seen in the first frame at or after its due time.
        EXPECT_GE(gap, len + 2.0f - 1e-4f) << "gap before clip " << k;
        EXPECT_LE(gap, len + 4.0f + 0.1f + 1e-4f) << "gap before clip " << k;
    }
}

// The voice source is made even without clips; what is left out is the NextChatter call, which
// would have nothing to pick from.
TEST_F(GameplaySound, EmptyChatterStaysSilentAndSchedulesNothing) {
    GameplaySoundController* c = Make({});
    Step();
    ASSERT_NE(c->chatterMusic.get(), nullptr);
    EXPECT_FALSE(c->chatterMusic->isPlaying());
    EXPECT_FALSE(c->IsInvoking("NextChatter"));
}

TEST_F(GameplaySound, EffectsVolumeReachesPoolsRegisteredSourcesAndChatter) {
    DataController* data = AddData();
    GameplaySoundController* c = Make({Tone(1, "chat_0")});
    auto* gun = GameObject::Create("Gun")->AddComponent<AudioSource>();
    GameObject* doomed = GameObject::Create("Npc");
    auto* npcVoice = doomed->AddComponent<AudioSource>();
    c->RegisterSfx(gun);
    c->RegisterSfx(npcVoice);
    Step();
    // The registered voice dies without being unregistered. The Step lets the destruction finish,
    // so the volume change below meets a dead entry in the registry and must pass over it to reach
    // the others.
    Destroy(doomed);
    Step();

    data->setSfxVolume(0.5f);
    for (const auto& s : c->pool[0].sources) EXPECT_FLOAT_EQ(s->volume, 0.5f);
    EXPECT_FLOAT_EQ(gun->volume, 0.5f);
    EXPECT_FLOAT_EQ(c->chatterMusic->volume, 0.5f);
    EXPECT_FLOAT_EQ(c->sfxVolume, 0.5f);
    // No music volume was saved in this test, so the music stands at the default of 1 and the
    // effects change must leave it there.
    EXPECT_FLOAT_EQ(c->audioMusic->volume, 1.0f) << "the music has a volume of its own";

    data->setMusicVolume(0.2f);
    EXPECT_FLOAT_EQ(c->audioMusic->volume, 0.2f);
    EXPECT_FLOAT_EQ(gun->volume, 0.5f);

    c->UnregisterSfx(gun);
    data->setSfxVolume(0.9f);
    EXPECT_FLOAT_EQ(gun->volume, 0.5f) << "an unregistered source no longer follows";
}

TEST_F(GameplaySound, DeactivatedControllerStopsFollowingTheVolumes) {
    DataController* data = AddData();
    GameplaySoundController* c = Make({});
    Step();
    // Deactivating ends the subscription to both volumes, so the values sent next leave the
    // controller's own copies at 1.
    c->gameObject()->SetActive(false);
    data->setSfxVolume(0.3f);
    data->setMusicVolume(0.3f);
    EXPECT_FLOAT_EQ(c->sfxVolume, 1.0f);
    EXPECT_FLOAT_EQ(c->musicVolume, 1.0f);
    c->gameObject()->SetActive(true);
    data->setSfxVolume(0.6f);
    EXPECT_FLOAT_EQ(c->sfxVolume, 0.6f) << "subscribed again once active";
}

TEST_F(GameplaySound, PauseResumeAndRestartChangeNothing) {
    GameplaySoundController* c = Make({Tone(1, "chat_0"), Tone(1, "chat_1")});
    Step();
    // The events are raised directly on GameController's static members, so no game controller
    // object is needed for the handlers to run.
    GameController::gamePaused.Invoke();
    GameController::gameRestarted.Invoke();
    GameController::gameResumed.Invoke();
    EXPECT_TRUE(c->audioMusic->isPlaying());
    EXPECT_TRUE(c->chatterMusic->isPlaying());
    // The pending call matters as much as the playing clip: if a handler cancelled it, the chatter
    // would end after the current clip.
    EXPECT_TRUE(c->IsInvoking("NextChatter"));
}

TEST_F(GameplaySound, PlayFromPoolWithAnUnknownKindLogsAndPlaysNothing) {
    GameplaySoundController* c = Make({});
    // Cleared before the first frame, so no entry for ButtonClick gets into audioList.
    c->pool.clear();
    Step();
    // The capture starts after the first frame, so the count covers only the press.
    Debug::Capture log;
    c->playFromPool(AudioLibrary::ButtonClick);
    EXPECT_EQ(log.Count(LogType::Error), 1);
}

TEST_F(GameplaySound, LaterPoolOfTheSameKindReplacesTheEarlierOne) {
    GameplaySoundController* c = Make({});
    GameAudioPool second;
    second.clips = {Tone(1, "other")};
    // Neither pool sets a kind, so both register under the default, ButtonClick. The pool must be
    // added before the first Step: audioList holds addresses of vector elements, and a later
    // push_back could move them.
    c->pool.push_back(second);
    Step();
    ASSERT_EQ(c->audioList[AudioLibrary::ButtonClick], &c->pool[1]);
    // Lets more game time pass before the press, since a pool counts its minimum interval from
    // game time 0.
    Step();
    c->playFromPool(AudioLibrary::ButtonClick);
    EXPECT_EQ(JustStarted(c->pool[1]), 0);
    EXPECT_EQ(JustStarted(c->pool[0]), -1);
}

// Here the controller comes from AddGameplaySound and not from Make, so the test checks the real
// clip names and counts. Chatter clips are named by prefix and number from 0, and their place in
// the list must match that number because they play in list order.
TEST_F(GameplaySound, BankSetUpUsesTheCombatLoopAndEveryChatterClipInOrder) {
    GameplaySoundController* c = AddGameplaySound();
    ASSERT_EQ(c->musicSounds.size(), 1u);
    EXPECT_EQ(c->musicSounds[0].name(), sounds::kMusicCombat);
    ASSERT_EQ(c->chatterSounds.size(), static_cast<size_t>(sounds::kRadioChatterVariants));
    for (int k = 0; k < sounds::kRadioChatterVariants; ++k) {
        EXPECT_EQ(c->chatterSounds[static_cast<size_t>(k)].name(),
                  std::string(sounds::kRadioChatterPrefix) + std::to_string(k));
    }
    ASSERT_EQ(c->pool.size(), 1u);
    EXPECT_EQ(c->pool[0].clips.size(), static_cast<size_t>(kClickVariants));
    ASSERT_NE(c->audioMusic.get(), nullptr);
    EXPECT_EQ(c->audioMusic->outputAudioMixerGroup, MixerGroup::Music);
    Step();
    EXPECT_TRUE(c->audioMusic->isPlaying());
    EXPECT_TRUE(c->chatterMusic->isPlaying());
}

}  // namespace
}  // namespace fps::test
