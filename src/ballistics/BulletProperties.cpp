/*
 * Computes a bullet's height and flight time at a distance by marching in fixed time steps, and
 * keeps the results in the record's own table. Later calls with the same distance and zero
 * distance are answered from that table, unless dynamicCalculation bypasses it for both reading
 * and storing.
 */
#include "ballistics/BulletProperties.h"

#include <cmath>
#include <string>

#include "platform/engine/Debug.h"
#include "platform/math/Mathf.h"

namespace fps {

// Exact float comparison, so the caller must pass the same value the entry was stored with; the
// first match wins.
float BulletProperties::GetZeroAngleAtDistance(float distance) const {
    for (const BulletTrajectoryInfo& info : m_calculatedTrajectoryInfo) {
        if (info.m_position.z == distance) return info.m_calculatedZeroAngle;
    }
    return 0;
}

BulletTrajectoryInfo BulletProperties::CalculateTrajectoryForDistance(float distance, Vector3 /*fireDirection*/,
                                                                      float zeroDistance, bool dynamicCalculation) {
    if (!dynamicCalculation) {
        for (const BulletTrajectoryInfo& info : m_calculatedTrajectoryInfo) {
            if (info.m_position.z == distance && info.m_givenZeroDistance == zeroDistance) return info;
        }
    }

    BulletTrajectoryInfo entry;
    entry.m_position = Vector3(0, 0, distance);
    entry.m_givenZeroDistance = zeroDistance;
    const float velocity = m_muzzleVelocityInMetric;
    // The negated test also catches NaN. The entry returned here is not stored in the table.
    if (!(velocity > 0) || !std::isfinite(velocity) || !std::isfinite(distance)) {
        // The march advances by the muzzle velocity; without a usable one it never ends.
        Debug::LogError("Bullet zeroing needs a positive muzzle velocity and a finite distance (muzzle velocity " +
                        std::to_string(velocity) + " m/s, distance " + std::to_string(distance) + " m).");
        return entry;
    }

    float verticalPerStep = 0;
    if (zeroDistance != 0) {
        const float angle = GetZeroAngleAtDistance(zeroDistance);
        if (angle != 0) verticalPerStep = -DEFAULT_STEPTIME * velocity * Mathf::Sin(angle * Mathf::Deg2Rad);
    }

    float z = 0, y = 0, t = 0, speedSum = 0;
    int steps = 0;
    // Runs at least once, so t and steps are above 0 even for distance 0. At 360 m/s a step covers
    // 3.6 m: for 100 m, 27 steps reach 97.2 m and the 28th passes it, giving 0.28 s.
    do {
        const float before = z;
        z += velocity * DEFAULT_STEPTIME;
        t += DEFAULT_STEPTIME;
        y += verticalPerStep;
        speedSum += velocity;
        ++steps;
        if (z == before) break;  // float precision ran out: the march cannot reach the distance
    } while (z <= distance);

    // Stores the requested distance, not the marched z, because the table lookups compare against
    // it exactly.
    entry.m_position = Vector3(0, y, distance);
    entry.m_time = t;
    if (zeroDistance == 0) {
        entry.m_calculatedZeroAngle = Mathf::Asin(y / (t * (speedSum / static_cast<float>(steps)))) * 57.29578f;
    }
    if (!dynamicCalculation) m_calculatedTrajectoryInfo.push_back(entry);
    return entry;
}

}  // namespace fps
