// The menu sound controller and the button clicks that reach either controller.

#include <gtest/gtest.h>

#include "audio/AudioFixture.h"
#include "audio/ButtonSound.h"
#include "audio/GameAudio.h"
#include "audio/GameplaySoundController.h"
#include "audio/MenuSoundController.h"

namespace fps::test {
namespace {

// Runs a menu sound controller through its first frames and checks the track it starts, the
// volumes it passes on and its click pool. The controller is either filled by hand or set up from
// the sound bank, and its fields must be set before the first Step, when the track is picked. The
// later tests click a real button on a canvas and read the pools' indexes to see which controller
// played.
class MenuSound : public AudioFixture {
protected:
    // The pool is handed over with clips only; its sources exist once the first frame has run.
    // Without a volume source the music still has audioMusic to play from.
    MenuSoundController* Make(bool withVolumeSource) {
        GameObject* go = GameObject::Create("MenuSound");
        auto* c = go->AddComponent<MenuSoundController>();
        auto* music = GameObject::Create("Music", go->transform())->AddComponent<AudioSource>();
        c->audioMusic = music;
        if (withVolumeSource) c->menuMusicSource = music;
        c->musicSounds = {Tone(3, "menu_a"), Tone(3, "menu_b"), Tone(3, "menu_c")};
        MenuAudioPool p;
        p.clips = {Tone(0.5f, "click_0"), Tone(0.5f, "click_1")};
        c->pool.push_back(p);
        return c;
    }
};

TEST_F(MenuSound, FirstFrameStartsARandomTrackAndAppliesTheSavedVolumes) {
    DataController* data = AddData();
    data->setMusicVolume(0.35f);
    data->setSfxVolume(0.65f);
    MenuSoundController* c = Make(true);
    c->audioMusic->loop = true;
    Step();
    EXPECT_TRUE(c->audioMusic->isPlaying());
    EXPECT_TRUE(c->audioMusic->loop) << "the loop flag is left as set";
    // Any of the three tracks may be drawn, so only the start of the name is checked: rfind from
    // position 0 matches nowhere else.
    EXPECT_EQ(c->audioMusic->clip.name().rfind("menu_", 0), 0u);
    EXPECT_FLOAT_EQ(c->audioMusic->volume, 0.35f);
    for (const auto& s : c->pool[0].sources) EXPECT_FLOAT_EQ(s->volume, 0.65f);

    // No Step follows these changes, so they must reach the running sources at once.
    data->setMusicVolume(0.1f);
    data->setSfxVolume(0.2f);
    EXPECT_FLOAT_EQ(c->audioMusic->volume, 0.1f);
    for (const auto& s : c->pool[0].sources) EXPECT_FLOAT_EQ(s->volume, 0.2f);
}

TEST_F(MenuSound, TrackChoiceFollowsTheSeed) {
    std::vector<std::string> picks;
    for (int run = 0; run < 2; ++run) {
        // Seeding again before each controller's first frame gives both the same draw. The two
        // picks are compared with each other, so the test does not depend on which track the seed
        // yields.
        Random::InitState(99);
        MenuSoundController* c = Make(true);
        Step();
        picks.push_back(c->audioMusic->clip.name());
        Destroy(c->gameObject());
        Step();
    }
    EXPECT_EQ(picks[0], picks[1]);
}

TEST_F(MenuSound, WithoutAVolumeSourceTheMusicVolumeGoesNowhere) {
    DataController* data = AddData();
    MenuSoundController* c = Make(false);
    Step();
    data->setMusicVolume(0.25f);
    // Saved volumes go to menuMusicSource, not audioMusic, so the playing source keeps the 1.0 it
    // was created with.
    EXPECT_FLOAT_EQ(c->audioMusic->volume, 1.0f);
}

TEST_F(MenuSound, NoTrackLogsAnErrorAndTheClicksStillWork) {
    MenuSoundController* c = Make(true);
    c->musicSounds.clear();
    Debug::Capture log;
    Step();
    EXPECT_EQ(log.Count("no menu music track"), 1);
    EXPECT_FALSE(c->audioMusic->isPlaying());
    // Pools count their interval from game time zero, so another frame passes before the press.
    Step();
    c->playFromPool(AudioLibrary::ButtonClick);
    EXPECT_EQ(JustStarted(c->pool[0]), 0);
}

TEST_F(MenuSound, BankSetUpLoopsTheMenuMusic) {
    MenuSoundController* c = AddMenuSound();
    Step();
    EXPECT_EQ(c->audioMusic->clip.name(), sounds::kMusicMenu);
    EXPECT_TRUE(c->audioMusic->loop);
    EXPECT_EQ(c->menuMusicSource.get(), c->audioMusic.get());
    EXPECT_EQ(c->audioMusic->outputAudioMixerGroup, MixerGroup::Music);
    EXPECT_EQ(c->pool.at(0).length, kClickVariants);
}

// Which controller a click reaches.
struct ClickCase {
    const char* label;
    bool gameplayButton;
    bool menuController;
    bool gameplayController;
    // One played click moves a pool's index from 0 to 1. An expected index is read only when its
    // controller exists.
    int expectMenuIndex;
    int expectGameplayIndex;
    friend void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.label; }
};

class ButtonClicks : public AudioFixture, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ButtonClicks, ReachTheControllerOfTheirScene) {
    const ClickCase& c = GetParam();
    MenuSoundController* menu = c.menuController ? AddMenuSound() : nullptr;
    GameplaySoundController* game = c.gameplayController ? AddGameplaySound() : nullptr;
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* buttonGo = GameObject::Create("Button", canvas->transform());
    buttonGo->AddComponent<RectTransform>();
    buttonGo->AddComponent<UIImage>();
    buttonGo->AddComponent<Button>();
    buttonGo->AddComponent<ButtonSound>(AudioLibrary::ButtonClick, c.gameplayButton);
    // These frames let the controllers build their pools and move game time on from zero before
    // the click.
    Step();
    Step();

    // The click itself must succeed, so an index left at 0 means the sound was not routed there,
    // not that the button was missed.
    EXPECT_TRUE(EventSystem::current()->ClickObject(buttonGo));
    if (menu) {
        EXPECT_EQ(menu->pool[0].index, c.expectMenuIndex);
    }
    if (game) {
        EXPECT_EQ(game->pool[0].index, c.expectGameplayIndex);
    }
}

// In the third case only the menu controller exists, and its index must stay 0: a gameplay button
// does not fall back to the other controller.
INSTANTIATE_TEST_SUITE_P(
    Audio, ButtonClicks,
    ::testing::Values(ClickCase{"MenuButtonPlaysOnTheMenu", false, true, true, 1, 0},
                      ClickCase{"GameplayButtonPlaysInTheMatch", true, true, true, 0, 1},
                      ClickCase{"GameplayButtonWithoutItsControllerIsSilent", true, true, false, 0, 0},
                      ClickCase{"MenuButtonWithoutItsControllerIsSilent", false, false, true, 0, 0}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace fps::test
