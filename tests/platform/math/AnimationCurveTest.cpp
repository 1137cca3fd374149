#include <gtest/gtest.h>

#include <limits>

#include "platform/math/AnimationCurve.h"

namespace fps {
namespace {

TEST(AnimationCurveEvaluate, EmptyAndSingleKeyCurves) {
    AnimationCurve empty;
    EXPECT_EQ(empty.Evaluate(0), 0);
    EXPECT_EQ(empty.Evaluate(5), 0);
    AnimationCurve one{Keyframe(2, 7, 100, -100)};
    for (float t : {-10.0f, 2.0f, 3.0f, 1e9f}) EXPECT_EQ(one.Evaluate(t), 7) << t;
}

TEST(AnimationCurveEvaluate, CubicHermiteWithTangentsPerUnitTime) {
    // A segment two seconds long, leaving (0, 0) with slope 1 and arriving at
    // (2, 4) with slope 3. With s = t / 2 and the Hermite basis
    // h00 = 2s^3 - 3s^2 + 1, h10 = s^3 - 2s^2 + s, h01 = -2s^3 + 3s^2, h11 = s^3 - s^2:
    // value = h10 * 2 * 1 + h01 * 4 + h11 * 2 * 3.
    AnimationCurve curve{Keyframe(0, 0, 0, 1), Keyframe(2, 4, 3, 0)};
    struct Case {
        float t, expected;
    };
    const Case cases[] = {
        {0, 0},
        {0.5f, 0.625f},  // s 0.25: 0.28125 + 0.625 - 0.28125
        {1, 1.5f},       // s 0.5: 0.25 + 2 - 0.75
        {1.5f, 2.625f},  // s 0.75: 0.09375 + 3.375 - 0.84375
        {2, 4},
    };
    for (const Case& c : cases) EXPECT_NEAR(curve.Evaluate(c.t), c.expected, 1e-5f) << c.t;
    // The slopes at the ends are the tangents themselves, not scaled by the segment length.
    const float h = 1e-3f;
    EXPECT_NEAR((curve.Evaluate(h) - curve.Evaluate(0)) / h, 1, 1e-2f);
    EXPECT_NEAR((curve.Evaluate(2) - curve.Evaluate(2 - h)) / h, 3, 1e-2f);
}

TEST(AnimationCurveEvaluate, ClampsOutsideTheKeysAndPassesThroughEachKey) {
    AnimationCurve curve{Keyframe(1, 10, 0, 5), Keyframe(2, -3, 2, -2), Keyframe(4, 6, 1, 50)};
    EXPECT_EQ(curve.Evaluate(-5), 10);
    EXPECT_EQ(curve.Evaluate(1), 10);
    EXPECT_EQ(curve.Evaluate(2), -3);
    EXPECT_EQ(curve.Evaluate(4), 6);
    EXPECT_EQ(curve.Evaluate(4.0001f), 6);  // the out tangent of the last key is not extrapolated
    EXPECT_EQ(curve.Evaluate(100), 6);
    EXPECT_EQ(curve.Evaluate(std::numeric_limits<float>::quiet_NaN()), 10);
    // The second segment uses key 1's out tangent (-2) and key 2's in tangent (1).
    // At its middle (s 0.5, dt 2): 0.5 * -3 + 0.125 * 2 * -2 + 0.5 * 6 - 0.125 * 2 * 1 = 0.75.
    EXPECT_NEAR(curve.Evaluate(3), 0.75f, 1e-5f);
}

TEST(AnimationCurveEvaluate, InfiniteTangentMakesAStep) {
    const float inf = std::numeric_limits<float>::infinity();
    AnimationCurve curve{Keyframe(0, 1, 0, inf), Keyframe(1, 5, 0, 0)};
    EXPECT_EQ(curve.Evaluate(0.5f), 1);
    EXPECT_EQ(curve.Evaluate(0.999f), 1);
    EXPECT_EQ(curve.Evaluate(1), 5);
}

TEST(AnimationCurveFactories, LinearEaseInOutAndConstant) {
    AnimationCurve linear = AnimationCurve::Linear(0, 0, 2, 10);
    EXPECT_NEAR(linear.Evaluate(0.5f), 2.5f, 1e-5f);
    EXPECT_NEAR(linear.Evaluate(1.5f), 7.5f, 1e-5f);
    EXPECT_EQ(linear.Evaluate(3), 10);

    AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-6f);
    EXPECT_NEAR(ease.Evaluate(0.25f), 0.15625f, 1e-6f);  // 3t^2 - 2t^3
    EXPECT_NEAR(ease.Evaluate(1e-3f), 0, 1e-5f);         // flat start

    AnimationCurve scaled = AnimationCurve::EaseInOut(1, 10, 3, 20);
    EXPECT_NEAR(scaled.Evaluate(2), 15, 1e-5f);

    AnimationCurve constant = AnimationCurve::Constant(0, 1, 3);
    for (float t : {-1.0f, 0.0f, 0.3f, 0.7f, 1.0f, 2.0f}) EXPECT_EQ(constant.Evaluate(t), 3) << t;

    EXPECT_EQ(AnimationCurve::Linear(1, 4, 1, 9).length(), 1);
    EXPECT_EQ(AnimationCurve::Linear(1, 4, 1, 9).Evaluate(5), 4);
    EXPECT_EQ(AnimationCurve::EaseInOut(2, 4, 2, 9).length(), 1);
}

TEST(AnimationCurveKeys, AddKeyKeepsTimeOrderAndRefusesDuplicates) {
    AnimationCurve curve;
    EXPECT_EQ(curve.AddKey(3, 30), 0);
    EXPECT_EQ(curve.AddKey(1, 10), 0);
    EXPECT_EQ(curve.AddKey(2, 20), 1);
    EXPECT_EQ(curve.AddKey(Keyframe(5, 50)), 3);
    EXPECT_EQ(curve.AddKey(2, 99), -1);
    ASSERT_EQ(curve.length(), 4);
    const float times[] = {1, 2, 3, 5};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(curve[i].time, times[i]);
    EXPECT_EQ(curve.Evaluate(2), 20);
    // Flat tangents: the curve eases between keys.
    EXPECT_NEAR(curve.Evaluate(1.5f), 15, 1e-5f);

    curve.RemoveKey(0);
    curve.RemoveKey(17);  // ignored
    EXPECT_EQ(curve.length(), 3);
    EXPECT_EQ(curve.Evaluate(0), 20);

    // Moving key 0 (time 2) past the others re-sorts it.
    EXPECT_EQ(curve.MoveKey(0, Keyframe(9, 90)), 2);
    EXPECT_EQ(curve[2].time, 9);
    // Moving onto an occupied time keeps the old time.
    EXPECT_EQ(curve.MoveKey(0, Keyframe(5, 55)), 0);
    EXPECT_EQ(curve[0].time, 3);
    EXPECT_EQ(curve[0].value, 55);
    EXPECT_EQ(curve.MoveKey(-1, Keyframe(1, 1)), -1);
}

TEST(AnimationCurveKeys, ConstructorSortsKeys) {
    AnimationCurve curve{Keyframe(2, 20), Keyframe(0, 0), Keyframe(1, 10)};
    ASSERT_EQ(curve.length(), 3);
    EXPECT_EQ(curve[0].time, 0);
    EXPECT_EQ(curve[2].time, 2);
    EXPECT_EQ(curve.Evaluate(1), 10);
}

}  // namespace
}  // namespace fps
