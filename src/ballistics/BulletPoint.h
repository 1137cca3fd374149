#pragma once
/// One point of a bullet's flight: the ray of one 0.01 s step and what it hit.
/// Points marking a hit go to the hit listeners; a bullet-time check keeps
/// every point of the path and hands the list to the bullet-time sequence.

#include <cstdint>

#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/math/Vector.h"

namespace fps {

/// The kind of a path point. The flight produces only None and Normal; the
/// other kinds exist for hit reactions and are dispatched like Normal.
enum class PointHitType : std::int32_t {
    None = 0,  ///< a path point without a hit
    Normal = 1,
    PenetrationIn = 2,
    PenetrationOut = 3,
    Ricochet = 4,
};

/// A plain record; positions in metres (world), velocity in m/s, energy in
/// joules, time in seconds of game time.
struct BulletPoint {
    /// Normal when this step's ray hit something, else None.
    PointHitType m_hitType = PointHitType::None;
    /// Start of the step (the previous bullet position).
    Vector3 m_origin;
    /// The hit point, or the end of the step when nothing was hit.
    Vector3 m_endPoint;
    /// Surface normal at the hit; zero without a hit.
    Vector3 m_hitNormal;
    /// Hit point - origin on a hit, else the whole step vector; not normalised.
    Vector3 m_direction;
    /// Velocity in the shot's frame: x lateral (always 0), y vertical, z forward.
    Vector3 m_velocity;
    /// The object that was hit; none without a hit (and once it is destroyed).
    Ref<Transform> m_hitTransform;
    /// Kinetic energy of the bullet, J.
    float m_kineticEnergy = 0;
    /// Flight time up to and including this whole step, s.
    float m_travelTime = 0;
    /// False for every point the flight creates.
    bool m_isPointAfterTargetHit = false;
};

}  // namespace fps
