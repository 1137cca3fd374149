#pragma once
/// Rotations. Euler angles are degrees applied Z, then X, then Y about the fixed
/// axes; eulerAngles() reads each back in [0, 360). Positive x pitches the
/// forward vector down, positive y turns it right.

#include "platform/math/Vector.h"

namespace fps {

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static const Quaternion identity;

    /// Degrees; any value (negative, beyond 360) is accepted.
    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
    /// Degrees about an axis (normalised inside; a zero axis gives identity).
    static Quaternion AngleAxis(float angle, Vector3 axis);
    /// +Z onto forward, +Y as close to up as possible. A zero forward (length
    /// at most 1e-5) gives identity and logs "Look rotation viewing vector is
    /// zero". An up that is zero or parallel to forward gives the shortest turn
    /// from +Z onto forward (so looking straight up is Euler(270, 0, 0)).
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up);
    /// Shortest rotation taking the direction of from onto that of to; identity
    /// when either is zero.
    static Quaternion FromToRotation(Vector3 from, Vector3 to);
    /// The conjugate: the inverse of a unit rotation.
    static Quaternion Inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }
    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    /// Degrees between two rotations, in [0, 180].
    static float Angle(Quaternion a, Quaternion b);
    /// t clamped to [0, 1]; shortest path.
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
    /// Normalised linear blend along the shorter way; t clamped to [0, 1].
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);
    static Quaternion LerpUnclamped(Quaternion a, Quaternion b, float t);
    /// Turns from toward to by at most maxDegreesDelta degrees.
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);
    /// Unit length; a (near) zero quaternion gives identity.
    static Quaternion Normalize(Quaternion q);

    Quaternion normalized() const { return Normalize(*this); }
    /// Each angle in [0, 360), such that Euler(eulerAngles()) is this
    /// rotation. Pitch is read in [0, 90] or [270, 360); at pitch +-90 yaw and
    /// roll share an axis and the roll comes back as 0.
    Vector3 eulerAngles() const;
    /// Angle in degrees and unit axis.
    void ToAngleAxis(float& angle, Vector3& axis) const;
};

inline constexpr Quaternion Quaternion::identity{0, 0, 0, 1};

constexpr Quaternion operator*(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

/// Rotates a vector.
constexpr Vector3 operator*(Quaternion q, Vector3 v) {
    float x2 = q.x * 2, y2 = q.y * 2, z2 = q.z * 2;
    float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    return {(1 - (yy + zz)) * v.x + (xy - wz) * v.y + (xz + wy) * v.z,
            (xy + wz) * v.x + (1 - (xx + zz)) * v.y + (yz - wx) * v.z,
            (xz - wy) * v.x + (yz + wx) * v.y + (1 - (xx + yy)) * v.z};
}

/// Rotations compare equal when their dot product is within 1e-6 of 1.
inline bool operator==(Quaternion a, Quaternion b) { return Quaternion::Dot(a, b) > 1.0f - 1e-6f; }
inline bool operator!=(Quaternion a, Quaternion b) { return !(a == b); }

}  // namespace fps
