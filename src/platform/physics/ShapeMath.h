#pragma once
/// Exact ray and distance tests against the primitive shapes, in world space.
/// Used by the world's queries for boxes, spheres and capsules (faster and
/// more precise than Bullet's iterative convex cast) and by the overlap test.
///
/// Ray conventions: `dir` is unit length, hits are accepted for
/// 0 <= t <= maxT, and a ray whose origin lies strictly inside the shape does
/// not hit it. On a hit, `t` is the entry distance and `normal` the unit
/// outward normal there.

#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace fps::shape_math {

bool RaySphere(Vector3 origin, Vector3 dir, float maxT, Vector3 center, float radius, float& t, Vector3& normal);

/// Box of `halfExtents` centred on `center`, turned by unit `rotation`.
bool RayBox(Vector3 origin, Vector3 dir, float maxT, Vector3 center, Quaternion rotation, Vector3 halfExtents,
            float& t, Vector3& normal);

/// Capsule along the rotated local Y axis: cap centres at center +- rotation *
/// (0, halfSegment, 0), radius `radius`.
bool RayCapsule(Vector3 origin, Vector3 dir, float maxT, Vector3 center, Quaternion rotation, float radius,
                float halfSegment, float& t, Vector3& normal);

/// Squared distance from a point to a solid box (0 inside).
float SqrDistancePointBox(Vector3 p, Vector3 center, Quaternion rotation, Vector3 halfExtents);

/// Squared distance from a point to the segment a-b.
float SqrDistancePointSegment(Vector3 p, Vector3 a, Vector3 b);

/// The point of triangle abc nearest to p.
Vector3 ClosestPointOnTriangle(Vector3 p, Vector3 a, Vector3 b, Vector3 c);

}  // namespace fps::shape_math
