// Bullet records: the zeroing march and its table, ActivateBullet, and the
// cartridge presets with their unit conversions.

#include <gtest/gtest.h>

#include <cmath>

#include "ballistics/BulletPresets.h"
#include "ballistics/BulletProperties.h"
#include "BallisticsFixture.h"

namespace fps::test {
namespace {

// Checks the bullet record in three groups. The march tests build a record from a velocity, call
// CalculateTrajectoryForDistance and read both the returned info and the rows it leaves in
// m_calculatedTrajectoryInfo. The activation tests let the ballistics component fill that table
// from its own zero distances, then fire real shots to see that the stored angles do not bend the
// aim. The preset tests apply cartridge values to a record in metric and imperial units and
// compare the results.
BulletProperties WithVelocity(float v) {
    BulletProperties p;
    p.m_muzzleVelocityInMetric = v;
    return p;
}

// The march adds velocity x 0.01 s per step and stops at the first position beyond the distance,
// so time is the step count times 0.01 s. At 500 m/s, 100 m gives 21 steps and 0.21 s.
TEST(ZeroingMarch, StepsUntilPastTheDistance) {
    struct Case {
        float velocity, distance;
        int steps;
    };
    const Case cases[] = {
        {500, 100, 21},   // 5 m steps: 100 is not past 100, 105 is
        {500, 99.9f, 20},
        {500, 0, 1},      // always at least one step
        {500, -10, 1},
        {900, 300, 34},   // 9 m steps: 306 > 300 after 34
    };
    for (const Case& c : cases) {
        BulletProperties p = WithVelocity(c.velocity);
        BulletTrajectoryInfo info = p.CalculateTrajectoryForDistance(c.distance, Vector3::forward, 0, false);
        EXPECT_NEAR(info.m_time, c.steps * 0.01f, 1e-5) << c.velocity << " m/s to " << c.distance;
        // The last step overshoots (105 m for a request of 100), yet z comes back as exactly the
        // requested distance, even for 0 and -10.
        EXPECT_EQ(info.m_position.z, c.distance);
        EXPECT_EQ(info.m_position.x, 0);
        EXPECT_EQ(info.m_position.y, 0);
        EXPECT_EQ(info.m_givenZeroDistance, 0);
        EXPECT_EQ(info.m_calculatedZeroAngle, 0);
        ASSERT_EQ(p.m_calculatedTrajectoryInfo.size(), 1u);
    }
}

// A row is identified by its distance together with its zero distance. Repeating both finds the
// old row, and changing either the direction or the dynamic flag adds none.
TEST(ZeroingMarch, TableEntriesAreReusedUnlessDynamic) {
    BulletProperties p = WithVelocity(500);
    p.CalculateTrajectoryForDistance(100, Vector3::forward, 0, false);
    p.CalculateTrajectoryForDistance(100, Vector3::right, 0, false);  // the direction plays no part
    EXPECT_EQ(p.m_calculatedTrajectoryInfo.size(), 1u);
    p.CalculateTrajectoryForDistance(100, Vector3::forward, 0, true);
    EXPECT_EQ(p.m_calculatedTrajectoryInfo.size(), 1u);
    p.CalculateTrajectoryForDistance(100, Vector3::forward, 200, false);  // another zero distance
    EXPECT_EQ(p.m_calculatedTrajectoryInfo.size(), 2u);
}

TEST(ZeroingMarch, ZeroDistanceWithAnAngleDropsPerStep) {
    BulletProperties p = WithVelocity(500);
    BulletTrajectoryInfo zeroed;
    zeroed.m_position = {0, 0, 200};
    zeroed.m_calculatedZeroAngle = 1;  // as a hand-made table could hold
    // The row must be in the table before the march, which takes its angle from the row whose z
    // equals the zero distance of 200.
    p.m_calculatedTrajectoryInfo.push_back(zeroed);
    BulletTrajectoryInfo info = p.CalculateTrajectoryForDistance(100, Vector3::forward, 200, true);
    // One step falls by 5 m x sin(1 degree), about 0.087 m, so 21 steps end about 1.83 m below the
    // line of fire.
    const float perStep = -0.01f * 500 * std::sin(1 * Mathf::Deg2Rad);
    EXPECT_NEAR(info.m_position.y, 21 * perStep, 1e-4);
    EXPECT_EQ(info.m_calculatedZeroAngle, 0);  // only written for zero distance 0
    EXPECT_EQ(p.GetZeroAngleAtDistance(200), 1);
}

TEST(ZeroingMarch, UnusableVelocityLogsAndNeverHangs) {
    // None of these speeds can carry a march past 100 m in a meaningful number of steps. Each one
    // must give a single error, a default result and no table row.
    for (float v : {0.0f, -5.0f, NAN, INFINITY}) {
        BulletProperties p = WithVelocity(v);
        Debug::Capture log;
        BulletTrajectoryInfo info = p.CalculateTrajectoryForDistance(100, Vector3::forward, 0, false);
        EXPECT_EQ(log.Count(LogType::Error), 1) << v;
        EXPECT_EQ(info.m_time, 0) << v;
        EXPECT_TRUE(p.m_calculatedTrajectoryInfo.empty()) << v;
    }
    // A step too small for the float position to grow ends the march instead of looping.
    BulletProperties slow = WithVelocity(1e-4f);
    // The step is 1e-4 x 0.01 = 1e-6 m. Float spacing outgrows that after a few tens of metres,
    // far short of the distance asked for.
    BulletTrajectoryInfo info = slow.CalculateTrajectoryForDistance(1e6f, Vector3::forward, 0, false);
    EXPECT_GT(info.m_time, 0);
}

class Activation : public BallisticsFixture {};

TEST_F(Activation, TwiceLeavesOneEntryPerZeroDistanceAllAtAngleZero) {
    BulletProperties p;
    EXPECT_FALSE(p.IsZeroCalculated());
    system->ActivateBullet(p);
    // The second activation must find the rows of the first one. If it appended instead, the table
    // would hold six.
    system->ActivateBullet(p);
    EXPECT_TRUE(p.IsZeroCalculated());
    ASSERT_EQ(p.m_calculatedTrajectoryInfo.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(p.m_calculatedTrajectoryInfo[i].m_position.z, system->m_zeroDistances[i]);
        EXPECT_EQ(p.m_calculatedTrajectoryInfo[i].m_calculatedZeroAngle, 0);
        EXPECT_EQ(p.GetZeroAngleAtDistance(system->m_zeroDistances[i]), 0);
    }
    // A distance without a row answers 0, the same value as a row with angle zero, so callers
    // cannot tell the two apart from the result.
    EXPECT_EQ(p.GetZeroAngleAtDistance(150), 0);  // not in the table
    EXPECT_EQ(p.GetZeroAngleAtDistance(100.001f), 0);
}

TEST_F(Activation, ShotsLeaveAlongTheAimWhateverZeroDistanceIsSelected) {
    recorder.ListenToHits();
    WallAt(60);
    auto record = Record();
    for (int i = 0; i < 3; ++i) {
        // Emptied before each shot so that the count and the first hit below belong to this shot
        // alone.
        recorder.events.clear();
        Shoot(record);
        StepFor(0.2, 0.01);
        ASSERT_EQ(recorder.Count("ENormalHit"), 1);
        EXPECT_NEAR(recorder.First("ENormalHit")->point.m_endPoint.y, 0, 1e-3) << system->CurrentZeroDistance();
        system->CycleZeroDistanceUp();
    }
}

TEST(Presets, EveryNamedPresetFillsTheRecordInBothUnitSystems) {
    for (int i = 0; i < kBulletPresetCount; ++i) {
        const auto preset = static_cast<BulletPresets>(i);
        const std::string name(BulletPresetName(preset));
        ASSERT_FALSE(name.empty()) << i;
        EXPECT_EQ(BulletPresetFromName(name), preset) << name;
        // Custom has a name that converts both ways but no cartridge values, so it has to leave
        // the loop before the values are dereferenced.
        if (preset == BulletPresets::Custom) continue;
        const BulletPresetValues v = *GetBulletPresetValues(preset);

        BulletProperties metric;
        ApplyBulletPreset(metric, preset);
        EXPECT_EQ(metric.m_bulletPreset, preset);
        EXPECT_EQ(metric.MuzzleVelocity(), v.muzzleVelocity) << name;
        EXPECT_EQ(metric.m_muzzleVelocity, v.muzzleVelocity) << name;
        EXPECT_EQ(metric.Mass(), v.mass) << name;
        EXPECT_EQ(metric.BallisticCoefficient(), v.ballisticCoef) << name;

        // Imperial display values describe the same bullet: converting them back gives the metric ones.
        BulletProperties imperial;
        // The unit is set before the preset is applied, because it decides which unit the display
        // fields are filled in.
        imperial.m_measurementUnit = MeasurementUnits::Imperial;
        ApplyBulletPreset(imperial, preset);
        EXPECT_NEAR(imperial.m_muzzleVelocity * kMetresPerFoot, v.muzzleVelocity, v.muzzleVelocity * 1e-5) << name;
        BulletProperties roundTrip = imperial;
        // Recomputes the metric fields from the imperial display fields. The relative tolerance of
        // 1e-5 leaves room for float rounding in the two conversions.
        UpdateMetricValues(roundTrip);
        EXPECT_NEAR(roundTrip.Mass(), v.mass, v.mass * 1e-5) << name;
        EXPECT_NEAR(roundTrip.Diameter(), v.diameter, v.diameter * 1e-5) << name;
        EXPECT_NEAR(roundTrip.Length(), v.length, v.length * 1e-5) << name;
        EXPECT_NEAR(roundTrip.BarrelTwist(), v.barrelTwist, v.barrelTwist * 1e-5) << name;
    }
    EXPECT_FALSE(BulletPresetFromName("sr50bmg").has_value());
    EXPECT_TRUE(BulletPresetName(static_cast<BulletPresets>(99)).empty());
}

TEST(Presets, MuzzleEnergiesAreThoseOfTheRealCartridges) {
    // Published muzzle energies, J: catches a unit slip (grains for grams, ft/s for m/s).
    struct Case {
        BulletPresets preset;
        float joules;
    };
    const Case cases[] = {
        {BulletPresets::PistolSMG9x19mm, 520},
        {BulletPresets::PistolSMG45ACP, 480},
        {BulletPresets::Rifle556NATO, 1800},
        {BulletPresets::SR762x51NATO, 3500},
        {BulletPresets::SR338Magnum, 6600},
        {BulletPresets::SR50BMG, 16800},
    };
    for (const Case& c : cases) {
        BulletProperties p;
        ApplyBulletPreset(p, c.preset);
        // Half m v squared, with the mass turned from grams into kilograms.
        const float energy = 0.5f * (p.Mass() * 0.001f) * p.MuzzleVelocity() * p.MuzzleVelocity();
        // Ten percent accepts 468 to 572 J for the 9 mm round. Grains taken for grams would be off
        // by a factor of about 15, and ft/s taken for m/s by about 11.
        EXPECT_NEAR(energy, c.joules, c.joules * 0.1f) << BulletPresetName(c.preset);
    }
}

TEST(Presets, CustomKeepsTheHandSetValues) {
    BulletProperties p;
    p.m_muzzleVelocityInMetric = 123;
    p.m_mass = 7;
    // Only the preset tag changes. The check covers one metric field and one display field, since
    // a preset with values writes both kinds.
    ApplyBulletPreset(p, BulletPresets::Custom);
    EXPECT_EQ(p.m_bulletPreset, BulletPresets::Custom);
    EXPECT_EQ(p.MuzzleVelocity(), 123);
    EXPECT_EQ(p.m_mass, 7);
}

}  // namespace
}  // namespace fps::test
