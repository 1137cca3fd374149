// The small parts of the rig: view bob, weapon sway, the aim pivot, the
// world-origin shift and the third-person body.

#include "PlayerKitFixture.h"
#include "kit/OriginShifter.h"
#include "kit/ThirdPersonCharacter.h"
#include "kit/ViewAnimator.h"
#include "kit/WeaponSway.h"

namespace fps::test {
namespace {

// Each test adds one component to a standing player's rig, connects its references by hand, then
// drives it with scripted input or by moving objects directly and reads the result from public
// fields. SetUp lays the floor before building the player, so pivot, motor, look and input exist
// when a test starts. Only the aim test also needs weapons. Changes show up only after frames are
// stepped, so each wait is part of the check.
class PlayerRigPartsTest : public PlayerKitFixture {
protected:
    void SetUp() override {
        Floor();
        BuildPlayer();
    }
};

TEST_F(PlayerRigPartsTest, ViewBobFadesInWhileWalkingAndOutWhenStill) {
    auto* bob = pivot->gameObject()->AddComponent<ViewAnimator>();
    bob->motor = motor;
    Seconds(0.5);
    EXPECT_EQ(bob->weight, 0);
    EXPECT_EQ(bob->cameraAngleAnim, Vector3::zero);
    input->SetMove({0, 1});
    Seconds(0.6);
    EXPECT_FLOAT_EQ(bob->weight, 1);
    float peak = 0;
    // The bob swings, so one sample could fall near its zero crossing; fifty single frames catch a
    // peak. The amplitude spans the whole swing, half to each side: with 0.04 the peak must lie
    // above 0.012 and at most at 0.02, plus rounding.
    for (int i = 0; i < 50; ++i) {
        Frames(1);
        peak = std::max(peak, std::fabs(bob->cameraPositionAnim.y));
    }
    EXPECT_GT(peak, bob->positionAmplitude.y * 0.3f);
    EXPECT_LE(peak, bob->positionAmplitude.y * 0.5f + 1e-6f);
    input->SetMove({0, 0});
    Seconds(0.5);
    EXPECT_EQ(bob->weight, 0);
    EXPECT_EQ(bob->cameraPositionAnim, Vector2::zero);
}

TEST_F(PlayerRigPartsTest, WeaponSwayLagsATurnAndSettles) {
    GameObject* weaponObj = GameObject::Create("WeaponObj", pivot);
    auto* sway = weaponObj->AddComponent<WeaponSway>();
    sway->mouseLook = look;
    sway->motor = motor;
    input->AddLook({5, 0});
    Frames(1);
    EXPECT_LT(sway->sideOffset, 0) << "turning right pushes the weapon left";
    EXPECT_LT(weaponObj->transform()->localPosition().x, 0);
    Seconds(1.0);
    EXPECT_NEAR(sway->sideOffset, 0, 1e-3f);
}

TEST_F(PlayerRigPartsTest, AimPivotComesToTheSightsAndKicksOnAShot) {
    BuildWeapons(1, [](WeaponController& w, int) { w.semiAuto = true; });
    auto* aim = FindObjectOfType<AimPivot>();
    aim->sights = sights;
    aim->inventory = inventory;
    aim->motor = motor;
    Seconds(0.5);
    EXPECT_NEAR(Vector3::Distance(aim->transform()->localPosition(), aim->hipPosition), 0, 1e-2f);
    player->zoomed = true;
    Seconds(0.5);
    EXPECT_NEAR(Vector3::Distance(aim->transform()->localPosition(), aim->sightsPosition), 0, 1e-2f);
    Tap(InputButton::Fire);
    Frames(2);  // the pivot sees the shot on the frame after it
    EXPECT_GT(aim->kick(), 0);
    Seconds(0.5);
    EXPECT_EQ(aim->kick(), 0);
    // A dot product within 0.001 of 1 allows about 2.6 degrees between the two directions, so the
    // kick must leave no lasting tilt.
    EXPECT_NEAR(Vector3::Dot(aim->ChildForward(), pivot->forward()), 1, 1e-3f);
}

TEST_F(PlayerRigPartsTest, OriginShiftMovesEveryRootBackTogether) {
    auto* shifter = playerObj->AddComponent<OriginShifter>();
    shifter->threshold = 100;
    GameObject* crate = GameObject::Create("Crate");
    crate->transform()->setPosition({130, 0, 5});
    Vector3 seen;
    OriginShifter::originShifted.Subscribe(this, [&](Vector3 offset) { seen = offset; });
    // 120 is past the threshold of 100, so one shift of -120 is applied to the roots: the player
    // goes to 0 and the crate from 130 to 10.
    playerObj->transform()->setPosition({120, 0, 0});
    Frames(1);
    EXPECT_EQ(shifter->shiftCount, 1);
    EXPECT_NEAR(shifter->recenterTime, Time::time(), 1e-5);
    EXPECT_NEAR(playerObj->transform()->position().x, 0, 1e-3f);
    EXPECT_NEAR(crate->transform()->position().x, 10, 1e-3f) << "relative places are kept";
    EXPECT_NEAR(seen.x, -120, 1e-3f);
    EXPECT_EQ(pivot->position().y, 1.65f) << "height is not shifted";
    // The event is static and the handler writes to a local, so it must go before the test
    // returns. The checks above are EXPECT, not ASSERT, so a failure still reaches this line.
    OriginShifter::originShifted.Unsubscribe(static_cast<const void*>(this));
}

TEST_F(PlayerRigPartsTest, ThirdPersonBodyShowsOnlyInThirdPersonAndFollowsTheGait) {
    GameObject* bodyGo = GameObject::Create("Body", playerObj->transform());
    auto* body = bodyGo->AddComponent<ThirdPersonCharacter>();
    body->motor = motor;
    body->mouseLook = look;
    Frames(2);
    EXPECT_FALSE(body->visible);
    look->thirdPerson = true;
    // The test flips the view flag itself, so it also stamps the switch time that the body's short
    // hiding period counts from.
    body->switchTime = Time::time();
    Frames(1);
    EXPECT_FALSE(body->visible) << "not right after the switch";
    Seconds(0.2);
    EXPECT_TRUE(body->visible);
    EXPECT_EQ(body->kind, PoseKind::Idle);
    input->SetMove({0, 1});
    Frames(3);
    EXPECT_EQ(body->kind, PoseKind::Walk);
    Hold(InputButton::Sprint);
    Frames(3);
    EXPECT_EQ(body->kind, PoseKind::Run);
    // Forward and Sprint are still held, so Death has to win over Run.
    player->dead = true;
    Frames(2);
    EXPECT_EQ(body->kind, PoseKind::Death);
}

}  // namespace
}  // namespace fps::test
