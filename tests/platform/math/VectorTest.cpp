/*
 * Checks normalising, approximate equality, angles, stepping, interpolation, projection and
 * damping of vectors against values worked out by hand. Many tests walk a table of Vector3 cases
 * and then fold each row into a Vector2, by dropping z or adding it to another axis, so one
 * expected value serves both types. The damping tests differ: a parameterised suite simulates
 * whole runs and checks every step against the one before, while a plain test pins the numbers of
 * single steps. In both, the velocity is carried by the caller and updated by each call.
 */
#include <gtest/gtest.h>

#include "platform/math/Vector.h"
#include "platform/math/MathTestUtil.h"
#include "support/CaseName.h"

namespace fps {
namespace {

using test::Vec2Near;
using test::VecNear;

TEST(VectorNormalize, TinyVectorsBecomeZero) {
    struct Case {
        Vector3 input, expected;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{1e-6f, 0, 0}, {0, 0, 0}},
        {{0, 9e-6f, 0}, {0, 0, 0}},
        {{5e-6f, 5e-6f, 5e-6f}, {0, 0, 0}},  // length 8.7e-6
        {{0, 0, 2e-5f}, {0, 0, 1}},
        {{3, 4, 0}, {0.6f, 0.8f, 0}},
        {{-10, 0, 0}, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(VecNear(c.input.normalized(), c.expected)) << c.input.x << " " << c.input.y << " " << c.input.z;
        EXPECT_TRUE(VecNear(Vector3::Normalize(c.input), c.expected));
        // Adding z to x can change the length, so the 2D result is judged by its own magnitude and
        // not by the row's expected value. The row of three 5e-6 becomes (1e-5, 5e-6), of length
        // 1.12e-5: above the cutoff in 2D though its 3D form is flushed to zero.
        Vector2 v2(c.input.x + c.input.z, c.input.y);
        Vector2 n2 = v2.normalized();
        EXPECT_TRUE(v2.magnitude() > 1e-5f ? std::fabs(n2.magnitude() - 1) < 1e-6f : n2 == Vector2::zero);
    }
}

TEST(VectorEquality, IsApproximateOnTheSquaredDifference) {
    struct Case {
        Vector3 a, b;
        bool equal;
    };
    const Case cases[] = {
        {{1, 2, 3}, {1, 2, 3}, true},
        {{1, 2, 3}, {1 + 9e-6f, 2, 3}, true},      // squared difference 8.1e-11
        {{1, 2, 3}, {1 + 2e-5f, 2, 3}, false},     // 4e-10
        {{0, 0, 0}, {7e-6f, 7e-6f, 0}, true},      // 9.8e-11
        {{0, 0, 0}, {7.1e-6f, 7.1e-6f, 0}, false}, // 1.008e-10
        {{100, 0, 0}, {100.00001f, 0, 0}, true},   // the nearest float above 100 is 7.6e-6 away
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.b.x << " " << c.b.y;
        EXPECT_EQ(c.a != c.b, !c.equal);
        // Leaving out z loses nothing, as both vectors of each row have the same z; the Vector4
        // check below likewise gives both the same w. A new row that differs in z would need its
        // own 2D expectation.
        EXPECT_EQ(Vector2(c.a.x, c.a.y) == Vector2(c.b.x, c.b.y), c.equal);
        EXPECT_EQ(Vector4(c.a, 1) == Vector4(c.b, 1), c.equal);
    }
}

TEST(VectorAngle, DegreesAndDegenerateVectors) {
    struct Case {
        Vector3 a, b;
        float degrees;
    };
    const Case cases[] = {
        {Vector3::right, Vector3::forward, 90},
        {Vector3::right, Vector3::left, 180},
        {Vector3::right, {5, 0, 0}, 0},
        {{1, 1, 0}, Vector3::up, 45},
        {Vector3::zero, Vector3::forward, 0},
        {Vector3::zero, Vector3::zero, 0},
        {{1e-8f, 0, 0}, {0, 1e-8f, 0}, 0},   // sqrt(|a|^2 |b|^2) = 1e-16 counts as zero
        {{1e-7f, 0, 0}, {0, 1e-7f, 0}, 90},  // 1e-14 does not
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Vector3::Angle(c.a, c.b), c.degrees, 1e-3f);
        // Adding z to y turns forward into the 2D up. This keeps the angles only because no row
        // uses y and z together; a row pairing up with forward would give 90 degrees in 3D and 0
        // here.
        EXPECT_NEAR(Vector2::Angle(Vector2(c.a.x, c.a.y + c.a.z), Vector2(c.b.x, c.b.y + c.b.z)), c.degrees, 1e-3f);
    }
}

TEST(VectorAngle, SignedAngleFollowsTheEngineTurn) {
    // Turning forward onto right is a positive turn about up, as Euler(0, 90, 0) is.
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward, Vector3::right, Vector3::up), 90, 1e-4f);
    // Swapping the two vectors or reversing the axis flips the sign and keeps the size. In 2D
    // there is no axis, and the turn from right to up counts as positive.
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::right, Vector3::forward, Vector3::up), -90, 1e-4f);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward, Vector3::right, Vector3::down), -90, 1e-4f);
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::right, Vector2::up), 90, 1e-4f);
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::up, Vector2::right), -90, 1e-4f);
}

TEST(VectorMoveTowards, StepsWithoutPassingTheTarget) {
    struct Case {
        Vector3 current, target;
        float maxDelta;
        Vector3 expected;
    };
    const Case cases[] = {
        {{0, 0, 0}, {10, 0, 0}, 3, {3, 0, 0}},
        {{0, 0, 0}, {10, 0, 0}, 30, {10, 0, 0}},
        {{0, 0, 0}, {3, 4, 0}, 5, {3, 4, 0}},
        {{0, 0, 0}, {3, 4, 0}, 2.5f, {1.5f, 2, 0}},
        {{1, 1, 1}, {1, 1, 1}, 1, {1, 1, 1}},
        {{0, 0, 0}, {0, 0, 10}, 0, {0, 0, 0}},
        {{0, 0, 0}, {0, 0, 10}, -2, {0, 0, -2}},  // a negative step backs away
    };
    for (const Case& c : cases) {
        // A step shorter than the gap is scaled along it: (3, 4) is 5 away, so 2.5 goes half way,
        // to (1.5, 2). A longer step lands exactly on the target, and equal points, which give no
        // direction, must stay put.
        EXPECT_TRUE(VecNear(Vector3::MoveTowards(c.current, c.target, c.maxDelta), c.expected));
        EXPECT_TRUE(Vec2Near(Vector2::MoveTowards(Vector2(c.current.x, c.current.y + c.current.z),
                                                  Vector2(c.target.x, c.target.y + c.target.z), c.maxDelta),
                             Vector2(c.expected.x, c.expected.y + c.expected.z)));
    }
}

TEST(VectorLerpAndSlerp, ClampT) {
    Vector3 a(0, 0, 0), b(10, 20, 30);
    EXPECT_TRUE(VecNear(Vector3::Lerp(a, b, 0.5f), {5, 10, 15}));
    EXPECT_TRUE(VecNear(Vector3::Lerp(a, b, 2), b));
    EXPECT_TRUE(VecNear(Vector3::Lerp(a, b, -1), a));
    // Without the clamp, t = 2 carries on past b by the same distance again.
    EXPECT_TRUE(VecNear(Vector3::LerpUnclamped(a, b, 2), {20, 40, 60}));
    EXPECT_TRUE(Vec2Near(Vector2::Lerp({0, 0}, {2, 4}, 7), {2, 4}));
    EXPECT_TRUE(VecNear(Vector3::Slerp(Vector3::forward, Vector3::right, 0.5f), {0.70710678f, 0, 0.70710678f}));
    // Here t = 2 is cut to 1, so the result is the end vector with its length of 3.
    EXPECT_TRUE(VecNear(Vector3::Slerp(Vector3::forward, Vector3::right * 3, 2), {3, 0, 0}));
    // The length blends linearly while the direction turns.
    EXPECT_NEAR(Vector3::Slerp(Vector3::forward, Vector3::right * 3, 0.5f).magnitude(), 2, 1e-5f);
}

TEST(VectorLerpAndSlerp, SlerpOfNearlyOppositeDirectionsKeepsItsLength) {
    // Regression: the turning axis here is ~3e-6 long and was flushed to zero
    // by normalisation, so the halfway vector collapsed to the origin.
    Vector3 half = Vector3::Slerp(Vector3::right, Vector3(-1, 3e-6f, 0), 0.5f);
    EXPECT_NEAR(half.magnitude(), 1, 1e-4f);
    // The two directions are almost 180 degrees apart, so half way is 90 degrees from either one.
    EXPECT_NEAR(Vector3::Angle(half, Vector3::right), 90, 0.1f);
    // Exactly opposite: some perpendicular, still of unit length.
    Vector3 opposite = Vector3::Slerp(Vector3::up, Vector3::down, 0.5f);
    EXPECT_NEAR(opposite.magnitude(), 1, 1e-5f);
    // No single perpendicular is the right one, so only the missing part along up is checked,
    // leaving x and z free.
    EXPECT_NEAR(opposite.y, 0, 1e-5f);
}

TEST(VectorProjection, ProjectReflectAndClamp) {
    // The vector projected onto need not be of unit length: the dot product 8 over the squared
    // length 4 gives 2, and twice (0, 2, 0) is (0, 4, 0).
    EXPECT_TRUE(VecNear(Vector3::Project({3, 4, 5}, {0, 2, 0}), {0, 4, 0}));
    EXPECT_TRUE(VecNear(Vector3::Project({3, 4, 5}, Vector3::zero), Vector3::zero));
    EXPECT_TRUE(VecNear(Vector3::ProjectOnPlane({3, 4, 5}, Vector3::up), {3, 0, 5}));
    EXPECT_TRUE(VecNear(Vector3::Reflect({1, -1, 0}, Vector3::up), {1, 1, 0}));
    EXPECT_TRUE(Vec2Near(Vector2::Reflect({1, -1}, Vector2::up), {1, 1}));
    // Length 50 is scaled down to 5; the next line shows that a vector already within the limit is
    // not stretched.
    EXPECT_TRUE(VecNear(Vector3::ClampMagnitude({0, 30, 40}, 5), {0, 3, 4}));
    EXPECT_TRUE(VecNear(Vector3::ClampMagnitude({0, 3, 4}, 50), {0, 3, 4}));
}

// One run of SmoothDamp from `start` toward `target` at a fixed step.
struct DampRun {
    float smoothTime, maxSpeed, dt;
    // Found by gtest through argument-dependent lookup when it prints the parameter.
    friend void PrintTo(const DampRun& c, std::ostream* os) {
        *os << "Smooth" + test::CaseNumber(c.smoothTime) + "Max" + test::CaseNumber(c.maxSpeed) + "Step" +
                   test::CaseNumber(c.dt);
    }
};

class VectorSmoothDamp : public testing::TestWithParam<DampRun> {};

TEST_P(VectorSmoothDamp, ConvergesWithoutOvershootAndWithinMaxSpeed) {
    const DampRun run = GetParam();
    const Vector3 start(0, 0, 0), target(10, -5, 2);
    // Points from start to target, so the dot product of p - target with it is negative on the way
    // and turns positive past the target.
    const Vector3 axis = (target - start).normalized();
    Vector3 p = start, v = Vector3::zero;
    float lastDistance = Vector3::Distance(p, target);
    // Enough simulated time to settle from 11.4 units away at the slowest speed.
    const float seconds = 30 * run.smoothTime + 2 * 11.5f / Mathf::Min(run.maxSpeed, 1000.0f) + 1;
    // With smoothTime 1 and maxSpeed 1 this is 30 + 23 + 1 = 54 s, about 540 steps of 0.1 s.
    for (float t = 0; t < seconds; t += run.dt) {
        Vector3 before = p;
        // The call reads v and writes it back, so it must live outside the loop; resetting it
        // would start each step from rest.
        p = Vector3::SmoothDamp(p, target, v, run.smoothTime, run.maxSpeed, run.dt);
        float distance = Vector3::Distance(p, target);
        ASSERT_LE(distance, lastDistance + 1e-5f) << "moved away at t = " << t;
        ASSERT_LE(Vector3::Dot(p - target, axis), 1e-5f) << "overshot at t = " << t;
        // An infinite limit would make both bounds hold trivially. The factor 1.001 leaves room
        // for float rounding.
        if (run.maxSpeed < Mathf::Infinity && run.dt <= 0.1f) {
            EXPECT_LE(v.magnitude(), run.maxSpeed * 1.001f) << "t = " << t;
            EXPECT_LE(Vector3::Distance(before, p), run.maxSpeed * run.dt * 1.001f) << "t = " << t;
        }
        lastDistance = distance;
    }
    EXPECT_LT(lastDistance, 1e-3f);
}

// Some runs step far beyond the smoothing time, 0.5 s against 0.05 s, where a careless integration
// would overshoot.
INSTANTIATE_TEST_SUITE_P(Steps, VectorSmoothDamp,
                         testing::Values(DampRun{0.3f, Mathf::Infinity, 1 / 60.0f}, DampRun{0.3f, Mathf::Infinity, 0.1f},
                                         DampRun{0.05f, Mathf::Infinity, 0.5f}, DampRun{1.0f, Mathf::Infinity, 2.0f},
                                         DampRun{0.0f, Mathf::Infinity, 1 / 30.0f},  // floored smooth time
                                         DampRun{0.5f, 2.0f, 1 / 60.0f}, DampRun{0.2f, 4.0f, 0.05f},
                                         DampRun{1.0f, 1.0f, 0.1f}),
                         test::PrintedCaseName());

TEST(VectorSmoothDampStep, MatchesTheSpringAndStopsAtTheTarget) {
    // One step from rest, smoothTime 1, dt 0.1: x = 0.2, e = 1 / 1.221080 ...
    Vector3 v = Vector3::zero;
    Vector3 p = Vector3::SmoothDamp(Vector3::zero, {10, 0, 0}, v, 1.0f, 0.1f);
    // The gap of 10 becomes 12 e = 9.82737, leaving p at 0.17263, and the velocity becomes 4 e =
    // 3.27579.
    EXPECT_TRUE(VecNear(p, {0.172630f, 0, 0}, 1e-4f));
    EXPECT_TRUE(VecNear(v, {3.275794f, 0, 0}, 1e-4f));
    // A zero step changes nothing.
    Vector3 v0(1, 2, 3);
    EXPECT_TRUE(VecNear(Vector3::SmoothDamp({4, 4, 4}, {0, 0, 0}, v0, 0.3f, 0.0f), {4, 4, 4}));
    EXPECT_TRUE(VecNear(v0, {1, 2, 3}));
    // Overshooting in one step lands on the target at rest.
    Vector3 fast(1000, 0, 0);
    // At 1000 units a second, 0.1 s would carry it far beyond a target one unit away. The velocity
    // must be cleared as well, or the next step would leave the target again.
    EXPECT_TRUE(VecNear(Vector3::SmoothDamp({9, 0, 0}, {10, 0, 0}, fast, 0.3f, 0.1f), {10, 0, 0}));
    EXPECT_TRUE(VecNear(fast, Vector3::zero));
    Vector2 v2 = Vector2::zero;
    EXPECT_TRUE(Vec2Near(Vector2::SmoothDamp({0, 0}, {10, 0}, v2, 1.0f, 0.1f), {0.172630f, 0}, 1e-4f));
}

}  // namespace
}  // namespace fps
