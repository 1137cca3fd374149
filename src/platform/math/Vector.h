/*
 * Provides the 2, 3 and 4 component float vectors that the matrix, quaternion, rectangle and
 * random code is built on. They are plain values: functions take them by value and return new
 * ones, and only Normalize(), the reference operator[], the compound assignments and SmoothDamp's
 * velocity argument write to an existing vector. Lerp clamps t and hands on to LerpUnclamped.
 * Short operations are inline here, while those with more steps are defined in Vector.cpp. The
 * named constants are declared inside each struct but defined after it, once the type is complete.
 */
#pragma once
/// Vectors with the engine's conventions: left-handed, +X right, +Y up, +Z forward.
/// A vector of magnitude at most 1e-5 normalises to zero; == is approximate
/// (squared length of the difference below 9.9999994e-11).

#include "platform/math/Mathf.h"

namespace fps {

// The components are independent and hold no invariant, so they may be written directly. A
// default-constructed vector is zero.
struct Vector2 {
    float x = 0, y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    // Only declared here, since a constexpr member of the struct's own type cannot be defined
    // while that type is still incomplete.
    static const Vector2 zero, one, up, down, left, right;

    // Cheaper than magnitude() for comparing lengths, but square the limit as well. The squares
    // overflow to infinity for lengths above about 1.8e19.
    float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    Vector2 normalized() const {
        float m = magnitude();
        // (3, 4) has magnitude 5 and gives (0.6, 0.8). The test is written so that a NaN magnitude
        // fails it too and yields zero. Callers can therefore detect an unusable direction by
        // checking the result for zero, as Quaternion::AngleAxis does.
        return m > 1e-5f ? Vector2(x / m, y / m) : Vector2();
    }
    void Normalize() { *this = normalized(); }
    /// 0 is x, anything else y.
    float operator[](int i) const { return i == 0 ? x : y; }
    // Returns a reference so that v[1] = 2 works. The index is not checked: writing to index 5
    // changes y.
    float& operator[](int i) { return i == 0 ? x : y; }

    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return Vector2(a.x - b.x, a.y - b.y).magnitude(); }
    /// t clamped to [0, 1].
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    // t = 0 gives a exactly, while t = 1 may miss b by a rounding error. Values outside 0..1
    // extrapolate: from 2 to 6 at t = 1.5 is 8.
    static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    /// Moves by at most maxDelta units; never passes the target.
    static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDelta);
    // Keeps the direction and shortens only what is too long: (3, 4) limited to 2.5 becomes (1.5,
    // 2).
    static Vector2 ClampMagnitude(Vector2 v, float maxLength);
    /// Degrees in [0, 180]; 0 when either vector is (nearly) zero.
    static float Angle(Vector2 from, Vector2 to);
    /// Degrees in [-180, 180], positive counter-clockwise (from +X toward +Y).
    static float SignedAngle(Vector2 from, Vector2 to);
    static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    // Works per component, so the result may be neither input: the minimum of (1, 5) and (3, 2) is
    // (1, 2).
    static Vector2 Min(Vector2 a, Vector2 b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)}; }
    static Vector2 Max(Vector2 a, Vector2 b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)}; }
    /// v turned 90 degrees counter-clockwise.
    static Vector2 Perpendicular(Vector2 v) { return {-v.y, v.x}; }
    // inNormal must have length 1, because the correction grows with the square of its length. (1,
    // -1) off (0, 1) gives f = 2 and the result (1, 1).
    static Vector2 Reflect(Vector2 inDirection, Vector2 inNormal) {
        float f = -2.0f * Dot(inNormal, inDirection);
        return {f * inNormal.x + inDirection.x, f * inNormal.y + inDirection.y};
    }
    /// Critically damped spring toward target; see Mathf::SmoothDamp.
    static Vector2 SmoothDamp(Vector2 current, Vector2 target, Vector2& currentVelocity, float smoothTime,
                              float maxSpeed, float deltaTime);
    // No speed limit. The fifth argument is deltaTime here but maxSpeed in the longer overload, so
    // giving that one a default deltaTime would make five-argument calls ambiguous.
    static Vector2 SmoothDamp(Vector2 current, Vector2 target, Vector2& currentVelocity, float smoothTime,
                              float deltaTime);
};

struct Vector3 {
    float x = 0, y = 0, z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vector3(float x_, float y_) : x(x_), y(y_), z(0) {}
    // Lets a Vector2 stand wherever a Vector3 is expected, with z = 0: Vector2(1, 2) + Vector3(1,
    // 1, 1) is (2, 3, 1).
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: the engine converts implicitly
    // Explicit because z is lost. It also keeps mixed expressions unambiguous, since only the
    // Vector2 side can convert silently.
    constexpr explicit operator Vector2() const { return {x, y}; }

    static const Vector3 zero, one, up, down, left, right, forward, back;

    float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    Vector3 normalized() const {
        float m = magnitude();
        // The same cut-off as in 2D. Code that needs the direction of a shorter vector has to
        // divide by its magnitude itself, as Slerp and Quaternion::LookRotation do.
        return m > 1e-5f ? Vector3(x / m, y / m, z / m) : Vector3();
    }
    void Normalize() { *this = normalized(); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    // Any index other than 0 or 1 reaches z.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Swapping the arguments flips the sign. With these axes up x forward = right: (0, 1, 0) and
    // (0, 0, 1) give (1, 0, 0). The length is |a| |b| sin(angle), so parallel vectors give zero.
    static Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) { return Vector3(a.x - b.x, a.y - b.y, a.z - b.z).magnitude(); }
    static float Magnitude(Vector3 v) { return v.magnitude(); }
    static Vector3 Normalize(Vector3 v) { return v.normalized(); }
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vector3 Min(Vector3 a, Vector3 b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)}; }
    static Vector3 Max(Vector3 a, Vector3 b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)}; }
    /// t clamped to [0, 1].
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    // Follows the straight line, so directions shorten on the way: halfway from right to up is
    // (0.5, 0.5, 0), of length 0.707, where Slerp keeps length 1.
    static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    /// Spherical interpolation of directions (magnitudes are interpolated linearly); t clamped.
    static Vector3 Slerp(Vector3 a, Vector3 b, float t);
    /// Moves by at most maxDistanceDelta units; never passes the target.
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
    // A vector within the limit comes back unchanged, including the zero vector, so there is no
    // division by zero.
    static Vector3 ClampMagnitude(Vector3 v, float maxLength);
    /// Zero when onNormal is zero.
    static Vector3 Project(Vector3 v, Vector3 onNormal);
    // Removes the part of v along planeNormal, which may have any usable length. A zero normal
    // removes nothing and returns v.
    static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal);
    // Mirrors inDirection in the plane whose unit normal is inNormal; the normal is not normalised
    // inside. Flipping the normal's sign changes nothing, as it enters twice.
    static Vector3 Reflect(Vector3 inDirection, Vector3 inNormal);
    /// Degrees in [0, 180]; 0 when either vector is (nearly) zero.
    static float Angle(Vector3 from, Vector3 to);
    /// Degrees in [-180, 180], the sign taken from the rotation about `axis`
    /// (clockwise seen from the tip of axis is positive; 0 counts as positive).
    static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
    /// Critically damped spring toward target; see Mathf::SmoothDamp.
    static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime,
                              float maxSpeed, float deltaTime);
    static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime,
                              float deltaTime);
};

// All four components are treated alike; nothing here gives w a special role or divides by it.
struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // w defaults to 0, also in implicit conversions, and a matrix then leaves its translation out.
    // Pass 1 for a point that should be moved.
    constexpr Vector4(Vector3 v, float w_ = 0) : x(v.x), y(v.y), z(v.z), w(w_) {}  // NOLINT
    float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Scales by the four-component length, w included. This is not the perspective divide.
    Vector4 normalized() const {
        float m = magnitude();
        return m > 1e-5f ? Vector4(x / m, y / m, z / m, w / m) : Vector4();
    }
    // Drops w without dividing by it: (2, 4, 6, 2) becomes (2, 4, 6), not (1, 2, 3).
    constexpr explicit operator Vector3() const { return {x, y, z}; }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    // Index 3 is w, and so is any index outside 0..2.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }

    static const Vector4 zero, one;

    static float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    /// t clamped to [0, 1].
    static Vector4 Lerp(Vector4 a, Vector4 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static Vector4 LerpUnclamped(Vector4 a, Vector4 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    }
    static Vector4 Scale(Vector4 a, Vector4 b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }
};

// inline allows the definitions to sit in a header included from many sources, and constexpr fixes
// the values at compile time, so static initialisers elsewhere can use them in any order.
inline constexpr Vector2 Vector2::zero{0, 0};
inline constexpr Vector2 Vector2::one{1, 1};
inline constexpr Vector2 Vector2::up{0, 1};
inline constexpr Vector2 Vector2::down{0, -1};
inline constexpr Vector2 Vector2::left{-1, 0};
inline constexpr Vector2 Vector2::right{1, 0};

inline constexpr Vector4 Vector4::zero{0, 0, 0, 0};
inline constexpr Vector4 Vector4::one{1, 1, 1, 1};

inline constexpr Vector3 Vector3::zero{0, 0, 0};
inline constexpr Vector3 Vector3::one{1, 1, 1};
inline constexpr Vector3 Vector3::up{0, 1, 0};
inline constexpr Vector3 Vector3::down{0, -1, 0};
inline constexpr Vector3 Vector3::left{-1, 0, 0};
inline constexpr Vector3 Vector3::right{1, 0, 0};
inline constexpr Vector3 Vector3::forward{0, 0, 1};
inline constexpr Vector3 Vector3::back{0, 0, -1};

// Vector2 operators.
constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
constexpr Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
constexpr Vector2 operator*(float s, Vector2 a) { return {a.x * s, a.y * s}; }
// A zero divisor is not caught: floats give infinity or NaN rather than a trap, so callers test
// the length first, as normalized() does.
constexpr Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
/// Component-wise, as the engine multiplies and divides 2D vectors.
constexpr Vector2 operator*(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
// Each component needs its own non-zero divisor.
constexpr Vector2 operator/(Vector2 a, Vector2 b) { return {a.x / b.x, a.y / b.y}; }
// b is a copy, so a += a is well defined. The returned reference allows chaining.
inline Vector2& operator+=(Vector2& a, Vector2 b) { return a = a + b; }
inline Vector2& operator-=(Vector2& a, Vector2 b) { return a = a - b; }
inline Vector2& operator*=(Vector2& a, float s) { return a = a * s; }
inline Vector2& operator/=(Vector2& a, float s) { return a = a / s; }
// Not transitive, so unsuitable as a key comparison: along x, 0 equals 0.000008 and that equals
// 0.000016, but 0 and 0.000016 differ. A NaN component makes a vector unequal even to itself.
inline bool operator==(Vector2 a, Vector2 b) { return (a - b).sqrMagnitude() < 9.99999944e-11f; }
inline bool operator!=(Vector2 a, Vector2 b) { return !(a == b); }

// Vector3 operators.
constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
constexpr Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
// The scalar-first form serves expressions such as omega * change in SmoothDamp.
constexpr Vector3 operator*(float s, Vector3 a) { return {a.x * s, a.y * s, a.z * s}; }
constexpr Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
inline Vector3& operator+=(Vector3& a, Vector3 b) { return a = a + b; }
inline Vector3& operator-=(Vector3& a, Vector3 b) { return a = a - b; }
inline Vector3& operator*=(Vector3& a, float s) { return a = a * s; }
inline Vector3& operator/=(Vector3& a, float s) { return a = a / s; }
// The tolerance is absolute and does not grow with the coordinates. Near 1000 neighbouring floats
// are about 0.00006 apart, so there the comparison is in effect exact.
inline bool operator==(Vector3 a, Vector3 b) { return (a - b).sqrMagnitude() < 9.99999944e-11f; }
inline bool operator!=(Vector3 a, Vector3 b) { return !(a == b); }

// Vector4 operators.
constexpr Vector4 operator+(Vector4 a, Vector4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
constexpr Vector4 operator-(Vector4 a, Vector4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
constexpr Vector4 operator-(Vector4 a) { return {-a.x, -a.y, -a.z, -a.w}; }
constexpr Vector4 operator*(Vector4 a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
constexpr Vector4 operator*(float s, Vector4 a) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
constexpr Vector4 operator/(Vector4 a, float s) { return {a.x / s, a.y / s, a.z / s, a.w / s}; }
inline Vector4& operator+=(Vector4& a, Vector4 b) { return a = a + b; }
inline Vector4& operator-=(Vector4& a, Vector4 b) { return a = a - b; }
inline Vector4& operator*=(Vector4& a, float s) { return a = a * s; }
// w counts as well: (1, 2, 3, 0) and (1, 2, 3, 1) are different.
inline bool operator==(Vector4 a, Vector4 b) { return (a - b).sqrMagnitude() < 9.99999944e-11f; }
inline bool operator!=(Vector4 a, Vector4 b) { return !(a == b); }

}  // namespace fps
