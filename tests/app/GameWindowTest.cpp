// The real game in a window (Mesa's GLES under Xvfb): splash, the main menu
// driven by synthetic clicks through SDL's queue, a sniper match, Escape to
// pause; a screenshot of each, checked for a picture and for HUD text, and
// the frame time under the software renderer. Skipped without a display.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "WindowGame.h"
#include "WindowTestSupport.h"
#include "core/GameController.h"
#include "core/GameTypes.h"
#include "platform/device/PlayerPrefs.h"
#include "platform/device/SystemInfo.h"
#include "platform/render/GraphicsSettings.h"
#include "platform/render/Window.h"
#include "platform/engine/Scene.h"
#include "platform/input/InputEvent.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Image.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UI.h"

namespace fps {
namespace {

using namespace test;  // the window tests' shared support

// Both tests run the real game in a hidden window and drive it from a script called each frame,
// which waits for a scene or a button, injects input and captures pictures. The script only
// gathers pictures, rectangles and numbers into locals; the checks on them come after RunWindowed
// returns. Each wait counts frames only while its condition holds and is reset when the step
// changes. Median sums up the frame times collected during the match. Preferences and device
// overrides must be in place before the run, since the game starts up inside it.
double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    // For an even count this is the upper of the two middle values: {1, 2, 3, 4} gives index 2, so
    // 3. The vector came in by value, so the caller's samples keep their order.
    return v[v.size() / 2];
}

TEST(GameWindow, WindowPlaysFromTheMenuIntoAMatchAndPauses) {
    if (!HasDisplay()) GTEST_SKIP() << "DISPLAY is not set: window tests run under xvfb-run (./test)";
    PlayerPrefs::Install(nullptr);  // a fresh in-memory store: level 0 of every mode open, nothing bought
    GameOptions opt = HiddenWindow(Output("window-data"));

    // The way into a sniper match through the menu: each click waits for its button.
    struct Click {
        const char* root;
        const char* button;
    };
    // The order is the route itself, and the panel is named with each button because PlayButton
    // occurs in two of them.
    const std::vector<Click> path = {{"MainMenuPanel", "PlayButton"},
                                     {"ModeSelectPanel", "Mode1"},
                                     {"ModeSelectPanel", "PlayButton"},
                                     {"LevelSelectPanel", "Level0"}};
    enum class Step { Menu, Clicking, Match, Pausing, Done };
    Step step = Step::Menu;
    size_t next = 0;
    int waitFrames = 0, stepFrames = 0;
    Image menu, match, paused;
    PixelRect menuPlay{}, clock{};
    std::vector<double> matchMs;
    int drawCalls = 0;
    std::string failure;

    auto script = [&](WindowFrame& f) {
        ++stepFrames;
        // The count is reset only on entering the match, so there are 1500 frames to get through
        // the menus and another 1500 for the match and the pause.
        if (stepFrames > 1500) {
            failure = "stuck at step " + std::to_string(static_cast<int>(step)) + ", click " + std::to_string(next);
            return false;
        }
        const int scene = SceneManager::activeSceneIndex();
        auto click = [&](GameObject* go) {
            Vector2 at = go->GetComponent<RectTransform>()->screenRect().center();
            f.inject(InputEvent::MouseMove(at, {}));
            f.inject(InputEvent::MouseClick(MouseButton::Left, true, at));
            f.inject(InputEvent::MouseClick(MouseButton::Left, false, at));
        };
        switch (step) {
            case Step::Menu:
                if (scene != static_cast<int>(Scenes::Mainmenu) || ++waitFrames < 20) return true;
                if (GameObject* play = FindActiveButton("MainMenuPanel", "PlayButton")) {
                    // The picture and the button's rectangle are taken in the same frame, so the
                    // rectangle falls on the caption in that picture.
                    f.capture(menu);
                    menuPlay = InPicture(play, menu);
                    step = Step::Clicking;
                    waitFrames = 0;
                }
                return true;
            case Step::Clicking:
                // Tested before the clicks, so the script moves on as soon as the level's scene is
                // active. If that never happens, the frame limit above ends the run.
                if (scene == static_cast<int>(Scenes::Gameplay)) {
                    step = Step::Match;
                    stepFrames = 0;
                    return true;
                }
                // After the last click next equals path.size(), and only the scene change is
                // awaited. Until then a button that is not there yet is tried again each frame,
                // since next advances only on a click.
                if (next < path.size() && ++waitFrames > 10) {
                    if (GameObject* b = FindActiveButton(path[next].root, path[next].button)) {
                        click(b);
                        ++next;
                        waitFrames = 0;
                    }
                }
                return true;
            case Step::Match:
                // Frames from before the match is under way are left out, so the start-up does not
                // enter the timing.
                if (GameController::gameStatus() != GameStatus::INGAME) return true;
                matchMs.push_back(f.frameMs);
                // The picture waits for 30 timed frames, which also gives the HUD time to be
                // drawn.
                if (matchMs.size() < 30) return true;
                f.capture(match);
                // If the timer is not found, the rectangle keeps its zero width, and the ASSERT
                // after the run reports it.
                if (GameObject* timer = GameObject::Find("TimerText")) clock = InPicture(timer, match);
                drawCalls = f.render.drawCalls;
                // Press and release are both sent, so the key is not left held down while the
                // pause screen is up.
                f.inject(InputEvent::KeyPress(Key::Escape, true));
                f.inject(InputEvent::KeyPress(Key::Escape, false));
                step = Step::Pausing;
                waitFrames = 0;
                return true;
            case Step::Pausing:
                // Five paused frames pass before the capture, so the picture shows the pause
                // screen and not the last frame of play.
                if (GameController::gameStatus() != GameStatus::PAUSED || ++waitFrames < 5) return true;
                f.capture(paused);
                // Set before returning false, because the test tells a finished run from an
                // abandoned one by this value.
                step = Step::Done;
                return false;
            case Step::Done: return false;
        }
        return false;
    };

    std::string why;
    const int rc = RunWindowed(opt, script, &why);
    // Having no window is reported first and with its reason; the step check would only say that
    // the script had not finished.
    ASSERT_NE(rc, kExitNoWindow) << why;
    ASSERT_EQ(step, Step::Done) << failure;

    KeepPicture(menu, "game_menu.png", 32);
    KeepPicture(match, "game_match.png", 32);
    KeepPicture(paused, "game_paused.png", 32);
    EXPECT_GT(CountTextLikePixels(menu, menuPlay), 40) << "the PLAY card has its caption";
    // An ASSERT, because counting text in an empty rectangle would say nothing about the clock.
    ASSERT_GT(clock.width, 0) << "the HUD clock was found";
    EXPECT_GT(CountTextLikePixels(match, clock), 40) << "the HUD clock shows text";
    // The pause screen darkens the match behind it.
    EXPECT_LT(MeanLuminance(paused, {0, 0, paused.width, paused.height}),
              MeanLuminance(match, {0, 0, match.width, match.height}));

    // The median keeps one slow frame from distorting the figure: of 30 samples it takes the 16th
    // smallest. It is recorded and printed, with no limit set on it.
    const double ms = Median(matchMs);
    RecordProperty("median_frame_ms", std::to_string(ms));
    RecordProperty("draw_calls", std::to_string(drawCalls));
    std::printf("[ frame    ] median %.1f ms a frame in the match (software GL, this build), %d draw calls\n", ms,
                drawCalls);
    PlayerPrefs::Install(nullptr);
}

TEST(GameWindow, WindowSmallDevicesDrawSmallerAndClicksStillLand) {
    if (!HasDisplay()) GTEST_SKIP() << "DISPLAY is not set: window tests run under xvfb-run (./test)";
    PlayerPrefs::Install(nullptr);
    // 1.5 GB: the display set-up asks for 70 % of the resolution; the player
    // also draws the 3D view at half of that.
    SystemInfo::SetSystemMemorySizeOverride(1500);
    GraphicsSettings gfx;
    gfx.renderScale = 0.5f;
    // Saved before the game starts, so that it is there to be read. The half scale concerns the 3D
    // view alone: the expected screen width below stays at 896 and is not halved to 448.
    gfx.Save();
    GameOptions opt = HiddenWindow(Output("small-data"));
    opt.splashSeconds = 0;

    int step = 0, wait = 0, frames = 0;
    int screenW = 0, screenH = 0, resizedW = 0;
    Image menu, resized;
    bool reachedModes = false;
    auto script = [&](WindowFrame& f) {
        // Running out of frames leaves the later values at zero or empty, so the checks after the
        // run fail.
        if (++frames > 1500) return false;
        // The wait is set back to zero at each step, so a click or a resize gets ten frames to
        // take effect before its result is read.
        if (SceneManager::activeSceneIndex() != static_cast<int>(Scenes::Mainmenu) || ++wait < 10) return true;
        switch (step) {
            case 0:
                if (GameObject* play = FindActiveButton("MainMenuPanel", "PlayButton")) {
                    screenW = Screen::width();
                    screenH = Screen::height();
                    f.capture(menu);
                    // This point is in Screen units, not window pixels. With 896 units across a
                    // 1280 pixel window, x = 448 has to land at pixel 640, so the click works only
                    // if the input is scaled to match.
                    Vector2 at = play->GetComponent<RectTransform>()->screenRect().center();
                    f.inject(InputEvent::MouseClick(MouseButton::Left, true, at));
                    f.inject(InputEvent::MouseClick(MouseButton::Left, false, at));
                    step = 1;
                    wait = 0;
                }
                return true;
            case 1:
                // Read before the window is resized, so the new layout has no part in whether the
                // click was seen to work.
                reachedModes = FindActiveButton("ModeSelectPanel", "Mode1") != nullptr;
                f.window.SetSize(1024, 576);
                step = 2;
                wait = 0;
                return true;
            default:
                resizedW = Screen::width();
                f.capture(resized);
                return false;
        }
    };
    std::string why;
    const int rc = RunWindowed(opt, script, &why);
    // Cleared before the first ASSERT can leave the test, so later tests do not run as a small
    // device.
    SystemInfo::SetSystemMemorySizeOverride(std::nullopt);
    PlayerPrefs::Install(nullptr);
    ASSERT_NE(rc, kExitNoWindow) << why;

    EXPECT_EQ(screenW, 896) << "1280 x 0.7";
    // The exact product is 504, but 0.7 is stored slightly below its true value, so the result
    // falls just short and truncation gives 503.
    EXPECT_EQ(screenH, 503) << "720 x 0.7, truncated";
    ASSERT_FALSE(menu.empty());
    EXPECT_EQ(menu.width, 1280) << "the picture is scaled up to the window";
    EXPECT_TRUE(IsNotBlank(menu, 32));
    WritePng(menu, Output("game_menu_small_device.png"));
    EXPECT_TRUE(reachedModes) << "a click at a Screen point lands on its button";
    EXPECT_EQ(resizedW, 717) << "the screen follows the window: 1024 x 0.7, rounded";
    EXPECT_EQ(resized.width, 1024);
}

}  // namespace
}  // namespace fps
