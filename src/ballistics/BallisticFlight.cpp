#include "ballistics/BallisticFlight.h"

#include <algorithm>

#include "platform/math/Mathf.h"

namespace fps {

namespace {

// A hit this close to the start of the segment the path query puts it on may
// belong to the end of the previous step; that step's own ray decides.
constexpr float kSegmentBoundarySlack = 1e-3f;

}  // namespace

ShotSetup MakeShotSetup(Vector3 firePosition, Quaternion fireRotation, const BulletProperties& properties,
                        float zeroDistance) {
    const Vector3 f = fireRotation * Vector3::forward;
    const float e = fireRotation.eulerAngles().x;
    // The Euler x angle pitches down and reads back in 0..360: level is 0 or 360.
    const float elevation = (f.y >= 0 ? 360.0f : -0.0f) - e;
    const float zeroAngle = zeroDistance == 0 ? 0.0f : properties.GetZeroAngleAtDistance(zeroDistance);
    const float m = properties.m_muzzleVelocityInMetric;

    ShotSetup shot;
    shot.position = firePosition;
    shot.flatForward = Vector3(f.x, 0, f.z).normalized();
    shot.velocity = Vector3(0, m * Mathf::Sin(elevation * Mathf::Deg2Rad) - m * Mathf::Sin(zeroAngle * Mathf::Deg2Rad),
                            m * Mathf::Cos(elevation * Mathf::Deg2Rad));
    shot.kineticEnergy = 0.5f * (properties.m_massInMetric * 0.001f) * shot.velocity.sqrMagnitude();
    shot.lifeTime = properties.m_lifeTime;
    shot.stepTime = properties.StepTime();
    return shot;
}

Vector3 AdvancePosition(const ShotSetup& shot, Vector3 position, float dt) {
    return position + Vector3::up * (shot.velocity.y * dt) + shot.flatForward * (shot.velocity.z * dt);
}

void PlanFlight(const ShotSetup& shot, std::vector<FlightStep>& steps) {
    steps.clear();
    float remaining = shot.lifeTime;
    float travel = 0;
    Vector3 position = shot.position;
    while (remaining > 0 && static_cast<int>(steps.size()) < kMaxPlannedSteps) {
        const float dt = remaining > shot.stepTime ? shot.stepTime : remaining;
        travel += dt;
        const Vector3 next = AdvancePosition(shot, position, dt);
        steps.push_back({position, next, dt, travel});
        if (shot.kineticEnergy <= 0) break;
        position = next;
        remaining -= dt;
    }
}

bool CastFlightStep(const FlightStep& step, LayerMask mask, Hit& hit) {
    const Vector3 vector = step.next - step.origin;
    return Physics::Raycast(step.origin, vector.normalized(), hit, vector.magnitude(), mask);
}

int FindFirstHitStep(std::span<const FlightStep> steps, LayerMask mask, Hit& hit, std::vector<Vector3>& scratch) {
    const size_t n = steps.size();
    if (n == 0) return -1;
    scratch.clear();
    scratch.push_back(steps[0].origin);
    for (const FlightStep& s : steps) scratch.push_back(s.next);

    // The path query sees what a ray per step sees, except right at a step's
    // ends, where the long ray and the short one may round differently. So a
    // candidate is confirmed by the step's own ray (and its neighbours' when
    // it sits on a boundary); an unconfirmed one resumes the search after it.
    size_t from = 0;
    while (from < n) {
        Hit pathHit;
        std::size_t segment = 0;
        const std::span<const Vector3> path(scratch.data() + from, n + 1 - from);
        if (!Physics::LinecastPath(path, pathHit, segment, mask)) return -1;
        const size_t k = from + segment;
        size_t first = k;
        if (k > from && pathHit.distance <= kSegmentBoundarySlack) first = k - 1;
        const size_t last = std::min(k + 1, n - 1);
        for (size_t i = first; i <= last; ++i) {
            if (CastFlightStep(steps[i], mask, hit)) return static_cast<int>(i);
        }
        from = last + 1;
    }
    return -1;
}

BulletPoint MakeBulletPoint(const Hit& hit, PointHitType hitType, Vector3 origin, Vector3 hitPoint, Vector3 velocity,
                            Vector3 direction, float kineticEnergy, float travelTime, bool isPointAfterTargetHit) {
    BulletPoint p;
    p.m_hitType = hitType;
    p.m_origin = origin;
    p.m_endPoint = hitPoint;
    p.m_hitNormal = hit.collider ? hit.normal : Vector3::zero;
    p.m_direction = direction;
    p.m_velocity = velocity;
    p.m_hitTransform = hit.transform();
    p.m_kineticEnergy = kineticEnergy;
    p.m_travelTime = travelTime;
    p.m_isPointAfterTargetHit = isPointAfterTargetHit;
    return p;
}

BulletPoint MakeStepPoint(const FlightStep& step, const Hit& hit, const ShotSetup& shot) {
    if (hit.collider) {
        return MakeBulletPoint(hit, PointHitType::Normal, step.origin, hit.point, shot.velocity,
                               hit.point - step.origin, shot.kineticEnergy, step.travelTime, false);
    }
    const Vector3 vector = step.next - step.origin;
    return MakeBulletPoint(hit, PointHitType::None, step.origin, step.origin + vector.normalized() * vector.magnitude(),
                           shot.velocity, vector, shot.kineticEnergy, step.travelTime, false);
}

float ShortenedStepTime(const FlightStep& step, const Hit& hit) {
    const float length = (step.next - step.origin).magnitude();
    return step.dt * Vector3::Distance(step.origin, hit.point) / length;
}

int RunCheckFlight(const ShotSetup& shot, LayerMask mask, std::vector<BulletPoint>& points, Hit& hit) {
    // Main thread only, like every flight; the buffers stay grown between shots.
    static std::vector<FlightStep> steps;
    static std::vector<Vector3> scratch;
    PlanFlight(shot, steps);
    hit = Hit{};
    const int hitStep = FindFirstHitStep(steps, mask, hit, scratch);
    const size_t count = hitStep < 0 ? steps.size() : static_cast<size_t>(hitStep) + 1;
    points.clear();
    points.reserve(count);
    const Hit none;
    for (size_t i = 0; i < count; ++i) {
        points.push_back(MakeStepPoint(steps[i], static_cast<int>(i) == hitStep ? hit : none, shot));
    }
    return hitStep;
}

}  // namespace fps
