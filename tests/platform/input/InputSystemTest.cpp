// Keyboard, mouse, gamepad and focus handling of the input service.

#include <gtest/gtest.h>

#include "platform/input/InputFixture.h"

namespace fps {
namespace {

namespace N = InputNames;
using test::InputFixture;

// Feeds synthetic device events to the input service and reads back the named buttons and axes a
// game would ask for. Events wait in a queue until a frame runs; the fixture's Send and Key
// helpers queue and then step 1/60 s, so the checks after them see exactly that frame. Held state
// lasts across frames, while the down and up edges, mouse look and wheel scroll belong to a single
// one. Much of the rest is about letting go: unlocking the cursor, unplugging a pad or losing
// focus has to release what was held although no release event arrives.
class InputSystemTest : public InputFixture {};

TEST_F(InputSystemTest, KeysEaseTheMovementAxesAndSnapOnReversal) {
    Key(Key::W, true);
    EXPECT_FLOAT_EQ(input->GetAxisRaw(N::kVertical), 1.0f);
    // One frame at 3 units a second moves the axis 3 / 60 = 0.05, while the raw axis jumps
    // straight to 1.
    EXPECT_NEAR(input->GetAxis(N::kVertical), 3.0f / 60.0f, 1e-5f) << "eases at 3 units a second";
    // Thirty more frames would add 1.5, so the axis reaches 1 after about twenty in total and has
    // to stop there.
    StepFrames(30, 1.0 / 60.0);
    EXPECT_FLOAT_EQ(input->GetAxis(N::kVertical), 1.0f);

    Key(Key::W, false);
    Key(Key::S, true);
    EXPECT_FLOAT_EQ(input->GetAxisRaw(N::kVertical), -1.0f);
    // The axis had one frame to fall after W was released and was still positive. That remainder
    // is dropped before easing begins, so the result is a single step of 0.05 below zero.
    EXPECT_NEAR(input->GetAxis(N::kVertical), -3.0f / 60.0f, 1e-5f) << "reversing snaps through zero";

    Key(Key::S, false);
    Key(Key::Right, true);
    EXPECT_FLOAT_EQ(input->GetAxisRaw(N::kHorizontal), 1.0f) << "arrows move too";
    // Vertical stood at -0.05 when S was let go, so its size may shrink from there but not grow or
    // overshoot to the other side.
    EXPECT_LT(std::fabs(input->GetAxis(N::kVertical)), 3.0f / 60.0f + 1e-5f) << "released keys fall back to rest";
}

TEST_F(InputSystemTest, ButtonsHaveOneFrameEdgesAndTapsAreNeverLost) {
    Key(Key::Space, true);
    EXPECT_TRUE(input->GetButtonDown(N::kJump));
    EXPECT_TRUE(input->GetButton(N::kJump));
    // A frame without events: the down edge has to expire by itself while the button stays held.
    Frame();
    EXPECT_FALSE(input->GetButtonDown(N::kJump));
    EXPECT_TRUE(input->GetButton(N::kJump));
    Key(Key::Space, false);
    EXPECT_TRUE(input->GetButtonUp(N::kJump));
    EXPECT_FALSE(input->GetButton(N::kJump));

    // Down and up between two frames: held for the frame it lands in, let go at the next.
    Send({InputEvent::KeyPress(Key::R, true), InputEvent::KeyPress(Key::R, false)});
    // Press and release arrived in the same frame. The release is kept back, otherwise a quick tap
    // would leave the button up before the game could look at it.
    EXPECT_TRUE(input->GetButtonDown(N::kReload));
    EXPECT_TRUE(input->GetButton(N::kReload));
    Frame();
    // The kept release takes effect here, so the down and up edges of one tap fall in different
    // frames.
    EXPECT_FALSE(input->GetButton(N::kReload));
    EXPECT_TRUE(input->GetButtonUp(N::kReload));

    // Two keys on one button: it stays held until both are up.
    Key(Key::C, true);
    // Crouch is bound to both keys, and the up edge has to wait until the last of them is
    // released.
    Key(Key::LeftCtrl, true);
    Key(Key::C, false);
    EXPECT_TRUE(input->GetButton(N::kCrouch));
    EXPECT_FALSE(input->GetButtonUp(N::kCrouch));
    Key(Key::LeftCtrl, false);
    EXPECT_TRUE(input->GetButtonUp(N::kCrouch));
}

TEST_F(InputSystemTest, AutoRepeatDoesNotPressAgain) {
    Key(Key::E, true);
    InputEvent again = InputEvent::KeyPress(Key::E, true);
    // Marks the event as the keyboard repeating a held key. It must neither raise a second down
    // edge nor release the button.
    again.repeat = true;
    Send({again});
    EXPECT_FALSE(input->GetButtonDown(N::kUse));
    EXPECT_TRUE(input->GetButton(N::kUse));
}

TEST_F(InputSystemTest, TheMostSpecificChordWins) {
    // Both keys land in one frame. Return alone is bound to submit, but the binding that also asks
    // for Alt matches more of what is held and takes the key for itself.
    Send({InputEvent::KeyPress(Key::LeftAlt, true), InputEvent::KeyPress(Key::Return, true, kModAlt)});
    EXPECT_TRUE(input->GetButtonDown(N::kFullscreen));
    EXPECT_FALSE(input->GetButtonDown(N::kSubmit)) << "Alt+Return is full screen, not submit";
    Send({InputEvent::KeyPress(Key::Return, false), InputEvent::KeyPress(Key::LeftAlt, false)});
    Key(Key::Return, true);
    EXPECT_TRUE(input->GetButtonDown(N::kSubmit));
    EXPECT_FALSE(input->GetButtonDown(N::kFullscreen));
    Key(Key::F11, true);
    EXPECT_TRUE(input->GetButtonDown(N::kFullscreen));
    // Shift held for sprint does not stop a plain jump.
    Send({InputEvent::KeyPress(Key::LeftShift, true), InputEvent::KeyPress(Key::Space, true, kModShift)});
    // No chord claims Shift+Space, so the extra modifier does not keep the plain Space binding
    // from matching.
    EXPECT_TRUE(input->GetButton(N::kSprint));
    EXPECT_TRUE(input->GetButtonDown(N::kJump));
}

TEST_F(InputSystemTest, LockedMouseLooksAndFiresFreeMouseClicksTheUi) {
    Canvas* canvas = MakeCanvas();
    GameObject* go = GameObject::Create("Button", canvas->transform());
    auto* rt = go->AddComponent<RectTransform>();
    // With the default anchors the button has to cover the middle of the 1280 x 720 screen, which
    // is where the clicks below land.
    rt->sizeDelta = {200, 100};
    go->AddComponent<UIImage>();
    int clicks = 0;
    go->AddComponent<Button>()->onClick.Subscribe(&clicks, [&clicks] { ++clicks; });

    // Free cursor (menus): motion is not look, a click presses the UI button and not Fire.
    Send({InputEvent::MouseMove({640, 360}, {30, 10})});
    EXPECT_EQ(input->GetAxis(N::kLookX), 0.0f);
    EXPECT_EQ(input->mousePosition(), Vector2(640, 360));
    Send({InputEvent::MouseClick(MouseButton::Left, true, {640, 360})});
    EXPECT_FALSE(input->GetButton(N::kFire));
    // Press and release go in separate frames, and the click is counted once the release has
    // arrived over the same button.
    Send({InputEvent::MouseClick(MouseButton::Left, false, {640, 360})});
    EXPECT_EQ(clicks, 1);

    // Locked (play): motion is look, buttons fire and zoom, the UI hears nothing.
    input->SetCursorLocked(true);
    // Two moves in one frame add up: 30 + 10 = 40 pixels across and -10 + 0 = -10 down, which at
    // 0.1 a pixel gives 4 and -1.
    Send({InputEvent::MouseMove({}, {30, -10}), InputEvent::MouseMove({}, {10, 0}),
          InputEvent::MouseClick(MouseButton::Left, true), InputEvent::MouseClick(MouseButton::Right, true)});
    EXPECT_FLOAT_EQ(input->GetAxis(N::kLookX), 4.0f) << "40 pixels at 0.1";
    EXPECT_FLOAT_EQ(input->GetAxis(N::kLookY), -1.0f);
    EXPECT_TRUE(input->GetButtonDown(N::kFire));
    EXPECT_TRUE(input->GetButton(N::kZoom));
    Frame();
    EXPECT_EQ(input->GetAxis(N::kLookX), 0.0f) << "look is per frame";
    EXPECT_EQ(clicks, 1);

    // Unlocking lets go of what the mouse held.
    input->SetCursorLocked(false);
    // No mouse release was sent; unlocking alone has to clear both buttons by the next frame.
    Frame();
    EXPECT_FALSE(input->GetButton(N::kFire));
    EXPECT_FALSE(input->GetButton(N::kZoom));
}

TEST_F(InputSystemTest, InvertLookFlipsTheVerticalLookOnly) {
    input->SetCursorLocked(true);
    InputSettings s;
    s.invertLook = true;
    input->SetSettings(s);
    Send({InputEvent::MouseMove({}, {20, 10})});
    // 20 pixels at 0.1 give 2, unchanged by the setting; the 10 vertical pixels would give 1 and
    // come out as -1.
    EXPECT_FLOAT_EQ(input->GetAxis(N::kLookX), 2.0f);
    EXPECT_FLOAT_EQ(input->GetAxis(N::kLookY), -1.0f);
}

TEST_F(InputSystemTest, TheWheelIsTheScrollAxisForOneFrame) {
    Send({InputEvent::Wheel(1), InputEvent::Wheel(1)});
    // Two notches in one frame sum to 2 * 0.1 = 0.2; the half notch further down gives -0.05.
    EXPECT_FLOAT_EQ(input->GetAxis(N::kScroll), 0.2f);
    Frame();
    EXPECT_FLOAT_EQ(input->GetAxis(N::kScroll), 0.0f);
    Send({InputEvent::Wheel(-0.5f)});
    EXPECT_FLOAT_EQ(input->GetAxis(N::kScroll), -0.05f);
}

// A raw stick position and the two movement axes it should produce.
struct StickCase {
    const char* name;
    float x, y;
    float horizontal, vertical;
    friend void PrintTo(const StickCase& c, std::ostream* os) { *os << c.name; }
};

// The parameter comes from WithParamInterface because the fixture already is a gtest Test;
// TestWithParam would bring in a second Test base.
class GamepadSticks : public InputFixture, public ::testing::WithParamInterface<StickCase> {};

TEST_P(GamepadSticks, LeftStickMovesOutsideItsDeadZone) {
    const StickCase& c = GetParam();
    Send({InputEvent::PadAxis(GamepadAxis::LeftX, c.x), InputEvent::PadAxis(GamepadAxis::LeftY, c.y)});
    EXPECT_NEAR(input->GetAxis(N::kHorizontal), c.horizontal, 1e-4f);
    EXPECT_NEAR(input->GetAxis(N::kVertical), c.vertical, 1e-4f);
    // Stick noise inside the dead zone does not count as playing by pad.
    EXPECT_EQ(input->activeDevice() == InputDevice::Gamepad, c.horizontal != 0 || c.vertical != 0);
}

// The dead zone works on the length of the stick vector. Here it is 0.2: (0.15, 0.1) has length
// 0.18 and is ignored, and 0.6 becomes (0.6 - 0.2) / (1 - 0.2) = 0.5. The diagonal has length 1
// and passes unchanged, whereas rescaling each axis alone would bend it to (0.5, 0.75).
INSTANTIATE_TEST_SUITE_P(
    Cases, GamepadSticks,
    ::testing::Values(StickCase{"inside_the_dead_zone", 0.15f, 0.1f, 0, 0},
                      StickCase{"full_right", 1, 0, 1, 0},
                      // Pads report up as negative y; up is forward.
                      StickCase{"full_up", 0, -1, 0, 1},
                      StickCase{"half_way_rescaled", 0.6f, 0, 0.5f, 0},
                      StickCase{"diagonal_keeps_direction", 0.6f, -0.8f, 0.6f, 0.8f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputSystemTest, GamepadLooksOverTimeAndTriggersAreButtons) {
    Send({InputEvent::PadAxis(GamepadAxis::RightX, 1.0f)});
    EXPECT_NEAR(input->GetAxis(N::kLookX), 120.0f / 60.0f, 1e-3f) << "full deflection: 120 units a second";
    Send({InputEvent::PadAxis(GamepadAxis::RightX, 0.6f)});
    // 0.6 leaves the dead zone as 0.5, squared that is 0.25, and a quarter of 120 / 60 = 2 gives
    // 0.5 for the frame.
    EXPECT_NEAR(input->GetAxis(N::kLookX), 0.25f * 120.0f / 60.0f, 1e-3f) << "squared response near the centre";

    Send({InputEvent::PadAxis(GamepadAxis::RightTrigger, 0.6f)});
    EXPECT_TRUE(input->GetButtonDown(N::kFire));
    // Pressing and releasing use different marks, so a trigger held near one of them does not
    // flicker: 0.6 presses, 0.4 keeps, 0.2 releases.
    Send({InputEvent::PadAxis(GamepadAxis::RightTrigger, 0.4f)});
    EXPECT_TRUE(input->GetButton(N::kFire)) << "between the marks it stays pressed";
    Send({InputEvent::PadAxis(GamepadAxis::RightTrigger, 0.2f)});
    EXPECT_TRUE(input->GetButtonUp(N::kFire));

    // The stick and trigger events above may already have registered a pad, so the count is
    // compared with this starting value rather than with fixed numbers.
    const int pads = input->gamepadCount();
    Send({InputEvent::PadButton(GamepadButton::A, true, 7)});
    EXPECT_TRUE(input->GetButton(N::kJump));
    // An event from an unknown pad number is enough to register that pad; no separate event
    // announced it.
    EXPECT_EQ(input->gamepadCount(), pads + 1);
    InputEvent gone;
    gone.type = InputEventType::GamepadRemoved;
    gone.gamepad = 7;
    Send({gone});
    EXPECT_FALSE(input->GetButton(N::kJump)) << "an unplugged pad lets go";
    EXPECT_EQ(input->gamepadCount(), pads);
}

TEST_F(InputSystemTest, LosingFocusLetsGoOfEverything) {
    Send({InputEvent::KeyPress(Key::W, true), InputEvent::KeyPress(Key::LeftShift, true)});
    EXPECT_TRUE(input->GetButton(N::kSprint));
    InputEvent lost;
    lost.type = InputEventType::FocusLost;
    Send({lost});
    // No key release follows a lost focus, so the service has to release held keys itself, and it
    // still reports the up edge.
    EXPECT_FALSE(input->GetButton(N::kSprint));
    EXPECT_TRUE(input->GetButtonUp(N::kSprint));
    EXPECT_FALSE(input->GetKey(Key::W));
    // Only the eased axis needs time to return to rest; half a second is plenty.
    StepFrames(30, 1.0 / 60.0);
    EXPECT_FLOAT_EQ(input->GetAxis(N::kVertical), 0.0f);
}

TEST_F(InputSystemTest, UnknownNamesReadAsNothingAndWarnOnce) {
    Debug::Capture log;
    EXPECT_FALSE(input->GetButton("Parachute"));
    EXPECT_FALSE(input->GetButtonDown("Parachute"));
    EXPECT_EQ(input->GetAxis("Lean"), 0.0f);
    // Two different calls asked for the same unknown button, yet one warning is logged: the memory
    // of names already reported is shared between them.
    EXPECT_EQ(log.Count("unknown button \"Parachute\""), 1);
    EXPECT_EQ(log.Count("unknown axis \"Lean\""), 1);
}

TEST_F(InputSystemTest, EventsQueuedDuringAFrameWaitForTheNext) {
    // Queued directly, because Send would also run the frame that this test has to look in front
    // of.
    input->Queue(InputEvent::KeyPress(Key::Space, true));
    EXPECT_FALSE(input->GetButton(N::kJump)) << "nothing changes until the frame reads input";
    EXPECT_EQ(input->queuedEvents(), 1);
    Frame();
    EXPECT_TRUE(input->GetButton(N::kJump));
    EXPECT_EQ(input->queuedEvents(), 0);
}

}  // namespace
}  // namespace fps
