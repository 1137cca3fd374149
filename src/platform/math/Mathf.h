#pragma once
/// Scalar helpers with the engine's conventions: angles in degrees, halves
/// round to even, interpolations clamp t unless named Unclamped.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace fps {

struct Mathf {
    static constexpr float PI = 3.14159265358979f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    /// The smallest positive float (a denormal), as the engine defines it.
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

    static float Abs(float v) { return std::fabs(v); }
    static int Abs(int v) { return v < 0 ? -v : v; }
    /// 1 for zero and positive values, -1 for negative ones.
    static float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
    static float Min(float a, float b) { return a < b ? a : b; }
    static float Max(float a, float b) { return a > b ? a : b; }
    static int Min(int a, int b) { return a < b ? a : b; }
    static int Max(int a, int b) { return a > b ? a : b; }
    static float Sqrt(float v) { return std::sqrt(v); }
    static float Sin(float r) { return std::sin(r); }
    static float Cos(float r) { return std::cos(r); }
    static float Tan(float r) { return std::tan(r); }
    static float Asin(float v) { return std::asin(v); }
    static float Acos(float v) { return std::acos(v); }
    static float Atan(float v) { return std::atan(v); }
    static float Atan2(float y, float x) { return std::atan2(y, x); }
    static float Pow(float b, float e) { return std::pow(b, e); }
    static float Exp(float v) { return std::exp(v); }
    static float Log(float v) { return std::log(v); }
    static float Log(float v, float base) { return std::log(v) / std::log(base); }
    static float Log10(float v) { return std::log10(v); }
    static float Floor(float v) { return std::floor(v); }
    static float Ceil(float v) { return std::ceil(v); }

    static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }

    /// Rounds to the nearest integer; halves go to the even neighbour
    /// (2.5 -> 2, 3.5 -> 4, -2.5 -> -2) whatever the FPU rounding mode is.
    static float Round(float v) {
        float r = std::round(v);  // halves away from zero
        if (std::fabs(r - v) == 0.5f) r = 2.0f * std::round(v * 0.5f);
        return r;
    }
    /// As Round; values outside the int range saturate, NaN gives 0.
    static int RoundToInt(float v) { return ToInt(Round(v)); }
    static int FloorToInt(float v) { return ToInt(std::floor(v)); }
    static int CeilToInt(float v) { return ToInt(std::ceil(v)); }

    /// t is clamped to [0, 1].
    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    /// Interpolates angles in degrees along the shorter way round; t clamped.
    /// The result is not wrapped (LerpAngle(350, 10, 0.5) is 360).
    static float LerpAngle(float a, float b, float t);
    /// Where v lies between a and b, clamped to [0, 1]; 0 when a == b.
    static float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
    /// Hermite ease between from and to: t clamped, then 3t^2 - 2t^3.
    static float SmoothStep(float from, float to, float t);

    /// Moves current toward target by at most maxDelta (a negative maxDelta
    /// moves away); never passes the target.
    static float MoveTowards(float current, float target, float maxDelta);
    /// MoveTowards for angles in degrees, along the shorter way round; lands
    /// exactly on target when within maxDelta.
    static float MoveTowardsAngle(float current, float target, float maxDelta);
    /// Shortest signed difference target - current in degrees, in (-180, 180].
    static float DeltaAngle(float current, float target);

    /// Critically damped spring toward target (omega = 2 / smoothTime, the
    /// 0.48/0.235 polynomial for exp(-x)). smoothTime is roughly the seconds to
    /// reach the target, floored at 0.0001; the speed is limited to maxSpeed
    /// (units per second); the result never overshoots target. deltaTime is the
    /// step in seconds (0 leaves current and velocity as they are).
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                            float deltaTime);
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                            float deltaTime) {
        return SmoothDamp(current, target, currentVelocity, smoothTime, Infinity, deltaTime);
    }
    /// SmoothDamp for angles in degrees, along the shorter way round; the
    /// result is not wrapped into [0, 360).
    static float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                                 float maxSpeed, float deltaTime);
    static float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                                 float deltaTime) {
        return SmoothDampAngle(current, target, currentVelocity, smoothTime, Infinity, deltaTime);
    }

    /// Smooth 2D gradient noise in [0, 1]; exactly 0.5 at every integer
    /// lattice point, continuous with continuous first and second derivatives,
    /// the same for the same input on every run. Pure: no state.
    static float PerlinNoise(float x, float y);

    /// Bends |value| / absmax by the power gamma, keeping the sign; values
    /// beyond absmax come back unchanged.
    static float Gamma(float value, float absmax, float gamma);
    /// sRGB transfer functions on a 0..1 channel.
    static float GammaToLinearSpace(float v);
    static float LinearToGammaSpace(float v);

    /// Equal within a relative tolerance, as the engine compares floats.
    static bool Approximately(float a, float b) {
        return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
    }

    /// Wraps t into [0, length) for length > 0 (negative t wraps from the top:
    /// Repeat(-1, 360) is 359). A length of 0 or less gives 0.
    static float Repeat(float t, float length) {
        if (!(length > 0.0f)) return 0.0f;
        float r = Clamp(t - std::floor(t / length) * length, 0.0f, length);
        // Tiny negative t rounds up to exactly length; that is the next lap's 0.
        return r >= length ? 0.0f : r;
    }
    /// Goes 0 -> length -> 0 as t grows, period 2 * length.
    static float PingPong(float t, float length) {
        t = Repeat(t, length * 2.0f);
        return length - Abs(t - length);
    }

    static bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }
    /// The smallest power of two >= v (1 for v <= 1; saturates at 2^30).
    static int NextPowerOfTwo(int v);
    /// The power of two nearest v (ties go up; 1 for v <= 1).
    static int ClosestPowerOfTwo(int v);

private:
    static int ToInt(float v) {
        if (!(v == v)) return 0;
        if (v >= 2147483648.0f) return std::numeric_limits<int>::max();
        if (v < -2147483648.0f) return std::numeric_limits<int>::min();
        return static_cast<int>(v);
    }
};

}  // namespace fps
