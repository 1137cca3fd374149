#include "platform/math/Mathf.h"

namespace fps {

namespace {

// Integer hash of a lattice corner (a murmur-style finaliser over both
// coordinates): no table, no period, no state.
uint32_t HashCorner(int32_t ix, int32_t iy) {
    uint32_t h = static_cast<uint32_t>(ix) * 0x8da6b343u ^ static_cast<uint32_t>(iy) * 0xd8163841u;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}

// Dot product of one of eight unit gradients with the offset (x, y).
float Gradient(uint32_t h, float x, float y) {
    constexpr float d = 0.70710678f;
    switch (h & 7u) {
        case 0: return x;
        case 1: return -x;
        case 2: return y;
        case 3: return -y;
        case 4: return (x + y) * d;
        case 5: return (y - x) * d;
        case 6: return (x - y) * d;
        default: return -(x + y) * d;
    }
}

// Quintic fade: zero first and second derivatives at 0 and 1, so the noise is
// C2 across cell borders.
float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

int32_t LatticeIndex(float v) {
    if (!(v == v)) return 0;
    if (v >= 2147483520.0f) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

}  // namespace

float Mathf::LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float Mathf::SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

float Mathf::MoveTowards(float current, float target, float maxDelta) {
    if (Abs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float Mathf::MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

float Mathf::DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
    // Critically damped spring (Game Programming Gems 4, 1.10); the cubic
    // stands in for exp(-x) and is accurate enough for x up to about 1.
    smoothTime = Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;
    // The speed limit works by limiting how far away the target may seem.
    float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * e;
    float output = target + (change + temp) * e;
    // Landing on or past the target: stop there, at rest.
    bool approachingFromBelow = originalTo - current > 0.0f;
    if (deltaTime > 0.0f && approachingFromBelow == (output > originalTo)) {
        output = originalTo;
        currentVelocity = 0.0f;
    }
    return output;
}

float Mathf::SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                             float deltaTime) {
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

float Mathf::PerlinNoise(float x, float y) {
    float fx0 = std::floor(x), fy0 = std::floor(y);
    int32_t ix = LatticeIndex(fx0), iy = LatticeIndex(fy0);
    // Offsets inside the cell; exact for finite floats.
    float dx = x - fx0, dy = y - fy0;
    if (!(dx >= 0.0f && dx <= 1.0f)) dx = 0.0f;  // NaN and infinities sit on a lattice point
    if (!(dy >= 0.0f && dy <= 1.0f)) dy = 0.0f;
    int32_t ix1 = ix == std::numeric_limits<int32_t>::max() ? ix : ix + 1;
    int32_t iy1 = iy == std::numeric_limits<int32_t>::max() ? iy : iy + 1;

    float n00 = Gradient(HashCorner(ix, iy), dx, dy);
    float n10 = Gradient(HashCorner(ix1, iy), dx - 1.0f, dy);
    float n01 = Gradient(HashCorner(ix, iy1), dx, dy - 1.0f);
    float n11 = Gradient(HashCorner(ix1, iy1), dx - 1.0f, dy - 1.0f);
    float u = Fade(dx), v = Fade(dy);
    float n = LerpUnclamped(LerpUnclamped(n00, n10, u), LerpUnclamped(n01, n11, u), v);
    // With unit gradients |n| stays below sqrt(2)/2; scale that onto 0..1.
    return Clamp01(0.5f + n * 0.70710678f);
}

float Mathf::Gamma(float value, float absmax, float gamma) {
    bool negative = value < 0.0f;
    float absval = Abs(value);
    if (absval > absmax) return negative ? -absval : absval;
    float result = Pow(absval / absmax, gamma) * absmax;
    return negative ? -result : result;
}

float Mathf::GammaToLinearSpace(float v) {
    if (v <= 0.04045f) return v / 12.92f;
    return Pow((v + 0.055f) / 1.055f, 2.4f);
}

float Mathf::LinearToGammaSpace(float v) {
    if (v <= 0.0031308f) return v * 12.92f;
    return 1.055f * Pow(v, 1.0f / 2.4f) - 0.055f;
}

int Mathf::NextPowerOfTwo(int v) {
    int p = 1;
    while (p < v && p < (1 << 30)) p <<= 1;
    return p;
}

int Mathf::ClosestPowerOfTwo(int v) {
    int next = NextPowerOfTwo(v);
    int prev = next > 1 ? next / 2 : 1;
    return v - prev < next - v ? prev : next;
}

}  // namespace fps
