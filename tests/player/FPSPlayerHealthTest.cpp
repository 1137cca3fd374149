// The player's health: start-up, blocking with strict inequalities, pain
// sound thresholds, the camera kick, the indicator, healing, regeneration and
// what a dead player still does.

#include <cmath>

#include "PlayerFixture.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UIImage.h"

namespace fps::test {
namespace {

// Hits and heals a freshly built player and checks everything a hit touches: hit points and
// slider, blocking, pain sounds, camera kick, damage indicator, regeneration and death. Most tests
// call ApplyDamage directly and read hit points at once, since those change within the call;
// sounds and the indicator need at least one more frame. Attacker supplies a transform whose
// forward points at the player, and the hit angle is worked out from that direction. The
// parameterised suites place their inputs just on either side of a limit, so a changed comparison
// operator fails a named case.
class FPSPlayerHealthTest : public PlayerFixture {
protected:
    void SetUp() override { Build(); }

    /// An attacker at `offset` from the player (world), facing the player.
    Transform* Attacker(Vector3 offset) {
        GameObject* go = GameObject::Create("Attacker");
        go->transform()->setPosition(fps->transform()->position() + offset);
        // LookAt works from the current position, so the attacker has to be moved into place
        // first.
        go->transform()->LookAt(fps->transform()->position());
        return go->transform();
    }
};

TEST_F(FPSPlayerHealthTest, StartsWith200Of200AndUnwrapsTheRig) {
    EXPECT_EQ(fps->hitPoints, 200);
    EXPECT_EQ(fps->maximumHitPoints, 200);
    EXPECT_EQ(fps->HealthSlider->maxValue(), 200);
    EXPECT_EQ(fps->HealthSlider->value(), 200);
    EXPECT_FALSE(fps->PlayerisDead);
    EXPECT_EQ(FPSPlayer::instance(), fps);
    EXPECT_EQ(fps->transform()->parent(), nullptr) << "the template root is gone";
    EXPECT_EQ(GameObject::Find("FPS Player"), nullptr);
    // A spatial blend of 0 plays the source as flat 2D sound, with no loss over distance.
    EXPECT_EQ(fps->otherfx->spatialBlend, 0);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 13));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(11, 12));
    EXPECT_EQ(fps->CameraControlComponent.get(), rig.camera);
    EXPECT_EQ(fps->MouseLookComponent.get(), rig.look);
    EXPECT_EQ(fps->PlayerWeaponsComponent.get(), rig.inventory);
}

struct HitAngleCase {
    const char* name;
    Vector3 attackerForward;
    float angle;
    friend void PrintTo(const HitAngleCase& c, std::ostream* os) { *os << c.name; }
};

// Uses the bare engine fixture: GetHitAngle is static and needs only a transform and a direction,
// so no rig is built.
class FPSPlayerHitAngleTest : public EngineFixture, public ::testing::WithParamInterface<HitAngleCase> {};

// The player faces +z and the attacker's forward is reversed to find where the hit came from. A
// forward of (-1, 0, 0) reverses to +x, on the right, and gives 90. Height is ignored, so (0, -5,
// -1) still counts as the front, and a direction with no horizontal part gives 0.
TEST_P(FPSPlayerHitAngleTest, SignedAngleBackAlongTheAttackersLine) {
    Transform* player = GameObject::Create("P")->transform();
    EXPECT_NEAR(FPSPlayer::GetHitAngle(player, GetParam().attackerForward), GetParam().angle, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Directions, FPSPlayerHitAngleTest,
                         ::testing::Values(HitAngleCase{"front", {0, 0, -1}, 0},
                                           HitAngleCase{"right", {-1, 0, 0}, 90},
                                           HitAngleCase{"left", {1, 0, 0}, -90},
                                           HitAngleCase{"behind", {0, 0, 1}, 180},
                                           HitAngleCase{"fromAbove", {0, -5, -1}, 0},
                                           HitAngleCase{"straightDown", {0, -1, 0}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BlockCase {
    const char* name;
    float coverageNudge;  // coverage = exact dot + nudge (negative: the dot is strictly greater)
    float timeNudge;      // shoot start = now - fire rate - nudge (positive: strictly after)
    bool melee;
    bool attacker;
    bool tested;  // the facing was compared at all
    bool blocked;
    friend void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }
};

class FPSPlayerBlockTest : public FPSPlayerHealthTest, public ::testing::WithParamInterface<BlockCase> {};

// Puts the block limits right beside the actual values. In the blocked case the attacker's dot
// must exceed the coverage and the time must be later than the swing's start plus the fire rate.
// Failing any condition costs the full 50 points.
TEST_P(FPSPlayerBlockTest, ABlockNeedsStrictInequalities) {
    const BlockCase c = GetParam();
    DataController::setLastSelectedWeaponIndex(4);
    rig.inventory->GiveWeapon(4);
    ASSERT_TRUE(rig.inventory->SelectWeapon(4, true));
    Hold(InputButton::Zoom);
    Seconds(0.6);
    ASSERT_TRUE(fps->zoomed) << "the knife blocks on the zoom input";
    WeaponController* knife = Weapon();
    ASSERT_TRUE(knife->zoomIsBlock);
    // From (0.6, 0, 1) the normalised dot with the forward direction is 1 / sqrt(1.36), about
    // 0.857, a slanted value that no constant would match by chance.
    Transform* at = Attacker({0.6f, 0, 1.0f});
    const Vector3 dir = (at->position() - fps->transform()->position()).normalized();
    const float dot = Vector3::Dot(dir, fps->transform()->forward());
    // nextafter shifts the coverage by a single representable float, the smallest gap there is.
    // That separates "greater" from "greater or equal" in a way no fixed tolerance could.
    knife->blockCoverage = c.coverageNudge == 0 ? dot : std::nextafter(dot, c.coverageNudge < 0 ? -2.0f : 2.0f);
    const float now = Time::time();
    knife->shootStartTime = now - knife->fireRate - c.timeNudge;
    // Subtracting the fire rate and adding it back can round to slightly less than now, which
    // would look strictly later. Moving the start one float up keeps this case on the refusing
    // side.
    if (c.timeNudge == 0) knife->shootStartTime = std::nextafter(now - knife->fireRate, 1e9f);

    fps->ApplyDamage(50, c.attacker ? at : nullptr, c.melee);
    // The defence is the share held back: with 0.8, for example, 10 of the 50 points would get
    // through and leave 190.
    EXPECT_EQ(fps->hitPoints, c.blocked ? 200 - 50 * (1 - knife->blockDefense) : 150);
    // blockAngle is written only when the facing is compared. A value still at 0 proves that an
    // earlier condition, such as timing, melee or a missing attacker, ended the check first.
    EXPECT_FLOAT_EQ(fps->blockAngle, c.tested ? dot : 0.0f);
    EXPECT_FALSE(fps->blockState) << "a block that a hit does not cancel clears at once";
    EXPECT_TRUE(fps->zoomed);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, FPSPlayerBlockTest,
    ::testing::Values(BlockCase{"blocked", -1, 0.01f, true, true, true, true},
                      BlockCase{"dotEqualsCoverage", 0, 0.01f, true, true, true, false},
                      BlockCase{"dotBelowCoverage", 1, 0.01f, true, true, true, false},
                      BlockCase{"rightAfterASwing", -1, 0, true, true, false, false},
                      BlockCase{"notMeleeWithAMeleeOnlyBlock", -1, 0.01f, false, true, false, false},
                      BlockCase{"noAttacker", -1, 0.01f, true, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct PainCase {
    const char* name;
    float hitPointsBefore;
    float damage;
    const char* clip;
    friend void PrintTo(const PainCase& c, std::ostream* os) { *os << c.name; }
};

class FPSPlayerPainTest : public FPSPlayerHealthTest, public ::testing::WithParamInterface<PainCase> {};

// The second limit looks at the hit points after the damage: 69 - 30 leaves 39 and gives the big
// sound though 30 alone does not, while 50 - 10 leaves exactly 40 and stays small.
TEST_P(FPSPlayerPainTest, BigPainAbove30DamageOrBelow40HitPoints) {
    const PainCase c = GetParam();
    // Written directly and not through an earlier hit, which would start the pause between pain
    // sounds and mute the one being tested.
    fps->hitPoints = c.hitPointsBefore;
    fps->ApplyDamage(c.damage, nullptr, false);
    Frames(1);
    EXPECT_EQ(sounds.Count(c.clip), 1);
    // The sum rules out both clips playing for the same hit.
    EXPECT_EQ(sounds.Count("pain_0") + sounds.Count("pain_1"), 1);
}

INSTANTIATE_TEST_SUITE_P(Thresholds, FPSPlayerPainTest,
                         ::testing::Values(PainCase{"exactly30", 200, 30, "pain_0"},
                                           PainCase{"above30", 200, 30.01f, "pain_1"},
                                           PainCase{"exactly30EndingBelow40", 69, 30, "pain_1"},
                                           PainCase{"endingAt40", 50, 10, "pain_0"},
                                           PainCase{"endingBelow40", 49, 10, "pain_1"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FPSPlayerHealthTest, ASecondHitSoonAfterAPainSoundIsSilent) {
    fps->ApplyDamage(5, nullptr, false);
    Frames(1);
    fps->ApplyDamage(5, nullptr, false);
    Seconds(0.3);
    fps->ApplyDamage(5, nullptr, false);
    Frames(1);
    EXPECT_EQ(sounds.Count("pain_0"), 1) << "within 0.5 s";
    Seconds(0.8);
    fps->ApplyDamage(5, nullptr, false);
    Frames(1);
    EXPECT_EQ(sounds.Count("pain_0"), 2) << "after 0.75 s at the latest";
}

struct KickCase {
    const char* name;
    float damage;
    bool zoomed;
    // The fraction of the way from the old camera rotation to the kicked one. A damage of 10
    // reaches the cap of 0.15, 0.016 stays below it at 0.1, and zooming divides that by three.
    float t;
    friend void PrintTo(const KickCase& c, std::ostream* os) { *os << c.name; }
};

class FPSPlayerKickTest : public FPSPlayerHealthTest, public ::testing::WithParamInterface<KickCase> {};

TEST_P(FPSPlayerKickTest, KicksTheCameraOnceByTheClampedFraction) {
    const KickCase c = GetParam();
    fps->zoomed = c.zoomed;
    Transform* cam = rig.mainCamera;
    cam->setLocalRotation(Quaternion::Euler(3, 4, 0));
    const Quaternion before = cam->localRotation();
    const Vector3 e = cam->localEulerAngles();
    // Taken before the hit so that the same random numbers can be drawn again afterwards. The
    // replay must follow ApplyDamage in both the number and the order of its draws, or the
    // expected angles no longer match.
    const RandomGenerator::State saved = Random::state();
    fps->ApplyDamage(c.damage, nullptr, false);
    const Quaternion after = cam->localRotation();

    // Replay the draws: the pain sound's pause, then the two kick angles.
    Random::setState(saved);
    Random::Range(0.5f, 0.75f);
    auto kick = [] {
        int r = Random::Range(100, -100);
        // Small draws are pushed out to 50 in their own direction: 7 becomes 50 and -20 becomes
        // -50, while 73 stays as it is. A draw of exactly 0 is left at 0.
        if (r >= 1 && r <= 49) r = 50;
        if (r >= -50 && r <= -1) r = -50;
        return static_cast<float>(r);
    };
    const float r1 = kick();
    const float r2 = kick();
    // The draws are taken off pitch and yaw, starting from the angles before the hit; roll is
    // kept.
    const Quaternion target = Quaternion::Euler(e.x - r1, e.y - r2, e.z);
    EXPECT_GT(Quaternion::Angle(before, after), 0.0f);
    EXPECT_NEAR(Quaternion::Angle(after, Quaternion::Slerp(before, target, c.t)), 0, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Kicks, FPSPlayerKickTest,
                         ::testing::Values(KickCase{"clamped", 10, false, 0.15f},
                                           KickCase{"small", 0.016f, false, 0.1f},
                                           KickCase{"zoomedThird", 0.016f, true, 0.1f / 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FPSPlayerHealthTest, ThirdPersonHitsDoNotKick) {
    CamControl()->thirdPersonActive = true;
    // The camera gets two frames to act on the switch. No frame runs between the hit and the
    // comparison, so only the hit itself could turn the camera.
    Frames(2);
    const Quaternion before = rig.mainCamera->localRotation();
    fps->ApplyDamage(10, nullptr, false);
    EXPECT_EQ(rig.mainCamera->localRotation(), before);
}

TEST_F(FPSPlayerHealthTest, TheIndicatorShowsAFrameLaterFor2SecondsTurnedTowardsTheAttacker) {
    UIImage* indicator = fps->DamageIndicator.get();
    ASSERT_NE(indicator, nullptr);
    Transform* at = Attacker({-5, 0, 0});  // on the left, facing the player
    fps->ApplyDamage(1, at, false);
    EXPECT_NEAR(fps->angle, -90, 1e-3f);
    // The image turns counter to the hit angle: -90 for the left becomes a z rotation of +90.
    EXPECT_NEAR(indicator->transform()->localEulerAngles().z, 90, 1e-3f);
    EXPECT_FALSE(indicator->gameObject()->activeSelf()) << "not in the hit's own frame";
    Frames(1);
    EXPECT_TRUE(indicator->gameObject()->activeSelf());
    Seconds(1.0);
    fps->ApplyDamage(1, nullptr, false);  // while showing: only the angle may change
    // Ends a little over 2 s after the first hit but only about 1 s after the second. Had the
    // second hit restarted the timer, the indicator would still be showing.
    Seconds(1.05);
    EXPECT_FALSE(indicator->gameObject()->activeSelf()) << "2 s after the first hit";
}

TEST_F(FPSPlayerHealthTest, HealingStopsAtTheMaximumAndANegativeHealGoesToApplyDamageUnchanged) {
    fps->hitPoints = 150;
    // 150 + 80 would make 230, so the result is cut to the maximum of 200.
    fps->HealPlayer(80);
    EXPECT_EQ(fps->hitPoints, 200);
    fps->HealPlayer(10);
    EXPECT_EQ(fps->hitPoints, 200);
    fps->hitPoints = 100;
    fps->HealPlayer(25);
    EXPECT_EQ(fps->hitPoints, 125);
    EXPECT_EQ(fps->HealthSlider->value(), 125);
    // The amount is handed on as it is: damage of -30 takes away -30.
    fps->HealPlayer(-30);
    EXPECT_EQ(fps->hitPoints, 155);
    EXPECT_NEAR(fps->timeLastDamaged(), Time::time(), 1e-6) << "it counts as a hit";
}

// The hit leaves 50 points. After 8 s one second of refilling has passed, giving about 75, and the
// tolerance of 1.5 allows three frames at 0.5 points each.
TEST_F(FPSPlayerHealthTest, RegenerationWaitsThenRefillsTo100AndStops) {
    fps->regenerateHealth = true;
    fps->ApplyDamage(150, nullptr, false);
    ASSERT_EQ(fps->hitPoints, 50);
    Seconds(6.9);
    EXPECT_EQ(fps->hitPoints, 50) << "nothing within the 7 s delay";
    Seconds(1.1);
    EXPECT_NEAR(fps->hitPoints, 50 + 25 * 1.0f, 1.5f) << "25 per second";
    // Long enough for the refill to reach 200 if nothing stopped it. It ends on the first frame at
    // or above 100, so it can overshoot by at most one frame's 0.5 points.
    Seconds(5.0);
    EXPECT_GE(fps->hitPoints, 100);
    EXPECT_LT(fps->hitPoints, 100 + 25 * kStep + 1e-3f) << "stops near 100 though the maximum is 200";
}

TEST_F(FPSPlayerHealthTest, InvulnerableHitsStillHurtTheSensesButNotTheHealth) {
    fps->invulnerable = true;
    fps->ApplyDamage(500, nullptr, false);
    Frames(1);
    EXPECT_EQ(fps->hitPoints, 200);
    EXPECT_FALSE(fps->PlayerisDead);
    // The big pain sound is chosen from the damage of 500, as the hit points have not dropped.
    EXPECT_EQ(sounds.Count("pain_1"), 1);
}

TEST_F(FPSPlayerHealthTest, TheKillingHitCanLeaveNegativeHitPointsAndLaterHitsOnlyTurnTheIndicator) {
    fps->ApplyDamage(250, nullptr, false);
    EXPECT_EQ(fps->hitPoints, -50);
    EXPECT_TRUE(fps->PlayerisDead);
    EXPECT_TRUE(motor->cancelSprint);
    Frames(1);
    EXPECT_EQ(sounds.Count("death"), 1);
    EXPECT_TRUE(rig.deathCamera->activeSelf());
    EXPECT_FALSE(rig.mainCamera->gameObject()->activeSelf());
    EXPECT_EQ(motor->inputY, 0);

    fps->ApplyDamage(10, Attacker({0, 0, 5}), false);
    // A hit on a dead player takes nothing more away; otherwise this would read -60.
    EXPECT_EQ(fps->hitPoints, -50) << "showHpUnderZero keeps the value";
    fps->HealPlayer(100);
    EXPECT_EQ(fps->hitPoints, -50) << "no healing the dead";
    fps->showHpUnderZero = false;
    // Another hit is sent so that the changed flag is applied, turning -50 into 0.
    fps->ApplyDamage(10, nullptr, false);
    EXPECT_EQ(fps->hitPoints, 0);
    EXPECT_EQ(sounds.Count("death"), 1) << "Die runs once";
}

TEST_F(FPSPlayerHealthTest, DamageFromAnArrayUnpacksItsArray) {
    Transform* at = Attacker({0, 0, 5});
    // The order is damage, attacker, melee. std::any remembers the exact type, so the damage must
    // be a float: a plain 12.5 would be stored as a double, and a cast to float would fail.
    fps->ApplyDamageFromArray({std::any(12.5f), std::any(at), std::any(true)});
    // 187.5 has an exact float representation, so plain equality is enough here.
    EXPECT_EQ(fps->hitPoints, 187.5f);
    EXPECT_NEAR(fps->angle, 0, 1e-3f);
}

}  // namespace
}  // namespace fps::test
