// Look control and the sights: pitch limits, the reference rotation, recoil,
// and the look speed from the saved sensitivity and the zoom (hook 3).

#include "PlayerKitFixture.h"
#include "support/CaseName.h"

namespace fps::test {
namespace {

// Feeds look input to the view control and checks the pitch, yaw, pivot rotation, look speed and
// field of view that come out. SetUp builds a floor and a player and runs one frame; after that a
// test changes input or state and steps frames, since the angles are updated per frame. Tests that
// involve the sights also build a weapon, which supplies the zoom values. This class stands in for
// the saved settings: its sensitivity can be set, both volumes are 1 and sound sources are
// ignored.
class FixedSensitivity : public SettingsHook {
public:
    float value = 1;
    float LookSensitivity() override { return value; }
    float MusicVolume() override { return 1; }
    float SfxVolume() override { return 1; }
    void RegisterEffectSource(AudioSource*) override {}
    void UnregisterEffectSource(AudioSource*) override {}
};

class PlayerLookTest : public PlayerKitFixture {
protected:
    void SetUp() override {
        Floor();
        BuildPlayer();
        Frames(1);
    }
};

// A vertical look input and the pitch it must give, both in degrees. The printed form also names
// the test case.
struct PitchCase {
    float look;
    float pitch;
    friend void PrintTo(const PitchCase& c, std::ostream* os) { *os << "Look" + CaseNumber(c.look); }
};

class PlayerPitchTest : public PlayerLookTest, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(PlayerPitchTest, PitchStaysWithinItsLimits) {
    input->AddLook({0, GetParam().look});
    Frames(1);
    EXPECT_FLOAT_EQ(look->pitch, GetParam().pitch);
    // The pivot has to follow the pitch: at 30 degrees the forward vector's y is sin 30 = 0.5.
    EXPECT_NEAR(pivot->forward().y, std::sin(GetParam().pitch * Mathf::Deg2Rad), 1e-4f) << "positive pitch looks up";
}

// The two inputs of 200 overshoot and are cut to 85 either way, while -85 lands exactly on the
// limit and must pass unchanged.
INSTANTIATE_TEST_SUITE_P(Limits, PlayerPitchTest,
                         ::testing::Values(PitchCase{30, 30}, PitchCase{200, 85}, PitchCase{-200, -85},
                                           PitchCase{-85, -85}),
                         PrintedCaseName());

TEST_F(PlayerLookTest, LookTurnsFromTheReferenceRotationAndKeepsYawBounded) {
    look->SetReferenceRotation(Quaternion::Euler(0, 90, 0));
    EXPECT_NEAR(Vector3::Dot(pivot->forward(), Vector3::right), 1, 1e-5f) << "applied at once";
    input->AddLook({45, 0});
    Frames(1);
    EXPECT_FLOAT_EQ(look->yaw, 45);
    EXPECT_FLOAT_EQ(look->horizontalDelta, 45);
    // Yaw counts from the reference rotation, so the pivot faces 90 + 45 = 135.
    EXPECT_NEAR(pivot->eulerAngles().y, 135, 1e-3f);
    EXPECT_NEAR(look->lastMovedTime, Time::time(), 1e-5);
    // Two full turns and 10 degrees: 45 + 730 = 775, which wraps to 55 or -305. Either one points
    // the pivot at 90 + 55 = 145, so the test checks bounds instead of one yaw value.
    input->AddLook({720 + 10, 0});
    Frames(1);
    EXPECT_GT(look->yaw, -360);
    EXPECT_LT(look->yaw, 360);
    EXPECT_NEAR(pivot->eulerAngles().y, 145, 1e-2f);
}

TEST_F(PlayerLookTest, RecoilLiftsTheViewAndThirdPersonLeavesThePivotAlone) {
    look->AddRecoil(3, 0);
    // With no recovery the 3 degree kick is still whole when the frame is checked.
    look->recoilRecoverySpeed = 0;
    Frames(1);
    EXPECT_NEAR(pivot->forward().y, std::sin(3 * Mathf::Deg2Rad), 1e-4f);
    look->thirdPerson = true;
    // A yaw that the look input would not produce, so any write to the pivot by the look control
    // shows up.
    pivot->setRotation(Quaternion::Euler(0, 30, 0));
    input->AddLook({10, 0});
    Frames(1);
    EXPECT_FLOAT_EQ(look->yaw, 10) << "angles still follow the input";
    EXPECT_NEAR(pivot->eulerAngles().y, 30, 1e-3f) << "the camera places the pivot";
}

struct SensitivityCase {
    const char* name;
    bool raised;
    bool block;
    float expected;  // base 2, saved 1.5, weapon zoom factor 0.5
    friend void PrintTo(const SensitivityCase& c, std::ostream* os) { *os << c.name; }
};

class PlayerSensitivityTest : public PlayerLookTest, public ::testing::WithParamInterface<SensitivityCase> {};

TEST_P(PlayerSensitivityTest, LookSpeedIsBaseTimesSavedTimesZoom) {
    const SensitivityCase c = GetParam();
    FixedSensitivity saved;
    saved.value = 1.5f;
    KitHooks::settings = &saved;
    // The callback runs for the weapon while it is being built, so its zoom values are in place
    // before the first frame.
    BuildWeapons(1, [&](WeaponController& w, int) {
        w.zoomSensitivity = 0.5f;
        w.zoomIsBlock = c.block;
    });
    look->sensitivity = 2;
    player->zoomed = c.raised;
    Frames(2);
    EXPECT_FLOAT_EQ(look->sensitivityAmt, c.expected);
    EXPECT_EQ(sights->raised, c.raised);
    input->AddLook({10, 0});
    // Taking the difference leaves out any yaw already there; 10 units of input must turn the view
    // 30 degrees from the hip and 15 through the sights.
    const float before = look->yaw;
    Frames(1);
    EXPECT_FLOAT_EQ(look->yaw - before, 10 * c.expected);
}

// From the hip the speed is 2 * 1.5 = 3, and through the sights 3 * 0.5 = 1.5. A weapon whose zoom
// is a block still raises the sights but leaves the zoom factor out, so it stays at 3.
INSTANTIATE_TEST_SUITE_P(Zoom, PlayerSensitivityTest,
                         ::testing::Values(SensitivityCase{"hip", false, false, 3.0f},
                                           SensitivityCase{"sights", true, false, 1.5f},
                                           SensitivityCase{"block", true, true, 3.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerLookTest, SightsEaseTheFieldOfViewToTheWeaponsZoom) {
    BuildWeapons(1, [](WeaponController& w, int) { w.zoomFov = 20; });
    Frames(1);
    EXPECT_FLOAT_EQ(sights->fieldOfView, sights->defaultFieldOfView);
    player->zoomed = true;
    // The view eases instead of jumping, so a full second is allowed and the result is compared
    // with a tolerance.
    Seconds(1.0);
    EXPECT_NEAR(sights->fieldOfView, 20, 0.1f);
    EXPECT_NEAR(sights->angleBobAmt.y, sights->zoomAngleBob.y, 1e-3f);
    player->zoomed = false;
    Seconds(1.0);
    EXPECT_NEAR(sights->fieldOfView, sights->defaultFieldOfView, 0.1f);
}

}  // namespace
}  // namespace fps::test
