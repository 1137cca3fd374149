#pragma once
/// The arithmetic of one ballistic shot, apart from the component that runs
/// it: the shot's fixed quantities, its 0.01 s steps, the ray of a step, and
/// the check flight that finds the first hit of a whole path at once.
///
/// A flight is a straight line at constant velocity, so every position can be
/// computed before anything is cast. Every flight (stepped, check, or a
/// reference that casts step by step) advances with AdvancePosition, so they
/// agree to the bit.
///
/// Budget: a check flight costs one path query (one ray per straight run of
/// the path) plus one to three step rays to confirm the hit, whatever its
/// number of steps; a candidate the step rays do not confirm (a graze at a
/// step's end) costs one more path query from after it. Apart from the
/// caller's point list it allocates nothing once its buffers have grown.

#include <span>
#include <vector>

#include "ballistics/BulletPoint.h"
#include "ballistics/BulletProperties.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Physics.h"

namespace fps {

/// What stays fixed during a flight, taken from the fire pose when it starts.
struct ShotSetup {
    Vector3 position;     ///< world start of the flight, m
    Vector3 flatForward;  ///< horizontal aim, unit length (zero when aiming straight up or down)
    Vector3 velocity;     ///< m/s in the shot frame: x 0, y vertical, z horizontal-forward
    float kineticEnergy = 0;  ///< J
    float lifeTime = 0;       ///< s of game time
    float stepTime = BulletProperties::DEFAULT_STEPTIME;  ///< s
};

/// Aim from the fire pose: elevation from its Euler x angle, the zero angle of
/// `zeroDistance` from the record's table (none for 0), velocity and energy
/// from the record's metric values.
ShotSetup MakeShotSetup(Vector3 firePosition, Quaternion fireRotation, const BulletProperties& properties,
                        float zeroDistance);

/// The position `dt` seconds after `position`.
Vector3 AdvancePosition(const ShotSetup& shot, Vector3 position, float dt);

/// One step of a flight as the stepped flight casts it.
struct FlightStep {
    Vector3 origin;          ///< previous position (the ray's origin)
    Vector3 next;            ///< new position
    float dt = 0;            ///< whole step time, s (the last step may be shorter)
    float travelTime = 0;    ///< flight time after this whole step, s
};

/// Longest check flight planned, in steps (600 s): a guard against a record
/// with an absurd life time, far beyond any real one.
inline constexpr int kMaxPlannedSteps = 60000;

/// Every step of a flight that hits nothing: until the life time is used up,
/// or a single step when the kinetic energy is 0 or less. Clears `steps`.
void PlanFlight(const ShotSetup& shot, std::vector<FlightStep>& steps);

/// Casts a step's ray (origin, normalised step vector, no farther than the
/// step) against `mask`. A step of 1e-5 m or less hits nothing.
bool CastFlightStep(const FlightStep& step, LayerMask mask, Hit& hit);

/// The first step whose own ray hits, found with path queries instead of a
/// ray per step; -1 when none does. `hit` is that step's own ray hit, so the
/// result is the one a step-by-step cast finds. `scratch` holds the path.
int FindFirstHitStep(std::span<const FlightStep> steps, LayerMask mask, Hit& hit, std::vector<Vector3>& scratch);

/// A flight point; m_hitTransform and m_hitNormal come from `hit` (none and
/// zero when it holds no collider).
BulletPoint MakeBulletPoint(const Hit& hit, PointHitType hitType, Vector3 origin, Vector3 hitPoint, Vector3 velocity,
                            Vector3 direction, float kineticEnergy, float travelTime, bool isPointAfterTargetHit);

/// The point of a step: None with the step's end and vector, or Normal with
/// the hit point when `hit` holds a collider.
BulletPoint MakeStepPoint(const FlightStep& step, const Hit& hit, const ShotSetup& shot);

/// The step time before the hit: dt x (origin-to-hit distance) / step length.
float ShortenedStepTime(const FlightStep& step, const Hit& hit);

/// A whole check flight in one go: `points` (cleared) gets one point per step
/// up to and including the first hit; returns the index of the hitting step
/// (its hit in `hit`) or -1.
int RunCheckFlight(const ShotSetup& shot, LayerMask mask, std::vector<BulletPoint>& points, Hit& hit);

}  // namespace fps
