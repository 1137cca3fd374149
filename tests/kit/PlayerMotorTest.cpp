// The player's body on a real floor: gait speeds (exact, since the player's
// state flags compare them), sprint rules, stances under a low ceiling, jumps,
// landings and fall damage, teleports, lean against a wall, breath.

#include <functional>

#include "PlayerKitFixture.h"
#include "support/CaseName.h"

namespace fps::test {
namespace {

// Drives the player's body with stick and button input on real colliders and reads back the
// motor's public state, its position and the damage passed to the player. SetUp lays the floor,
// builds the player at the origin and lets him settle, so a test starts grounded. Input persists
// between frames: a stick or held button stays until the test changes it, while a tap asks for one
// change, such as a new stance. Falls use a fixture of their own because they start from a ledge.
class PlayerMotorTest : public PlayerKitFixture {
protected:
    void SetUp() override {
        Floor();
        BuildPlayer();
        Frames(5);  // settle on the floor
    }
    // BuildPlayer centres the capsule half its height above the object, so the object's position
    // is the soles of the feet.
    Vector3 Feet() const { return playerObj->transform()->position(); }
};

// One way of moving and the speed it must report. The speed is a pointer to a motor field, so the
// expected value is read from the motor under test and follows its tuning; factor scales it, as
// 0.6 does for walking backwards.
struct GaitCase {
    const char* name;
    // Puts the player into the gait before he moves; null when the stick alone is enough.
    std::function<void(PlayerMotorTest&)> setup;
    Vector2 stick;
    float PlayerMotor::*speed;
    float factor;
    bool sprinting;
    friend void PrintTo(const GaitCase& c, std::ostream* os) { *os << c.name; }
};

class PlayerGaitTest : public PlayerMotorTest, public ::testing::WithParamInterface<GaitCase> {};

TEST_P(PlayerGaitTest, MovesAtTheGaitSpeedAndReportsItExactly) {
    const GaitCase& c = GetParam();
    if (c.setup) c.setup(*this);
    Frames(30);  // stance changes settle
    const Vector3 start = Feet();
    input->SetMove(c.stick);
    Frames(1);
    const float expected = motor->*c.speed * c.factor;
    EXPECT_EQ(motor->currentSpeed, expected);
    EXPECT_EQ(motor->sprintActive, c.sprinting);
    Seconds(1.0);
    Vector3 moved = Feet() - start;
    // Only travel along the floor counts, not small changes in height.
    moved.y = 0;
    // The start was taken before the single frame above, so the travel covers 1 s plus one 0.02 s
    // step.
    EXPECT_NEAR(moved.magnitude(), expected * (1.0f + kStep), 0.15f) << "about one second of travel";
    input->SetMove({0, 0});
    // Stopping is immediate in the reported speed: one frame after the stick is released it must
    // be exactly 0.
    Frames(1);
    EXPECT_EQ(motor->currentSpeed, 0);
}

// Sprint is held down, while crouch and prone are tapped because each tap toggles the stance. The
// lambdas sit outside the fixture class, so they use its public input field and not the protected
// Tap and Hold.
INSTANTIATE_TEST_SUITE_P(
    Gaits, PlayerGaitTest,
    ::testing::Values(
        GaitCase{"walk", nullptr, {0, 1}, &PlayerMotor::walkSpeed, 1.0f, false},
        GaitCase{"strafe", nullptr, {1, 0}, &PlayerMotor::walkSpeed, 1.0f, false},
        GaitCase{"backwards", nullptr, {0, -1}, &PlayerMotor::walkSpeed, 0.6f, false},
        GaitCase{"sprint", [](PlayerMotorTest& t) { t.input->SetButton(InputButton::Sprint, true); }, {0, 1},
                 &PlayerMotor::sprintSpeed, 1.0f, true},
        GaitCase{"crouch", [](PlayerMotorTest& t) { t.input->TapButton(InputButton::Crouch); }, {0, 1},
                 &PlayerMotor::crouchSpeed, 1.0f, false},
        GaitCase{"prone", [](PlayerMotorTest& t) { t.input->TapButton(InputButton::Prone); }, {0, 1},
                 &PlayerMotor::proneSpeed, 1.0f, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerMotorTest, SlowMotionMultiplierSpeedsTheBodyButNotTheReportedGait) {
    motor->moveSpeedMult = 2;
    const Vector3 start = Feet();
    input->SetMove({0, 1});
    Seconds(0.5);
    EXPECT_EQ(motor->currentSpeed, motor->walkSpeed);
    // Twice the walking speed for half a second covers as many metres as the walking speed has
    // metres per second.
    EXPECT_NEAR((Feet() - start).magnitude(), 2 * motor->walkSpeed * 0.5f, 0.3f);
}

TEST_F(PlayerMotorTest, SprintCancelHoldsUntilTheSprintInputIsLetGo) {
    input->SetMove({0, 1});
    Hold(InputButton::Sprint);
    Frames(2);
    ASSERT_TRUE(motor->sprintActive);
    // The sprint button stays down through this, so only the cancel flag can end the sprint.
    motor->cancelSprint = true;
    Frames(2);
    EXPECT_FALSE(motor->sprintActive);
    // Two frames have run since the cancel and the sprint ended in the first, so the stamp lies
    // about one step back.
    EXPECT_NEAR(motor->sprintStopTime, Time::time() - kStep, 0.05) << "the end of the sprint is stamped";
    EXPECT_EQ(motor->currentSpeed, motor->walkSpeed);
    Hold(InputButton::Sprint, false);
    Frames(1);
    EXPECT_FALSE(motor->cancelSprint) << "letting go clears the cancel";
    Hold(InputButton::Sprint);
    Frames(1);
    EXPECT_TRUE(motor->sprintActive);
}

TEST_F(PlayerMotorTest, ZoomedPlayerCannotSprint) {
    player->zoomed = true;
    input->SetMove({0, 1});
    Hold(InputButton::Sprint);
    Frames(2);
    EXPECT_FALSE(motor->canRun);
    EXPECT_FALSE(motor->sprintActive);
}

TEST_F(PlayerMotorTest, StancesChangeHeightAndALowCeilingKeepsThePlayerDown) {
    Tap(InputButton::Crouch);
    // The capsule changes height over several frames, so the test waits before it measures.
    Seconds(0.5);
    EXPECT_TRUE(motor->crouched);
    EXPECT_NEAR(motor->CapsuleHeight(), motor->crouchHeight, 1e-4f);
    EXPECT_NEAR(capsule->height(), motor->crouchHeight, 1e-4f);
    EXPECT_EQ(motor->midPos, motor->crouchEyeHeight);
    EXPECT_NEAR(motor->heightModifier, motor->standingEyeHeight - motor->crouchEyeHeight, 1e-6f);

    // The box is 0.5 m thick and centred at 1.85, which puts its underside at 1.6 m: room to
    // crouch but not to stand.
    Box("Ceiling", {0, 1.6f + 0.25f, 0}, {4, 0.5f, 4});
    // A second tap asks to stand up, and the ceiling must refuse it.
    Tap(InputButton::Crouch);
    Seconds(0.5);
    EXPECT_TRUE(motor->crouched) << "no room to stand";
    EXPECT_NEAR(motor->CapsuleHeight(), motor->crouchHeight, 1e-4f);

    Tap(InputButton::Prone);
    Seconds(0.5);
    EXPECT_TRUE(motor->prone);
    EXPECT_FALSE(motor->crouched);
    EXPECT_NEAR(motor->CapsuleHeight(), motor->proneHeight, 1e-4f);
    Tap(InputButton::Prone);
    Seconds(0.5);
    EXPECT_FALSE(motor->prone);
    EXPECT_TRUE(motor->crouched) << "under the ceiling prone rises only to a crouch";
}

TEST_F(PlayerMotorTest, JumpLandsAndStampsTheLanding) {
    Tap(InputButton::Jump);
    Frames(2);
    EXPECT_TRUE(motor->jumping);
    EXPECT_FALSE(motor->grounded);
    EXPECT_GT(Feet().y, 0.05f);
    // Gives up after 200 steps, 4 s of game time, so a body that never lands fails the test
    // instead of hanging it.
    ASSERT_TRUE(StepUntil([&] { return motor->grounded; }, 200, kStep));
    EXPECT_FALSE(motor->jumping);
    EXPECT_NEAR(motor->dropTime, Time::time(), 1e-4);
    EXPECT_EQ(motor->fallingDistance, 0);
    EXPECT_TRUE(player->damage.empty()) << "a jump does not hurt";
}

// A drop in metres and the damage it must cause; a damage of 0 means that ApplyDamage must not be
// called at all.
struct FallCase {
    float height;
    float damage;  // 0: none
    friend void PrintTo(const FallCase& c, std::ostream* os) { *os << "From" + CaseNumber(c.height) + "m"; }
};

// Built on the plain fixture because PlayerMotorTest's SetUp would already have placed a player on
// the floor at the origin.
class PlayerFallTest : public PlayerKitFixture, public ::testing::WithParamInterface<FallCase> {};

TEST_P(PlayerFallTest, FallsBeyondTheThresholdHurtByTheMetre) {
    const FallCase c = GetParam();
    Floor();
    // The ledge's top is at the drop height, and it reaches 1 m from the middle, so a short walk
    // forward goes over the edge.
    Box("Ledge", {0, c.height - 0.5f, 0}, {2, 1, 2});
    BuildPlayer({0, c.height, 0});
    Frames(5);
    input->SetMove({0, 1});
    ASSERT_TRUE(StepUntil([&] { return !motor->grounded; }, 100, kStep));
    // The stick is released as soon as he leaves the ledge, since the rest of the test needs only
    // the fall.
    input->SetMove({0, 0});
    float deepest = 0;
    ASSERT_TRUE(StepUntil(
        [&] {
            // The distance is cleared on landing, so its peak has to be collected while he falls.
            deepest = std::max(deepest, motor->fallingDistance);
            return motor->grounded;
        },
        400, kStep));
    // The landing frame reads 0; the frame before it is one step short.
    EXPECT_GT(deepest, c.height - 0.6f);
    EXPECT_LT(deepest, c.height + 0.1f);
    if (c.damage == 0) {
        EXPECT_TRUE(player->damage.empty());
    } else {
        ASSERT_EQ(player->damage.size(), 1u);
        // The tolerance is 0.3 m of fall at 12 damage per metre, or 3.6, because the fall is
        // measured in whole steps.
        EXPECT_NEAR(player->damage[0].amount, c.damage, 12.0f * 0.3f);
        // Nobody caused the fall, so the attacker is null; code that receives damage has to accept
        // that.
        EXPECT_EQ(player->damage[0].attacker, nullptr);
        EXPECT_FALSE(player->damage[0].melee);
    }
}

// Damage starts beyond 5 m and costs 12 per metre: 4.8 m is just under and free, 10 m costs 5 * 12
// = 60 and 15 m costs 10 * 12 = 120.
INSTANTIATE_TEST_SUITE_P(Heights, PlayerFallTest,
                         ::testing::Values(FallCase{3.0f, 0}, FallCase{4.8f, 0}, FallCase{10.0f, (10 - 5) * 12.0f},
                                           FallCase{15.0f, (15 - 5) * 12.0f}),
                         PrintedCaseName());

TEST_F(PlayerMotorTest, BeingPlacedElsewhereIsATeleportWithoutFallDamage) {
    Box("Tower", {50, 19.5f, 0}, {4, 1, 4});
    // The tower's top is at y = 20, so he is put 5 cm above it and has to settle without the move
    // counting as a fall.
    playerObj->transform()->setPosition({50, 20.05f, 0});
    Frames(1);
    EXPECT_NEAR(motor->teleportTime, Time::time(), 1e-4);
    Frames(5);
    EXPECT_TRUE(motor->grounded);
    EXPECT_TRUE(player->damage.empty());
}

TEST_F(PlayerMotorTest, LeanMovesTheProxySidewaysAndAWallShortensIt) {
    Hold(InputButton::LeanRight);
    Seconds(0.5);
    EXPECT_FLOAT_EQ(motor->leanAmt, 1);
    EXPECT_FLOAT_EQ(motor->leanPos, motor->leanDistance);
    // The lean collider rides at eye height, and the view has not been turned, so the player's
    // right is the world's x axis.
    const Vector3 head = Feet() + Vector3::up * motor->midPos;
    EXPECT_NEAR(Vector3::Distance(leanCol->transform()->position(), head + Vector3::right * motor->leanDistance), 0,
                1e-3f);
    // He straightens up before the wall is placed, so the second lean starts from 0 with the wall
    // already there.
    Hold(InputButton::LeanRight, false);
    Seconds(0.5);
    EXPECT_FLOAT_EQ(motor->leanAmt, 0);

    // The wall is 0.1 m thick and centred at x = 0.55, so its near face is 0.5 m from the player's
    // middle.
    Box("Wall", {0.5f + 0.05f, 1, 0}, {0.1f, 4, 4});
    Hold(InputButton::LeanRight);
    Seconds(0.5);
    EXPECT_GT(motor->leanAmt, 0.2f);
    EXPECT_LT(motor->leanAmt, 0.5f) << "the wall half a metre away allows a short lean";
}

TEST_F(PlayerMotorTest, BreathIsHeldOnlyWhileZoomedAndRunsOut) {
    Hold(InputButton::HoldBreath);
    Frames(2);
    EXPECT_FALSE(motor->holdingBreath) << "not zoomed";
    // The button has been down since the start, so zooming in is the only change and must be
    // enough to start holding.
    player->zoomed = true;
    Frames(2);
    EXPECT_TRUE(motor->holdingBreath);
    Seconds(motor->breathHoldDuration + 0.2);
    EXPECT_FALSE(motor->holdingBreath) << "out of breath";
    EXPECT_LT(motor->breathLeft, motor->breathHoldDuration);
    // The button is still held and some breath has returned, but a partial refill must not start
    // the hold again.
    Seconds(1.0);
    EXPECT_FALSE(motor->holdingBreath) << "an empty breath must come back fully first";
}

TEST_F(PlayerMotorTest, FacesTheViewAndWalksWhereItLooks) {
    // The look turns the view from its reference rotation; the body follows the view.
    look->SetReferenceRotation(Quaternion::Euler(0, 90, 0));
    input->SetMove({0, 1});
    const Vector3 start = Feet();
    Seconds(0.5);
    const Vector3 moved = Feet() - start;
    // Yaw 90 turns forward from z to x, so the whole walk must show up in x and none of it in z.
    EXPECT_GT(moved.x, 1.5f);
    EXPECT_NEAR(moved.z, 0, 0.05f);
    EXPECT_NEAR(Vector3::Dot(playerObj->transform()->forward(), Vector3::right), 1, 1e-4f);
}

TEST_F(PlayerMotorTest, TheDeadDoNotMove) {
    player->dead = true;
    input->SetMove({0, 1});
    const Vector3 start = Feet();
    Seconds(0.5);
    // The stick is still pushed fully forward; the motor itself has to drop the input of a dead
    // player.
    EXPECT_EQ(motor->inputY, 0);
    EXPECT_NEAR(Vector3::Distance(Feet(), start), 0, 1e-3f);
}

// A player standing still (and one walking) in a steady scene: his capsule
// is sized every frame, but the collision world neither puts his body back
// into the broadphase nor rebuilds the broadphase tree.
TEST_F(PlayerMotorTest, ASteadyFrameDoesNotRebuildTheBroadphase) {
    PhysicsWorld& world = Physics::world();
    // Kept as a copy, so the counters that the world goes on updating cannot change it. It is
    // taken after SetUp, which leaves out the linking done while the scene was built.
    const PhysicsWorldStats before = world.stats();
    Frames(120);
    input->SetMove({0, 1});
    Frames(120);
    const PhysicsWorldStats after = world.stats();
    EXPECT_EQ(after.bodiesLinked, before.bodiesLinked);
    EXPECT_EQ(after.broadphaseRebuilds, before.broadphaseRebuilds);
}

}  // namespace
}  // namespace fps::test
