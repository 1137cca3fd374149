// The in-match HUD (clock, counts, win and reward, end labels) and the pause
// screen (opening, closing, sliders and their steps), on the game's own
// Gameplay scene.

#include <gtest/gtest.h>

#include "LevelsFixture.h"
#include "audio/ButtonSound.h"
#include "audio/GameplaySoundController.h"
#include "core/CountUpText.h"
#include "menus/CanvasFit.h"
#include "menus/MenuArt.h"
#include "platform/ui/Texture2D.h"

namespace fps::test {
namespace {

// Checks the match clock, counts, reward texts and sliders by driving a real level and reading
// back scene objects, saved settings and match status. Plain value cases call the clock formatter
// directly; the scene tests share one fixture, which writes a level, opens it and steps time until
// play has begun. From there a test kills enemies, presses buttons or calls a controller, steps
// on, and reads the result. Order matters throughout: settings and level files are written before
// the scene opens, and timed checks count from the moment play starts.
struct ClockCase {
    float seconds;
    const char* text;
    // gtest finds this by its name and signature, so a failing case prints its expected text
    // instead of raw bytes.
    friend void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.text; }
};

class Clock : public ::testing::TestWithParam<ClockCase> {};

// Fractions are cut, not rounded (59.99 reads 00:59), and minutes never roll over into hours: 3725
// s is 62 * 60 + 5, so 62:05, and 6000 s needs three digits.
TEST_P(Clock, ReadsWholeMinutesAndSecondsWithTwoDigitsAtLeast) {
    EXPECT_EQ(InGameController::FormatClock(GetParam().seconds), GetParam().text);
}

// Test names must be unique. Whole seconds would name both 0 and 0.99 "At0"; times 100 they become
// "At0" and "At99".
INSTANTIATE_TEST_SUITE_P(Hud, Clock,
                         ::testing::Values(ClockCase{0, "00:00"}, ClockCase{0.99f, "00:00"}, ClockCase{59.99f, "00:59"},
                                           ClockCase{60.0f, "01:00"}, ClockCase{75.4f, "01:15"},
                                           ClockCase{3725, "62:05"}, ClockCase{6000, "100:00"}),
                         [](const auto& info) { return "At" + std::to_string(static_cast<int>(info.param.seconds * 100)); });

class Hud : public LevelsFixture {
protected:
    /// Opens a level with `enemies` fixed enemies and plays until INGAME.
    void Play(int enemies) {
        WriteLevel(GameMode::compaign, 2, LevelJson(enemies));
        OpenGameplay(GameMode::compaign, 2);
        // Play begins about 2.2 s after opening, so this passes the start by a frame or so and may
        // leave up to 0.1 s on the clock. Tests that need an exact start read the timer first or
        // step for themselves.
        StepFor(2.3);
        // A failed ASSERT returns only from this helper; the calling test carries on with a level
        // that is not in play.
        ASSERT_EQ(GameController::gameStatus(), GameStatus::INGAME);
    }
    void Kill(int n) {
        // The list is fetched afresh on each pass because a death changes it. Calling front() on
        // an empty list is undefined, so n must not exceed the number still alive.
        for (int i = 0; i < n; ++i) LiveEnemies().front()->Die();
    }
};

TEST_F(Hud, TheClockRunsOnlyWhilePlaying) {
    WriteLevel(GameMode::compaign, 2, LevelJson(1));
    OpenGameplay(GameMode::compaign, 2);
    StepFor(2.2);  // t = 2.3: play begins after this frame's Update
    EXPECT_EQ(hud()->timer(), 0) << "stands still during start-up";
    EXPECT_EQ(hud()->TimerText->text, "00:00");
    // The clock stood at 0 until now, so the full 75.4 s count: one minute and 15.4 s, shown as
    // 01:15. The later 10 s paused and 5 s ended must add nothing, which leaves 75.4 + 1 = 76.4.
    StepFor(75.4);
    EXPECT_NEAR(hud()->timer(), 75.4f, 0.01f);
    EXPECT_EQ(hud()->TimerText->text, "01:15");
    game()->GamePaused();
    StepFor(10);
    EXPECT_NEAR(hud()->timer(), 75.4f, 0.01f) << "paused";
    game()->GameResumed();
    StepFor(1);
    EXPECT_NEAR(hud()->timer(), 76.4f, 0.01f);
    game()->GameOver();
    StepFor(5);
    EXPECT_NEAR(hud()->timer(), 76.4f, 0.01f) << "ended";
    EXPECT_EQ(hud()->TimerText->text, "01:16");
}

// Compares two differences, not absolute values, since the clock and the game time start from
// different points.
TEST_F(Hud, TheClockRunsInGameTime) {
    Play(1);
    const float clock0 = hud()->timer();
    const double game0 = Time::timeAsDouble();
    Time::setTimeScale(0.05f);  // the player's slow-motion control eases it back towards 1
    StepFor(1.0);
    const double gameTime = Time::timeAsDouble() - game0;
    // Without this the test could pass for the wrong reason: at normal speed game time and real
    // time both advance 1 s, and a clock running in real time would look right.
    ASSERT_LT(gameTime, 0.7) << "the world really ran slower than real time";
    EXPECT_NEAR(hud()->timer() - clock0, gameTime, 0.01);
}

TEST_F(Hud, EachEndScreenShowsAndHidesItself) {
    Play(1);
    struct Case {
        const char* screen;
        MatchEndScreen* controller;
    };
    // The controllers are looked up after Play, once the scene that holds them is open.
    const Case cases[] = {{"GameWinScreen", GameWinController::instance()},
                          {"GameOverScreen", GameOverController::instance()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        ASSERT_NE(c.controller, nullptr);
        EXPECT_FALSE(Shown(c.screen)) << "hidden at load";
        c.controller->display();
        EXPECT_TRUE(Shown(c.screen));
        c.controller->hide();
        EXPECT_FALSE(Shown(c.screen));
    }
}

// Does not use Play, because the overlay has to be seen before play begins; the 2.3 s step matches
// the one in Play.
TEST_F(Hud, TheStartOverlayGoesWhenPlayBegins) {
    WriteLevel(GameMode::compaign, 2, LevelJson(1));
    OpenGameplay(GameMode::compaign, 2);
    ASSERT_TRUE(hud()->GameStartScreen);
    EXPECT_TRUE(hud()->GameStartScreen->activeSelf());
    StepFor(2.3);
    EXPECT_FALSE(hud()->GameStartScreen->activeSelf());
}

TEST_F(Hud, TheTenthDeathPaysAThousandCoinsAtOnceAndOpensTheWinScreenThreeSecondsLater) {
    PlayerPrefs::SetInt("coins", 50);
    Play(10);
    // Nine of ten deaths must pay nothing; only the last one adds the 1000 coins, 50 + 1000 =
    // 1050.
    Kill(9);
    EXPECT_EQ(hud()->CurrentEnemyCountText->text, "1");
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 50);
    Kill(1);
    EXPECT_EQ(hud()->CurrentEnemyCountText->text, "0");
    EXPECT_EQ(hud()->TotalEnemyCountText->text, "10");
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 1050) << "paid at the last death";
    // The two steps bracket the delay: still closed at 2.9 s, open at 3.0 s.
    StepFor(2.9);
    EXPECT_FALSE(Shown("GameWinScreen"));
    StepFor(0.1);
    EXPECT_TRUE(Shown("GameWinScreen"));
    EXPECT_FALSE(Shown("GameOverScreen"));
    EXPECT_EQ(GameController::gameStatus(), GameStatus::GAMEOVER);
    EXPECT_EQ(hud()->RewardGameCompleteEnd->text, "0") << "the coins count up from 0";
    StepFor(CountUpText::kDuration / 2);
    const int halfway = std::stoi(hud()->RewardGameCompleteEnd->text);
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, 1000);
    // The extra 0.05 s carries the count past its end, so step rounding cannot leave it just short
    // of 1000.
    StepFor(CountUpText::kDuration / 2 + 0.05);
    EXPECT_EQ(hud()->RewardGameCompleteEnd->text, "1000");
    EXPECT_EQ(hud()->RewardGameFailEnd->text, "1000") << "both screens carry the same numbers";
    EXPECT_EQ(hud()->KillsGameCompleteEnd->text, "10");
    // Kill calls Die directly, so this also covers the case of zero shots, where a plain
    // hits-by-shots division has no result.
    EXPECT_EQ(hud()->AccuracyGameCompleteEnd->text, "0 %") << "no shot was fired";
    EXPECT_EQ(hud()->TimerGameCompleteEnd->text, hud()->TimerText->text);
    // Read again after the screen has opened and counted up; a second payment would show as 2050.
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 1050) << "paid once";
    EXPECT_TRUE(PlayerPrefs::HasKey("M0levelUnlocked3"));
}

TEST_F(Hud, DeathWithEnemiesLeftShowsNoRewardAndTheClockAtTheEnd) {
    Play(10);
    Kill(7);
    StepFor(20.5);
    // The clock keeps running through the 2 s delay: 20.5 + 2 = 22.5 s, plus at most 0.1 s from
    // Play, is cut to 00:22. A clock stopped at the call would read 00:20.
    game()->displayGameOver(2);
    StepFor(2);
    EXPECT_TRUE(Shown("GameOverScreen"));
    EXPECT_EQ(hud()->RewardGameFailEnd->text, "0");
    EXPECT_EQ(hud()->TimerGameFailEnd->text, "00:22");
    EXPECT_EQ(hud()->TimerGameCompleteEnd->text, "00:22");
    EXPECT_EQ(hud()->CurrentEnemyCountText->text, "3");
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 0);
}

TEST_F(Hud, MessageWritesTheMessageLine) {
    Play(1);
    hud()->Message("<color=red>Contact!</color>");
    EXPECT_EQ(hud()->MessageText->text, "<color=red>Contact!</color>");
}

TEST_F(Hud, PauseButtonOpensThePauseScreenWithTheSavedSettingsAndResumeClosesIt) {
    // Saved before the level opens, with three different values so that sliders wired to the wrong
    // setting would show.
    PlayerPrefs::SetFloat("music", 0.3f);
    PlayerPrefs::SetFloat("sfx", 0.6f);
    PlayerPrefs::SetFloat("sensitivity", 1.5f);
    Play(1);
    ASSERT_TRUE(Press("HUD", "PauseButton"));
    EXPECT_EQ(GameController::gameStatus(), GameStatus::PAUSED);
    EXPECT_TRUE(Shown("PauseScreen"));
    PauseController* pause = PauseController::instance();
    EXPECT_FLOAT_EQ(pause->MusicSlider->value(), 0.3f);
    EXPECT_FLOAT_EQ(pause->SoundSlider->value(), 0.6f);
    EXPECT_FLOAT_EQ(pause->SensitivitySlider->value(), 1.5f);
    ASSERT_TRUE(Press("PauseScreen", "ResumeButton"));
    EXPECT_EQ(GameController::gameStatus(), GameStatus::INGAME);
    EXPECT_FALSE(Shown("PauseScreen"));
}

TEST_F(Hud, PausingDuringStartUpHoldsPlayUntilResumeClosesThePauseScreen) {
    WriteLevel(GameMode::compaign, 2, LevelJson(1));
    OpenGameplay(GameMode::compaign, 2);
    ASSERT_TRUE(Press("HUD", "PauseButton"));
    // Longer than the start-up needs, so play would have begun by now if the pause did not hold it
    // back.
    StepFor(2.5);
    EXPECT_EQ(GameController::gameStatus(), GameStatus::PAUSED);
    EXPECT_TRUE(Shown("PauseScreen"));
    EXPECT_EQ(hud()->timer(), 0) << "the clock waits for the resume";
    ASSERT_TRUE(Press("PauseScreen", "ResumeButton"));
    EXPECT_EQ(GameController::gameStatus(), GameStatus::INGAME);
    EXPECT_FALSE(Shown("PauseScreen"));
    EXPECT_FALSE(hud()->GameStartScreen->activeSelf()) << "play began";
    StepFor(1.0);
    EXPECT_GT(hud()->timer(), 0.9f);
}

// Every button of the match's screens clicks like the menus' buttons.
struct ButtonClickCase {
    const char* screen;
    const char* button;
};

// Hud already derives from a gtest fixture, so the parameter comes from WithParamInterface;
// TestWithParam would add a second Test base.
class MatchButtonClicks : public Hud, public ::testing::WithParamInterface<ButtonClickCase> {};

TEST_P(MatchButtonClicks, PlayTheClickSound) {
    Play(1);
    GameplaySoundController* sound = GameplaySoundController::instance();
    ASSERT_NE(sound, nullptr);
    // Checked first because at() throws on a missing key.
    ASSERT_EQ(sound->audioList.count(AudioLibrary::ButtonClick), 1u);
    const AudioPool& clicks = *sound->audioList.at(AudioLibrary::ButtonClick);
    ASSERT_GT(clicks.length, 0);
    GameObject* screen = GameObject::Find(GetParam().screen);
    ASSERT_NE(screen, nullptr);
    // Turned on by hand so that the buttons of the pause and end screens can be pressed without
    // pausing, winning or losing first.
    screen->GetComponent<Canvas>()->setEnabled(true);
    const float before = clicks.lastPlay;
    ASSERT_TRUE(Press(GetParam().screen, GetParam().button));
    EXPECT_EQ(clicks.lastPlay, Time::time()) << "the click played now";
    // Equality with the current time alone would also hold if a click had already played in this
    // frame, so the value must have changed as well.
    EXPECT_NE(clicks.lastPlay, before);
}

INSTANTIATE_TEST_SUITE_P(Hud, MatchButtonClicks,
                         ::testing::Values(ButtonClickCase{"HUD", "PauseButton"},
                                           ButtonClickCase{"PauseScreen", "ResumeButton"},
                                           ButtonClickCase{"PauseScreen", "RestartButton"},
                                           ButtonClickCase{"PauseScreen", "HomeButton"},
                                           ButtonClickCase{"GameOverScreen", "RestartButton"},
                                           ButtonClickCase{"GameWinScreen", "HomeButton"},
                                           ButtonClickCase{"GameWinScreen", "NextButton"}),
                         [](const auto& info) {
                             // The screen is part of the name because RestartButton and HomeButton
                             // each occur on two screens.
                             return std::string(info.param.screen) + "_" + info.param.button;
                         });

struct SliderCase {
    const char* name;
    // Joined with "Slider" for the slider and with the button word for its button: "Music" gives
    // MusicSlider and MusicIncrease. It can differ from the saved key, as "Sound" saves "sfx".
    const char* slider;  // row name on the pause screen
    float start;
    const char* button;  // "Increase" or "Decrease"
    // When equal to the start value, the test expects no save at all.
    float expected;
    const char* key;     // the setting saved
    friend void PrintTo(const SliderCase& c, std::ostream* os) { *os << c.name; }
};

class PauseSliders : public Hud, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(PauseSliders, StepByATenthClampedAndSaveAtOnce) {
    const SliderCase& c = GetParam();
    Play(1);
    game()->GamePaused();
    Slider* slider = Child("PauseScreen", (std::string(c.slider) + "Slider").c_str())->GetComponent<Slider>();
    slider->setValue(c.start);
    // Must come after setValue, which saves the setting itself; wiping it here means a key found
    // later was written by the button press.
    PlayerPrefs::DeleteAll();
    ASSERT_TRUE(Press("PauseScreen", (std::string(c.slider) + c.button).c_str()));
    EXPECT_NEAR(slider->value(), c.expected, 1e-5f);
    if (c.expected == c.start) {
        EXPECT_FALSE(PlayerPrefs::HasKey(c.key)) << "nothing moved, nothing saved";
    } else {
        // The default of -1 lies outside the expected values, so a missing key fails the check
        // instead of passing as 0.
        EXPECT_NEAR(PlayerPrefs::GetFloat(c.key, -1), c.expected, 1e-5f);
    }
}

// Volumes run from 0 to 1 and sensitivity up to 2, yet the step is 0.1 for them all: 0.95 + 0.1 is
// held at 1.0, and 0.05 - 0.1 at 0.0.
INSTANTIATE_TEST_SUITE_P(
    Hud, PauseSliders,
    ::testing::Values(SliderCase{"MusicAtMaxStays", "Music", 1.0f, "Increase", 1.0f, "music"},
                      SliderCase{"MusicNearMaxIsClamped", "Music", 0.95f, "Increase", 1.0f, "music"},
                      SliderCase{"EffectsStepUp", "Sound", 0.5f, "Increase", 0.6f, "sfx"},
                      SliderCase{"EffectsAtMinStays", "Sound", 0.0f, "Decrease", 0.0f, "sfx"},
                      SliderCase{"EffectsNearMinIsClamped", "Sound", 0.05f, "Decrease", 0.0f, "sfx"},
                      SliderCase{"SensitivityAtMaxStays", "Sensitivity", 2.0f, "Increase", 2.0f, "sensitivity"},
                      SliderCase{"SensitivityStepDown", "Sensitivity", 1.0f, "Decrease", 0.9f, "sensitivity"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Hud, MovingASliderSavesItsOwnSettingAndRaisesItsEventOnce) {
    Play(1);
    game()->GamePaused();
    PauseController* pause = PauseController::instance();
    int musicEvents = 0;
    float heard = -1;
    DataController::musicVolumeChanged.Subscribe(this, [&](float v) {
        ++musicEvents;
        heard = v;
    });
    pause->MusicSlider->setValue(0.25f);
    // Setting the same value again must not raise the event, so the count stays at 1.
    pause->MusicSlider->setValue(0.25f);
    // The callback holds references to local variables, so it has to be removed before the test
    // returns.
    DataController::musicVolumeChanged.Unsubscribe(this);
    EXPECT_EQ(musicEvents, 1);
    EXPECT_FLOAT_EQ(heard, 0.25f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("music"), 0.25f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("sfx", -1), -1) << "other settings untouched";
}

TEST_F(Hud, SliderSettersSkipAbsentSliders) {
    Play(1);
    PauseController* pause = PauseController::instance();
    // Cleared after Play, so the scene is built as usual and only the later calls meet the gap.
    // The sound slider must still take its 0.2.
    pause->MusicSlider = nullptr;
    pause->SfxVolumeChanged(0.2f);
    pause->MusicVolumeChanged(0.9f);
    pause->IncreaseValue(nullptr);
    pause->SliderValueChange(nullptr);
    EXPECT_FLOAT_EQ(pause->SoundSlider->value(), 0.2f);
    EXPECT_EQ(log.Count(LogType::Error), 0);
}

// The pause and end screens wear the menu's look over the match: a shade
// that lets the match show through, more in the middle than at the edges,
// a bold title, touch-sized buttons that click once, and on the end screens
// a table whose values line up, the coins with their icon.
struct ScreenLookCase {
    const char* screen;
    // False ends the look test before its table checks, as for the pause screen.
    bool table;
};

// Lives in the same namespace as the type so that gtest finds it by argument lookup.
void PrintTo(const ScreenLookCase& c, std::ostream* os) { *os << c.screen; }

class MatchScreenLook : public Hud, public ::testing::WithParamInterface<ScreenLookCase> {};

TEST_P(MatchScreenLook, DimsTheMatchAndUsesTouchSizedCards) {
    Play(1);
    const char* screen = GetParam().screen;
    GameObject* root = GameObject::Find(screen);
    ASSERT_NE(root, nullptr);
    EXPECT_NE(root->GetComponent<CanvasFit>(), nullptr) << "fits a wide phone like the menu's panels";

    UIImage* shade = Child(screen, "Backdrop")->GetComponent<UIImage>();
    ASSERT_NE(shade, nullptr);
    ASSERT_NE(shade->texture, nullptr) << "a shade, not a flat colour";
    const Texture2D& t = *shade->texture;
    // The shade's real opacity is the texture's alpha times the image's: a pixel of 0.8 under an
    // image alpha of 0.5 would count as 0.4.
    const float middle = t.GetPixel(t.width() / 2, t.height() / 2).a * shade->color.a;
    const float corner = t.GetPixel(0, 0).a * shade->color.a;
    EXPECT_LT(middle, 0.7f) << "the match shows through";
    EXPECT_GT(middle, 0.3f) << "and is dimmed";
    EXPECT_GT(corner, middle) << "darker towards the edges";

    Text* title = Child(screen, "Title")->GetComponent<Text>();
    EXPECT_EQ(title->fontStyle, FontStyle::Bold);
    EXPECT_GE(title->fontSize, 48);

    int buttons = 0;
    // Looks at direct children only; a button nested deeper is neither checked nor counted.
    for (Transform* c : root->transform()->children()) {
        if (!c->gameObject()->GetComponent<Button>()) continue;
        ++buttons;
        const std::string name = c->gameObject()->name();
        EXPECT_GE(c->gameObject()->GetComponent<RectTransform>()->sizeDelta.y, 96) << name;
        const auto sounds = c->gameObject()->GetComponents<ButtonSound>();
        // A second sound component on the same button would be a second source for the click.
        ASSERT_EQ(sounds.size(), 1u) << name << " clicks once";
        EXPECT_TRUE(sounds[0]->Gameplay) << name;
    }
    // Keeps the loop above from passing on a screen where it found no buttons.
    EXPECT_GE(buttons, 2);

    if (!GetParam().table) return;
    float right = -1;
    for (const char* value : {"Kills", "Accuracy", "Time", "Reward"}) {
        const Rect r = Child(screen, value)->GetComponent<RectTransform>()->screenRect();
        // The first value, Kills, sets the edge that the others are measured against; -1 means not
        // set yet.
        if (right < 0) right = r.xMax();
        EXPECT_NEAR(r.xMax(), right, 0.5f) << value << " lines up with the other values";
        EXPECT_EQ(Child(screen, value)->GetComponent<Text>()->alignment, TextAnchor::MiddleRight) << value;
    }
    GameObject* icon = Child(screen, "RewardIcon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->GetComponent<UIImage>()->texture, menu_art::Coin());
    const Rect coins = Child(screen, "Reward")->GetComponent<RectTransform>()->screenRect();
    const Rect iconRect = icon->GetComponent<RectTransform>()->screenRect();
    EXPECT_NEAR(iconRect.center().y, coins.center().y, 0.5f) << "beside the coins";
    // The icon starts at or beyond the right edge of the coins' box, so the two do not overlap.
    EXPECT_GE(iconRect.xMin(), coins.xMax());
}

INSTANTIATE_TEST_SUITE_P(Hud, MatchScreenLook,
                         ::testing::Values(ScreenLookCase{"PauseScreen", false}, ScreenLookCase{"GameOverScreen", true},
                                           ScreenLookCase{"GameWinScreen", true}),
                         [](const auto& info) { return std::string(info.param.screen); });

}  // namespace
}  // namespace fps::test
