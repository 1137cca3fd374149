#include <gtest/gtest.h>

#include "platform/engine/Debug.h"
#include "platform/math/Quaternion.h"
#include "platform/math/MathTestUtil.h"

namespace fps {
namespace {

using test::AnglesNear;
using test::SameRotation;
using test::VecNear;

constexpr float kS45 = 0.70710678f;  // sin 45 = cos 45

TEST(QuaternionAxes, EulerTurnsTheWayTheEngineDoes) {
    struct Case {
        Vector3 euler, input, expected;
    };
    const Case cases[] = {
        {{0, 90, 0}, Vector3::forward, Vector3::right},  // positive yaw turns right
        {{0, -90, 0}, Vector3::forward, Vector3::left},
        {{90, 0, 0}, Vector3::forward, Vector3::down},  // positive pitch looks down
        {{-90, 0, 0}, Vector3::forward, Vector3::up},
        {{0, 0, 90}, Vector3::up, Vector3::left},  // positive roll about +Z tips up toward -X
        {{0, 180, 0}, Vector3::forward, Vector3::back},
        // Z first, then X, then Y: roll 90 puts +X on +Y, pitch 90 takes +Y to +Z, yaw 90 takes +Z to +X.
        {{90, 90, 90}, Vector3::right, Vector3::right},
        // Pitch before yaw: forward goes down, then yaw leaves down alone.
        {{90, 90, 0}, Vector3::forward, Vector3::down},
        // Yaw applies last: pitch 45 down, then turn right.
        {{45, 90, 0}, Vector3::forward, Vector3(kS45, -kS45, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(VecNear(Quaternion::Euler(c.euler) * c.input, c.expected))
            << "Euler(" << c.euler.x << ", " << c.euler.y << ", " << c.euler.z << ")";
    }
}

TEST(QuaternionEuler, RoundTripsThroughEulerAngles) {
    struct Case {
        Vector3 input;
        Vector3 expected;  // what eulerAngles reads back, each in [0, 360)
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{0, 90, 0}, {0, 90, 0}},
        {{0, 180, 0}, {0, 180, 0}},
        {{0, 270, 0}, {0, 270, 0}},
        {{0, -90, 0}, {0, 270, 0}},
        {{30, 40, 50}, {30, 40, 50}},
        {{-30, -30, -30}, {330, 330, 330}},
        {{30, 400, -45}, {30, 40, 315}},
        {{360, 720, -360}, {0, 0, 0}},
        {{270, 0, 0}, {270, 0, 0}},
        {{-45, 10, 0}, {315, 10, 0}},
        {{0, 0, 180}, {0, 0, 180}},
        // Pitch past the vertical reads back as the same rotation with yaw and roll flipped.
        {{180, 0, 0}, {0, 180, 180}},
        {{135, 20, 0}, {45, 200, 180}},
        // Gimbal: at pitch +-90 roll folds into yaw (y - z looking down, y + z looking up).
        {{90, 30, 0}, {90, 30, 0}},
        {{90, 30, 20}, {90, 10, 0}},
        {{-90, 30, 20}, {270, 50, 0}},
        {{450, 0, 0}, {90, 0, 0}},
        // Close to the pole the pitch must still come back exactly.
        {{89.9f, 30, 0}, {89.9f, 30, 0}},
        {{-89.5f, 200, 10}, {270.5f, 200, 10}},
        {{89.99f, 0, 0}, {89.99f, 0, 0}},
    };
    for (const Case& c : cases) {
        Quaternion q = Quaternion::Euler(c.input);
        Vector3 e = q.eulerAngles();
        SCOPED_TRACE(testing::Message() << "Euler(" << c.input.x << ", " << c.input.y << ", " << c.input.z
                                        << ") read back as (" << e.x << ", " << e.y << ", " << e.z << ")");
        for (float a : {e.x, e.y, e.z}) {
            EXPECT_GE(a, 0.0f);
            EXPECT_LT(a, 360.0f);
        }
        EXPECT_TRUE(AnglesNear(e, c.expected, 2e-3f));
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q));
    }
}

TEST(QuaternionEuler, EulerAnglesStayBelow360ForTinyNegativeAngles) {
    // A tiny negative angle wraps to just under 360 in double but rounds to 360 in float.
    for (float tiny : {-1e-5f, -1e-6f, -1e-7f, -0.0f}) {
        Vector3 e = Quaternion::Euler(tiny, tiny, tiny).eulerAngles();
        for (float a : {e.x, e.y, e.z}) {
            EXPECT_GE(a, 0.0f) << tiny;
            EXPECT_LT(a, 360.0f) << tiny;
            EXPECT_FALSE(std::signbit(a)) << tiny;
        }
    }
}

TEST(QuaternionEuler, RoundTripsOverAGridOfAngles) {
    for (float x = -180; x <= 180; x += 22.5f)
        for (float y = -360; y <= 360; y += 45)
            for (float z = -180; z <= 180; z += 60) {
                Quaternion q = Quaternion::Euler(x, y, z);
                EXPECT_TRUE(SameRotation(Quaternion::Euler(q.eulerAngles()), q)) << x << ", " << y << ", " << z;
            }
}

TEST(QuaternionLookRotation, MatchesHandComputedRotations) {
    constexpr float s22 = 0.38268343f, c22 = 0.92387953f;  // sin, cos 22.5
    struct Case {
        const char* name;
        Vector3 forward, up;
        Quaternion expected;
    };
    const Case cases[] = {
        {"forward", Vector3::forward, Vector3::up, Quaternion::identity},
        {"right", Vector3::right, Vector3::up, {0, kS45, 0, kS45}},
        {"left", Vector3::left, Vector3::up, {0, -kS45, 0, kS45}},
        {"back", Vector3::back, Vector3::up, {0, 1, 0, 0}},
        {"up", Vector3::up, Vector3::up, {-kS45, 0, 0, kS45}},     // Euler(270, 0, 0)
        {"down", Vector3::down, Vector3::up, {kS45, 0, 0, kS45}},  // Euler(90, 0, 0)
        {"diagonal right", {1, 0, 1}, Vector3::up, {0, s22, 0, c22}},
        {"diagonal down", {0, -3, 3}, Vector3::up, {s22, 0, 0, c22}},
        {"unnormalised", {0, 0, 25}, Vector3::up, Quaternion::identity},
        {"up to the right", Vector3::forward, Vector3::right, {0, 0, -kS45, kS45}},  // roll -90
        {"up upside down", Vector3::forward, Vector3::down, {0, 0, 1, 0}},
        {"up tilted", Vector3::forward, {0, 1, 1}, Quaternion::identity},  // only the part across forward counts
        {"up zero", Vector3::right, Vector3::zero, {0, kS45, 0, kS45}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(SameRotation(Quaternion::LookRotation(c.forward, c.up), c.expected)) << c.name;
    }
}

TEST(QuaternionLookRotation, PutsForwardOnTheDirectionAndUpTowardUp) {
    const Vector3 directions[] = {{1, 1, 1}, {-2, 0.5f, 3}, {0.1f, -4, 0.2f}, {5, 0, -5}};
    for (Vector3 d : directions) {
        Quaternion q = Quaternion::LookRotation(d);
        EXPECT_TRUE(VecNear(q * Vector3::forward, d.normalized())) << d.x << " " << d.y << " " << d.z;
        Vector3 r = q * Vector3::right;
        EXPECT_NEAR(r.y, 0.0f, 1e-5f) << "no roll: right stays level";
        EXPECT_GT((q * Vector3::up).y, 0.0f);
    }
    // Looking along (1, 1, 1) is yaw 45 and pitch up by atan(1 / sqrt 2).
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation({1, 1, 1}), Quaternion::Euler(-35.26439f, 45, 0)));
}

TEST(QuaternionLookRotation, UpNearlyParallelToForwardStillGivesARotation) {
    // Regression: the side axis here is ~2e-6 long; normalising it with the
    // vector rule (zero at 1e-5 or less) gave a zero axis and a broken rotation.
    Quaternion q = Quaternion::LookRotation(Vector3::up, Vector3(2e-6f, 1, 0));
    EXPECT_NEAR(std::sqrt(Quaternion::Dot(q, q)), 1.0f, 1e-5f);
    EXPECT_TRUE(VecNear(q * Vector3::forward, Vector3::up));
    EXPECT_TRUE(VecNear(q * Vector3::up, Vector3::right, 1e-4f));
}

TEST(QuaternionLookRotation, ZeroForwardGivesIdentityAndLogs) {
    Debug::SetEcho(false);
    Debug::Capture capture;
    for (Vector3 zero : {Vector3::zero, Vector3(1e-6f, 0, 0)}) {
        EXPECT_TRUE(SameRotation(Quaternion::LookRotation(zero), Quaternion::identity));
    }
    EXPECT_EQ(capture.Count("Look rotation viewing vector is zero"), 2);
    (void)Quaternion::LookRotation(Vector3::forward);
    EXPECT_EQ(capture.entries().size(), 2u);
    Debug::SetEcho(true);
}

TEST(QuaternionInterpolation, SlerpAndLerpClampTButUnclampedFormsDoNot) {
    Quaternion a = Quaternion::identity;
    Quaternion b = Quaternion::Euler(0, 90, 0);
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 2.0f), b));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, -1.0f), a));
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, 3.0f), b));
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, -3.0f), a));
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(a, b, 2.0f), Quaternion::Euler(0, 180, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(a, b, -0.5f), Quaternion::Euler(0, -45, 0)));
    // Lerp normalises: halfway between two rotations 90 apart is the 45 rotation.
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0)));
}

TEST(QuaternionInterpolation, SlerpTakesTheShortWayRound) {
    Quaternion a = Quaternion::Euler(0, 10, 0);
    Quaternion b = Quaternion::Euler(0, 350, 0);
    Quaternion negB{-b.x, -b.y, -b.z, -b.w};  // the same rotation, other hemisphere
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::identity));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, negB, 0.5f), Quaternion::identity));
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, negB, 0.5f), Quaternion::identity));
}

TEST(QuaternionAngle, MeasuresDegreesBetweenRotations) {
    struct Case {
        Quaternion a, b;
        float degrees;
    };
    const Case cases[] = {
        {Quaternion::identity, Quaternion::identity, 0},
        {Quaternion::identity, Quaternion::Euler(0, 90, 0), 90},
        {Quaternion::identity, Quaternion::Euler(0, 270, 0), 90},
        {Quaternion::identity, Quaternion::Euler(180, 0, 0), 180},
        {Quaternion::Euler(30, 0, 0), Quaternion::Euler(-30, 0, 0), 60},
        {Quaternion::Euler(0, 90, 0), {0, -kS45, 0, -kS45}, 0},  // q and -q
    };
    for (const Case& c : cases) EXPECT_NEAR(Quaternion::Angle(c.a, c.b), c.degrees, 1e-2f);
}

TEST(QuaternionRotateTowards, StepsByAtMostTheGivenDegrees) {
    Quaternion from = Quaternion::identity, to = Quaternion::Euler(0, 90, 0);
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(from, to, 30), Quaternion::Euler(0, 30, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(from, to, 200), to));
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(to, to, 5), to));
}

TEST(QuaternionFromToRotation, TurnsOneDirectionOntoAnother) {
    const std::pair<Vector3, Vector3> pairs[] = {
        {Vector3::forward, Vector3::right}, {Vector3::up, {1, 1, 0}}, {{1, 2, 3}, {-3, 0.5f, 1}},
        {Vector3::forward, Vector3::back},  // opposite: some half turn
        {Vector3::right, Vector3::left},
    };
    for (auto [from, to] : pairs) {
        Quaternion q = Quaternion::FromToRotation(from, to);
        EXPECT_TRUE(VecNear(q * from.normalized(), to.normalized(), 1e-5f));
    }
    EXPECT_TRUE(SameRotation(Quaternion::FromToRotation(Vector3::zero, Vector3::up), Quaternion::identity));
}

TEST(QuaternionAngleAxis, BuildsAndReadsBack) {
    Quaternion q = Quaternion::AngleAxis(90, Vector3(0, 5, 0));
    EXPECT_TRUE(SameRotation(q, Quaternion::Euler(0, 90, 0)));
    float angle;
    Vector3 axis;
    q.ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 90, 1e-3f);
    EXPECT_TRUE(VecNear(axis, Vector3::up));
    EXPECT_TRUE(SameRotation(Quaternion::AngleAxis(45, Vector3::zero), Quaternion::identity));
    EXPECT_TRUE(VecNear(Quaternion::Inverse(q) * (q * Vector3(1, 2, 3)), Vector3(1, 2, 3)));
}

}  // namespace
}  // namespace fps
