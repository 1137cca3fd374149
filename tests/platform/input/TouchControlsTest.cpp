// The on-screen controls driven by synthetic touches through the event system.

#include <gtest/gtest.h>

#include "platform/device/PlayerPrefs.h"
#include "platform/input/InputFixture.h"
#include "platform/input/TouchButton.h"
#include "platform/input/TouchControls.h"
#include "platform/input/TouchStick.h"

namespace fps {
namespace {

namespace N = InputNames;
using test::InputFixture;

// Builds the on-screen controls and plays them with synthetic fingers, checking what the input
// service then reports. A touch goes from the input queue through the event system to the control
// under it, which drives a virtual button, the movement axes or look. The finger number ties the
// steps of a touch together, so down, motion and up must use the same one, and several fingers can
// act in one frame. The later tests build their own sets of controls to check size, placement and
// visibility on different screens and layouts, and the last one covers the stored settings.
Vector2 CentreOf(GameObject* go) { return go->GetComponent<RectTransform>()->screenRect().center(); }

InputEvent Touch(InputEventType type, int64_t finger, Vector2 at) { return InputEvent::Finger(type, finger, at); }

// Gives the tests a finished set of controls on the fixture's 1280 x 720 screen, already run
// through one frame before the first finger lands.
class TouchControlsTest : public InputFixture {
protected:
    void SetUp() override {
        TouchLayout layout;
        // Keeps the controls visible whatever device is active; without it they show only while
        // touch is the active device, as a later test checks.
        layout.alwaysShown = true;
        controls = BuildTouchControls(layout);
        Frame();
    }
    TouchControls controls;
};

TEST_F(TouchControlsTest, AFingerOnAButtonHoldsItsVirtualButton) {
    const Vector2 fire = CentreOf(controls.fire);
    Send({Touch(InputEventType::FingerDown, 11, fire)});
    EXPECT_TRUE(input->GetButtonDown(N::kFire));
    EXPECT_EQ(input->activeDevice(), InputDevice::Touch);
    // A frame with no touch event: a resting finger sends nothing, and the button has to stay held
    // all the same.
    Frame();
    EXPECT_TRUE(input->GetButton(N::kFire));
    Send({Touch(InputEventType::FingerUp, 11, fire)});
    EXPECT_TRUE(input->GetButtonUp(N::kFire));

    // Every button reaches its own virtual button.
    struct Pair {
        GameObject* go;
        const char* button;
    };
    for (Pair p : {Pair{controls.zoom, N::kZoom}, Pair{controls.reload, N::kReload}, Pair{controls.jump, N::kJump},
                   Pair{controls.crouch, N::kCrouch}, Pair{controls.use, N::kUse},
                   Pair{controls.camera, N::kToggleCamera}, Pair{controls.bulletTime, N::kBulletTime},
                   Pair{controls.pause, N::kPause}}) {
        // Finger 3 can be used again for each pair because it is lifted before the next round.
        Send({Touch(InputEventType::FingerDown, 3, CentreOf(p.go))});
        EXPECT_TRUE(input->GetButton(p.button)) << p.go->name();
        Send({Touch(InputEventType::FingerUp, 3, CentreOf(p.go))});
        // Checked inside the loop, so a button that stays stuck is reported under its own name.
        EXPECT_FALSE(input->GetButton(p.button)) << p.go->name();
    }
}

TEST_F(TouchControlsTest, TheStickSteersWhileAnotherFingerLooksAndFires) {
    const Rect zone = controls.moveStick->GetComponent<RectTransform>()->screenRect();
    // The stick accepts a press anywhere in its zone, so the point is taken from the zone's corner
    // and not from the centre of the stick.
    const Vector2 press{zone.x + 150, zone.y + 150};
    auto* stick = controls.moveStick->GetComponent<TouchStick>();
    const float reach = stick->radius;  // canvas units = pixels at 1280 x 720

    Send({Touch(InputEventType::FingerDown, 1, press)});
    EXPECT_TRUE(stick->held());
    EXPECT_EQ(input->GetAxis(N::kVertical), 0.0f) << "the base comes to the thumb: no jump";
    // Offsets are measured from where the finger went down. Half the radius upwards gives 0.5
    // directly, so no dead zone is taken off as it is for a gamepad stick.
    Send({Touch(InputEventType::FingerMotion, 1, press + Vector2(0, reach * 0.5f))});
    EXPECT_NEAR(input->GetAxis(N::kVertical), 0.5f, 1e-3f);
    // Three radii to the right are cut back to length 1. The vertical part returns to 0 because
    // the offset counts from the press point and not from the finger's last position.
    Send({Touch(InputEventType::FingerMotion, 1, press + Vector2(reach * 3, 0))});
    EXPECT_NEAR(input->GetAxis(N::kHorizontal), 1.0f, 1e-3f) << "clamped at the rim";
    EXPECT_NEAR(input->GetAxis(N::kVertical), 0.0f, 1e-3f);

    // A second finger drags on the look area, a third holds fire: all at once.
    const Vector2 lookAt{1000, 600};
    Send({Touch(InputEventType::FingerDown, 2, lookAt), Touch(InputEventType::FingerDown, 3, CentreOf(controls.fire))});
    // Only finger 2 moves: 50 * 0.12 = 6 and -20 * 0.12 = -2.4. Fingers 1 and 3 send nothing and
    // must keep their controls.
    Send({Touch(InputEventType::FingerMotion, 2, lookAt + Vector2(50, -20))});
    EXPECT_NEAR(input->GetAxis(N::kLookX), 50 * 0.12f, 1e-3f);
    EXPECT_NEAR(input->GetAxis(N::kLookY), -20 * 0.12f, 1e-3f);
    EXPECT_TRUE(input->GetButton(N::kFire));
    EXPECT_NEAR(input->GetAxis(N::kHorizontal), 1.0f, 1e-3f) << "the stick holds while others move";

    Send({Touch(InputEventType::FingerUp, 1, press)});
    EXPECT_FALSE(stick->held());
    // The raw axis is read because it drops to 0 at once, with no easing to wait for.
    EXPECT_EQ(input->GetAxisRaw(N::kHorizontal), 0.0f);
}

TEST_F(TouchControlsTest, MoveLookFireAndZoomAllAtOnce) {
    const Rect zone = controls.moveStick->GetComponent<RectTransform>()->screenRect();
    const Vector2 thumb{zone.x + 150, zone.y + 150};
    const float reach = controls.moveStick->GetComponent<TouchStick>()->radius;
    const Vector2 lookAt{900, 620};
    // Four fingers land in the same frame, so the service has to sort them by finger number and
    // not by order of arrival.
    Send({Touch(InputEventType::FingerDown, 1, thumb), Touch(InputEventType::FingerDown, 2, lookAt),
          Touch(InputEventType::FingerDown, 3, CentreOf(controls.fire)),
          Touch(InputEventType::FingerDown, 4, CentreOf(controls.zoom))});
    // The thumb moves a full radius, which gives 1, and the look finger 30 pixels, which gives
    // 3.6, both within one frame.
    Send({Touch(InputEventType::FingerMotion, 1, thumb + Vector2(0, reach)),
          Touch(InputEventType::FingerMotion, 2, lookAt + Vector2(30, 0))});
    EXPECT_NEAR(input->GetAxis(N::kVertical), 1.0f, 1e-3f);
    EXPECT_NEAR(input->GetAxis(N::kLookX), 30 * 0.12f, 1e-3f);
    EXPECT_TRUE(input->GetButton(N::kFire));
    EXPECT_TRUE(input->GetButton(N::kZoom));
    // Each finger lets go of its own control only.
    Send({Touch(InputEventType::FingerUp, 4, CentreOf(controls.zoom))});
    EXPECT_FALSE(input->GetButton(N::kZoom));
    EXPECT_TRUE(input->GetButton(N::kFire));
    EXPECT_NEAR(input->GetAxis(N::kVertical), 1.0f, 1e-3f);
}

// A finger that slides off its control and is lifted elsewhere still lets go
// of it: nothing stays held with no finger on the glass.
TEST_F(TouchControlsTest, AFingerLiftedOutsideItsControlReleasesIt) {
    const Vector2 away{640, 700};  // top centre: no control there
    for (GameObject* b : controls.buttons()) {
        if (b == controls.pause) continue;  // pausing changes what is on screen
        const std::string name = b->name();
        Send({Touch(InputEventType::FingerDown, 7, CentreOf(b))});
        // The slide and the lift go in separate frames, so the control first loses the finger from
        // its area and only then gets the release.
        Send({Touch(InputEventType::FingerMotion, 7, away)});
        Send({Touch(InputEventType::FingerUp, 7, away)});
        Frame();
        // The other buttons are checked as well as the one touched, so a slide that leaves a
        // neighbour pressed also fails.
        for (const char* button : {N::kFire, N::kZoom, N::kReload, N::kJump, N::kCrouch, N::kUse, N::kToggleCamera,
                                   N::kBulletTime})
            EXPECT_FALSE(input->GetButton(button)) << name << " left " << button << " held";
    }
    auto* stick = controls.moveStick->GetComponent<TouchStick>();
    const Rect zone = controls.moveStick->GetComponent<RectTransform>()->screenRect();
    const Vector2 thumb{zone.x + 150, zone.y + 150};
    Send({Touch(InputEventType::FingerDown, 8, thumb)});
    Send({Touch(InputEventType::FingerMotion, 8, away)});
    Send({Touch(InputEventType::FingerUp, 8, away)});
    // The stick follows its finger outside the zone, so the release has to reach it from there
    // too.
    EXPECT_FALSE(stick->held());
    EXPECT_EQ(input->GetAxisRaw(N::kHorizontal), 0.0f);
    EXPECT_EQ(input->GetAxisRaw(N::kVertical), 0.0f);
}

TEST_F(TouchControlsTest, ASecondFingerOnTheStickDoesNotStealIt) {
    auto* stick = controls.moveStick->GetComponent<TouchStick>();
    const Rect zone = controls.moveStick->GetComponent<RectTransform>()->screenRect();
    const Vector2 thumb{zone.x + 150, zone.y + 150};
    const float reach = stick->radius;
    Send({Touch(InputEventType::FingerDown, 1, thumb)});
    Send({Touch(InputEventType::FingerMotion, 1, thumb + Vector2(0, reach))});
    // The rest of the test compares with this state, so it stops if the first thumb is not
    // steering fully forward.
    ASSERT_NEAR(input->GetAxis(N::kVertical), 1.0f, 1e-3f);

    // A second finger lands on the stick's zone and drags the other way.
    const Vector2 second{zone.x + 60, zone.y + 60};
    Send({Touch(InputEventType::FingerDown, 2, second)});
    // Had the stick changed owner, this drag to the lower right would turn Horizontal positive and
    // Vertical negative.
    Send({Touch(InputEventType::FingerMotion, 2, second + Vector2(reach, -reach))});
    EXPECT_NEAR(input->GetAxis(N::kVertical), 1.0f, 1e-3f) << "the first thumb still steers";
    EXPECT_NEAR(input->GetAxisRaw(N::kHorizontal), 0.0f, 1e-3f);
    // The stick must compare finger numbers on release; reacting to any lifted finger in its zone
    // would drop the first thumb.
    Send({Touch(InputEventType::FingerUp, 2, second + Vector2(reach, -reach))});
    EXPECT_TRUE(stick->held()) << "lifting the second finger leaves the stick to the first";
    EXPECT_NEAR(input->GetAxis(N::kVertical), 1.0f, 1e-3f);
    Send({Touch(InputEventType::FingerUp, 1, thumb + Vector2(0, reach))});
    EXPECT_FALSE(stick->held());
}

TEST_F(TouchControlsTest, DraggingTheFireButtonAimsWhileFiring) {
    const Vector2 fire = CentreOf(controls.fire);
    Send({Touch(InputEventType::FingerDown, 5, fire)});
    // The button keeps its finger while it moves and passes the motion on as look: -10 * 0.12 =
    // -1.2.
    Send({Touch(InputEventType::FingerMotion, 5, fire + Vector2(-10, 5))});
    EXPECT_TRUE(input->GetButton(N::kFire));
    EXPECT_NEAR(input->GetAxis(N::kLookX), -10 * 0.12f, 1e-3f);
}

// "A tap anywhere" counts new fingers and mouse presses of the frame only,
// on a control or on the bare look area alike.
TEST_F(TouchControlsTest, PressesThisFrameCountNewFingersOnly) {
    // One finger lands on the bare look area and one on a button, and both count, so the sum does
    // not depend on which control took the touch.
    Send({Touch(InputEventType::FingerDown, 1, {1000, 600}), Touch(InputEventType::FingerDown, 2, CentreOf(controls.fire))});
    EXPECT_EQ(input->pressesThisFrame(), 2);
    Send({Touch(InputEventType::FingerMotion, 1, {1010, 600})});
    EXPECT_EQ(input->pressesThisFrame(), 0) << "held and moved fingers are not taps";
    Send({Touch(InputEventType::FingerUp, 1, {1010, 600}), Touch(InputEventType::FingerUp, 2, CentreOf(controls.fire))});
    EXPECT_EQ(input->pressesThisFrame(), 0);
    // Mouse presses feed the same counter as fingers.
    Send({InputEvent::MouseClick(MouseButton::Left, true, {640, 360})});
    EXPECT_EQ(input->pressesThisFrame(), 1);
}

TEST_F(TouchControlsTest, HidingAControlLetsGoOfIt) {
    Send({Touch(InputEventType::FingerDown, 4, CentreOf(controls.reload))});
    EXPECT_TRUE(input->GetButton(N::kReload));
    // The finger is still down and no release is sent; switching the object off has to let go of
    // the button by itself.
    controls.reload->SetActive(false);
    Frame();
    EXPECT_FALSE(input->GetButton(N::kReload));
}

TEST_F(TouchControlsTest, ControlsShowOnlyWhilePlayingByTouch) {
    // A second set with the default layout, beside the fixture's own set that is kept visible. The
    // underscore is there because auto is a keyword.
    TouchControls auto_ = BuildTouchControls({});
    input->SetActiveDevice(InputDevice::KeyboardMouse);
    Frame();
    Frame();
    // Hiding disables the canvas, so the check asks the canvas whether it is enabled.
    EXPECT_FALSE(auto_.controlsCanvas->enabled());
    input->SetActiveDevice(InputDevice::Touch);
    Frame();
    // One frame after the switch to touch is enough for both canvases to appear.
    EXPECT_TRUE(auto_.controlsCanvas->enabled());
    EXPECT_TRUE(auto_.lookCanvas->enabled());
}

// Phones from 270 to 570 dpi: no control under 9 mm, everything on screen;
// a desktop keeps the reference sizes; a large button scale on a small screen
// gives way to fitting the screen.
TEST(TouchControlsFitTest, ControlsAreAtLeastNineMillimetresAndStayOnScreen) {
    struct Case {
        const char* name;
        int width, height;
        float dpi, buttonScale;
        float expectedZoomPixels;  // 0: only the minimum matters
    };
    // Nine millimetres are 9 / 25.4 * dpi pixels: about 34 at 96 dpi, well under the 88 the
    // desktop row expects, but about 142 at 400 dpi and 202 at 570, where the minimum can decide
    // the size. The last row asks for buttons half as large again on a screen only 720 pixels
    // high.
    const Case cases[] = {
        {"desktop", 1280, 720, 96, 1, 88},     {"2340x1080", 2340, 1080, 400, 1, 0},
        {"2960x1440", 2960, 1440, 570, 1, 0},  {"1600x720", 1600, 720, 270, 1, 0},
        {"tablet", 2048, 1536, 264, 1, 0},     {"large scale", 1600, 720, 270, 1.5f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets its own world, so no controls from an earlier screen remain. The clock is
        // declared first because locals are destroyed in reverse order and the engine holds a
        // pointer to it.
        ManualClock clock;
        Engine engine(&clock);
        engine.MakeCurrent();
        UiSystem ui(engine);
        Screen::ResetForTests();
        // Size and density are set before the controls are built, so that building can already
        // take them into account.
        Screen::SetCurrentResolution(c.width, c.height);
        Screen::SetDpi(c.dpi);
        TouchLayout layout;
        layout.alwaysShown = true;
        layout.settings.buttonScale = c.buttonScale;
        TouchControls controls = BuildTouchControls(layout);
        clock.Advance(1.0 / 60);
        // The rectangles are read after one frame, when the layout has had a chance to settle on
        // the new screen.
        engine.Frame();
        const float minimum = Screen::PixelsForMillimetres(9);
        for (GameObject* b : controls.buttons()) {
            const Rect r = b->GetComponent<RectTransform>()->screenRect();
            // Half a pixel of slack allows for rounding in the layout arithmetic.
            EXPECT_GE(r.width, minimum - 0.5f) << b->name();
            EXPECT_GE(r.x, 0) << b->name();
            EXPECT_LE(r.xMax(), static_cast<float>(c.width)) << b->name();
            EXPECT_GE(r.y, 0) << b->name();
            EXPECT_LE(r.yMax(), static_cast<float>(c.height)) << b->name();
        }
        if (c.expectedZoomPixels > 0) {
            EXPECT_NEAR(controls.zoom->GetComponent<RectTransform>()->screenRect().width, c.expectedZoomPixels, 0.5f);
        }
        // Screen state is shared by the whole program and would otherwise carry this row's size
        // and density into later tests.
        Screen::ResetForTests();
    }
}

// One combination of handedness and button scale to lay out.
struct LayoutCase {
    const char* name;
    bool leftHanded;
    float scale;
    friend void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }
};

class TouchLayouts : public InputFixture, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(TouchLayouts, FireIsBigAndOnTheThumbSideAndTargetsStayTouchable) {
    const LayoutCase& c = GetParam();
    TouchLayout layout;
    layout.alwaysShown = true;
    layout.settings.leftHanded = c.leftHanded;
    layout.settings.buttonScale = c.scale;
    TouchControls t = BuildTouchControls(layout);
    // The rectangles are read straight after building with no frame in between, so they must be
    // valid at that point.
    const Rect fire = t.fire->GetComponent<RectTransform>()->screenRect();
    const Rect stick = t.moveStick->GetComponent<RectTransform>()->screenRect();
    // 640 is half the screen width. Comparing the two truth values covers both hands: right-handed
    // needs the fire button right of the middle, left-handed needs it on the other side.
    EXPECT_EQ(fire.center().x > 640, !c.leftHanded) << "fire under the right thumb unless left-handed";
    EXPECT_EQ(stick.center().x < 640, !c.leftHanded);
    // Screen y grows upwards, so values below 360 are the lower half.
    EXPECT_LT(fire.center().y, 360) << "bottom half";
    const std::vector<GameObject*> buttons = t.buttons();
    for (GameObject* b : buttons) {
        const Rect r = b->GetComponent<RectTransform>()->screenRect();
        for (GameObject* other : buttons) {
            if (other == b) continue;
            // Every pair of buttons is tested, because a touch in a shared area could reach the
            // wrong one.
            EXPECT_FALSE(r.Overlaps(other->GetComponent<RectTransform>()->screenRect()))
                << b->name() << " overlaps " << other->name();
        }
        // The floor of 48 pixels also applies to the row that shrinks the buttons to 0.75.
        EXPECT_GE(r.width, 48 * 1.0f) << b->name();
        EXPECT_GE(r.x, 0) << b->name() << " is on screen";
        EXPECT_LE(r.xMax(), 1280) << b->name();
        EXPECT_GE(r.y, 0) << b->name();
        EXPECT_LE(r.yMax(), 720) << b->name();
    }
}

// The scales run from 0.75 to 1.5; the upper one is also the largest value that loading the
// settings lets through, as the next test shows.
INSTANTIATE_TEST_SUITE_P(Cases, TouchLayouts,
                         ::testing::Values(LayoutCase{"right_handed", false, 1}, LayoutCase{"left_handed", true, 1},
                                           LayoutCase{"large", false, 1.5f}, LayoutCase{"small_left", true, 0.75f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InputSettingsTest, RoundTripsAndClamps) {
    PlayerPrefs::Install(nullptr);
    // Defaults are expected here, so the preferences must hold no input settings once the call
    // above has run.
    InputSettings d = InputSettings::Load();
    EXPECT_FALSE(d.invertLook);
    EXPECT_FLOAT_EQ(d.opacity, 0.6f);
    InputSettings s;
    s.invertLook = true;
    s.leftHanded = true;
    s.buttonScale = 1.25f;
    s.opacity = 0.9f;
    s.Save();
    InputSettings back = InputSettings::Load();
    EXPECT_TRUE(back.invertLook);
    EXPECT_TRUE(back.leftHanded);
    EXPECT_FLOAT_EQ(back.buttonScale, 1.25f);
    // Written under the raw keys and not through Save, so that out-of-range values reach Load: 9
    // comes back as 1.5 and 0 as 0.2.
    PlayerPrefs::SetFloat(InputSettings::kButtonScaleKey, 9);
    PlayerPrefs::SetFloat(InputSettings::kOpacityKey, 0);
    // Load is called again for each check and has to read the stored values afresh.
    EXPECT_FLOAT_EQ(InputSettings::Load().buttonScale, 1.5f);
    EXPECT_FLOAT_EQ(InputSettings::Load().opacity, 0.2f);
    // Ends as the test began, so the out-of-range values above are not left for a later test.
    PlayerPrefs::Install(nullptr);
}

}  // namespace
}  // namespace fps
