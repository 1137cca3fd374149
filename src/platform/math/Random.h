#pragma once
/// Uniform random numbers from a small xorshift128 generator of our own, so a
/// seed gives the same sequence on every machine and library version.
///
/// `Random` is the one generator the whole game draws from (main thread only).
/// It starts from a fixed seed; the game reseeds it at start-up and tests seed
/// it with InitState. `RandomGenerator` is the same generator as a value, for
/// code that wants a private stream that no other draw disturbs.

#include <cstdint>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace fps {

class RandomGenerator {
public:
    /// The full generator state; copy it out and back to replay a sequence.
    struct State {
        uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
        friend bool operator==(const State&, const State&) = default;
    };

    static constexpr uint32_t kDefaultSeed = 0x2545f491u;

    explicit RandomGenerator(uint32_t seed = kDefaultSeed) { InitState(seed); }

    /// Restarts the sequence from seed; the same seed gives the same sequence.
    void InitState(uint32_t seed);
    State state() const { return state_; }
    /// An all-zero state would stick at zero; it is replaced by the default seed.
    void setState(State s);

    /// 32 uniformly distributed bits.
    uint32_t NextUInt();
    /// Uniform in [0, 1], both ends included (2^23 equally spaced values).
    float value();
    /// Uniform between a and b, both ends included; a > b is allowed.
    float Range(float a, float b);
    /// a <= result < b; for a > b, b < result <= a; a when they are equal
    /// (and then nothing is drawn).
    int Range(int a, int b);
    /// A point inside or on the unit circle, uniform by area.
    Vector2 insideUnitCircle();
    /// A point inside or on the unit sphere, uniform by volume.
    Vector3 insideUnitSphere();
    /// A direction of length 1, uniform over the sphere.
    Vector3 onUnitSphere();
    /// A unit rotation, uniform over all rotations.
    Quaternion rotation();

private:
    State state_;
};

class Random {
public:
    /// Reseeds the game's generator. Any int is a valid seed.
    static void InitState(int seed) { generator().InitState(static_cast<uint32_t>(seed)); }
    static RandomGenerator::State state() { return generator().state(); }
    static void setState(RandomGenerator::State s) { generator().setState(s); }

    /// [0, 1], both ends included.
    static float value() { return generator().value(); }
    /// Between a and b, both ends included.
    static float Range(float a, float b) { return generator().Range(a, b); }
    /// A mixed pair is a float range, as in the engine's scripts.
    static float Range(int a, float b) { return generator().Range(static_cast<float>(a), b); }
    static float Range(float a, int b) { return generator().Range(a, static_cast<float>(b)); }
    /// a <= result < b; for a > b, b < result <= a (Range(100, -100) gives -99..100).
    static int Range(int a, int b) { return generator().Range(a, b); }
    static Vector2 insideUnitCircle() { return generator().insideUnitCircle(); }
    static Vector3 insideUnitSphere() { return generator().insideUnitSphere(); }
    static Vector3 onUnitSphere() { return generator().onUnitSphere(); }
    static Quaternion rotation() { return generator().rotation(); }
    static Quaternion rotationUniform() { return generator().rotation(); }

    /// The game's generator itself.
    static RandomGenerator& generator();
};

}  // namespace fps
