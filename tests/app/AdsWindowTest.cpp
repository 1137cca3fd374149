// A rewarded video in the real window (Mesa's GLES under Xvfb): from the
// menu's header to the shop, a coin pack's button asks for a rewarded video,
// the simulated network's overlay plays to its end and is closed with a
// click, and after the pack's number of videos the coin header shows the
// pack's coins. The overlay's picture is saved beside the test program.
// Skipped without a display.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "WindowGame.h"
#include "WindowTestSupport.h"
#include "ads/AdOverlay.h"
#include "ads/AdSimulation.h"
#include "ads/AdsController.h"
#include "ads/AdsSetup.h"
#include "core/GameTypes.h"
#include "menus/MainMenuScene.h"
#include "menus/ShopController.h"
#include "platform/device/Application.h"
#include "platform/device/PlayerPrefs.h"
#include "platform/engine/Scene.h"
#include "platform/input/InputEvent.h"
#include "platform/render/Image.h"
#include "platform/ui/UI.h"

namespace fps {
namespace {

using namespace test;  // the window tests' shared support

// The whole game runs in a hidden window while a script, called once a frame, steers it as a small
// state machine: find a button, click it, wait for what the click brings about, move on. The
// helpers look the coin text and the overlay up afresh at each call, so no pointer to a closed
// overlay is kept. The script returns true to keep the game running and false to end it. What it
// sees goes into locals of the test, which are checked after the window run has returned.
std::string CoinText() {
    GameObject* header = GameObject::Find("Header");
    if (!header) return {};
    for (Text* t : header->GetComponentsInChildren<Text>()) {
        if (t->gameObject()->name() == "CoinText") return t->text;
    }
    return {};
}

// Any link may be missing: no controller yet, no simulated network, or no overlay showing. All of
// these come back as null, which the script reads as no video on screen.
AdOverlay* OnScreen() {
    AdsController* c = AdsController::Instance();
    return c && c->networks().simulation ? c->networks().simulation->overlay() : nullptr;
}

TEST(AdsWindow, WindowRewardedVideoFromTheShopPaysThePackIntoTheCoinHeader) {
    if (!HasDisplay()) GTEST_SKIP() << "DISPLAY is not set: window tests run under xvfb-run (./test)";
    PlayerPrefs::Install(nullptr);
    // Reports a connection whatever the test machine has, so asking for a video does not depend on
    // its network.
    Application::SetInternetReachabilityOverride(Reachability::ReachableViaLocalAreaNetwork);
    GameOptions opt = HiddenWindow(Output("ads-window-data"));
    // The script waits by counting frames, and the cap turns such a count into a least time: 30
    // frames last at least a quarter of a second.
    opt.frameCap = 120;
    opt.ads = QuickAds();

    enum class Step { Menu, Shop, Asking, Playing, Closing, Paid, Done };
    Step step = Step::Menu;
    int frames = 0, wait = 0, videos = 0;
    std::string coinsBefore, coinsAfter, failure;
    int overlaysSeen = 0;
    Image overlayShot;
    PixelRect title{}, countdown{};
    const int needed = MainMenuSceneOptions{}.maxGoldAd[0];  // videos that pay pack 1
    auto script = [&](WindowFrame& f) {
        // 120 x 90 is 10800 frames, which is 90 s at the cap and longer on a slow machine. Past
        // that the run ends with the step and the number of videos in the message.
        if (++frames > 120 * 90) {
            failure = "stuck at step " + std::to_string(static_cast<int>(step)) + " after " +
                      std::to_string(videos) + " videos";
            return false;
        }
        auto click = [&](GameObject* go) {
            Vector2 at = go->GetComponent<RectTransform>()->screenRect().center();
            // The pointer is moved first so that it is over the button when the press arrives;
            // press and release at one point make the click.
            f.inject(InputEvent::MouseMove(at, {}));
            f.inject(InputEvent::MouseClick(MouseButton::Left, true, at));
            f.inject(InputEvent::MouseClick(MouseButton::Left, false, at));
        };
        AdOverlay* overlay = OnScreen();
        switch (step) {
            case Step::Menu:
                // The || skips the count while another scene is active, so the 30 frames are all
                // spent in the main menu.
                if (SceneManager::activeSceneIndex() != static_cast<int>(Scenes::Mainmenu) || ++wait < 30) return true;
                if (GameObject* shop = FindActiveButton("Header", "ShopButton")) {
                    // Read before anything is clicked, so the balance is the one from before the
                    // first video.
                    coinsBefore = CoinText();
                    click(shop);
                    step = Step::Shop;
                    wait = 0;
                }
                return true;
            case Step::Shop:
                if (FindActiveButton("ShopPanel", "Pack1") && ++wait > 60) {  // a second for the videos to load
                    step = Step::Asking;
                    wait = 0;
                }
                return true;
            case Step::Asking:
                // Checked ahead of the click below, so no further request goes out once a video is
                // showing.
                if (overlay) {
                    ++overlaysSeen;
                    step = Step::Playing;
                    wait = 0;
                    return true;
                }
                // A click asks again while no video has loaded yet.
                if (wait++ % 60 == 0) {
                    // Tried at waits of 0, 60, 120 and so on, so the first request goes out at
                    // once.
                    if (GameObject* pack = FindActiveButton("ShopPanel", "Pack1")) click(pack);
                }
                return true;
            case Step::Playing:
                // Only the click sent from this state should close the overlay, so one that
                // vanishes earlier is a failure.
                if (!overlay) {
                    failure = "the video went away before its end";
                    return false;
                }
                // The count comes first in the condition, so it rises every frame. Later videos
                // skip the capture once a picture is held, and the rectangles are taken in the
                // same frame as the picture so that they match it.
                if (++wait == 20 && overlayShot.empty() && f.capture(overlayShot)) {
                    title = InPicture(overlay->titleText()->gameObject(), overlayShot);
                    countdown = InPicture(overlay->countdownText()->gameObject(), overlayShot);
                }
                // Waiting past frame 20 keeps a short video from being closed before its picture
                // has been tried.
                if (overlay->state() == AdOverlay::State::Ended && wait > 20) {
                    click(overlay->closeButton()->gameObject());
                    step = Step::Closing;
                    wait = 0;
                }
                return true;
            case Step::Closing:
                if (overlay) return true;
                // A video counts only once its overlay has gone. If three were needed, the first
                // two would lead back to Asking and the third to Paid.
                ++videos;
                step = videos < needed ? Step::Asking : Step::Paid;
                wait = 0;
                return true;
            case Step::Paid:
                // Ends as soon as the header changes. After 120 frames without a change it still
                // moves to Done, so a missing payment shows up in the coin comparison and not as a
                // stuck step.
                if (CoinText() != coinsBefore || ++wait > 120) {
                    coinsAfter = CoinText();
                    step = Step::Done;
                }
                return true;
            case Step::Done: return false;
        }
        return false;
    };

    std::string why;
    const int rc = RunWindowed(opt, script, &why);
    // Put back before the first ASSERT, which leaves the test at once and would otherwise carry
    // the override into later tests.
    Application::SetInternetReachabilityOverride(std::nullopt);
    PlayerPrefs::Install(nullptr);
    ASSERT_NE(rc, kExitNoWindow) << why;
    ASSERT_EQ(step, Step::Done) << failure;

    EXPECT_EQ(overlaysSeen, needed) << "one overlay per video asked for";
    ASSERT_FALSE(overlayShot.empty());
    std::string error;
    EXPECT_TRUE(WritePng(overlayShot, Output("ads_rewarded_overlay.png"), &error)) << error;
    EXPECT_TRUE(IsNotBlank(overlayShot, 8));
    EXPECT_GT(CountTextLikePixels(overlayShot, title), 40) << "the overlay's title is drawn";
    EXPECT_GT(CountTextLikePixels(overlayShot, countdown), 40) << "and its countdown";
    ASSERT_FALSE(coinsBefore.empty());
    // The gain is compared, not the total, so the starting balance does not matter.
    EXPECT_EQ(std::stoi(coinsAfter) - std::stoi(coinsBefore), ShopController::kPackCoins[0])
        << coinsBefore << " -> " << coinsAfter;
}

}  // namespace
}  // namespace fps
