// The camera in both views: the toggle, the third-person entry and the eased
// switch back, the obstacle correction, zoom and scroll limits, pitch limits,
// the roll return speed, the pause, the landing dip and the scope zoom.

#include <vector>

#include "CameraFixture.h"

namespace fps::test {
namespace {

// Tests of this fixture build their scene with Rig, which can take a callback that alters the
// weapon. They then press buttons or set fields directly, step time with Frames or Seconds, and
// read the camera's state together with what it wrote to look, sway and sights.
class CameraControlTest : public CameraFixture {};

struct EntryCase {
    const char* name;
    bool sprinting;
    float start;  // tpModeSwitchZoomDist + the adjustment
    // Googletest finds this by argument lookup and prints the name in place of the struct's raw
    // bytes.
    friend void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }
};

// The parameter is mixed in through WithParamInterface because CameraFixture already brings
// googletest's Test base; TestWithParam would add a second one.
class CameraEntryTest : public CameraFixture, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(CameraEntryTest, ThirdPersonStartsCloseAndEasesOutToTheWantedDistance) {
    const EntryCase c = GetParam();
    Rig();
    if (c.sprinting) {
        // Sprinting has to be under way before the toggle is pressed, since the entry distance is
        // chosen on that press. The assert keeps this case from quietly repeating the walking one.
        input->SetMove({0, 1});
        Hold(InputButton::Sprint);
        Frames(2);
        ASSERT_TRUE(motor->sprintActive);
    }
    Hold(InputButton::ToggleCamera);
    Frames(1);
    ASSERT_TRUE(camera->thirdPersonActive) << "the press itself enters third person";
    EXPECT_TRUE(camera->tpState);
    EXPECT_FALSE(sway->enabled());
    EXPECT_TRUE(look->thirdPerson);
    // zoomDistance is the wanted distance and is set at once; smoothedDistance follows it.
    EXPECT_FLOAT_EQ(camera->zoomDistance, camera->maxZoom * 0.65f);
    // The frame's ease already moved the entry distance once towards 6.5.
    const float k = Mathf::Clamp01(9.0f * Time::smoothDeltaTime());
    // With k = 0.1, for example, walking gives 0.45 + 6.05 x 0.1 = 1.055.
    EXPECT_NEAR(camera->smoothedDistance, c.start + (6.5f - c.start) * k, 1e-4f);
    Hold(InputButton::ToggleCamera, false);
    Seconds(2.0);
    EXPECT_TRUE(camera->thirdPersonActive) << "releasing after the entering press does not switch back";
    EXPECT_NEAR(camera->smoothedDistance, 6.5f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Entry, CameraEntryTest,
                         ::testing::Values(EntryCase{"walking", false, 0.45f}, EntryCase{"sprinting", true, 0.30f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraControlTest, ATapInThirdPersonEasesIntoTheHeadAndEndsBelowPoint85) {
    Rig();
    ToggleTap();
    Seconds(2.0);
    // Distinct angles, given one frame to reach the camera, so the handover at the end can be
    // recognised.
    look->yaw = 40;
    look->pitch = 10;
    Frames(1);
    ToggleTap();
    ASSERT_TRUE(camera->tpSwitching);
    std::vector<float> seen;
    // The cap of 400 frames turns a switch that never ends into a failed assert rather than a
    // hang.
    while (camera->thirdPersonActive && seen.size() < 400) {
        // Recorded before the step, so each value is one at which third person was still active;
        // the distance that ends the switch is not in the list.
        seen.push_back(camera->smoothedDistance);
        Frames(1);
    }
    ASSERT_FALSE(camera->thirdPersonActive);
    // Two or more samples show that the view eased in and did not jump.
    ASSERT_GE(seen.size(), 2u);
    for (float d : seen) EXPECT_GE(d, 0.85f) << "still switching above 0.85";
    EXPECT_FALSE(camera->tpSwitching);
    EXPECT_EQ(camera->smoothedDistance, 0);
    EXPECT_EQ(camera->zoomDistance, 0);
    EXPECT_NEAR(tps->switchTime, Time::time(), 0.05f);
    // The first first-person frame hands the third-person angles back to the look.
    Frames(1);
    EXPECT_FALSE(camera->tpState);
    EXPECT_TRUE(sway->enabled());
    EXPECT_FALSE(look->thirdPerson);
    EXPECT_EQ(look->referenceRotation, Quaternion::identity);
    EXPECT_NEAR(look->yaw, 40, 0.5f);
    EXPECT_NEAR(look->pitch, 10, 0.5f);
}

TEST_F(CameraControlTest, HoldingTheToggleOrbitsAndTheScrollChangesTheDistanceWithinLimits) {
    Rig();
    ToggleTap();
    Seconds(1.0);
    Hold(InputButton::ToggleCamera);
    // Held this long, the press counts as an orbit and no longer as a tap.
    Seconds(0.3);
    ASSERT_TRUE(camera->rotating);
    EXPECT_TRUE(look->idleOrbit);
    // The rows build on one another: 6.5 - 0.5 = 6.0, then 6.0 - 2.5 = 3.5, then 3.5 - 5 = -1.5,
    // raised to 1.45, and last 1.45 + 20 = 21.45, cut to 10. Changing their order changes the
    // expected values.
    struct Row {
        float scroll;
        float expected;
    };
    ASSERT_FLOAT_EQ(camera->zoomDistance, 6.5f);
    // Each frame the distance moves by 5 x the scroll, within 1.45..10.
    for (const Row& r : {Row{0.1f, 6.0f}, Row{0.5f, 3.5f}, Row{1.0f, 1.45f}, Row{-4.0f, 10.0f}}) {
        InputState::AddAxis(InputState::kScrollAxis, r.scroll);
        Frames(1);
        EXPECT_NEAR(camera->zoomDistance, r.expected, 1e-4f) << "scroll " << r.scroll;
    }
    Hold(InputButton::ToggleCamera, false);
    Frames(1);
    EXPECT_FALSE(camera->rotating);
    EXPECT_TRUE(camera->thirdPersonActive) << "a long hold does not switch views";
}

// expected is a correction added to the distance: negative brings the camera closer, 0 leaves it
// alone. A null tag leaves the wall untagged.
struct SightCase {
    const char* name;
    const char* tag;
    bool wall;
    float expected;
    friend void PrintTo(const SightCase& c, std::ostream* os) { *os << c.name; }
};

class CameraLineOfSightTest : public CameraFixture, public ::testing::WithParamInterface<SightCase> {};

TEST_P(CameraLineOfSightTest, AWallBehindPullsTheCameraInUnlessTagged) {
    const SightCase c = GetParam();
    Rig();
    // Set by hand because this test stays out of third person and calls the correction directly.
    camera->zoomDistance = 6.5f;
    if (c.wall) {
        // The probe's centre meets the wall after 2 m: surface at 2 m + its radius.
        GameObject* wall = Box("Wall", {0, 10, -(2.0f + camera->sphereSizeTpCol) - 0.1f}, {10, 10, 0.2f});
        if (c.tag) wall->setTag(c.tag);
    }
    // For the plain wall the result is the free 2 m less the wanted 6.5 m less a further 0.5 m,
    // which makes -5.
    EXPECT_NEAR(camera->AdjustLineOfSight({0, 10, 0}, {0, 0, -1}), c.expected, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Walls, CameraLineOfSightTest,
                         ::testing::Values(SightCase{"wall", nullptr, true, 2 - 6.5f - 0.5f},
                                           SightCase{"usable", "Usable", true, 0},
                                           SightCase{"noHitMark", "NoHitMark", true, 0},
                                           SightCase{"open", nullptr, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraControlTest, AWallBehindThePlayerBringsTheCameraCloser) {
    Rig();
    Box("Wall", {0, 2, -3.0f}, {20, 6, 0.2f});
    ToggleTap();
    Seconds(2.0);
    EXPECT_LT(camera->currentDistance, -2.0f);
    // The player looks along +z, so the sign is turned to make a camera behind him a positive
    // distance. The wall's near face is 2.9 m back, well short of the wanted 6.5 m.
    const float behind = -(Camera()->position().z - playerObj->transform()->position().z);
    EXPECT_LT(behind, 3.0f) << "the camera stays in front of the wall";
}

TEST_F(CameraControlTest, ZoomingInThirdPersonMovesToTheMinimumAndBackOnceTheWeaponIsReady) {
    Rig();
    ToggleTap();
    Seconds(1.0);
    // Kept so that the end of the zoom can be shown to restore the player's own distance.
    const float wanted = camera->zoomDistance;
    player->zoomed = true;
    Frames(1);
    EXPECT_FLOAT_EQ(camera->zoomDistance, camera->minZoom);
    EXPECT_TRUE(camera->zoomState);
    EXPECT_FALSE(look->idleOrbit) << "a zoomed player is not idle";
    player->zoomed = false;
    Frames(1);
    EXPECT_FLOAT_EQ(camera->zoomDistance, wanted);
    EXPECT_FALSE(camera->zoomState);
}

TEST_F(CameraControlTest, AMeleeWeaponDoesNotZoomTheThirdPersonCamera) {
    // The swing delay is what marks the weapon as melee here; nothing else differs from the zoom
    // test above.
    Rig([](WeaponController& w) { w.meleeSwingDelay = 0.2f; });
    ToggleTap();
    Seconds(1.0);
    const float wanted = camera->zoomDistance;
    player->zoomed = true;
    Frames(2);
    EXPECT_FLOAT_EQ(camera->zoomDistance, wanted);
}

TEST_F(CameraControlTest, ThirdPersonPitchIsLimited) {
    Rig();
    ToggleTap();
    struct Row {
        float pitch, recoil, vertical;
    };
    // Pitch and recoil are added before the limits apply: 80 + 10 = 90 is cut to 85, and 20 + 5 =
    // 25 passes unchanged.
    for (const Row& r : {Row{-60, 0, -25}, Row{80, 10, 85}, Row{20, 5, 25}}) {
        look->pitch = r.pitch;
        look->recoilY = r.recoil;
        // Without recovery the recoil set above keeps its full value through the frame.
        look->recoilRecoverySpeed = 0;
        Frames(1);
        EXPECT_NEAR(camera->vertical, r.vertical, 1e-3f) << r.pitch << " + " << r.recoil;
    }
}

TEST(CameraClampAngleTest, WrapsKeepingTheSignThenClamps) {
    struct Row {
        float angle, min, max, expected;
    };
    // Wrapping comes first, so 370 becomes 10 and -370 becomes -10, not 350. The 765 row needs two
    // turns taken off: after one it would be 405 and end at the limit of 360.
    for (const Row& r : {Row{370, -360, 360, 10}, Row{-370, -360, 360, -10}, Row{100, -25, 85, 85},
                         Row{-30, -25, 85, -25}, Row{720 + 45, -360, 360, 45}}) {
        EXPECT_FLOAT_EQ(CameraControl::ClampAngle(r.angle, r.min, r.max), r.expected) << r.angle;
    }
}

TEST_F(CameraControlTest, RollReturnsFastDuringTheFirstSecondAfterTheLevelLoads) {
    Rig();
    // The fast return depends on the time since the level loaded, so the rig must be ready within
    // that first second.
    EXPECT_LT(Time::timeSinceLevelLoad(), 1.0f);
    EXPECT_EQ(camera->returnSpeedAmt, 32);
    Seconds(1.0);
    EXPECT_EQ(camera->returnSpeedAmt, sights->rollReturnSpeed);
}

TEST_F(CameraControlTest, FirstPersonSitsAtTheSmoothedEyeAndLeansWithThePlayer) {
    Rig();
    Seconds(1.0);
    const Vector3 feet = playerObj->transform()->position();
    EXPECT_NEAR(Camera()->position().y, feet.y + motor->standingEyeHeight, 0.02f);
    EXPECT_NEAR(pivot->position().x, feet.x, 0.02f);
    Hold(InputButton::LeanLeft);
    Seconds(1.0);
    EXPECT_NEAR(Camera()->position().x, feet.x - motor->leanDistance, 0.03f);
    EXPECT_GT(Camera()->localEulerAngles().z, 0.5f) << "leaning left rolls the view";
    // Euler angles read from 0 to 360, so a small roll to the right would show as nearly 360 and
    // pass the check above. This bound rules it out.
    EXPECT_LT(Camera()->localEulerAngles().z, 90.0f);
}

TEST_F(CameraControlTest, PausedTheCameraStaysButTheLandingDipStillWrites) {
    Rig();
    Seconds(1.0);
    const Vector3 before = Camera()->position();
    Time::setTimeScale(0);
    // Moved while paused, so a camera that still followed would give itself away.
    playerObj->transform()->setPosition({3, 0, 3});
    // A marker value: if the dip step did not write, it would still be there.
    sights->jumpAmt = 123;
    Frames(3);
    EXPECT_EQ(Camera()->position(), before);
    EXPECT_NE(sights->jumpAmt, 123) << "the dip step runs every frame";
    // The time scale is shared by the whole process and would freeze later tests if left at 0.
    Time::setTimeScale(1);
}

TEST_F(CameraControlTest, ALandingDipsTheWeaponAndComesBack) {
    Rig();
    Seconds(1.0);
    Tap(InputButton::Jump);
    // Take-off is awaited first; on the ground the landing condition could hold before the jump
    // had begun.
    ASSERT_TRUE(StepUntil([&] { return motor->jumping; }, 20, kStep));
    ASSERT_TRUE(StepUntil([&] { return !motor->jumping && motor->grounded; }, 200, kStep));
    const float landed = Time::time();
    float lowest = 0;
    while (Time::time() < landed + camera->landTime + 0.1f) {
        Frames(1);
        lowest = std::min(lowest, camera->landValue);
        if (Time::time() > camera->landStartTime + 0.75f) {
            EXPECT_NEAR(sights->jumpAmt, camera->landValue * CameraControl::kDipWeight, 1e-6f);
        }
    }
    EXPECT_LT(lowest, -0.1f);
    // Exactly 0, so the dip comes to an end and does not merely fade towards it.
    EXPECT_EQ(camera->landValue, 0);
}

TEST_F(CameraControlTest, AScopeWeaponLeavesThirdPersonWhileZoomed) {
    Rig([](WeaponController& w) {
        w.fpZoomForThirdPerson = true;
        w.readyTime = 0.2f;
    });
    ToggleTap();
    Seconds(1.0);
    player->zoomed = true;
    Frames(1);
    // Unlike an ordinary weapon, which pulls the third-person camera to minZoom, this one changes
    // the view. tpScopeState marks the change as temporary, and ending the zoom brings third
    // person back without a toggle.
    EXPECT_FALSE(camera->thirdPersonActive);
    EXPECT_TRUE(camera->tpScopeState);
    Frames(5);
    player->zoomed = false;
    Frames(1);
    EXPECT_TRUE(camera->thirdPersonActive);
    EXPECT_FALSE(camera->tpScopeState);
}

TEST_F(CameraControlTest, ThirdPersonFollowsWhileMovingAndIdleOrbitsWhenStill) {
    Rig();
    ToggleTap();
    Seconds(1.0);
    EXPECT_TRUE(look->idleOrbit);
    EXPECT_TRUE(camera->idleRotating);
    input->SetMove({0, 1});
    Frames(2);
    EXPECT_FALSE(look->idleOrbit);
    EXPECT_TRUE(camera->angleState);
    // The comparison is exact: the pivot copies the camera's eased rotation and adds no easing of
    // its own.
    EXPECT_EQ(pivot->rotation(), camera->camRotation) << "following: the pivot takes the eased view";
}

}  // namespace
}  // namespace fps::test
