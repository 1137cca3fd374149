/*
 * Tolerant comparisons for vectors, rotations and Euler angles that return a gtest assertion
 * result, so a failing check prints both operands. The vector forms compare components, the
 * rotation form compares orientation regardless of sign or length, and the angle form ignores
 * whole turns.
 */
#pragma once
// Assertions shared by the maths tests.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace fps::test {

// The tolerance is absolute and per axis, so it does not grow with the size of the vector.
inline ::testing::AssertionResult VecNear(Vector3 actual, Vector3 expected, float eps = 1e-5f) {
    if (std::fabs(actual.x - expected.x) <= eps && std::fabs(actual.y - expected.y) <= eps &&
        std::fabs(actual.z - expected.z) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z
                                         << ") is not within " << eps << " of (" << expected.x << ", "
                                         << expected.y << ", " << expected.z << ")";
}

inline ::testing::AssertionResult Vec2Near(Vector2 actual, Vector2 expected, float eps = 1e-5f) {
    return VecNear(Vector3(actual.x, actual.y, 0), Vector3(expected.x, expected.y, 0), eps);
}

/// q and -q are the same rotation.
inline ::testing::AssertionResult SameRotation(Quaternion actual, Quaternion expected, float eps = 1e-5f) {
    float d = std::fabs(Quaternion::Dot(actual.normalized(), expected.normalized()));
    // For unit quaternions |dot| is the cosine of half the angle between them. The default eps of
    // 1e-5 therefore accepts rotations up to about 0.5 degrees apart.
    if (d > 1.0f - eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ", "
                                         << actual.w << ") is not the rotation (" << expected.x << ", "
                                         << expected.y << ", " << expected.z << ", " << expected.w
                                         << "); |dot| = " << d;
}

/// Angles compared modulo 360.
inline ::testing::AssertionResult AnglesNear(Vector3 actual, Vector3 expected, float eps = 1e-3f) {
    auto diff = [](float a, float b) { return std::fabs(Mathf::DeltaAngle(a, b)); };
    // Each axis must match by itself, so (180, 0, 0) and (0, 180, 180) differ here although they
    // are the same rotation; SameRotation accepts that pair.
    if (diff(actual.x, expected.x) <= eps && diff(actual.y, expected.y) <= eps && diff(actual.z, expected.z) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "angles (" << actual.x << ", " << actual.y << ", " << actual.z
                                         << ") are not (" << expected.x << ", " << expected.y << ", "
                                         << expected.z << ")";
}

}  // namespace fps::test
