// Ray, sphere and overlap queries of PhysicsWorld.
//
// Rays walk Bullet's broadphase tree themselves instead of going through
// btCollisionWorld::rayTest: the leaf callback applies the filter, skips any
// body whose box starts beyond the nearest hit so far, and intersects
// boxes, spheres and capsules exactly; meshes use Bullet's triangle tree.

#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/ShapeMath.h"

namespace fps {

using namespace physics_detail;

namespace {

// How far a cast's clipping box reaches beyond the world's bounds, so that a
// clipped start never lies on a body's surface.
constexpr float kClipPad = 1.0f;
// Consecutive path points within this distance of a line are cast as one ray.
constexpr float kPathTolerance = 1e-3f;

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Normalises a cast direction; false for a (nearly) zero or non-finite one.
bool UnitDirection(Vector3 direction, Vector3& dir) {
    // A direction shorter than 1e-5, such as (1e-6, 0, 0), is refused because dividing by so small
    // a length gives no dependable direction. On failure dir is left as it was.
    if (!Finite(direction)) return false;
    const float len = direction.magnitude();
    if (!(len > 1e-5f)) return false;
    dir = direction / len;
    return true;
}

// The comparison is false for NaN as well as for zero and negative distances, so all three hit
// nothing. Infinity passes here and is cut down later by Clip.
bool CastInputsValid(Vector3 origin, float maxDistance) { return Finite(origin) && maxDistance > 0.0f; }

// Orders hits from near to far. Equal distances fall back to the slot index, so the result does
// not depend on the order in which the tree was walked.
void SortHits(std::vector<RaycastHit>& hits) {
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.body.index < b.body.index;
    });
}

// Receives the triangles Bullet finds along a mesh ray. The back-face flag drops triangles struck
// from behind before reportHit is called.
struct MeshRayCallback final : btTriangleRaycastCallback {
    MeshRayCallback(const btVector3& from, const btVector3& to)
        : btTriangleRaycastCallback(from, to, kF_FilterBackfaces) {}

    // The returned fraction becomes Bullet's new limit, so only nearer triangles are reported
    // afterwards and the last normal stored belongs to the nearest hit. That normal is still in
    // the mesh's local frame; RayMesh rotates it.
    btScalar reportHit(const btVector3& hitNormalLocal, btScalar hitFraction, int, int) override {
        hit = true;
        normal = hitNormalLocal;
        return hitFraction;
    }

    bool hit = false;
    btVector3 normal;
};

// Visits the broadphase leaves along a ray; keeps the nearest hit, or every
// hit when `all` is given.
struct RayVisitor final : btBroadphaseRayCallback {
    // Fills in the inverse direction, signs and length that Bullet's tree walk reads from its
    // callback. They must be set before rayTest is called. The best distance starts at the full
    // cast length, so the first hit within reach is accepted.
    RayVisitor(const PhysicsWorld::Impl& world, const Rule& rule, const Cast& cast, std::vector<RaycastHit>* all)
        : world_(world), rule_(rule), cast_(cast), all_(all), from_(ToBt(cast.from)), best_(cast.length) {
        const btVector3 dir = ToBt(cast.dir);
        for (int i = 0; i < 3; ++i) {
            // A zero component gets a huge inverse instead of a division by zero, which keeps the
            // slab tests working for rays parallel to an axis.
            m_rayDirectionInverse[i] = dir[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
        }
        // This limits the tree walk to the clipped length. It stays fixed during the walk; the
        // tightening after each hit happens through best_ in process.
        m_lambda_max = cast.length;
    }

    // Handles one candidate leaf: filter, box test, then the exact shape test. It returns true on
    // every path, since a miss or a rejected body says nothing about the leaves still to come.
    bool process(const btBroadphaseProxy* proxy) override {
        if (!world_.Accept(proxy, rule_)) return true;
        if (!all_) {
            // A body whose box starts beyond the nearest hit cannot be nearer.
            const btVector3 bounds[2] = {proxy->m_aabbMin, proxy->m_aabbMax};
            btScalar entry;
            // The ray range tested runs from 0 to the best distance so far. With a hit already at
            // 4, a box entered at 6 is dropped without its shape being looked at. A ray that
            // starts inside the box still passes.
            if (!btRayAabb2(from_, m_rayDirectionInverse, m_signs, bounds, entry, 0.0f, best_)) return true;
        }
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const std::uint32_t slot = PhysicsWorld::Impl::SlotOf(object);
        const PhysicsWorld::Impl::Body& body = world_.bodies[slot];
        // In nearest mode this shrinks with each hit, so a shape test can only succeed with an
        // improvement. When collecting all hits, best_ is never changed and each body is tested
        // over the whole cast.
        const float maxT = best_;
        float t = 0.0f;
        Vector3 normal;
        bool hit = false;
        switch (body.shape.type) {
            case ShapeType::Box:
                // The origin, rotation and dims used here are world values with scale and centre
                // offset already applied by UpdateDerivedPose and BuildShape, so the exact tests
                // need no further transform.
                hit = shape_math::RayBox(cast_.from, cast_.dir, maxT, body.origin, body.rotation, body.dims, t, normal);
                break;
            case ShapeType::Sphere:
                hit = shape_math::RaySphere(cast_.from, cast_.dir, maxT, body.origin, body.dims.x, t, normal);
                break;
            case ShapeType::Capsule:
                hit = shape_math::RayCapsule(cast_.from, cast_.dir, maxT, body.origin, body.rotation, body.dims.x,
                                             body.dims.y, t, normal);
                break;
            case ShapeType::Mesh: hit = RayMesh(*object, body, maxT, t, normal); break;
        }
        if (!hit) return true;
        if (all_) {
            RaycastHit out;
            out.point = cast_.from + cast_.dir * t;
            out.normal = normal;
            // t counts from the clipped start, so the stretch that Clip cut off is added back. A
            // start of 14 and a t of 3 give a distance of 17 from the caller's origin.
            out.distance = cast_.start + t;
            out.body = world_.IdOf(slot);
            out.userValue = body.userValue;
            all_->push_back(out);
        } else {
            // Tightening the limit here is what lets the box test above discard farther bodies,
            // and it makes the last stored hit the nearest one.
            best_ = t;
            found = true;
            nearest.t = t;
            nearest.normal = normal;
            nearest.point = cast_.from + cast_.dir * t;
            nearest.slot = slot;
        }
        return true;
    }

    // Casts against a mesh in its local frame, where Bullet's triangle tree lives. Only the pose
    // has to be undone, because the scale is already part of the vertices Bullet sees.
    bool RayMesh(const btCollisionObject& object, const PhysicsWorld::Impl::Body& body, float maxT, float& t,
                 Vector3& normal) const {
        const btTransform toLocal = object.getWorldTransform().inverse();
        // The segment ends at the best distance so far and not at the end of the cast, so a mesh
        // behind a known hit reports nothing.
        const btVector3 to = from_ + ToBt(cast_.dir) * maxT;
        MeshRayCallback callback(toLocal * from_, toLocal * to);
        static_cast<btBvhTriangleMeshShape*>(body.btShape.get())->performRaycast(&callback, callback.m_from,
                                                                                 callback.m_to);
        if (!callback.hit) return false;
        // The fraction is relative to that shortened segment: with maxT 20 and a fraction of 0.25
        // the hit lies at 5. Multiplying by the full cast length would be wrong after an earlier
        // hit.
        t = callback.m_hitFraction * maxT;
        normal = FromBt(object.getWorldTransform().getBasis() * callback.normal);
        return true;
    }

    bool found = false;
    CastHit nearest;

private:
    const PhysicsWorld::Impl& world_;
    // Rule and cast are held by reference, so both must outlive the visitor. A temporary passed
    // through CastRay lasts long enough, as the visitor lives only inside that call.
    const Rule& rule_;
    const Cast& cast_;
    std::vector<RaycastHit>* all_;
    btVector3 from_;
    float best_;
};

// Collects sweep hits reported by btCollisionWorld::convexSweepTest.
struct SweepVisitor final : btCollisionWorld::ConvexResultCallback {
    SweepVisitor(const PhysicsWorld::Impl& world, const Rule& rule, const Cast& cast,
                 const PhysicsWorld::Impl::SweepOptions& options, std::vector<RaycastHit>* all)
        : world_(world), rule_(rule), cast_(cast), options_(options), all_(all), dir_(ToBt(cast.dir)) {}

    // Replaces Bullet's own group and mask test, so sweeps follow the same Accept rules as rays.
    // It runs before the costly shape test.
    bool needsCollision(btBroadphaseProxy* proxy) const override { return world_.Accept(proxy, rule_); }

    // Judges one contact and returns the fraction Bullet should use as its limit from then on.
    // Returning the old limit means the contact was ignored or merely collected; returning the new
    // one shortens the rest of the sweep.
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        const btCollisionObject* object = result.m_hitCollisionObject;
        const std::uint32_t slot = PhysicsWorld::Impl::SlotOf(object);
        const PhysicsWorld::Impl::Body& body = world_.bodies[slot];
        // Bullet states the frame of the normal separately for each result, so a local one is
        // rotated into the world before it is compared with the sweep direction.
        btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                              : object->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        if (normal.length2() > 0.0f) normal.normalize();
        const float fraction = result.m_hitFraction;
        // A fraction of zero means the shape already touches the body where the sweep starts. With
        // this option such a body is passed over and the sweep goes on to later ones.
        if (options_.skipStartContacts && fraction <= 0.0f) return m_closestHitFraction;
        // Resting contacts and surfaces the motion runs along do not stop it.
        if (options_.needApproach && normal.dot(dir_) > -1e-4f) return m_closestHitFraction;
        // The triangle's own face normal decides, because the contact normal at an edge or corner
        // can point elsewhere. A face that looks along the motion, or lies parallel to it, is
        // ignored. Convex bodies have no triangle to look up.
        if (options_.cullBackFaces && body.shape.type == ShapeType::Mesh && result.m_localShapeInfo &&
            world_.TriangleNormal(body, result.m_localShapeInfo->m_triangleIndex).dot(dir_) >= 0.0f)
            return m_closestHitFraction;

        const float t = fraction * cast_.length;
        if (all_) {
            RaycastHit out;
            // Despite the field's name, Bullet gives this point in world space for a convex sweep,
            // so it needs no transform.
            out.point = FromBt(result.m_hitPointLocal);
            out.normal = FromBt(normal);
            out.distance = cast_.start + t;
            out.body = world_.IdOf(slot);
            out.userValue = body.userValue;
            // A mesh reports triangle after triangle; keep its nearest.
            if (!all_->empty() && lastSlot_ == slot) {
                // Triangles of one mesh arrive in a row, so comparing with the last slot is enough
                // to leave one entry per body. Hits at 5, 3 and 4 on the same mesh end as a single
                // hit at 3.
                if (out.distance < all_->back().distance) all_->back() = out;
            } else {
                all_->push_back(out);
            }
            lastSlot_ = slot;
            return m_closestHitFraction;
        }
        // Lowering the base class limit makes Bullet skip contacts beyond this one, so the final
        // stored hit is the nearest accepted contact.
        m_closestHitFraction = fraction;
        found = true;
        nearest.t = t;
        nearest.normal = FromBt(normal);
        nearest.point = FromBt(result.m_hitPointLocal);
        nearest.slot = slot;
        return fraction;
    }

    bool found = false;
    CastHit nearest;

private:
    const PhysicsWorld::Impl& world_;
    const Rule& rule_;
    const Cast& cast_;
    const PhysicsWorld::Impl::SweepOptions& options_;
    std::vector<RaycastHit>* all_;
    btVector3 dir_;
    // Starts at a value no ordinary slot has, so the first hit is not mistaken for a repeat.
    std::uint32_t lastSlot_ = 0xFFFFFFFFu;
};

// Tests a sphere against mesh triangles, with both given in the mesh's local frame. The caller
// sets the centre and radius before the triangles are processed.
struct MeshSphereCallback final : btTriangleCallback {
    void processTriangle(btVector3* triangle, int, int) override {
        // This callback has no return value to stop Bullet's walk with, so once one triangle
        // touches, the remaining ones are passed over cheaply.
        if (touching) return;
        const Vector3 p =
            shape_math::ClosestPointOnTriangle(center, FromBt(triangle[0]), FromBt(triangle[1]), FromBt(triangle[2]));
        touching = (p - center).sqrMagnitude() <= radius * radius;
    }

    Vector3 center;
    float radius = 0.0f;
    bool touching = false;
};

// Takes the bodies whose boxes meet the query box and keeps those whose real shape touches the
// sphere. Touching exactly at the surface counts, as the comparisons include equality.
struct OverlapVisitor final : btBroadphaseAabbCallback {
    OverlapVisitor(const PhysicsWorld::Impl& world, const Rule& rule, Vector3 center, float radius,
                   std::vector<OverlapHit>& hits)
        : world_(world), rule_(rule), center_(center), radius_(radius), hits_(hits) {}

    bool process(const btBroadphaseProxy* proxy) override {
        if (!world_.Accept(proxy, rule_)) return true;
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const std::uint32_t slot = PhysicsWorld::Impl::SlotOf(object);
        const PhysicsWorld::Impl::Body& body = world_.bodies[slot];
        if (Touches(*object, body)) hits_.push_back(OverlapHit{world_.IdOf(slot), body.userValue});
        return true;
    }

private:
    bool Touches(const btCollisionObject& object, const PhysicsWorld::Impl::Body& body) const {
        switch (body.shape.type) {
            case ShapeType::Box:
                return shape_math::SqrDistancePointBox(center_, body.origin, body.rotation, body.dims) <=
                       radius_ * radius_;
            case ShapeType::Sphere: {
                // Two spheres touch when their centres are no farther apart than the sum of their
                // radii: 0.5 and 1 give a reach of 1.5. Comparing squares avoids a square root.
                const float reach = radius_ + body.dims.x;
                return (center_ - body.origin).sqrMagnitude() <= reach * reach;
            }
            case ShapeType::Capsule: {
                // A capsule is a segment with a radius. dims.y is half the segment's length
                // without the caps, so the axis runs the same distance both ways from the body's
                // origin.
                const Vector3 axis = body.rotation * Vector3(0.0f, body.dims.y, 0.0f);
                const float reach = radius_ + body.dims.x;
                return shape_math::SqrDistancePointSegment(center_, body.origin - axis, body.origin + axis) <=
                       reach * reach;
            }
            case ShapeType::Mesh: {
                MeshSphereCallback callback;
                // Moving the centre into the mesh's frame is cheaper than moving every triangle
                // out of it. The radius stays valid, since the transform only rotates and
                // translates.
                callback.center = FromBt(object.getWorldTransform().invXform(ToBt(center_)));
                callback.radius = radius_;
                const btVector3 reach(radius_, radius_, radius_);
                static_cast<const btConcaveShape*>(body.btShape.get())->processAllTriangles(&callback, ToBt(callback.center) - reach,
                                                  ToBt(callback.center) + reach);
                return callback.touching;
            }
        }
        return false;
    }

    const PhysicsWorld::Impl& world_;
    const Rule& rule_;
    Vector3 center_;
    float radius_;
    std::vector<OverlapHit>& hits_;
};

}  // namespace

// ---- Impl casts ---------------------------------------------------------------------

bool PhysicsWorld::Impl::CastRay(const Cast& cast, const Rule& rule, CastHit& hit) const {
    // Passing no list selects nearest mode. hit is written only on success, so the caller's value
    // survives a miss.
    RayVisitor visitor(*this, rule, cast, nullptr);
    // Bullet declares rayTest as non-const, hence the cast in a const query. The end points follow
    // the clipped cast, matching the length given to the visitor.
    const_cast<btDbvtBroadphase&>(broadphase).rayTest(ToBt(cast.from), ToBt(cast.from + cast.dir * cast.length),
                                                      visitor);
    if (!visitor.found) return false;
    hit = visitor.nearest;
    return true;
}

void PhysicsWorld::Impl::CastRayAll(const Cast& cast, const Rule& rule, std::vector<RaycastHit>& hits) const {
    // Hits are appended in tree order. Clearing the list beforehand and sorting it afterwards is
    // left to the caller.
    RayVisitor visitor(*this, rule, cast, &hits);
    const_cast<btDbvtBroadphase&>(broadphase).rayTest(ToBt(cast.from), ToBt(cast.from + cast.dir * cast.length),
                                                      visitor);
}

bool PhysicsWorld::Impl::Sweep(const btConvexShape& shape, const Cast& cast, const Rule& rule,
                               const SweepOptions& options, CastHit& hit) const {
    SweepVisitor visitor(*this, rule, cast, options, nullptr);
    // Both ends have the identity rotation, so the shape is only translated and a capsule keeps
    // its axis along world Y throughout the sweep.
    const btTransform from(btQuaternion::getIdentity(), ToBt(cast.from));
    const btTransform to(btQuaternion::getIdentity(), ToBt(cast.from + cast.dir * cast.length));
    world.convexSweepTest(&shape, from, to, visitor);
    if (!visitor.found) return false;
    hit = visitor.nearest;
    return true;
}

void PhysicsWorld::Impl::SweepAll(const btConvexShape& shape, const Cast& cast, const Rule& rule,
                                  const SweepOptions& options, std::vector<RaycastHit>& hits) const {
    // The list should be empty on entry: the visitor merges repeated mesh hits by looking at the
    // last element. As with CastRayAll, the order is not sorted here.
    SweepVisitor visitor(*this, rule, cast, options, &hits);
    const btTransform from(btQuaternion::getIdentity(), ToBt(cast.from));
    const btTransform to(btQuaternion::getIdentity(), ToBt(cast.from + cast.dir * cast.length));
    world.convexSweepTest(&shape, from, to, visitor);
}

// ---- PhysicsWorld queries -------------------------------------------------------------

namespace {

Rule MakeRule(const PhysicsWorld::Impl& world, const QueryFilter& filter) {
    Rule rule;
    rule.layerMask = filter.layerMask;
    rule.hitTriggers = filter.hitTriggers;
    // The handle is resolved once per query, so Accept needs just a pointer comparison. A stale or
    // default handle finds no body, and then nothing is ignored.
    if (const PhysicsWorld::Impl::Body* body = world.Find(filter.ignore)) rule.ignore = body->object.get();
    return rule;
}

// Shared by SphereCast and SphereCastAll, so both accept the same contacts. The values are
// positional and depend on the field order of SweepOptions.
const PhysicsWorld::Impl::SweepOptions kSphereCastOptions{true, false, true};

}  // namespace

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, const QueryFilter& filter) const {
    Vector3 dir;
    if (!CastInputsValid(origin, filter.maxDistance) || !UnitDirection(direction, dir)) return false;
    const Impl& im = *impl_;
    // Pending moves must be settled before Clip, which reads the world bounds, and before the tree
    // is walked; otherwise a body would be sought at its old place.
    im.Sync();
    Cast cast;
    // Failure means the ray misses the padded world bounds within its range, or that the world is
    // empty, so the tree is not visited at all.
    if (!im.Clip(origin, dir, filter.maxDistance, kClipPad, cast)) return false;
    CastHit nearest;
    if (!im.CastRay(cast, MakeRule(im, filter), nearest)) return false;
    hit = im.MakeHit(cast, nearest);
    return true;
}

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, const QueryFilter& filter) const {
    RaycastHit hit;
    return Raycast(origin, direction, hit, filter);
}

int PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, std::vector<RaycastHit>& hits,
                             const QueryFilter& filter) const {
    // Clearing comes before the input checks, so a refused cast leaves an empty list and not the
    // hits of an earlier query.
    hits.clear();
    Vector3 dir;
    if (!CastInputsValid(origin, filter.maxDistance) || !UnitDirection(direction, dir)) return 0;
    const Impl& im = *impl_;
    im.Sync();
    Cast cast;
    if (!im.Clip(origin, dir, filter.maxDistance, kClipPad, cast)) return 0;
    im.CastRayAll(cast, MakeRule(im, filter), hits);
    SortHits(hits);
    return static_cast<int>(hits.size());
}

bool PhysicsWorld::Linecast(Vector3 from, Vector3 to, RaycastHit& hit, const QueryFilter& filter) const {
    if (!Finite(from) || !Finite(to)) return false;
    QueryFilter segment = filter;
    // The segment's length replaces whatever maxDistance the filter carried. Equal end points give
    // 0, which Raycast refuses, so a degenerate line hits nothing.
    segment.maxDistance = Vector3::Distance(from, to);
    return Raycast(from, to - from, hit, segment);
}

// Walks a polyline and returns its first hit, joining nearly collinear segments into one ray to
// save casts. For points at x = 0, 1 and 2 a single ray of length 2 is cast; a hit at 1.5 is
// reported as segment 1 with distance 0.5. The filter's maxDistance is not used.
bool PhysicsWorld::LinecastPath(std::span<const Vector3> points, PathHit& hit, const QueryFilter& filter) const {
    for (Vector3 p : points)
        if (!Finite(p)) return false;
    QueryFilter segment = filter;
    std::size_t i = 0;
    while (i + 1 < points.size()) {
        const Vector3 a = points[i];
        const Vector3 dir = (points[i + 1] - a).normalized();
        if (dir == Vector3::zero) {  // a zero-length segment hits nothing
            ++i;
            continue;
        }
        // Grow the run while the next point stays on the line ahead.
        std::size_t end = i + 1;
        float along = Vector3::Dot(points[end] - a, dir);
        while (end + 1 < points.size()) {
            const Vector3 offset = points[end + 1] - a;
            const float t = Vector3::Dot(offset, dir);
            // A point that falls back along the line ends the run, since a single ray could not
            // follow the turn. Otherwise its sideways distance from the line decides. A repeated
            // point has the same t and simply joins the run.
            if (t < along || (offset - dir * t).sqrMagnitude() > kPathTolerance * kPathTolerance) break;
            along = t;
            ++end;
        }
        RaycastHit runHit;
        segment.maxDistance = Vector3::Distance(a, points[end]);
        if (Raycast(a, points[end] - a, runHit, segment)) {
            // Find the segment of the run the hit lies on.
            std::size_t k = i;
            while (k + 1 < end && Vector3::Dot(points[k + 1] - a, dir) <= runHit.distance) ++k;
            hit.hit = runHit;
            // The run's distance counts from its first point, so it is measured again from the
            // start of the segment that was found.
            hit.hit.distance = Vector3::Distance(points[k], runHit.point);
            hit.segment = k;
            return true;
        }
        // The next run starts at the last point of this one, which leaves no gap between rays and
        // guarantees progress.
        i = end;
    }
    return false;
}

bool PhysicsWorld::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                              const QueryFilter& filter) const {
    if (std::isnan(radius)) return false;
    // A sphere without size is treated as a ray, so zero and negative radii still give hits. An
    // infinite radius is refused further down.
    if (radius <= 0.0f) return Raycast(origin, direction, hit, filter);
    Vector3 dir;
    if (!CastInputsValid(origin, filter.maxDistance) || !std::isfinite(radius) || !UnitDirection(direction, dir))
        return false;
    const Impl& im = *impl_;
    im.Sync();
    Cast cast;
    // The centre can be a full radius outside the bounds and still touch something, so the padding
    // grows with it. With bounds ending at x = 10, radius 0.5 and a start at x = 100 heading down,
    // the sweep starts at 11.5 and touches a face at 10 after 1 unit, which is reported as 89.5.
    if (!im.Clip(origin, dir, filter.maxDistance, radius + kClipPad, cast)) return false;
    const btSphereShape sphere(radius);
    CastHit nearest;
    if (!im.Sweep(sphere, cast, MakeRule(im, filter), kSphereCastOptions, nearest)) return false;
    hit = im.MakeHit(cast, nearest);
    return true;
}

int PhysicsWorld::SphereCastAll(Vector3 origin, float radius, Vector3 direction, std::vector<RaycastHit>& hits,
                                const QueryFilter& filter) const {
    hits.clear();
    if (std::isnan(radius)) return 0;
    // The delegated call returns its hits already sorted, so this early return keeps the
    // near-to-far order.
    if (radius <= 0.0f) return RaycastAll(origin, direction, hits, filter);
    Vector3 dir;
    if (!CastInputsValid(origin, filter.maxDistance) || !std::isfinite(radius) || !UnitDirection(direction, dir))
        return 0;
    const Impl& im = *impl_;
    im.Sync();
    Cast cast;
    if (!im.Clip(origin, dir, filter.maxDistance, radius + kClipPad, cast)) return 0;
    const btSphereShape sphere(radius);
    im.SweepAll(sphere, cast, MakeRule(im, filter), kSphereCastOptions, hits);
    SortHits(hits);
    return static_cast<int>(hits.size());
}

int PhysicsWorld::OverlapSphere(Vector3 center, float radius, std::vector<OverlapHit>& hits,
                                const QueryFilter& filter) const {
    hits.clear();
    // A zero radius is allowed and tests a single point. Negative and NaN radii both fail the
    // comparison, so unlike SphereCast there is no fallback for them.
    if (!Finite(center) || !(radius >= 0.0f) || !std::isfinite(radius)) return 0;
    const Impl& im = *impl_;
    im.Sync();
    if (!im.hasBounds) return 0;
    const Rule rule = MakeRule(im, filter);
    OverlapVisitor visitor(im, rule, center, radius, hits);
    // The tree is asked with the cube around the sphere. Bodies that reach only into its corners
    // are rejected afterwards by the visitor's exact test.
    const btVector3 reach(radius, radius, radius);
    const_cast<btDbvtBroadphase&>(im.broadphase).aabbTest(ToBt(center) - reach, ToBt(center) + reach, visitor);
    // Overlaps have no distance to sort by, so slot order is used to make the result independent
    // of the tree's layout.
    std::sort(hits.begin(), hits.end(),
              [](const OverlapHit& a, const OverlapHit& b) { return a.body.index < b.body.index; });
    return static_cast<int>(hits.size());
}

}  // namespace fps
