#pragma once
/// A bullet type: a shared data record (one per bullet type, referenced by
/// the weapons that fire it) with its physical description and a zeroing
/// table that the ballistics component fills at run time.
///
/// The flight reads only m_lifeTime, m_muzzleVelocityInMetric,
/// m_massInMetric, the zeroing table and m_zeroCalculated. The display values
/// and their unit system are design-time information (see BulletPresets.h).
/// The wind, air-resistance and spin-drift switches and the ballistic
/// coefficient are carried for the tools; the flight is a straight line at
/// constant velocity.

#include <vector>

#include "ballistics/BulletPresets.h"
#include "platform/math/Vector.h"

namespace fps {

/// One zeroing entry, owned by the table of its record.
struct BulletTrajectoryInfo {
    /// End of the march: x 0, y the accumulated vertical offset (m), z exactly
    /// the requested distance (m).
    Vector3 m_position;
    /// Time the march took: steps x 0.01 s.
    float m_time = 0;
    /// Zero distance the entry was computed for, m (0 for the zeroing table).
    float m_givenZeroDistance = 0;
    /// Degrees; written only for entries computed with zero distance 0.
    float m_calculatedZeroAngle = 0;
};

struct BulletProperties {
    /// Integration step of every flight and of the zeroing march, s.
    static constexpr float DEFAULT_STEPTIME = 0.01f;

    // Stored with the record (design-time values).
    BulletPresets m_bulletPreset = BulletPresets::PistolSMG9x19mm;
    MeasurementUnits m_measurementUnit = MeasurementUnits::Metric;
    float m_lifeTime = 3;           ///< s of game time a flight may last
    float m_muzzleVelocity = 500;   ///< display units
    float m_mass = 12;              ///< display units
    float m_diameter = 9;           ///< display units
    float m_length = 30;            ///< display units
    float m_barrelTwist = 254;      ///< display units
    float m_ballisticCoef = 0.295f;
    bool m_affectedByWind = true;
    bool m_affectedByAirResistance = true;
    bool m_affectedBySpinDrift = true;
    float m_muzzleVelocityInMetric = 500;  ///< m/s used by the flight; must be > 0
    float m_massInMetric = 16;             ///< g, for the kinetic energy
    float m_diameterInMetric = 9;          ///< mm
    float m_lengthInMetric = 29.69f;       ///< mm
    float m_barrelTwistInMetric = 254;     ///< mm

    // Run-time state: empty and false whenever a record is loaded.
    /// Zeroing table, in insertion order; it only grows.
    std::vector<BulletTrajectoryInfo> m_calculatedTrajectoryInfo;
    /// Set by ActivateBullet once the table holds the component's zero distances.
    bool m_zeroCalculated = false;

    float MuzzleVelocity() const { return m_muzzleVelocityInMetric; }
    float Mass() const { return m_massInMetric; }
    float Diameter() const { return m_diameterInMetric; }
    float Length() const { return m_lengthInMetric; }
    float BarrelTwist() const { return m_barrelTwistInMetric; }
    float StepTime() const { return DEFAULT_STEPTIME; }
    float LifeTime() const { return m_lifeTime; }
    float BallisticCoefficient() const { return m_ballisticCoef; }
    bool UseWind() const { return m_affectedByWind; }
    bool UseAirResistance() const { return m_affectedByAirResistance; }
    bool UseSpinDrift() const { return m_affectedBySpinDrift; }
    bool IsZeroCalculated() const { return m_zeroCalculated; }

    /// The zero angle (degrees) of the first table entry whose m_position.z
    /// equals `distance` exactly; 0 when there is none.
    float GetZeroAngleAtDistance(float distance) const;

    /// One zeroing march to `distance` (m) in 0.01 s steps at the muzzle
    /// velocity. Without `dynamicCalculation` an entry for the same distance
    /// and zero distance is reused, and a new one is appended to the table.
    /// `fireDirection` does not influence the result. A muzzle velocity that
    /// is not a positive finite number, or a distance that is not finite,
    /// logs an error and gives an entry of time 0 that is not kept; a march
    /// whose position stops growing in float precision ends there.
    BulletTrajectoryInfo CalculateTrajectoryForDistance(float distance, Vector3 fireDirection, float zeroDistance,
                                                        bool dynamicCalculation);
};

}  // namespace fps
