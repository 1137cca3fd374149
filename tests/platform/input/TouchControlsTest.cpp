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

Vector2 CentreOf(GameObject* go) { return go->GetComponent<RectTransform>()->screenRect().center(); }

InputEvent Touch(InputEventType type, int64_t finger, Vector2 at) { return InputEvent::Finger(type, finger, at); }

class TouchControlsTest : public InputFixture {
protected:
    void SetUp() override {
        TouchLayout layout;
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
        Send({Touch(InputEventType::FingerDown, 3, CentreOf(p.go))});
        EXPECT_TRUE(input->GetButton(p.button)) << p.go->name();
        Send({Touch(InputEventType::FingerUp, 3, CentreOf(p.go))});
        EXPECT_FALSE(input->GetButton(p.button)) << p.go->name();
    }
}

TEST_F(TouchControlsTest, TheStickSteersWhileAnotherFingerLooksAndFires) {
    const Rect zone = controls.moveStick->GetComponent<RectTransform>()->screenRect();
    const Vector2 press{zone.x + 150, zone.y + 150};
    auto* stick = controls.moveStick->GetComponent<TouchStick>();
    const float reach = stick->radius;  // canvas units = pixels at 1280 x 720

    Send({Touch(InputEventType::FingerDown, 1, press)});
    EXPECT_TRUE(stick->held());
    EXPECT_EQ(input->GetAxis(N::kVertical), 0.0f) << "the base comes to the thumb: no jump";
    Send({Touch(InputEventType::FingerMotion, 1, press + Vector2(0, reach * 0.5f))});
    EXPECT_NEAR(input->GetAxis(N::kVertical), 0.5f, 1e-3f);
    Send({Touch(InputEventType::FingerMotion, 1, press + Vector2(reach * 3, 0))});
    EXPECT_NEAR(input->GetAxis(N::kHorizontal), 1.0f, 1e-3f) << "clamped at the rim";
    EXPECT_NEAR(input->GetAxis(N::kVertical), 0.0f, 1e-3f);

    // A second finger drags on the look area, a third holds fire: all at once.
    const Vector2 lookAt{1000, 600};
    Send({Touch(InputEventType::FingerDown, 2, lookAt), Touch(InputEventType::FingerDown, 3, CentreOf(controls.fire))});
    Send({Touch(InputEventType::FingerMotion, 2, lookAt + Vector2(50, -20))});
    EXPECT_NEAR(input->GetAxis(N::kLookX), 50 * 0.12f, 1e-3f);
    EXPECT_NEAR(input->GetAxis(N::kLookY), -20 * 0.12f, 1e-3f);
    EXPECT_TRUE(input->GetButton(N::kFire));
    EXPECT_NEAR(input->GetAxis(N::kHorizontal), 1.0f, 1e-3f) << "the stick holds while others move";

    Send({Touch(InputEventType::FingerUp, 1, press)});
    EXPECT_FALSE(stick->held());
    EXPECT_EQ(input->GetAxisRaw(N::kHorizontal), 0.0f);
}

TEST_F(TouchControlsTest, DraggingTheFireButtonAimsWhileFiring) {
    const Vector2 fire = CentreOf(controls.fire);
    Send({Touch(InputEventType::FingerDown, 5, fire)});
    Send({Touch(InputEventType::FingerMotion, 5, fire + Vector2(-10, 5))});
    EXPECT_TRUE(input->GetButton(N::kFire));
    EXPECT_NEAR(input->GetAxis(N::kLookX), -10 * 0.12f, 1e-3f);
}

// "A tap anywhere" counts new fingers and mouse presses of the frame only,
// on a control or on the bare look area alike.
TEST_F(TouchControlsTest, PressesThisFrameCountNewFingersOnly) {
    Send({Touch(InputEventType::FingerDown, 1, {1000, 600}), Touch(InputEventType::FingerDown, 2, CentreOf(controls.fire))});
    EXPECT_EQ(input->pressesThisFrame(), 2);
    Send({Touch(InputEventType::FingerMotion, 1, {1010, 600})});
    EXPECT_EQ(input->pressesThisFrame(), 0) << "held and moved fingers are not taps";
    Send({Touch(InputEventType::FingerUp, 1, {1010, 600}), Touch(InputEventType::FingerUp, 2, CentreOf(controls.fire))});
    EXPECT_EQ(input->pressesThisFrame(), 0);
    Send({InputEvent::MouseClick(MouseButton::Left, true, {640, 360})});
    EXPECT_EQ(input->pressesThisFrame(), 1);
}

TEST_F(TouchControlsTest, HidingAControlLetsGoOfIt) {
    Send({Touch(InputEventType::FingerDown, 4, CentreOf(controls.reload))});
    EXPECT_TRUE(input->GetButton(N::kReload));
    controls.reload->SetActive(false);
    Frame();
    EXPECT_FALSE(input->GetButton(N::kReload));
}

TEST_F(TouchControlsTest, ControlsShowOnlyWhilePlayingByTouch) {
    TouchControls auto_ = BuildTouchControls({});
    input->SetActiveDevice(InputDevice::KeyboardMouse);
    Frame();
    Frame();
    EXPECT_FALSE(auto_.controlsCanvas->enabled());
    input->SetActiveDevice(InputDevice::Touch);
    Frame();
    EXPECT_TRUE(auto_.controlsCanvas->enabled());
    EXPECT_TRUE(auto_.lookCanvas->enabled());
}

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
    const Rect fire = t.fire->GetComponent<RectTransform>()->screenRect();
    const Rect stick = t.moveStick->GetComponent<RectTransform>()->screenRect();
    EXPECT_EQ(fire.center().x > 640, !c.leftHanded) << "fire under the right thumb unless left-handed";
    EXPECT_EQ(stick.center().x < 640, !c.leftHanded);
    EXPECT_LT(fire.center().y, 360) << "bottom half";
    const std::vector<GameObject*> buttons = t.buttons();
    for (GameObject* b : buttons) {
        const Rect r = b->GetComponent<RectTransform>()->screenRect();
        for (GameObject* other : buttons) {
            if (other == b) continue;
            EXPECT_FALSE(r.Overlaps(other->GetComponent<RectTransform>()->screenRect()))
                << b->name() << " overlaps " << other->name();
        }
        EXPECT_GE(r.width, 48 * 1.0f) << b->name();
        EXPECT_GE(r.x, 0) << b->name() << " is on screen";
        EXPECT_LE(r.xMax(), 1280) << b->name();
        EXPECT_GE(r.y, 0) << b->name();
        EXPECT_LE(r.yMax(), 720) << b->name();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TouchLayouts,
                         ::testing::Values(LayoutCase{"right_handed", false, 1}, LayoutCase{"left_handed", true, 1},
                                           LayoutCase{"large", false, 1.5f}, LayoutCase{"small_left", true, 0.75f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InputSettingsTest, RoundTripsAndClamps) {
    PlayerPrefs::Install(nullptr);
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
    PlayerPrefs::SetFloat(InputSettings::kButtonScaleKey, 9);
    PlayerPrefs::SetFloat(InputSettings::kOpacityKey, 0);
    EXPECT_FLOAT_EQ(InputSettings::Load().buttonScale, 1.5f);
    EXPECT_FLOAT_EQ(InputSettings::Load().opacity, 0.2f);
    PlayerPrefs::Install(nullptr);
}

}  // namespace
}  // namespace fps
