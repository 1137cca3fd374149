/*
 * Closed-form geometry on plain vectors: ray entry into spheres, boxes and capsules, squared
 * distances from a point to a box or segment, and the closest point on a triangle. The ray tests
 * for boxes and capsules, like the box distance, turn their input into the shape's local frame by
 * the inverse rotation, and the ray tests turn the resulting normal back. The capsule test builds
 * on the segment distance and the sphere test. Ray tests reject an origin inside the shape and
 * write `t` and `normal` only on a hit. Nothing here keeps state.
 */
#include "platform/physics/ShapeMath.h"

#include <cmath>
#include <utility>

namespace fps::shape_math {

// Solves the ray quadratic with its leading term taken as 1, so `dir` must be unit length. With
// the origin 5 before the centre and radius 1, b = -5, c = 24, disc = 1 and the hit is at t = 4.
bool RaySphere(Vector3 origin, Vector3 dir, float maxT, Vector3 center, float radius, float& t, Vector3& normal) {
    const Vector3 m = origin - center;
    const float c = Vector3::Dot(m, m) - radius * radius;
    if (c < 0.0f) return false;  // starts inside
    const float b = Vector3::Dot(m, dir);
    if (b > 0.0f) return false;  // outside and heading away
    const float disc = b * b - c;
    if (disc < 0.0f) return false;
    // Both roots are non-negative here, so the smaller is the entry; the clamp absorbs rounding
    // when the origin lies on the surface.
    const float hitT = std::fmax(0.0f, -b - std::sqrt(disc));
    if (hitT > maxT) return false;
    t = hitT;
    normal = (m + dir * hitT) / radius;
    return true;
}

// Slab test: the ray is inside the box where its intervals for the three axes overlap. From x = -3
// along +x with half extent 1, the x interval is [2, 4], so it enters at t = 2 with normal -x.
bool RayBox(Vector3 origin, Vector3 dir, float maxT, Vector3 center, Quaternion rotation, Vector3 halfExtents,
            float& t, Vector3& normal) {
    const Quaternion inv = Quaternion::Inverse(rotation);
    const Vector3 o = inv * (origin - center);
    const Vector3 d = inv * dir;
    float tEnter = -Mathf::Infinity;
    float tExit = Mathf::Infinity;
    int enterAxis = -1;
    float enterSign = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float h = halfExtents[i];
        // A ray parallel to this slab never crosses its faces, so it either misses outright or
        // leaves the interval unchanged; this also avoids dividing by zero.
        if (std::fabs(d[i]) < 1e-12f) {
            if (o[i] < -h || o[i] > h) return false;
            continue;
        }
        const float inv_d = 1.0f / d[i];
        float t1 = (-h - o[i]) * inv_d;
        float t2 = (h - o[i]) * inv_d;
        float sign = -1.0f;  // entering through the -h face
        if (t1 > t2) {
            std::swap(t1, t2);
            sign = 1.0f;
        }
        // The last slab entered decides the face hit. On an exact tie, at an edge or corner, the
        // earlier axis keeps the normal.
        if (t1 > tEnter) {
            tEnter = t1;
            enterAxis = i;
            enterSign = sign;
        }
        tExit = std::fmin(tExit, t2);
        if (tEnter > tExit) return false;
    }
    // tEnter < 0 with tExit >= 0 means the origin is inside: no hit, by rule.
    if (enterAxis < 0 || tEnter < 0.0f || tEnter > maxT) return false;
    Vector3 n;
    n[enterAxis] = enterSign;
    t = tEnter;
    normal = rotation * n;
    return true;
}

bool RayCapsule(Vector3 origin, Vector3 dir, float maxT, Vector3 center, Quaternion rotation, float radius,
                float halfSegment, float& t, Vector3& normal) {
    const Quaternion inv = Quaternion::Inverse(rotation);
    const Vector3 o = inv * (origin - center);
    const Vector3 d = inv * dir;
    const Vector3 a(0.0f, -halfSegment, 0.0f);
    const Vector3 b(0.0f, halfSegment, 0.0f);
    if (SqrDistancePointSegment(o, a, b) < radius * radius) return false;  // starts inside

    // The capsule is the union of the side band and the two cap spheres; the
    // first entry into any of them is the entry into the capsule.
    float best = Mathf::Infinity;
    Vector3 bestNormal;
    const float qa = d.x * d.x + d.z * d.z;
    const float qb = o.x * d.x + o.z * d.z;
    const float qc = o.x * o.x + o.z * o.z - radius * radius;
    // A ray starting within the infinite cylinder, running along its axis or heading away from it
    // can only enter the capsule through a cap.
    if (qa > 1e-12f && qc >= 0.0f && qb < 0.0f) {
        const float disc = qb * qb - qa * qc;
        if (disc >= 0.0f) {
            const float side = (-qb - std::sqrt(disc)) / qa;
            const float y = o.y + d.y * side;
            // Entries above or below the straight section are left to the cap spheres.
            if (side >= 0.0f && side <= maxT && std::fabs(y) <= halfSegment) {
                best = side;
                const Vector3 p = o + d * side;
                bestNormal = Vector3(p.x, 0.0f, p.z) / radius;
            }
        }
    }
    float capT = 0.0f;
    Vector3 capNormal;
    if (RaySphere(o, d, maxT, a, radius, capT, capNormal) && capT < best) {
        best = capT;
        bestNormal = capNormal;
    }
    if (RaySphere(o, d, maxT, b, radius, capT, capNormal) && capT < best) {
        best = capT;
        bestNormal = capNormal;
    }
    if (!(best <= maxT)) return false;
    t = best;
    normal = rotation * bestNormal;
    return true;
}

// Sums only the excess beyond each face, so a point inside gives 0. Local (3, 0.5, -2) against
// half extents of 1 gives 4 + 0 + 1 = 5.
float SqrDistancePointBox(Vector3 p, Vector3 center, Quaternion rotation, Vector3 halfExtents) {
    const Vector3 local = Quaternion::Inverse(rotation) * (p - center);
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float excess = std::fabs(local[i]) - halfExtents[i];
        if (excess > 0.0f) sum += excess * excess;
    }
    return sum;
}

float SqrDistancePointSegment(Vector3 p, Vector3 a, Vector3 b) {
    const Vector3 ab = b - a;
    const float len2 = Vector3::Dot(ab, ab);
    float s = 0.0f;
    // A zero-length segment keeps s = 0 and measures to `a`, so a capsule without a straight
    // section acts as a sphere.
    if (len2 > 0.0f) s = Mathf::Clamp01(Vector3::Dot(p - a, ab) / len2);
    return (p - (a + ab * s)).sqrMagnitude();
}

// Region tests from Ericson, Real-Time Collision Detection, 5.1.5.
Vector3 ClosestPointOnTriangle(Vector3 p, Vector3 a, Vector3 b, Vector3 c) {
    const Vector3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = Vector3::Dot(ab, ap), d2 = Vector3::Dot(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f) return a;
    const Vector3 bp = p - b;
    const float d3 = Vector3::Dot(ab, bp), d4 = Vector3::Dot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3) return b;
    const float vc = d1 * d4 - d3 * d2;
    // d1 - d3 equals the squared length of ab, so the quotient is the fraction along that edge.
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) return a + ab * (d1 / (d1 - d3));
    const Vector3 cp = p - c;
    const float d5 = Vector3::Dot(ab, cp), d6 = Vector3::Dot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6) return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // Past the vertex and edge regions, the projection lies inside the face, and va, vb and vc
    // become barycentric weights once divided by their sum.
    const float denom = 1.0f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

}  // namespace fps::shape_math
