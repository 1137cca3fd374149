// The phone's life events and several fingers at once, through the real
// window's whole input path (SDL's queue, its translation, the input system)
// under Xvfb: a campaign match under way goes to the background and comes
// back; four fingers move, look, fire and zoom together. Skipped without a
// display.

#include <gtest/gtest.h>

#include <string>

#include "WindowGame.h"
#include "WindowTestSupport.h"
#include "core/GameController.h"
#include "core/GameTypes.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/device/PlayerPrefs.h"
#include "platform/engine/Scene.h"
#include "platform/input/InputNames.h"
#include "platform/input/InputSystem.h"

namespace fps {
namespace {

using namespace test;  // the window tests' shared support
namespace N = InputNames;

// Runs a campaign match in a hidden window and steers it from a callback that is called every
// frame and returns false to stop the run. The callback is a small state machine: it waits for
// play to be under way, injects device events in one frame and reads their effect in a later one.
// What it reads is kept in local flags, which are asserted after the window has closed. A run that
// stalls leaves its step counter low, and that is checked before the flags so the failure names
// the real cause.
bool PauseScreenShown() {
    GameObject* go = GameObject::Find("PauseScreen");
    Canvas* c = go ? go->GetComponent<Canvas>() : nullptr;
    return c && c->enabled();
}

// An object that is not found gives {-1, -1} in place of a position, so a finger aimed at a
// missing button fails the later check on that button.
Vector2 CentreOf(const char* name) {
    GameObject* go = GameObject::Find(name);
    return go ? go->GetComponent<RectTransform>()->screenRect().center() : Vector2{-1, -1};
}

GameOptions CampaignMatch(const char* data) {
    GameOptions opt = HiddenWindow(Output(data));
    opt.autostartMode = static_cast<int>(GameMode::compaign);
    opt.autostartLevel = 0;
    return opt;
}

// The status is consulted only once Gameplay is the active scene, so a status seen in another
// scene does not count as play.
bool InPlay() {
    return SceneManager::activeSceneIndex() == static_cast<int>(Scenes::Gameplay) &&
           GameController::gameStatus() == GameStatus::INGAME;
}

TEST(LifecycleWindow, BackgroundPausesHoldsSoundAndForegroundStaysPaused) {
    if (!HasDisplay()) GTEST_SKIP() << "DISPLAY is not set: window tests run under xvfb-run (./test)";
    PlayerPrefs::Install(nullptr);
    int frames = 0, step = 0, playFrames = 0;
    bool pausedAway = false, soundHeld = false, soundBack = false, stillPaused = false, screenShown = false;
    auto script = [&](WindowFrame& f) {
        // Gives up after 4000 frames, which keeps a match that never starts from hanging the test;
        // the step assertion below then reports it.
        if (++frames > 4000) return false;
        AudioSystem& audio = f.engine.Service<AudioEngine>().system();
        switch (step) {
            case 0:
                // Only frames in play are counted, because the increment is skipped while InPlay
                // is false. The events go out on the 21st such frame.
                if (InPlay() && ++playFrames > 20) {
                    // Both events go in together, in the order SDL delivers them when an app
                    // leaves the screen.
                    f.inject(InputEvent::Life(InputEventType::WillEnterBackground));
                    f.inject(InputEvent::Life(InputEventType::DidEnterBackground));
                    step = 1;
                }
                return true;
            case 1:
                // Read on the next frame, as every device event is.
                pausedAway = GameController::gameStatus() == GameStatus::PAUSED;
                // Pause and sound are read before the foreground event is injected, so they
                // describe the time in the background.
                soundHeld = audio.suspended();
                f.inject(InputEvent::Life(InputEventType::DidEnterForeground));
                step = 2;
                return true;
            default:
                // Coming back restores the sound but not the play: the status must still be PAUSED
                // with its screen up, leaving it to the player to resume.
                soundBack = !audio.suspended();
                stillPaused = GameController::gameStatus() == GameStatus::PAUSED;
                screenShown = PauseScreenShown();
                return false;
        }
    };
    std::string why;
    const int rc = RunWindowed(CampaignMatch("lifecycle-data"), script, &why);
    // Checked first, since without a window the step counter would fail too and hide the reason
    // held in why.
    ASSERT_NE(rc, kExitNoWindow) << why;
    ASSERT_GE(step, 2) << "the match never got under way";
    EXPECT_TRUE(pausedAway);
    EXPECT_TRUE(soundHeld);
    EXPECT_TRUE(soundBack);
    EXPECT_TRUE(stillPaused);
    EXPECT_TRUE(screenShown);
    PlayerPrefs::Install(nullptr);
}

TEST(LifecycleWindow, FourFingersMoveLookFireAndZoomTogether) {
    if (!HasDisplay()) GTEST_SKIP() << "DISPLAY is not set: window tests run under xvfb-run (./test)";
    PlayerPrefs::Install(nullptr);
    int frames = 0, step = 0, playFrames = 0;
    bool moved = false, looked = false, fired = false, zoomed = false, released = false;
    const Vector2 lookAt{900, 600};
    Vector2 thumb;
    auto finger = [](InputEventType t, int64_t id, Vector2 at) { return InputEvent::Finger(t, id, at); };
    auto script = [&](WindowFrame& f) {
        if (++frames > 4000) return false;
        switch (step) {
            case 0:
                if (InPlay() && ++playFrames > 20) {
                    // A first touch anywhere shows the on-screen controls.
                    f.inject(finger(InputEventType::FingerDown, 9, {640, 700}));
                    f.inject(finger(InputEventType::FingerUp, 9, {640, 700}));
                    step = 1;
                }
                return true;
            case 1:
            case 2: ++step; return true;  // the controls come up
            case 3: {
                GameObject* stick = GameObject::Find("MoveStick");
                // Stopping here leaves step at 3, which the assertion on step 6 turns into a
                // failure.
                if (!stick) return false;
                const Rect zone = stick->GetComponent<RectTransform>()->screenRect();
                // Touches down inside the stick's zone but a little off its centre: a zone
                // starting at x 50 and 200 wide gives x 130.
                thumb = {zone.x + zone.width * 0.4f, zone.y + zone.height * 0.4f};
                f.inject(finger(InputEventType::FingerDown, 1, thumb));
                // This point has to be clear of the stick and the buttons, as the finger is meant
                // to drive the look.
                f.inject(finger(InputEventType::FingerDown, 2, lookAt));
                f.inject(finger(InputEventType::FingerDown, 3, CentreOf("FireButton")));
                f.inject(finger(InputEventType::FingerDown, 4, CentreOf("ZoomButton")));
                step = 4;
                return true;
            }
            case 4:
                // Only the stick and look fingers move; fire and zoom stay pressed where they
                // landed. Adding to y pushes the stick forward, which is read as a positive
                // vertical axis.
                f.inject(finger(InputEventType::FingerMotion, 1, thumb + Vector2(0, 120)));
                f.inject(finger(InputEventType::FingerMotion, 2, lookAt + Vector2(40, 0)));
                step = 5;
                return true;
            case 5:
                moved = f.input.GetAxisRaw(N::kVertical) > 0.5f;
                looked = f.input.GetAxis(N::kLookX) > 0.0f;
                fired = f.input.GetButton(N::kFire);
                zoomed = f.input.GetButton(N::kZoom);
                // All four are lifted at one spot away from their controls, so each control must
                // let go by finger id and not by where the finger ends.
                for (int64_t id = 1; id <= 4; ++id) f.inject(finger(InputEventType::FingerUp, id, {640, 700}));
                step = 6;
                return true;
            default:
                // Read one frame after the lift. The axis must be exactly zero, so a stick that
                // keeps a small leftover push fails.
                released = !f.input.GetButton(N::kFire) && !f.input.GetButton(N::kZoom) &&
                           f.input.GetAxisRaw(N::kVertical) == 0.0f;
                return false;
        }
    };
    std::string why;
    const int rc = RunWindowed(CampaignMatch("multitouch-data"), script, &why);
    ASSERT_NE(rc, kExitNoWindow) << why;
    ASSERT_GE(step, 6) << "the match never got under way or had no stick";
    EXPECT_TRUE(moved);
    EXPECT_TRUE(looked);
    EXPECT_TRUE(fired);
    EXPECT_TRUE(zoomed);
    EXPECT_TRUE(released) << "fingers lifted off their controls let go of them";
    PlayerPrefs::Install(nullptr);
}

}  // namespace
}  // namespace fps
