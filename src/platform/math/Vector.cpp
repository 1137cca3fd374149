/*
 * Holds the longer vector operations: stepping, clamping, angles, projection and damped motion.
 * The routines keep no state of their own. SmoothDamp leaves its speed in the velocity passed by
 * reference, so the caller must hand the same variable back on the next step. SignedAngle builds
 * on Angle, ProjectOnPlane on Project, and SmoothDamp on ClampMagnitude.
 */
#include "platform/math/Vector.h"

namespace fps {

Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDelta) {
    Vector2 d = target - current;
    float sq = d.sqrMagnitude();
    // A negative maxDelta moves away from the target. Its square is positive, so without the sign
    // test a step of -10 at distance 5 would snap onto the target. The zero test avoids 0 / 0
    // below.
    if (sq == 0.0f || (maxDelta >= 0 && sq <= maxDelta * maxDelta)) return target;
    return current + d / std::sqrt(sq) * maxDelta;
}

Vector2 Vector2::ClampMagnitude(Vector2 v, float maxLength) {
    float sq = v.sqrMagnitude();
    // Comparing squares saves the root for vectors that are short enough. An infinite maxLength
    // lets a finite vector through unchanged, which is how SmoothDamp runs without a speed limit.
    if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
    return v;
}

float Vector2::Angle(Vector2 from, Vector2 to) {
    float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the ratio just past 1 for parallel vectors, where acos would return NaN.
    return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

float Vector2::SignedAngle(Vector2 from, Vector2 to) {
    float a = Angle(from, to);
    // The sign is that of the 2D cross product; 0 keeps the plus, so exactly opposite vectors give
    // 180.
    return from.x * to.y - from.y * to.x < 0 ? -a : a;
}

Vector2 Vector2::SmoothDamp(Vector2 current, Vector2 target, Vector2& currentVelocity, float smoothTime,
                            float deltaTime) {
    return SmoothDamp(current, target, currentVelocity, smoothTime, Mathf::Infinity, deltaTime);
}

Vector2 Vector2::SmoothDamp(Vector2 current, Vector2 target, Vector2& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
    // The same spring as Mathf::SmoothDamp, with the speed limit on the length.
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    // With smoothTime 0.5 and deltaTime 0.1, omega is 4, x is 0.4 and e about 0.670. From 10
    // toward 0 at rest, temp is 4, the new velocity -16 * e = -10.7 and the output 14 * e = 9.38.
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector2 originalTo = target;
    // A far target is pulled in to maxSpeed * smoothTime from current: a limit of 10 over 0.5 s
    // gives 5 units. The overshoot test needs the real target, hence originalTo.
    Vector2 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    target = current - change;
    Vector2 temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * e;
    Vector2 output = target + (change + temp) * e;
    if (deltaTime > 0 && Dot(originalTo - current, output - originalTo) > 0) {
        output = originalTo;
        currentVelocity = zero;
    }
    return output;
}

Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t) {
    t = Mathf::Clamp01(t);
    float ma = a.magnitude(), mb = b.magnitude();
    // Too short to have a reliable direction, so blend in a straight line.
    if (ma < 1e-6f || mb < 1e-6f) return LerpUnclamped(a, b, t);
    Vector3 na = a / ma, nb = b / mb;
    float d = Mathf::Clamp(Dot(na, nb), -1.0f, 1.0f);
    float theta = std::acos(d) * t;
    // The unit direction in the plane of a and b that is perpendicular to a.
    Vector3 rel = nb - na * d;
    float relLength = rel.magnitude();
    if (relLength < 1e-6f) {
        // Nearly the same direction: the arc and the straight line coincide.
        if (d > 0) return LerpUnclamped(a, b, t);
        // Opposite directions: any perpendicular plane will do.
        rel = Cross(na, std::fabs(na.x) < 0.9f ? Vector3::right : Vector3::up);
        relLength = rel.magnitude();
    }
    // Divide by hand: normalized() would flush a short but valid vector to zero.
    rel = rel / relLength;
    // From (2, 0, 0) to (0, 4, 0) at t = 0.5, theta is 45 degrees and the length 3, giving about
    // (2.12, 2.12, 0).
    return (na * std::cos(theta) + rel * std::sin(theta)) * Mathf::LerpUnclamped(ma, mb, t);
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
    Vector3 d = target - current;
    float sq = d.sqrMagnitude();
    if (sq == 0.0f || (maxDistanceDelta >= 0 && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
    float m = std::sqrt(sq);
    return current + d / m * maxDistanceDelta;
}

Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) {
    float sq = v.sqrMagnitude();
    if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
    return v;
}

Vector3 Vector3::Project(Vector3 v, Vector3 onNormal) {
    float sq = Dot(onNormal, onNormal);
    if (sq < Mathf::Epsilon) return zero;
    // Dividing by the squared length means onNormal need not be a unit vector: (3, 4, 0) onto (2,
    // 0, 0) is 6 / 4 times it, (3, 0, 0).
    return onNormal * (Dot(v, onNormal) / sq);
}

Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 planeNormal) { return v - Project(v, planeNormal); }

Vector3 Vector3::Reflect(Vector3 inDirection, Vector3 inNormal) {
    return inDirection - 2.0f * Dot(inNormal, inDirection) * inNormal;
}

float Vector3::Angle(Vector3 from, Vector3 to) {
    float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    float a = Angle(from, to);
    // Only the direction of axis matters. Forward to right about up has the cross product (0, 1,
    // 0), so the result is +90.
    float s = Dot(axis, Cross(from, to));
    return s < 0 ? -a : a;
}

Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime,
                            float deltaTime) {
    return SmoothDamp(current, target, currentVelocity, smoothTime, Mathf::Infinity, deltaTime);
}

Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
    // Critically damped spring (Game Programming Gems 4, 1.10) with the
    // polynomial approximation of exp(-x); the speed limit caps how far away
    // the target may seem.
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector3 originalTo = target;
    Vector3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    target = current - change;
    Vector3 temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * e;
    Vector3 output = target + (change + temp) * e;
    // Past the target: stop on it, at rest.
    if (deltaTime > 0 && Dot(originalTo - current, output - originalTo) > 0) {
        output = originalTo;
        currentVelocity = zero;
    }
    return output;
}

}  // namespace fps
