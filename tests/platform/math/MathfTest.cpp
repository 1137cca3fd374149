/*
 * Checks the Mathf scalar helpers: rounding and int conversion, wrapping, angles, interpolation,
 * damped movement, Perlin noise, gamma and powers of two. Where exact results are known, a test
 * compares calls with hand-computed values, often from a local table. SmoothDamp takes its
 * velocity by reference, so two of the damping tests carry position and velocity from call to call
 * and check every step of a whole movement. The noise tests have few known values and check
 * properties instead: range, mean, slope and repeatability. The tests share no state and can run
 * in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/math/Mathf.h"
#include "support/CaseName.h"

namespace fps {
namespace {

TEST(MathfRound, HalvesGoToTheEvenNeighbour) {
    struct Case {
        float input, expected;
    };
    // 0.49999997 is the largest float below one half: adding 0.5 to it in float rounds up to 1, so
    // rounding by floor(x + 0.5) would fail here. 8388607.5 is the largest float that still has a
    // fraction, and its even neighbour is 8388608.
    const Case cases[] = {
        {0.5f, 0},   {1.5f, 2},    {2.5f, 2},     {3.5f, 4},         {-0.5f, 0},       {-1.5f, -2},
        {-2.5f, -2}, {2.4f, 2},    {2.6f, 3},     {-2.6f, -3},       {0.49999997f, 0}, {0, 0},
        {7, 7},      {8388607.5f, 8388608}, {16777216, 16777216}, {1e10f, 1e10f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::Round(c.input), c.expected) << c.input;
        // Leaves 1e10 out of the int check. It does not fit an int, and the static_cast of such a
        // float is undefined behaviour.
        if (std::fabs(c.expected) < 2e9f) {
            EXPECT_EQ(Mathf::RoundToInt(c.input), static_cast<int>(c.expected)) << c.input;
        }
    }
}

TEST(MathfRound, IntConversionsSaturate) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A plain cast of NaN or of 1e20 to int is undefined in C++, so the conversions need defined
    // results: 0 for NaN and the nearest int limit for values out of range.
    EXPECT_EQ(Mathf::RoundToInt(nan), 0);
    EXPECT_EQ(Mathf::FloorToInt(1e20f), std::numeric_limits<int>::max());
    EXPECT_EQ(Mathf::CeilToInt(-1e20f), std::numeric_limits<int>::min());
    // Tells floor from truncation: a cast alone would turn -0.5 into 0.
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
    EXPECT_EQ(Mathf::CeilToInt(1.0001f), 2);
}

TEST(MathfRepeat, WrapsIntoTheHalfOpenRange) {
    struct Case {
        float t, length, expected;
    };
    const Case cases[] = {
        {370, 360, 10}, {-10, 360, 350}, {720, 360, 0}, {0, 360, 0},   {359.5f, 360, 359.5f},
        {5.5f, 2, 1.5f}, {-0.5f, 2, 1.5f}, {3, 0, 0},   {3, -2, 0},
        {-1e-7f, 360, 0},  // rounds to 360 - which is the next lap's 0
    };
    for (const Case& c : cases) {
        float r = Mathf::Repeat(c.t, c.length);
        EXPECT_NEAR(r, c.expected, 1e-4f) << c.t << " in " << c.length;
        // A length of 0 or below has no half-open range. Repeat returns 0 for it, which is not
        // less than the length, so the strict bound is checked for positive lengths alone.
        if (c.length > 0) {
            EXPECT_LT(r, c.length);
        }
    }
    // PingPong climbs to the length and comes back, so with length 2 a full cycle takes 4. 3 is
    // one past the top and gives 2 - 1 = 1, 5 is one into the next cycle, and -1 is mirrored to 1.
    EXPECT_NEAR(Mathf::PingPong(3, 2), 1, 1e-6f);
    EXPECT_NEAR(Mathf::PingPong(5, 2), 1, 1e-6f);
    EXPECT_NEAR(Mathf::PingPong(-1, 2), 1, 1e-6f);
}

TEST(MathfAngles, DeltaAngleIsTheShortestSignedTurn) {
    struct Case {
        float current, target, expected;
    };
    // Results lie in (-180, 180]. A half turn is therefore +180 in both directions, even from 0 to
    // -180, while 181 is shorter the other way and gives -179.
    const Case cases[] = {
        {0, 90, 90}, {350, 10, 20}, {10, 350, -20}, {0, 180, 180},  {180, 0, 180},
        {0, -180, 180}, {0, 540, 180}, {720, -90, -90}, {-170, 170, -20}, {45, 45, 0},
        {0, 181, -179},
    };
    for (const Case& c : cases) EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.expected, 1e-4f);
}

TEST(MathfAngles, LerpAngleAndMoveTowardsAngleGoTheShortWay) {
    // The result is current plus a part of the signed turn and is not wrapped: 350 + 0.5 * 20 =
    // 360, and 10 - 0.5 * 20 = 0.
    EXPECT_NEAR(Mathf::LerpAngle(350, 10, 0.5f), 360, 1e-4f);
    EXPECT_NEAR(Mathf::LerpAngle(10, 350, 0.5f), 0, 1e-4f);
    EXPECT_NEAR(Mathf::LerpAngle(350, 10, 2), 370, 1e-4f);  // t clamped
    EXPECT_NEAR(Mathf::MoveTowardsAngle(350, 10, 5), 355, 1e-4f);
    // Only 20 degrees remain and the step allows 30, so the target comes back as it was passed, 10
    // and not the equivalent 370.
    EXPECT_NEAR(Mathf::MoveTowardsAngle(350, 10, 30), 10, 1e-4f);  // lands exactly on target
    EXPECT_NEAR(Mathf::MoveTowardsAngle(10, 350, 5), 5, 1e-4f);
    EXPECT_NEAR(Mathf::MoveTowardsAngle(0, 90, 0), 0, 1e-4f);
}

TEST(MathfMoveTowards, StepsByAtMostMaxDelta) {
    struct Case {
        float current, target, maxDelta, expected;
    };
    const Case cases[] = {
        {0, 10, 3, 3}, {0, 10, 20, 10}, {10, 0, 3, 7}, {5, 5, 1, 5},
        {0, 10, -2, -2},  // a negative step backs away
        {-4, -5, 0.25f, -4.25f},
        // The crosshair spread cases: 20 -> 22 toward 40 at 2 per step; 39.5 snaps to 40.
        {20, 40, 2, 22}, {39.5f, 40, 2, 40},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(Mathf::MoveTowards(c.current, c.target, c.maxDelta), c.expected);
}

TEST(MathfInterpolation, SmoothStepLerpAndInverseLerp) {
    struct Case {
        float from, to, t, expected;
    };
    // The eased t is t * t * (3 - 2t). For t 0.25 that is 0.0625 * 2.5 = 0.15625, hence 1.5625
    // going from 0 to 10 and 10 - 1.5625 = 8.4375 going back. Values of t outside 0 to 1 are
    // clamped.
    const Case cases[] = {
        {0, 10, 0.5f, 5},  {0, 10, 0.25f, 1.5625f}, {0, 10, -1, 0}, {0, 10, 2, 10},
        {20, 40, 0.2f, 22.08f},  // t = 0.104
        {20, 60, 0.5f, 40},      {10, 0, 0.25f, 8.4375f},
    };
    for (const Case& c : cases) EXPECT_NEAR(Mathf::SmoothStep(c.from, c.to, c.t), c.expected, 1e-4f);
    EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, 1.5f), 4);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2, 4, 1.5f), 5);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 4, 3), 0.5f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 4, 9), 1);
    // With both ends equal the usual formula would divide by zero. The result is defined as 0.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(3, 3, 9), 0);
    // 1.0000001f is the next float after 1, about 1.2e-7 away. The tolerance must lie between that
    // and the 1e-5 of the next line.
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0000001f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.00001f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
}

// One damped movement. A maxSpeed of Infinity means no limit, and smoothTime may be zero or
// negative. GoogleTest finds the friend PrintTo by argument-dependent lookup when it prints a
// parameter.
struct DampCase {
    float start, target, smoothTime, maxSpeed, dt;
    friend void PrintTo(const DampCase& c, std::ostream* os) {
        *os << "From" + test::CaseNumber(c.start) + "To" + test::CaseNumber(c.target) + "Smooth" +
                   test::CaseNumber(c.smoothTime) + "Max" + test::CaseNumber(c.maxSpeed) + "Step" +
                   test::CaseNumber(c.dt);
    }
};

class MathfSmoothDamp : public testing::TestWithParam<DampCase> {};

TEST_P(MathfSmoothDamp, ConvergesMonotonicallyWithoutOvershoot) {
    const DampCase c = GetParam();
    // Multiplying differences by this sign lets the same inequalities serve rising and falling
    // movements.
    const float direction = c.target > c.start ? 1.0f : -1.0f;
    float x = c.start, v = 0;
    float distance = std::fabs(c.target - c.start);
    // Simulated time that must be enough to arrive: 30 smooth times, twice the travel time at top
    // speed, and a second. From 0 to 100 with smoothTime 0.5 and maxSpeed 5 that is 15 + 40 + 1 =
    // 56. Without the Max, a smoothTime of -1 would make the total negative and the loop would not
    // run.
    const float seconds = 30 * Mathf::Max(c.smoothTime, 0.0f) + 2 * distance / Mathf::Min(c.maxSpeed, 1000.0f) + 1;
    for (float t = 0; t < seconds; t += c.dt) {
        float before = x;
        x = Mathf::SmoothDamp(x, c.target, v, c.smoothTime, c.maxSpeed, c.dt);
        ASSERT_TRUE(std::isfinite(x) && std::isfinite(v)) << "t = " << t;
        // Has no tolerance: x may land exactly on the target but not a rounding error beyond it.
        ASSERT_LE((x - c.target) * direction, 0.0f) << "overshot at t = " << t;
        ASSERT_GE((x - before) * direction, 0.0f) << "moved back at t = " << t;
        // Applies to cases with a finite limit and short steps. The factor 1.001 leaves room for
        // float rounding.
        if (c.maxSpeed < Mathf::Infinity && c.dt <= 0.1f) {
            EXPECT_LE(std::fabs(v), c.maxSpeed * 1.001f) << "t = " << t;
            EXPECT_LE(std::fabs(x - before), c.maxSpeed * c.dt * 1.001f) << "t = " << t;
        }
    }
    EXPECT_NEAR(x, c.target, 1e-3f);
}

// The fourth case steps a whole second with a smoothTime of 0.05, twenty times as long, and still
// must not overshoot.
INSTANTIATE_TEST_SUITE_P(Steps, MathfSmoothDamp,
                         testing::Values(DampCase{0, 10, 0.3f, Mathf::Infinity, 1 / 60.0f},
                                         DampCase{10, -3, 0.3f, Mathf::Infinity, 1 / 60.0f},
                                         DampCase{0, 10, 0.3f, Mathf::Infinity, 0.25f},
                                         DampCase{0, 10, 0.05f, Mathf::Infinity, 1.0f},
                                         DampCase{0, 10, 2.0f, Mathf::Infinity, 3.0f},
                                         DampCase{0, 10, 0.0f, Mathf::Infinity, 1 / 60.0f},  // floored
                                         DampCase{-5, 5, -1.0f, Mathf::Infinity, 0.1f},      // floored
                                         DampCase{0, 100, 0.5f, 5.0f, 1 / 60.0f},
                                         DampCase{100, 0, 0.5f, 5.0f, 0.1f},
                                         DampCase{0, 3, 1.0f, 0.5f, 0.02f}),
                         test::PrintedCaseName());

TEST(MathfSmoothDampStep, MatchesTheSpringOnOneStep) {
    // smoothTime 1, dt 0.1: omega 2, x 0.2, e = 1 / (1 + 0.2 + 0.0192 + 0.00188) = 0.818947;
    // velocity = 4e = 3.275789; position = 10 - 12e = 0.172632.
    float v = 0;
    // In the form with five arguments the last one is dt. The form with six puts maxSpeed before
    // it.
    EXPECT_NEAR(Mathf::SmoothDamp(0, 10, v, 1.0f, 0.1f), 0.172632f, 1e-4f);
    EXPECT_NEAR(v, 3.275789f, 1e-4f);
    // With a speed limit of 1 the target seems only 1 away: a tenth of the move.
    float limited = 0;
    EXPECT_NEAR(Mathf::SmoothDamp(0, 10, limited, 1.0f, 1.0f, 0.1f), 0.0172632f, 1e-5f);
    // A zero step leaves position and velocity alone, also when already on target.
    float v0 = 2;
    EXPECT_FLOAT_EQ(Mathf::SmoothDamp(3, 7, v0, 0.5f, 0.0f), 3);
    EXPECT_FLOAT_EQ(v0, 2);
    float resting = 0;
    // A velocity worked out as distance over dt would be 0 / 0 here, and the NaN would spread to
    // later steps.
    EXPECT_FLOAT_EQ(Mathf::SmoothDamp(7, 7, resting, 0.5f, 0.0f), 7);
    EXPECT_FLOAT_EQ(resting, 0);
    // A step that would pass the target stops on it at rest.
    float fast = 500;
    // Undamped, a speed of 500 would cover 50 units in this step, with the target just 1 away.
    EXPECT_FLOAT_EQ(Mathf::SmoothDamp(9, 10, fast, 0.3f, 0.1f), 10);
    EXPECT_FLOAT_EQ(fast, 0);
}

TEST(MathfSmoothDampStep, AngleVersionGoesTheShortWayRound) {
    float angle = 350, v = 0;
    // 600 steps of 1/60 are 10 seconds, or 50 smooth times. The angle may only grow, from 350
    // through 360 to 370, which rules out the long way down to 10.
    for (int i = 0; i < 600; ++i) {
        float before = angle;
        angle = Mathf::SmoothDampAngle(angle, 10, v, 0.2f, 1 / 60.0f);
        ASSERT_GE(angle, before);
        ASSERT_LE(angle, 370.0f + 1e-3f);
    }
    EXPECT_NEAR(angle, 370, 1e-2f);  // not wrapped
    EXPECT_NEAR(Mathf::DeltaAngle(angle, 10), 0, 1e-2f);
}

TEST(MathfPerlinNoise, EqualsOneHalfOnTheLattice) {
    // In gradient noise a corner adds nothing at its own position and the other corners have zero
    // weight there, which leaves the midpoint 0.5. Whole numbers of this size are exact floats, so
    // the comparison can be exact. Negative points are included because truncation and floor
    // choose different cells below zero.
    const float points[][2] = {{0, 0}, {1, 0}, {0, 1}, {3, 7}, {-1, -1}, {-12, 5}, {32, 2}, {1000, -2000}, {1e6f, 3}};
    for (const auto& p : points) EXPECT_EQ(Mathf::PerlinNoise(p[0], p[1]), 0.5f) << p[0] << ", " << p[1];
}

TEST(MathfPerlinNoise, StaysInZeroToOneAndUsesTheRange) {
    // The extremes start at the opposite ends of the range so that samples can replace them.
    float lo = 1, hi = 0;
    double sum = 0;
    int n = 0;
    // Steps that do not divide 1 evenly spread the samples over all parts of the cells. Whole
    // steps would read 0.5 everywhere.
    for (float x = -20; x < 20; x += 0.173f)
        for (float y = -3; y < 3; y += 0.071f) {
            float v = Mathf::PerlinNoise(x, y);
            ASSERT_GE(v, 0.0f);
            ASSERT_LE(v, 1.0f);
            lo = Mathf::Min(lo, v);
            hi = Mathf::Max(hi, v);
            sum += v;
            ++n;
        }
    EXPECT_LT(lo, 0.2f);
    EXPECT_GT(hi, 0.8f);
    EXPECT_NEAR(sum / n, 0.5, 0.03);
}

TEST(MathfPerlinNoise, IsSmoothAcrossCells) {
    // A small step changes the value by a small amount everywhere, also where
    // the step crosses a cell border; the slope is bounded.
    const float h = 1e-3f;
    float steepest = 0;
    for (float x = -4.0f; x < 4.0f; x += 0.0625f)
        for (float y = 0.0f; y < 3.0f; y += 0.25f) {
            float v = Mathf::PerlinNoise(x, y);
            float dx = std::fabs(Mathf::PerlinNoise(x + h, y) - v) / h;
            float dy = std::fabs(Mathf::PerlinNoise(x, y + h) - v) / h;
            steepest = Mathf::Max(steepest, Mathf::Max(dx, dy));
        }
    // With h 0.001, a bound of 3 means that two neighbouring samples may differ by less than
    // 0.003.
    EXPECT_LT(steepest, 3.0f);
    // Both sides of a border meet, and the slope does not jump there.
    for (float y : {0.3f, 1.7f, 2.5f}) {
        float left = Mathf::PerlinNoise(5 - h, y), mid = Mathf::PerlinNoise(5, y), right = Mathf::PerlinNoise(5 + h, y);
        EXPECT_NEAR(left, mid, 4e-3f);
        EXPECT_NEAR(right, mid, 4e-3f);
        // Compares the rise before the border with the rise after it. Divided by h, the tolerance
        // allows the slope to change by 0.2.
        EXPECT_NEAR(mid - left, right - mid, 2e-4f);
    }
}

TEST(MathfPerlinNoise, IsAPureFunctionOfItsInput) {
    float first = Mathf::PerlinNoise(12.34f, 1.0f);
    // Calls with other inputs in between would expose any state kept from one call to the next.
    for (int i = 0; i < 100; ++i) (void)Mathf::PerlinNoise(i * 0.37f, i * 0.11f);
    EXPECT_EQ(Mathf::PerlinNoise(12.34f, 1.0f), first);
    // The camera shake reads rows 0, 1 and 2 of the field for its three axes: they must differ.
    EXPECT_NE(Mathf::PerlinNoise(12.34f, 0.0f), Mathf::PerlinNoise(12.34f, 1.0f));
    // x must have a fraction here: at a whole x these whole rows would all give 0.5.
    EXPECT_NE(Mathf::PerlinNoise(12.34f, 1.0f), Mathf::PerlinNoise(12.34f, 2.0f));
    // Non-finite input does not crash and stays in range.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), Mathf::Infinity, -Mathf::Infinity, 3e9f}) {
        float v = Mathf::PerlinNoise(bad, 0.5f);
        // Comparisons with NaN are false, so a NaN result fails these checks too. 3e9 is finite
        // but larger than an int can hold.
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
    }
}

TEST(MathfMisc, GammaAndPowersOfTwo) {
    EXPECT_FLOAT_EQ(Mathf::Gamma(0.5f, 1, 2), 0.25f);
    // The sign is kept and the power is taken of the magnitude: 0.5 squared is 0.25, so -0.5 gives
    // -0.25.
    EXPECT_FLOAT_EQ(Mathf::Gamma(-0.5f, 1, 2), -0.25f);
    EXPECT_FLOAT_EQ(Mathf::Gamma(5, 10, 1), 5);
    EXPECT_FLOAT_EQ(Mathf::Gamma(20, 10, 2), 20);  // beyond absmax: unchanged
    EXPECT_NEAR(Mathf::LinearToGammaSpace(Mathf::GammaToLinearSpace(0.5f)), 0.5f, 1e-5f);
    // This is the sRGB curve, ((0.5 + 0.055) / 1.055) ^ 2.4. A plain power of 2.2 would give about
    // 0.218 and fail.
    EXPECT_NEAR(Mathf::GammaToLinearSpace(0.5f), 0.214041f, 1e-5f);

    struct Case {
        int v, next, closest;
    };
    // Ties go up: 3 lies midway between 2 and 4 and gives 4, and 6 gives 8. 5 is nearer to 4, and
    // 1025 goes back to 1024 although the next power is 2048. Zero and negative input give 1.
    const Case cases[] = {{0, 1, 1},  {1, 1, 1},   {2, 2, 2},     {3, 4, 4},     {5, 8, 4},
                          {6, 8, 8},  {7, 8, 8},   {100, 128, 128}, {1025, 2048, 1024}, {-5, 1, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::NextPowerOfTwo(c.v), c.next) << c.v;
        EXPECT_EQ(Mathf::ClosestPowerOfTwo(c.v), c.closest) << c.v;
    }
    EXPECT_TRUE(Mathf::IsPowerOfTwo(64));
    // Zero needs its own check, since the usual bit test v & (v - 1) is 0 for it as well.
    EXPECT_FALSE(Mathf::IsPowerOfTwo(0));
    EXPECT_FALSE(Mathf::IsPowerOfTwo(96));
}

}  // namespace
}  // namespace fps
