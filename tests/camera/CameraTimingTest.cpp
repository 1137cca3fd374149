// Two numbers of the camera that only show over time: a press of the camera
// toggle counts as a tap when it is released within 30 frames, whatever the
// frame rate, and the landing dip reaches the weapon at 0.1 of its value
// while zoomed and 0.3 otherwise.

#include "CameraFixture.h"

namespace fps::test {
namespace {

class CameraTimingTest : public CameraFixture {};

TEST_F(CameraTimingTest, AToggleReleasedWithinThirtyFramesIsATapAtAnyFrameRate) {
    struct Case {
        double frame;    // seconds
        int heldFrames;  // the release comes on the next frame
        bool tap;
    };
    const Case cases[] = {{1.0 / 50, 28, true}, {1.0 / 50, 32, false}, {1.0 / 100, 28, true}, {1.0 / 100, 32, false}};
    Rig();
    ToggleTap();  // into third person
    Seconds(1.0);
    ASSERT_TRUE(camera->thirdPersonActive);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.heldFrames << " frames of " << c.frame << " s");
        ASSERT_FALSE(camera->tpSwitching);
        Hold(InputButton::ToggleCamera);
        StepFrames(c.heldFrames, c.frame);
        Hold(InputButton::ToggleCamera, false);
        StepFrames(1, c.frame);
        EXPECT_EQ(camera->tpSwitching, c.tap);
        if (camera->tpSwitching) {
            // Let the switch into the head end, then go back to third person.
            ASSERT_TRUE(StepUntil([&] { return !camera->thirdPersonActive; }, 400, c.frame));
            Frames(2);
            ToggleTap();
            Seconds(1.0);
            ASSERT_TRUE(camera->thirdPersonActive);
        }
        Seconds(0.5);
    }
}

TEST_F(CameraTimingTest, TheLandingDipWeighsPointOneWhenZoomedAndPointThreeOtherwise) {
    Rig();
    for (const bool zoomed : {false, true}) {
        SCOPED_TRACE(zoomed ? "zoomed" : "not zoomed");
        player->zoomed = zoomed;
        Seconds(1.0);
        Tap(InputButton::Jump);
        ASSERT_TRUE(StepUntil([&] { return motor->jumping; }, 20, kStep));
        ASSERT_TRUE(StepUntil([&] { return !motor->jumping && motor->grounded; }, 200, kStep));
        int dipping = 0;
        for (int i = 0; i < 30; ++i) {
            Frames(1);
            if (camera->landValue == 0) continue;
            ++dipping;
            EXPECT_NEAR(camera->gunDown, camera->landValue * (zoomed ? 0.1f : 0.3f), 1e-6f);
        }
        EXPECT_GT(dipping, 5) << "the dip played";
    }
}

}  // namespace
}  // namespace fps::test
