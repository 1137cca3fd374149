#include "platform/math/Random.h"

#include <cmath>

namespace fps {

namespace {

constexpr float kTwoPi = 6.28318530718f;

}  // namespace

void RandomGenerator::InitState(uint32_t seed) {
    // Spread the seed over the four words with the Mersenne Twister's
    // initialisation multiplier, so that nearby seeds start far apart.
    state_.s0 = seed;
    state_.s1 = state_.s0 * 1812433253u + 1u;
    state_.s2 = state_.s1 * 1812433253u + 1u;
    state_.s3 = state_.s2 * 1812433253u + 1u;
}

void RandomGenerator::setState(State s) {
    if (s.s0 == 0 && s.s1 == 0 && s.s2 == 0 && s.s3 == 0) {
        InitState(kDefaultSeed);
        return;
    }
    state_ = s;
}

uint32_t RandomGenerator::NextUInt() {
    // Marsaglia's xorshift128.
    uint32_t t = state_.s0 ^ (state_.s0 << 11);
    state_.s0 = state_.s1;
    state_.s1 = state_.s2;
    state_.s2 = state_.s3;
    state_.s3 = state_.s3 ^ (state_.s3 >> 19) ^ t ^ (t >> 8);
    return state_.s3;
}

float RandomGenerator::value() {
    // 23 bits over 2^23 - 1 reaches both 0 and 1 exactly.
    return static_cast<float>(NextUInt() & 0x7fffffu) / 8388607.0f;
}

float RandomGenerator::Range(float a, float b) {
    // This form gives exactly a at 0 and exactly b at 1.
    float t = value();
    return a * (1.0f - t) + b * t;
}

int RandomGenerator::Range(int a, int b) {
    if (a == b) return a;
    // Spans up to 2^32 - 1 fit in 32 unsigned bits; the sums fit in 64 signed ones.
    if (a < b) {
        uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(b) - a);
        return static_cast<int>(static_cast<int64_t>(a) + NextUInt() % span);
    }
    uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(a) - b);
    return static_cast<int>(static_cast<int64_t>(a) - NextUInt() % span);
}

Vector2 RandomGenerator::insideUnitCircle() {
    float angle = value() * kTwoPi;
    float radius = std::sqrt(value());
    return {std::cos(angle) * radius, std::sin(angle) * radius};
}

Vector3 RandomGenerator::insideUnitSphere() {
    Vector3 d = onUnitSphere();
    // The cube root spreads the radius so that the density is even by volume.
    float radius = std::cbrt(value());
    return d * radius;
}

Vector3 RandomGenerator::onUnitSphere() {
    // Archimedes: z uniform in [-1, 1] and a uniform longitude are uniform on the sphere.
    float z = Range(-1.0f, 1.0f);
    float angle = value() * kTwoPi;
    float r = std::sqrt(Mathf::Max(0.0f, 1.0f - z * z));
    return {r * std::cos(angle), r * std::sin(angle), z};
}

Quaternion RandomGenerator::rotation() {
    // Shoemake's uniform rotation from three uniform numbers.
    float u1 = value(), u2 = value() * kTwoPi, u3 = value() * kTwoPi;
    float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
    return Quaternion::Normalize({a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)});
}

RandomGenerator& Random::generator() {
    static RandomGenerator game;
    return game;
}

}  // namespace fps
