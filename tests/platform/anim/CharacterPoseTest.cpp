/*
 * Samples poses by kind, time and parameters and checks them against geometric limits instead of
 * stored reference data. The tests mostly go through PoseForState, which turns a kind and a time
 * counted in cycles into a CharacterPose, and then ComputeSkeleton, which gives positions for
 * joints, hands, feet and weapon. Smoothness and blending are judged on the poses themselves
 * through MaxJointAngle and Distance, while ground contact, reach and direction are judged on the
 * skeleton. The animator test sits on top of this: it rebuilds by hand the blend that
 * PoseFromAnimator should produce and compares the two.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/AnimatorRuntime.h"
#include "platform/anim/CharacterPose.h"
#include "platform/anim/AnimFixture.h"

namespace fps {
namespace {

// Supplies the body radius, head radius and hip height used as limits below. It is not passed to
// ComputeSkeleton, so those limits hold only while that function works with the same default
// sizes.
const MannequinRig kRig;

// Largest joint rotation between two poses, in degrees.
float MaxJointAngle(const CharacterPose& a, const CharacterPose& b) {
    // The largest angle is kept rather than a mean, so a single joint that jumps cannot be hidden
    // by many that stay still. Identical poses give 0.
    float worst = 0;
    for (size_t j = 0; j < kJointCount; ++j) worst = std::max(worst, Quaternion::Angle(a.rotation[j], b.rotation[j]));
    return worst;
}

// The larger of the hips' and the weapon's movement, not their sum. Joint rotations do not enter,
// so the tests pair this with MaxJointAngle to cover a whole pose.
float Distance(const CharacterPose& a, const CharacterPose& b) {
    return std::max(Vector3::Distance(a.hipsOffset, b.hipsOffset),
                    Vector3::Distance(a.weapon.position, b.weapon.position));
}

// Degrees between a joint's up axis and the world's up: 0 upright, 90 lying.
float Tilt(const PosedSkeleton& s, Joint j) {
    // Turning about the vertical leaves the up axis alone and reads as 0. The angle has no sign
    // either: falling forward and falling backward both give 90, so a test that cares about
    // direction must also look at a position.
    return Vector3::Angle(s.rotation[static_cast<size_t>(j)] * Vector3::up, Vector3::up);
}

// One character setup to run through the pose kinds; the name appears only in failure traces.
struct Variant {
    const char* name;
    PoseParams params;
};

// The values are, in order, the stoop from 0 to 1, the aim pitch in degrees with positive pointing
// down, whether a gun is held, and whether a death falls forward. An empty list keeps the
// defaults.
const std::vector<Variant> kVariants = {
    {"soldier", {}},
    {"soldier aiming down", {0, 40, true, false}},
    {"soldier aiming up", {0, -40, true, false}},
    {"unarmed", {0, 0, false, false}},
    {"zombie", {1, 0, false, true}},
};

// Death is absent because it plays once and then holds, so its end must not meet its start. A new
// kind that repeats belongs here to get the seam and smoothness checks.
const PoseKind kLooping[] = {PoseKind::Idle, PoseKind::Walk,   PoseKind::Run,   PoseKind::Aim,
                             PoseKind::Shoot, PoseKind::Attack, PoseKind::Crouch};

// Used for trace text. The switch has no default label, so a compiler that checks enum switches
// can point out a kind that was added without a name.
const char* KindName(PoseKind k) {
    switch (k) {
        case PoseKind::Idle: return "Idle";
        case PoseKind::Walk: return "Walk";
        case PoseKind::Run: return "Run";
        case PoseKind::Aim: return "Aim";
        case PoseKind::Shoot: return "Shoot";
        case PoseKind::Attack: return "Attack";
        case PoseKind::Death: return "Death";
        case PoseKind::Crouch: return "Crouch";
    }
    return "?";
}

TEST(DeathPose, FallsOverWithinItsLengthAndStaysDown) {
    for (bool forward : {false, true}) {
        for (bool armed : {true, false}) {
            SCOPED_TRACE(std::string(forward ? "face down" : "on the back") + (armed ? ", armed" : ", unarmed"));
            PoseParams params{0, 0, armed, forward};
            // Time 1 is the end of the fall and serves as the reference that the later samples are
            // compared with.
            CharacterPose down = PoseForState(PoseKind::Death, 1, params);
            PosedSkeleton s = ComputeSkeleton(down);
            // The hips may lie between 80 and 100 degrees and the spine between 75 and 105, which
            // leaves room for a slightly bent body on the ground.
            EXPECT_NEAR(Tilt(s, Joint::Hips), 90, 10);
            EXPECT_NEAR(Tilt(s, Joint::Spine), 90, 15);
            EXPECT_LT(s.headCentre.y, 0.3f);
            EXPECT_LT(s[Joint::Hips].y, 0.3f);
            // The hips joint is the centre of the body, so it must stay one body radius above the
            // floor or the torso would sink in. One millimetre is allowed for rounding.
            EXPECT_GE(s[Joint::Hips].y - kRig.bodyRadius, -1e-3f);
            // It falls the way it was meant to, pivoting on the feet where they stood.
            EXPECT_EQ(s.headCentre.z > 0, forward);
            // Only the midpoint of the feet is held at z = 0, so one foot may lie ahead as long as
            // the other lies equally far behind.
            EXPECT_LT(std::abs(0.5f * (s.footL.z + s.footR.z)), 1e-3f);

            // Down by the end of the fall, and it stays there however long the state runs.
            for (float t : {0.95f, 1.5f, 7.0f}) {
                // 0.95 shows that the body is down slightly before the end. 1.5 and 7 show that
                // the time is held and not wrapped: wrapping 7 would give time 0, which is the
                // standing pose.
                CharacterPose later = PoseForState(PoseKind::Death, t, params);
                EXPECT_LT(MaxJointAngle(down, later), 0.5f) << "t " << t;
                EXPECT_LT(Distance(down, later), 1e-3f) << "t " << t;
            }
            // The head keeps dropping through the fall.
            float last = 10;
            for (float t : {0.0f, 0.3f, 0.5f, 0.65f, 1.0f}) {
                float head = ComputeSkeleton(PoseForState(PoseKind::Death, t, params)).headCentre.y;
                // The comparison is strict, so a head that rests between two samples fails. The
                // initial value of 10 is far above head height and lets the sample at time 0 pass.
                EXPECT_LT(head, last) << "t " << t;
                last = head;
            }
        }
    }
}

TEST(DeathPose, StartsStanding) {
    PosedSkeleton s = ComputeSkeleton(PoseForState(PoseKind::Death, 0));
    EXPECT_LT(Tilt(s, Joint::Hips), 5);
    EXPECT_GT(s.headCentre.y, 1.5f);
}

TEST(StridePose, LegsSwingOppositeInPhaseWithTime) {
    for (PoseKind kind : {PoseKind::Walk, PoseKind::Run}) {
        for (bool armed : {true, false}) {
            SCOPED_TRACE(std::string(KindName(kind)) + (armed ? " armed" : " unarmed"));
            PoseParams params{0, 0, armed, false};
            for (float cycle : {0.0f, 1.0f, 4.0f}) {
                // Time counts whole cycles, so 0.25, 1.25 and 4.25 must show the same stride. The
                // left leg leads at the quarter and the right leg at three quarters.
                PosedSkeleton quarter = ComputeSkeleton(PoseForState(kind, cycle + 0.25f, params));
                PosedSkeleton threeQuarters = ComputeSkeleton(PoseForState(kind, cycle + 0.75f, params));
                // The hips' z from the quarter sample also serves the three-quarter checks, so the
                // hips have to stay near the same z through the cycle.
                float hipZ = quarter[Joint::Hips].z;
                EXPECT_GT(quarter[Joint::LowerLegL].z, hipZ + 0.08f);  // left knee leads
                EXPECT_LT(quarter[Joint::LowerLegR].z, hipZ - 0.05f);
                EXPECT_LT(threeQuarters[Joint::LowerLegL].z, hipZ - 0.05f);
                EXPECT_GT(threeQuarters[Joint::LowerLegR].z, hipZ + 0.08f);
                // With a gun both hands are tied to its grips, so a free arm swing can be expected
                // only without one.
                if (!armed) {
                    // Each arm swings against its own leg.
                    EXPECT_LT(quarter.handL.z, quarter.handR.z - 0.1f);
                    EXPECT_GT(threeQuarters.handL.z, threeQuarters.handR.z + 0.1f);
                }
            }
        }
    }
    // Running takes a longer stride.
    float walkLead = ComputeSkeleton(PoseForState(PoseKind::Walk, 0.25f))[Joint::LowerLegL].z;
    float runLead = ComputeSkeleton(PoseForState(PoseKind::Run, 0.25f))[Joint::LowerLegL].z;
    // Both knees are taken at the same phase, where the left leg leads, so the difference comes
    // from stride length and not from timing.
    EXPECT_GT(runLead, walkLead + 0.05f);
}

TEST(LoopingPoses, MoveSmoothlyAndMeetAtTheEndOfEachCycle) {
    for (const Variant& v : kVariants) {
        for (PoseKind kind : kLooping) {
            SCOPED_TRACE(std::string(KindName(kind)) + ", " + v.name);
            CharacterPose start = PoseForState(kind, 0, v.params);
            // The end is sampled just short of 1. A time of exactly 1 could wrap to 0, which would
            // compare the start with itself and hide a jump at the seam.
            CharacterPose end = PoseForState(kind, 0.9999f, v.params);
            EXPECT_LT(MaxJointAngle(start, end), 1.0f);
            EXPECT_LT(Distance(start, end), 0.005f);
            // After three whole cycles the pose must be the start again. No real motion lies
            // between them, so the limit is far tighter than at the seam.
            EXPECT_LT(MaxJointAngle(start, PoseForState(kind, 3, v.params)), 0.05f);

            CharacterPose prev = start;
            float worstStep = 0, worstMove = 0;
            // The steps run up to i = 200, which is time 1, so the passage from 199/200 across the
            // seam is measured as well.
            for (int i = 1; i <= 200; ++i) {
                CharacterPose next = PoseForState(kind, i / 200.0f, v.params);
                // Each pose is compared with the one before it and not with the start, which finds
                // a sudden jump even when the pose returns close to where it began.
                worstStep = std::max(worstStep, MaxJointAngle(prev, next));
                worstMove = std::max(worstMove, Distance(prev, next));
                prev = next;
            }
            // A 1/200 step of a cycle never jumps (the fastest, a strike or a kick, turns a few degrees).
            EXPECT_LT(worstStep, 8.0f);
            EXPECT_LT(worstMove, 0.03f);
        }
    }
}

TEST(AllPoses, StandOnTheGroundAndHoldTheGun) {
    // Death is added back here because the ground and grip rules also apply during a fall,
    // although it does not loop.
    std::vector<PoseKind> kinds(std::begin(kLooping), std::end(kLooping));
    kinds.push_back(PoseKind::Death);
    for (const Variant& v : kVariants) {
        for (PoseKind kind : kinds) {
            SCOPED_TRACE(std::string(KindName(kind)) + ", " + v.name);
            for (int i = 0; i <= 20; ++i) {
                // Twenty-one samples cover both ends of the cycle, at 0 and at 1.
                PosedSkeleton s = ComputeSkeleton(PoseForState(kind, i / 20.0f, v.params));
                if (kind != PoseKind::Death) {
                    // The lower of the two feet must touch the ground, so the other is free to
                    // lift in a stride. A falling body is excused from touching, but the check
                    // below still keeps its feet from going under the floor.
                    EXPECT_NEAR(std::min(s.footL.y, s.footR.y), 0, 1e-4f) << "t " << i / 20.0f;
                    EXPECT_GT(s.headCentre.y, s[Joint::Hips].y + 0.4f);
                }
                EXPECT_GE(std::min(s.footL.y, s.footR.y), -1e-4f);
                // The head is treated as a ball around headCentre, so its lowest point is one
                // radius down. This matters most when a death ends face down.
                EXPECT_GE(s.headCentre.y - kRig.headRadius, -1e-3f);
                if (v.params.armed) {
                    // Both hands must lie within 1 cm of their grips. The aiming variants run this
                    // at pitches of 40 and -40, where an arm that is too short to reach would
                    // show.
                    EXPECT_LT(Vector3::Distance(s.handR, s.weaponGrip), 0.01f) << "t " << i / 20.0f;
                    EXPECT_LT(Vector3::Distance(s.handL, s.weaponForeGrip), 0.01f) << "t " << i / 20.0f;
                }
            }
        }
    }
}

TEST(CrouchPose, SinksTheHipsAndKeepsTheHeadUp) {
    PosedSkeleton stand = ComputeSkeleton(PoseForState(PoseKind::Idle, 0));
    PosedSkeleton crouch = ComputeSkeleton(PoseForState(PoseKind::Crouch, 0));
    // Standing hips must match the rig's own hip height to 2 cm. That makes the limits of 50 to 70
    // percent below a fair measure of how far a crouch sinks.
    EXPECT_NEAR(stand[Joint::Hips].y, kRig.hipHeight(), 0.02f);
    EXPECT_GT(crouch[Joint::Hips].y, 0.5f * kRig.hipHeight());
    EXPECT_LT(crouch[Joint::Hips].y, 0.7f * kRig.hipHeight());
    EXPECT_LT(crouch.headCentre.y, stand.headCentre.y - 0.3f);
    // Looking ahead, not at the ground: the head is nearly level.
    EXPECT_LT(Tilt(crouch, Joint::Head), 15);
}

TEST(AimPose, PointsTheGunAlongTheAimPitch) {
    for (float pitch : {-40.0f, 0.0f, 30.0f}) {
        PosedSkeleton s = ComputeSkeleton(PoseForState(PoseKind::Aim, 0, {0, pitch, true, false}));
        Vector3 muzzle = s.weaponRotation * Vector3::forward;
        // A positive pitch points down, hence the minus sign: 30 gives a y of -0.5 and -40 gives
        // about 0.64.
        EXPECT_NEAR(muzzle.y, -std::sin(pitch * Mathf::Deg2Rad), 0.03f) << pitch;
        // The height alone would also fit a gun that points backward. At 40 degrees the forward
        // part is about 0.77, so 0.7 leaves a little room for sideways aim.
        EXPECT_GT(muzzle.z, 0.7f) << pitch;
    }
    // The shot kicks the muzzle up and the gun back, then settles.
    PosedSkeleton aim = ComputeSkeleton(PoseForState(PoseKind::Aim, 0.08f));
    // The kick is read at the same time as the aim pose, so the difference between them is due to
    // the shot. By 0.9 the muzzle must be back at its aim height.
    PosedSkeleton kick = ComputeSkeleton(PoseForState(PoseKind::Shoot, 0.08f));
    PosedSkeleton settled = ComputeSkeleton(PoseForState(PoseKind::Shoot, 0.9f));
    EXPECT_GT((kick.weaponRotation * Vector3::forward).y, (aim.weaponRotation * Vector3::forward).y + 0.05f);
    EXPECT_LT(kick.weaponGrip.z, aim.weaponGrip.z - 0.02f);
    EXPECT_NEAR((settled.weaponRotation * Vector3::forward).y, (aim.weaponRotation * Vector3::forward).y, 0.01f);
}

TEST(StoopPose, HunchesForwardWithArmsReaching) {
    PoseParams upright{0, 0, false, false};
    // Only the stoop differs from the upright parameters, so the differences measured below come
    // from it alone.
    PoseParams zombie{1, 0, false, false};
    for (PoseKind kind : {PoseKind::Idle, PoseKind::Walk}) {
        PosedSkeleton a = ComputeSkeleton(PoseForState(kind, 0, upright));
        PosedSkeleton b = ComputeSkeleton(PoseForState(kind, 0, zombie));
        // The lean is measured against the upright pose of the same kind, so a lean that belongs
        // to walking itself does not count toward the 25 degrees.
        EXPECT_GT(Tilt(b, Joint::Spine), Tilt(a, Joint::Spine) + 25) << KindName(kind);
        EXPECT_LT(b.headCentre.y, a.headCentre.y - 0.1f) << KindName(kind);
        EXPECT_GT(b.headCentre.z, a.headCentre.z + 0.2f) << KindName(kind);
        // Taking the hand that is farther back means both arms must reach out, not just one.
        EXPECT_GT(std::min(b.handL.z, b.handR.z), 0.4f) << KindName(kind);
    }
}

TEST(MeleePose, StrikesForwardFromAWindUp) {
    // 0.3 falls in the wind-up and 0.45 in the strike. Moving either time in the animation breaks
    // these checks even if the motion looks the same.
    PosedSkeleton windUp = ComputeSkeleton(PoseForState(PoseKind::Attack, 0.3f, {0, 0, false, false}));
    PosedSkeleton strike = ComputeSkeleton(PoseForState(PoseKind::Attack, 0.45f, {0, 0, false, false}));
    EXPECT_GT(windUp.handR.y, strike.handR.y + 0.3f);  // raised, then brought down
    EXPECT_GT(strike.handR.z, windUp.handR.z + 0.2f);
    // With default parameters the blow is made with the gun, so the forward drive is read from the
    // weapon grip instead of the hand.
    PosedSkeleton butt0 = ComputeSkeleton(PoseForState(PoseKind::Attack, 0.3f));
    PosedSkeleton butt1 = ComputeSkeleton(PoseForState(PoseKind::Attack, 0.45f));
    EXPECT_GT(butt1.weaponGrip.z, butt0.weaponGrip.z + 0.15f);
}

TEST(BlendPoses, RunsContinuouslyFromOnePoseToTheOther) {
    CharacterPose a = PoseForState(PoseKind::Run, 0.25f);
    CharacterPose b = PoseForState(PoseKind::Death, 1);
    EXPECT_LT(MaxJointAngle(BlendPoses(a, b, 0), a), 0.01f);
    EXPECT_LT(MaxJointAngle(BlendPoses(a, b, 1), b), 0.01f);
    // Weights outside 0 to 1 are clamped: -2 gives the first pose and 3 the second, instead of
    // turning joints past either end.
    EXPECT_LT(MaxJointAngle(BlendPoses(a, b, -2), a), 0.01f);
    EXPECT_LT(MaxJointAngle(BlendPoses(a, b, 3), b), 0.01f);

    float total = MaxJointAngle(a, b);
    CharacterPose prev = a;
    float lastFromA = 0;
    for (int i = 1; i <= 100; ++i) {
        CharacterPose p = BlendPoses(a, b, i / 100.0f);
        // At an even rate the joint that turns most covers a hundredth of the total angle in each
        // step. The extra 0.1 degrees absorbs rounding, while a late jump or an uneven blend would
        // exceed it.
        EXPECT_LT(MaxJointAngle(prev, p), total / 100 + 0.1f) << i;
        EXPECT_LT(Distance(prev, p), Distance(a, b) / 100 + 1e-4f) << i;
        float fromA = MaxJointAngle(a, p);
        // The distance from the first pose may not shrink, so a blend that swings back on its way
        // fails even if each step is small.
        EXPECT_GE(fromA, lastFromA - 1e-3f) << i;
        lastFromA = fromA;
        prev = p;
    }
    CharacterPose half = BlendPoses(a, b, 0.5f);
    EXPECT_TRUE(Vector3::Distance(half.hipsOffset, (a.hipsOffset + b.hipsOffset) * 0.5f) < 1e-5f);
}

TEST(PoseKindFromName, ReadsStateNamesAndTags) {
    struct Case {
        const char* name;
        // Empty when the text names no kind. Choosing a fallback is left to the caller, as the
        // animator test shows with Idle.
        std::optional<PoseKind> kind;
    };
    // Case does not matter, and some kinds have several names. The whole text must match: Idle2 is
    // not read as Idle.
    const Case cases[] = {{"Idle", PoseKind::Idle},     {"WALK", PoseKind::Walk},  {"run", PoseKind::Run},
                          {"Aim", PoseKind::Aim},       {"Fire", PoseKind::Shoot}, {"Shoot", PoseKind::Shoot},
                          {"Melee", PoseKind::Attack},  {"Die", PoseKind::Death},  {"Dead", PoseKind::Death},
                          {"Crouch", PoseKind::Crouch}, {"Jump", std::nullopt},    {"", std::nullopt},
                          {"Idle2", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(PoseKindFromName(c.name), c.kind) << c.name;
}

TEST(PoseFromAnimator, FollowsTheStateAndItsCrossFade) {
    AnimatorRuntime anim(test::CharacterController());
    anim.Play("Idle", 0.3f);
    anim.SetInteger("AnimState", 1);
    // This update lets the changed parameter start the transition; the next one then advances the
    // fade.
    anim.Update(0.05f);
    anim.Update(0.1f);  // halfway through the 0.2 s fade to Walk
    AnimatorBlend blend = anim.GetBlend();
    // Stops the test if no fade is running, since the expected pose below is built from the fade's
    // previous state and weight.
    ASSERT_TRUE(blend.active);
    // The previous state comes first, so weight 0 is pure Idle and weight 1 pure Walk. Each state
    // is sampled at its own time, because the two clocks differ during a fade.
    CharacterPose expected = BlendPoses(PoseForState(PoseKind::Idle, blend.previous.normalizedTime),
                                        PoseForState(PoseKind::Walk, anim.GetCurrentStateInfo().normalizedTime),
                                        blend.weight);
    CharacterPose got = PoseFromAnimator(anim);
    EXPECT_LT(MaxJointAngle(got, expected), 1e-3f);
    EXPECT_LT(Distance(got, expected), 1e-5f);

    // A tag names the kind before the state's name does; a name that is no kind plays Idle.
    auto odd = test::LoadOrFail(R"({"states": [{"name": "Wander", "length": 1, "loop": true},
                                               {"name": "Walk", "length": 1, "tag": "attack"}]})");
    AnimatorRuntime other(odd);
    // Wander has no tag and its name matches no kind, so the Idle fallback is used, still at the
    // state's own time of 0.2.
    other.Play("Wander", 0.2f);
    EXPECT_LT(MaxJointAngle(PoseFromAnimator(other), PoseForState(PoseKind::Idle, 0.2f)), 1e-3f);
    // The name alone would give Walk, so getting Attack proves that the tag was read first.
    other.Play("Walk", 0.2f);
    EXPECT_LT(MaxJointAngle(PoseFromAnimator(other), PoseForState(PoseKind::Attack, 0.2f)), 1e-3f);
}

}  // namespace
}  // namespace fps
