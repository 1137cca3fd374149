/*
 * Flies a bullet in short time steps with one raycast per step, and compares two lists of flight
 * points field by field. Velocity and energy are worked out once before the loop and never change,
 * so the path is a straight line at constant speed, without drop or drag. The flight ends at the
 * first hit, when the energy is not positive, or when the lifetime runs out.
 */
#pragma once
// The check flight written the plain way, one ray per step, straight from
// the flight rules and sharing no code with the library's flight. The fast
// check flight must give exactly these points.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ballistics/BulletPoint.h"
#include "ballistics/BulletProperties.h"
#include "platform/physics/Physics.h"

namespace fps::test {

struct NaiveFlightResult {
    std::vector<BulletPoint> points;
    // Index of the struck point, which is then the last one; stays -1 if nothing was hit.
    int hitStep = -1;
};

inline NaiveFlightResult NaiveCheckFlight(Vector3 firePosition, Quaternion fireRotation, const BulletProperties& p,
                                          float zeroDistance, LayerMask mask) {
    NaiveFlightResult out;
    float remaining = p.m_lifeTime;
    float travel = 0;
    const Vector3 f = fireRotation * Vector3::forward;
    const float e = fireRotation.eulerAngles().x;
    // Turns the Euler pitch, which grows downwards, into an angle that is positive upwards. Aiming
    // 10 degrees up with e = 350 gives 360 - 350 = 10; aiming 10 degrees down with e = 10 gives
    // -10.
    const float theta = (f.y >= 0 ? 360.0f : -0.0f) - e;
    const float alpha = zeroDistance == 0 ? 0.0f : p.GetZeroAngleAtDistance(zeroDistance);
    const Vector3 flat = Vector3(f.x, 0, f.z).normalized();
    const Vector3 up(0, 1, 0);
    Vector3 previous = firePosition;
    const float m = p.m_muzzleVelocityInMetric;
    const float deg2rad = Mathf::Deg2Rad;
    // Lies in the vertical firing plane: y is the climb and z the speed along flat, so x stays 0.
    const Vector3 velocity(0, m * std::sin(theta * deg2rad) - m * std::sin(alpha * deg2rad),
                           m * std::cos(theta * deg2rad));
    const float energy = 0.5f * (p.m_massInMetric * 0.001f) * velocity.sqrMagnitude();
    while (remaining > 0) {
        // The last step is cut to what is left: a lifetime of 0.025 gives steps of 0.01, 0.01 and
        // 0.005.
        const float dt = remaining > 0.01f ? 0.01f : remaining;
        travel += dt;
        const Vector3 position = previous + up * (velocity.y * dt) + flat * (velocity.z * dt);
        const Vector3 ray = position - previous;
        const float length = ray.magnitude();
        const Vector3 dir = length > 1e-5f ? ray / length : Vector3::zero;
        Hit hit;
        const bool struck = Physics::Raycast(previous, dir, hit, length, mask);
        BulletPoint point;
        point.m_origin = previous;
        point.m_velocity = velocity;
        point.m_kineticEnergy = energy;
        // Time at the end of the step, even when the hit comes partway through it.
        point.m_travelTime = travel;
        if (struck) {
            point.m_hitType = PointHitType::Normal;
            point.m_endPoint = hit.point;
            point.m_hitNormal = hit.normal;
            point.m_direction = hit.point - previous;
            point.m_hitTransform = hit.transform();
        } else {
            // Rebuilt from the ray, so it can differ from position in the last bits; the next step
            // still starts at position.
            point.m_endPoint = previous + dir * length;
            point.m_direction = ray;
        }
        out.points.push_back(point);
        if (struck) {
            out.hitStep = static_cast<int>(out.points.size()) - 1;
            break;
        }
        // Checked after the push, so a massless or motionless bullet still leaves one point.
        if (energy <= 0) break;
        previous = position;
        remaining -= dt;
    }
    return out;
}

// Exact comparison without tolerance, though 0 equals -0 and a NaN matches nothing.
inline bool SameBits(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

inline std::string Show(Vector3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// Every field equal, floats exactly.
inline void ExpectSamePoints(const std::vector<BulletPoint>& expected, const std::vector<BulletPoint>& actual,
                             const std::string& where, size_t firstCompared = 0) {
    // Stops only this helper, before the loop could index past a shorter list; the calling test
    // goes on.
    ASSERT_EQ(expected.size(), actual.size()) << where;
    for (size_t i = firstCompared; i < expected.size(); ++i) {
        const BulletPoint& e = expected[i];
        const BulletPoint& a = actual[i];
        const std::string at = where + ", point " + std::to_string(i);
        EXPECT_EQ(e.m_hitType, a.m_hitType) << at;
        EXPECT_TRUE(SameBits(e.m_origin, a.m_origin)) << at << " origin " << Show(e.m_origin) << " vs " << Show(a.m_origin);
        EXPECT_TRUE(SameBits(e.m_endPoint, a.m_endPoint))
            << at << " end " << Show(e.m_endPoint) << " vs " << Show(a.m_endPoint);
        EXPECT_TRUE(SameBits(e.m_hitNormal, a.m_hitNormal)) << at << " normal";
        EXPECT_TRUE(SameBits(e.m_direction, a.m_direction))
            << at << " direction " << Show(e.m_direction) << " vs " << Show(a.m_direction);
        EXPECT_TRUE(SameBits(e.m_velocity, a.m_velocity)) << at << " velocity";
        EXPECT_EQ(e.m_hitTransform.get(), a.m_hitTransform.get()) << at << " hit object";
        EXPECT_EQ(e.m_kineticEnergy, a.m_kineticEnergy) << at;
        EXPECT_EQ(e.m_travelTime, a.m_travelTime) << at;
        EXPECT_EQ(e.m_isPointAfterTargetHit, a.m_isPointAfterTargetHit) << at;
    }
}

}  // namespace fps::test
