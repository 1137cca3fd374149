// The input flags as the kit reads them: latched at the start of each frame
// from whatever the backend did since the last one, plus the two on-screen
// button operations and the named axes.

#include "PlayerKitFixture.h"

namespace fps::test {
namespace {

// Gives each test a fresh InputState on its own object; the input pointer itself is inherited.
class InputStateTest : public PlayerKitFixture {
protected:
    void SetUp() override {
        input = GameObject::Create("Input")->AddComponent<InputState>();
    }
};

// Pointers to members let one test body check different flags for different buttons.
struct LatchCase {
    const char* name;
    InputButton button;
    bool InputState::*hold;   // null: the button has no hold flag
    bool InputState::*press;  // null: no press flag
    friend void PrintTo(const LatchCase& c, std::ostream* os) { *os << c.name; }
};

// The fixture already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class InputLatchTest : public InputStateTest, public ::testing::WithParamInterface<LatchCase> {
protected:
    // Checks whichever flags the button has and skips a null one. The text says at which point of
    // the test a check failed.
    void Expect(bool hold, bool press, const char* when) {
        const LatchCase& c = GetParam();
        if (c.hold) {
            EXPECT_EQ(input->*c.hold, hold) << "hold " << when;
        }
        if (c.press) {
            EXPECT_EQ(input->*c.press, press) << "press " << when;
        }
    }
};

// Both flags rise in the first frame after the button goes down. The next frame clears the press
// although the button is still down, so one push cannot count twice.
TEST_P(InputLatchTest, PressShowsForOneFrameAndHoldLastsUntilRelease) {
    input->SetButton(GetParam().button, true);
    Frames(1);
    Expect(true, true, "on the first frame");
    Frames(1);
    Expect(true, false, "while held");
    input->SetButton(GetParam().button, false);
    Frames(1);
    Expect(false, false, "after the release");
}

TEST_P(InputLatchTest, TapBetweenFramesIsOnePressAndOneHeldFrame) {
    // The button is down and up again before a frame starts. Reading just its current state at the
    // frame would miss the tap, so it must be remembered until then.
    input->TapButton(GetParam().button);
    Frames(1);
    Expect(true, true, "in the tap's frame");
    Frames(1);
    Expect(false, false, "after it");
}

// Each row needs at least one flag, since a row with two nulls would pass without checking
// anything.
INSTANTIATE_TEST_SUITE_P(
    Buttons, InputLatchTest,
    ::testing::Values(LatchCase{"fire", InputButton::Fire, &InputState::fireHold, &InputState::firePress},
                      LatchCase{"zoom", InputButton::Zoom, &InputState::zoomHold, nullptr},
                      LatchCase{"use", InputButton::Use, &InputState::useHold, nullptr},
                      LatchCase{"bulletTime", InputButton::BulletTime, nullptr, &InputState::bulletTimePress},
                      LatchCase{"camera", InputButton::ToggleCamera, &InputState::toggleCameraHold,
                                &InputState::toggleCameraPress},
                      LatchCase{"grenade", InputButton::Grenade, &InputState::grenadeHold, nullptr},
                      LatchCase{"melee", InputButton::Melee, nullptr, &InputState::meleePress},
                      LatchCase{"reload", InputButton::Reload, nullptr, &InputState::reloadPress},
                      LatchCase{"jump", InputButton::Jump, &InputState::jumpHold, &InputState::jumpPress}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputStateTest, LookDeltaIsGatheredPerFrameAndMoveIsClamped) {
    // Look deltas add up between frames: 2 + 3 gives 5 and 1 - 4 gives -3. The move vector (3, 4)
    // has length 5 and is scaled to length 1, giving (0.6, 0.8). That keeps its direction, where
    // limiting each axis by itself would give (1, 1).
    input->AddLook({2, 1});
    input->AddLook({3, -4});
    input->SetMove({3, 4});
    Frames(1);
    EXPECT_FLOAT_EQ(input->lookX, 5);
    EXPECT_FLOAT_EQ(input->lookY, -3);
    EXPECT_NEAR(input->moveX, 0.6f, 1e-6f);
    EXPECT_NEAR(input->moveY, 0.8f, 1e-6f);
    // Nothing new arrives before this frame: the look falls to 0, while the move stays until it is
    // set again.
    Frames(1);
    EXPECT_EQ(input->lookX, 0) << "a look delta is spent in its frame";
    EXPECT_NEAR(input->moveY, 0.8f, 1e-6f) << "the stick holds";
}

TEST_F(InputStateTest, AutoFireClickedPressesAndReleasesFireAtOnce) {
    // Starts in another mode so that the switch to Fire shows.
    input->myButtons = ButtonsType::Zoom;
    input->AutoFireClicked(true);
    EXPECT_EQ(input->myButtons, ButtonsType::Fire);
    // No frame has run since the call, so the flags are set directly and do not wait for the
    // latch.
    EXPECT_TRUE(input->fireHold);
    EXPECT_TRUE(input->firePress);
    Frames(1);
    EXPECT_TRUE(input->fireHold) << "the press holds";
    EXPECT_FALSE(input->firePress);
    input->AutoFireClicked(false);
    EXPECT_FALSE(input->fireHold);
    EXPECT_FALSE(input->firePress);
    // The extra frame shows that latching does not bring the released hold back.
    Frames(1);
    EXPECT_FALSE(input->fireHold);
}

// Stores each call with its value, so a test can tell no call from a call with false.
class RecordingSlider : public ScopeSliderHook {
public:
    std::vector<bool> shown;
    void ShowZoomSlider(bool show) override { shown.push_back(show); }
};

TEST_F(InputStateTest, ZoomBtnClickedInvertsTheZoomHoldAndTellsTheScopeOnlyForScopeWeapons) {
    RecordingSlider slider;
    KitHooks::scopeSlider = &slider;
    input->ZoomBtnClicked();
    EXPECT_EQ(input->myButtons, ButtonsType::Zoom);
    EXPECT_TRUE(input->zoomHold);
    // Two more frames latch the input without a new click, and the toggled hold must survive them.
    Frames(2);
    EXPECT_TRUE(input->zoomHold) << "the inverted hold stays";
    EXPECT_TRUE(slider.shown.empty()) << "no scope weapon";
    input->currentWeaponUsesScope = true;
    // The second click flips the hold back to false, and the slider is told that new value once.
    input->ZoomBtnClicked();
    EXPECT_FALSE(input->zoomHold);
    ASSERT_EQ(slider.shown.size(), 1u);
    EXPECT_FALSE(slider.shown[0]);
}

TEST_F(InputStateTest, OnScreenButtonFollowsItsMode) {
    // The mode has not been set, so this also shows that a new InputState starts as a fire button.
    // No frame runs in this test: pointer events change the flags at once.
    input->OnPointerDown();
    EXPECT_TRUE(input->fireHold);
    input->OnPointerUp();
    EXPECT_FALSE(input->fireHold);
    EXPECT_FALSE(input->firePress);
    input->myButtons = ButtonsType::Zoom;
    input->OnPointerDown();
    EXPECT_TRUE(input->zoomHold);
    // In zoom mode the release must leave the hold alone, or the zoom would end as soon as the
    // finger lifts.
    input->OnPointerUp();
    EXPECT_TRUE(input->zoomHold) << "zoom mode toggles on the press only";
    EXPECT_FALSE(input->fireHold);
}

TEST_F(InputStateTest, ScrollWheelDeltaShowsForOneFrameAndStickAxesHoldTheirValue) {
    // Scroll steps add up until the next frame: 0.5 + 0.25 reads as 0.75 for that frame and as 0
    // in the one after.
    InputState::AddAxis(InputState::kScrollAxis, 0.5f);
    InputState::AddAxis(InputState::kScrollAxis, 0.25f);
    EXPECT_EQ(InputState::GetAxis(InputState::kScrollAxis), 0) << "not before the frame starts";
    Frames(1);
    EXPECT_FLOAT_EQ(InputState::GetAxis(InputState::kScrollAxis), 0.75f);
    Frames(1);
    EXPECT_EQ(InputState::GetAxis(InputState::kScrollAxis), 0);
    // An axis that is set, not added to, keeps its value over frames. A name nobody has set reads
    // as 0.
    InputState::SetAxis("Horizontal", -1);
    Frames(2);
    EXPECT_EQ(InputState::GetAxis("Horizontal"), -1);
    EXPECT_EQ(InputState::GetAxis("Unknown"), 0);
}

// Counts how often an InputState announces itself.
class CountingAutoFire : public AutoFireHook {
public:
    int created = 0;
    void InputStateCreated(InputState&) override { ++created; }
};

TEST_F(InputStateTest, TellsTheGameOnceWhenCreated) {
    CountingAutoFire hook;
    // Installed after the fixture made its own InputState, so that one is not counted.
    KitHooks::autoFire = &hook;
    GameObject* go = GameObject::Create("Another");
    go->AddComponent<InputState>();
    // Switching the object off and on again must not announce the component a second time.
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(hook.created, 1);
}

}  // namespace
}  // namespace fps::test
