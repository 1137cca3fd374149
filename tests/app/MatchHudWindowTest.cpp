// A campaign match in the real window (Mesa's GLES under Xvfb), three
// pictures kept beside the test program: the HUD in play with the ammunition
// readout ("hud_ammo.png"), an interstitial over the match with the clock
// frozen under it ("ad_over_match.png"), and the win screen with the match's
// kills, accuracy, time and counted-up coins ("win_screen.png"). Skipped
// without a display.

#include <gtest/gtest.h>

#include <string>

#include "WindowGame.h"
#include "WindowTestSupport.h"
#include "ads/AdOverlay.h"
#include "ads/AdSimulation.h"
#include "ads/AdsCall.h"
#include "ads/AdsController.h"
#include "core/CountUpText.h"
#include "core/GameController.h"
#include "core/GameTypes.h"
#include "levels/InGameController.h"
#include "platform/device/Application.h"
#include "platform/device/PlayerPrefs.h"
#include "platform/engine/Scene.h"
#include "platform/render/Image.h"
#include "platform/ui/UI.h"

namespace fps {
namespace {

using namespace test;  // the window tests' shared support

// Plays a campaign match from its start to the win screen in a hidden window, taking pictures and
// reading texts and timers along the way. A callback run every frame moves through a fixed series
// of steps, and an ad can be on screen in several of them, so those steps deal with the overlay
// before anything else. Waits are counted in frames against a cap of 120 a second. Values are
// gathered while the game's objects exist and judged after the run; a text that cannot be found
// reads as an empty string.
std::string TextOf(GameObject* go) {
    Text* t = go ? go->GetComponent<Text>() : nullptr;
    return t ? t->text : std::string();
}

TEST(MatchHudWindow, WindowShowsTheAmmoReadoutAnAdOverAFrozenMatchAndTheWinScreen) {
    if (!HasDisplay()) GTEST_SKIP() << "DISPLAY is not set: window tests run under xvfb-run (./test)";
    PlayerPrefs::Install(nullptr);
    // Reports a network whatever the machine's own connection, so the ads do not depend on where
    // the test runs. It is undone after the run.
    Application::SetInternetReachabilityOverride(Reachability::ReachableViaLocalAreaNetwork);
    GameOptions opt = HiddenWindow(Output("match-hud-data"));
    opt.frameCap = 120;
    opt.ads = QuickAds();
    opt.autostartMode = static_cast<int>(GameMode::compaign);
    opt.autostartLevel = 0;

    enum class Step { Starting, Playing, AdUp, AdClosing, Winning, Won, Done };
    Step step = Step::Starting;
    int frames = 0, wait = 0;
    Image hud, ad, win;
    PixelRect ammoRect{}, adTitle{}, winReward{}, winKills{};
    std::string ammoText, clockAtAd, clockUnderAd, rewardShown, killsShown, accuracyShown, timeShown;
    // The values read under the ad start at -1, so a reading that was never taken cannot match the
    // frozen clock or the zero time scale expected below.
    float timerAtAd = 0, timerUnderAd = -1, scaleUnderAd = -1;
    int reward = 0;
    std::string failure;

    auto script = [&](WindowFrame& f) {
        // 7200 frames, about a minute at the cap. The step number goes into the failure text to
        // show where the run stuck.
        if (++frames > 120 * 60) {
            failure = "stuck at step " + std::to_string(static_cast<int>(step));
            return false;
        }
        if (SceneManager::activeSceneIndex() != static_cast<int>(Scenes::Gameplay)) return true;
        InGameController* match = InGameController::instance();
        AdOverlay* overlay = AdOnScreen();
        switch (step) {
            case Step::Starting:
                // An ad of the match's start is closed; then a second of play.
                if (overlay) {
                    overlay->Close();
                    return true;
                }
                // The wait grows only while the match is INGAME, because the first test cuts the
                // expression short; 120 counted frames make about a second of play.
                if (GameController::gameStatus() != GameStatus::INGAME || ++wait < 120) return true;
                f.capture(hud);
                if (GameObject* a = GameObject::Find("AmmoText")) {
                    ammoRect = InPicture(a, hud);
                    ammoText = TextOf(a);
                }
                step = Step::Playing;
                wait = 0;
                return true;
            case Step::Playing:
                if (!overlay) {
                    // Asks on the first frame and then on every 60th, since one request may not
                    // bring an ad up. The step ends when an overlay is seen, not when a request is
                    // made.
                    if (wait++ % 60 == 0 && AdsCall::Instance()) AdsCall::Instance()->ShowShuffleVantor_AdmobInterstitial();
                    return true;
                }
                // Taken on the first frame the overlay is seen, as the baseline for the comparison
                // two seconds later.
                clockAtAd = match->TimerText->text;
                timerAtAd = match->timer();
                step = Step::AdUp;
                wait = 0;
                return true;
            case Step::AdUp:
                if (!overlay) {
                    failure = "the ad went away on its own";
                    return false;
                }
                if (++wait < 240) return true;  // two seconds under the ad
                // The picture and the three readings must come before Close, which ends the freeze
                // they are meant to show.
                f.capture(ad);
                adTitle = InPicture(overlay->titleText()->gameObject(), ad);
                clockUnderAd = match->TimerText->text;
                timerUnderAd = match->timer();
                scaleUnderAd = Time::timeScale();
                overlay->Close();
                step = Step::AdClosing;
                wait = 0;
                return true;
            case Step::AdClosing:
                // Counting begins once the overlay is gone, leaving 30 frames for the match to run
                // again before the enemies fall.
                if (overlay || ++wait < 30) return true;
                // Every counted enemy falls, as each death reports itself.
                for (int left = match->CurrentEnemies; left > 0; --left) match->CheckEnemies();
                // Read straight after the last death, as the figure the win screen's coins must
                // arrive at.
                reward = match->totalReward();
                step = Step::Winning;
                wait = 0;
                return true;
            case Step::Winning:
                if (overlay) {
                    overlay->Close();  // the end of the match's interstitial
                    return true;
                }
                if (GameController::gameStatus() != GameStatus::GAMEOVER) return true;
                step = Step::Won;
                wait = 0;
                return true;
            case Step::Won:
                if (overlay) {
                    overlay->Close();
                    // The wait starts over after an ad, so the coins get the full time to count up
                    // in view before the picture is taken.
                    wait = 0;
                    return true;
                }
                // Waits for the count-up plus half a second: a duration of 1 second would mean 180
                // frames. An earlier picture could catch a number still climbing.
                if (++wait < static_cast<int>(120 * (CountUpText::kDuration + 0.5f))) return true;
                f.capture(win);
                // Looked up beneath the win screen's root, because the lose screen has controls
                // with the same names.
                winReward = InPicture(Under("GameWinScreen", "Reward"), win);
                winKills = InPicture(Under("GameWinScreen", "Kills"), win);
                rewardShown = TextOf(Under("GameWinScreen", "Reward"));
                killsShown = TextOf(Under("GameWinScreen", "Kills"));
                accuracyShown = TextOf(Under("GameWinScreen", "Accuracy"));
                timeShown = TextOf(Under("GameWinScreen", "Time"));
                step = Step::Done;
                return false;
            case Step::Done: return false;
        }
        return false;
    };

    std::string why;
    const int rc = RunWindowed(opt, script, &why);
    // Both resets come before the assertions: a failed ASSERT leaves the test at once and would
    // carry the override into later tests.
    Application::SetInternetReachabilityOverride(std::nullopt);
    PlayerPrefs::Install(nullptr);
    ASSERT_NE(rc, kExitNoWindow) << why;
    // Guards everything below, since a run that stopped early leaves some of the pictures and
    // texts empty.
    ASSERT_EQ(step, Step::Done) << failure;

    KeepPicture(hud, "hud_ammo.png", 8);
    KeepPicture(ad, "ad_over_match.png", 8);
    KeepPicture(win, "win_screen.png", 8);
    EXPECT_NE(ammoText.find(" / "), std::string::npos) << "magazine / reserve: " << ammoText;
    EXPECT_GT(CountTextLikePixels(hud, ammoRect), 40) << "the ammunition readout is drawn";
    EXPECT_GT(CountTextLikePixels(ad, adTitle), 40) << "the ad's title is drawn, nothing over it";
    EXPECT_EQ(clockUnderAd, clockAtAd) << "the clock stood still under the ad";
    // The timer is compared exactly as well, which catches a drift too small to change the text.
    EXPECT_EQ(timerUnderAd, timerAtAd);
    EXPECT_EQ(scaleUnderAd, 0.0f);
    EXPECT_EQ(rewardShown, std::to_string(reward)) << "the coins counted up to the reward";
    EXPECT_GT(reward, 0);
    // Kills are worked back from the coins: at 50 coins an enemy, a reward of 250 must show 5.
    EXPECT_EQ(killsShown, std::to_string(reward / InGameController::kRewardPerEnemy));
    EXPECT_NE(accuracyShown.find('%'), std::string::npos);
    EXPECT_NE(timeShown.find(':'), std::string::npos) << "the match time";
    EXPECT_GT(CountTextLikePixels(win, winReward), 20) << "the coins are drawn";
    EXPECT_GT(CountTextLikePixels(win, winKills), 10) << "the kills are drawn";
}

}  // namespace
}  // namespace fps
