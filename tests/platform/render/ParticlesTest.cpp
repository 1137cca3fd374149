/*
 * Drives the particle simulation directly, with no renderer, and checks how many particles live
 * and how they move, age and change. Most tests start from one set of settings, change the few
 * fields they study, then step a simulator with fixed time steps or emit a known number at once.
 * Lifetimes are chosen to suit the question: long ones make the live count equal the number
 * emitted, short ones bring deaths into view. Random behaviour is checked by its limits and
 * spread, and by replaying a seed.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/render/Particles.h"

namespace fps {
namespace {

// The cap of 1000 is far above what the tests using it emit, unless they lower it. The duration of
// 5 matters to runs longer than one cycle.
ParticleSettings Steady(float rate, float lifetime) {
    ParticleSettings s;
    s.emissionRate = rate;
    s.lifetime = lifetime;
    s.duration = 5;
    s.maxParticles = 1000;
    return s;
}

void Advance(ParticleSim& sim, float seconds, float step) {
    // Rounding matters because a quotient such as 1 / (1/3) may land just under 3, and truncation
    // would then lose a step.
    int steps = static_cast<int>(std::lround(seconds / step));
    for (int i = 0; i < steps; ++i) sim.Simulate(step);
}

// A rate, a run time and a step size, with the whole number of particles they should yield.
struct EmissionCase {
    const char* name;
    float rate;
    float seconds;
    float step;
    int expected;
};

// Steps often earn less than one particle, so the fraction must carry over. At 2.5 per second a
// step of 0.05 earns 0.125, so a particle is due every 8 steps and 40 steps give 5.
const EmissionCase kEmission[] = {
    {"ten per second for a second", 10, 1, 0.1f, 10},
    {"ten per second in thirds", 10, 1, 1.0f / 3.0f, 10},
    {"fractional rate carries over", 2.5f, 2, 0.05f, 5},
    {"slow rate below one per step", 3, 1, 1.0f / 60.0f, 3},
    {"rate across a cycle wrap", 4, 7, 0.25f, 28},  // duration 5, looping
    {"zero rate", 0, 3, 0.1f, 0},
};

void PrintTo(const EmissionCase& c, std::ostream* os) { *os << c.name; }

class Emission : public ::testing::TestWithParam<EmissionCase> {};

TEST_P(Emission, RateTimesTimeParticles) {
    const EmissionCase& c = GetParam();
    // A lifetime of 100 outlasts the longest run, so the live count equals the number emitted.
    ParticleSim sim(Steady(c.rate, 100));
    Advance(sim, c.seconds, c.step);
    EXPECT_EQ(sim.particleCount(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, Emission, ::testing::ValuesIn(kEmission), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (ch == ' ') ch = '_';
    return n;
});

TEST(Particles, EmitBurstsEvenWhenStoppedAndRespectsTheCap) {
    ParticleSettings s = Steady(0, 1);
    s.playOnStart = false;
    s.maxParticles = 12;
    ParticleSim sim(s);
    EXPECT_FALSE(sim.isPlaying());
    sim.Emit(5);
    EXPECT_EQ(sim.particleCount(), 5);
    // Five are alive already, so only 7 of these 10 fit under the cap of 12.
    sim.Emit(10);
    EXPECT_EQ(sim.particleCount(), 12);
    sim.Simulate(0.5f);
    EXPECT_EQ(sim.particleCount(), 12);  // stopped: nothing new, nothing dead yet
}

TEST(Particles, ParticlesDieAtTheEndOfTheirLifetime) {
    ParticleSettings s = Steady(0, 0.5f);
    ParticleSim sim(s);
    sim.Emit(8);
    sim.Simulate(0.25f);
    EXPECT_EQ(sim.particleCount(), 8);
    EXPECT_FLOAT_EQ(sim.particles()[0].age, 0.25f);
    // The age now equals the lifetime of 0.5 exactly, so a particle must die on reaching it and
    // not only after passing it.
    sim.Simulate(0.25f);
    EXPECT_EQ(sim.particleCount(), 0);
    EXPECT_TRUE(sim.IsAlive());  // still playing (looping) even with no particles
}

TEST(Particles, SizeAndColourFollowTheLife) {
    ParticleSettings s = Steady(0, 2);
    s.startSize = 1;
    s.endSize = 3;
    s.startColor = {1, 0, 0, 1};
    s.endColor = {0, 0, 1, 0};
    ParticleSim sim(s);
    sim.Emit(1);
    // One second is half of the 2 second life, so size is midway from 1 to 3, and each colour
    // channel that changes is at 0.5.
    sim.Simulate(1);
    const Particle& p = sim.particles()[0];
    EXPECT_FLOAT_EQ(p.size, 2);
    EXPECT_FLOAT_EQ(p.color.r, 0.5f);
    EXPECT_FLOAT_EQ(p.color.b, 0.5f);
    EXPECT_FLOAT_EQ(p.color.a, 0.5f);
}

TEST(Particles, SpeedDirectionAndGravity) {
    ParticleSettings s = Steady(0, 10);
    s.startSpeed = 4;
    s.coneAngle = 0;
    s.gravityModifier = 1;
    ParticleSim sim(s);
    // The pose has to be set before emitting, because it gives the particle its start and
    // direction. Turning 90 degrees about Y takes +Z to +X.
    sim.SetEmitterPose({1, 2, 3}, Quaternion::Euler(0, 90, 0));  // flies along +X
    sim.Emit(1);
    EXPECT_NEAR(sim.particles()[0].velocity.x, 4, 1e-5f);
    Advance(sim, 0.5f, 0.1f);
    const Particle& p = sim.particles()[0];
    EXPECT_NEAR(p.position.x, 1 + 4 * 0.5f, 1e-4f);
    EXPECT_NEAR(p.position.z, 3, 1e-4f);
    EXPECT_NEAR(p.velocity.y, -9.81f * 0.5f, 1e-4f);
    // Only the direction of the fall is tested, since the exact drop depends on how each step is
    // integrated.
    EXPECT_LT(p.position.y, 2);
}

TEST(Particles, ConeLimitsTheDirections) {
    ParticleSettings s = Steady(0, 1);
    s.coneAngle = 20;
    s.startSpeed = 1;
    ParticleSim sim(s);
    sim.Emit(200);
    // Speed is 1, so a particle's z velocity is the cosine of its angle from the axis, and 20
    // degrees gives about 0.94. The 0.97 below is about 14 degrees, which some of the 200 must
    // exceed.
    float cosMax = std::cos(20 * Mathf::Deg2Rad);
    float minZ = 1;
    for (const Particle& p : sim.particles()) minZ = std::min(minZ, p.velocity.z);
    EXPECT_GE(minZ, cosMax - 1e-5f);
    EXPECT_LT(minZ, 0.97f);  // and the cone is really used, not just its axis
}

TEST(Particles, RestartClearsAndFiresBurstsAgain) {
    ParticleSettings s = Steady(0, 1);
    s.looping = false;
    s.duration = 0.2f;
    // Each burst is a time and a count. The steps below reach 0.05, 0.15 and 0.25, which passes
    // the first burst, then the second, then the end of the cycle at 0.2.
    s.bursts = {{0, 6}, {0.1f, 2}};
    ParticleSim sim(s);
    sim.Simulate(0.05f);
    EXPECT_EQ(sim.particleCount(), 6);
    sim.Simulate(0.1f);
    EXPECT_EQ(sim.particleCount(), 8);
    sim.Simulate(0.1f);
    EXPECT_FALSE(sim.isPlaying());  // one-shot cycle over
    EXPECT_EQ(sim.particleCount(), 8);
    sim.Simulate(1);
    EXPECT_FALSE(sim.IsAlive());

    // Leaves particles for Restart to clear, so the zero that follows means something.
    sim.Emit(3);
    sim.Restart();
    EXPECT_EQ(sim.particleCount(), 0);
    EXPECT_TRUE(sim.isPlaying());
    sim.Simulate(0.05f);
    EXPECT_EQ(sim.particleCount(), 6);
}

TEST(Particles, LoopingReplaysBurstsEachCycle) {
    ParticleSettings s = Steady(0, 100);
    s.duration = 1;
    s.bursts = {{0, 1}, {0.5f, 2}};
    ParticleSim sim(s);
    // The burst at 0 fires in three cycles for 3 particles, and the one at 0.5 fires at 0.5, 1.5
    // and 2.5 for 6 more.
    Advance(sim, 2.9f, 0.1f);  // two whole cycles and most of a third
    EXPECT_EQ(sim.particleCount(), 9);
}

TEST(Particles, StopKeepsLiveParticlesUnlessCleared) {
    ParticleSim sim(Steady(10, 100));
    Advance(sim, 1, 0.1f);
    sim.Stop();
    Advance(sim, 1, 0.1f);
    EXPECT_EQ(sim.particleCount(), 10);
    sim.Play();
    // Half a second at 10 per second adds 5 to the 10 that stayed alive while stopped.
    Advance(sim, 0.5f, 0.1f);
    EXPECT_EQ(sim.particleCount(), 15);
    sim.Stop(true);
    EXPECT_EQ(sim.particleCount(), 0);
}

TEST(Particles, SameSeedReplaysTheSameParticles) {
    ParticleSettings s = Steady(30, 2);
    s.coneAngle = 60;
    s.speedVariation = 0.5f;
    s.shapeRadius = 0.3f;
    s.seed = 42;
    ParticleSim a(s), b(s);
    // Both runs use the same steps, so positions can be compared exactly, without a tolerance.
    Advance(a, 1, 0.02f);
    Advance(b, 1, 0.02f);
    ASSERT_EQ(a.particleCount(), b.particleCount());
    for (int i = 0; i < a.particleCount(); ++i) EXPECT_EQ(a.particles()[i].position, b.particles()[i].position);
    s.seed = 43;
    ParticleSim c(s);
    Advance(c, 1, 0.02f);
    EXPECT_NE(a.particles()[0].position, c.particles()[0].position);
}

TEST(Particles, NonPositiveStepsChangeNothing) {
    // At 100 per second even a step of 0.01 would earn a particle, so a count of zero shows the
    // steps were ignored.
    ParticleSim sim(Steady(100, 1));
    sim.Simulate(0);
    sim.Simulate(-1);
    EXPECT_EQ(sim.particleCount(), 0);
    EXPECT_FLOAT_EQ(sim.time(), 0);
}

}  // namespace
}  // namespace fps

namespace fps {
namespace {

TEST(Particles, FlashSpritesTakeRandomRollsAndSoftOnesNone) {
    ParticleSettings s;
    // With no steady emission, the particles come from Emit alone.
    s.emissionRate = 0;
    s.shape = ParticleShape::Flash;
    ParticleSim flash(s);
    flash.Emit(8);
    // Only the shape changes, so both simulators share a seed and their particles can be compared.
    s.shape = ParticleShape::Soft;
    ParticleSim soft(s);
    soft.Emit(8);
    // The starting values lie outside the range of rolls, so the first particle replaces both.
    float lo = 10, hi = -10;
    for (const Particle& p : flash.particles()) {
        EXPECT_GE(p.roll, 0.0f);
        // The limit is just above a full turn in radians, 2 pi or about 6.28319.
        EXPECT_LT(p.roll, 6.2832f);
        lo = std::min(lo, p.roll);
        hi = std::max(hi, p.roll);
    }
    EXPECT_GT(hi - lo, 1.0f) << "the rolls spread round the circle";
    for (const Particle& p : soft.particles()) EXPECT_EQ(p.roll, 0.0f);
    // The roll draws come after the others: a flash flies where a soft one would.
    EXPECT_EQ(flash.particles()[0].position, soft.particles()[0].position);
}

}  // namespace
}  // namespace fps
