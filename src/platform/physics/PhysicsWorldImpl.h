#pragma once
// The Bullet side of PhysicsWorld. Only the physics .cpp files include this.

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/PhysicsWorld.h"

namespace fps {

namespace physics_detail {

inline btVector3 ToBt(Vector3 v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(Quaternion q) { return btQuaternion(q.x, q.y, q.z, q.w); }

/// Casts never reach farther than this, whatever their max distance.
inline constexpr float kMaxCastDistance = 1e6f;

/// A cast clipped to the world's bounds: from + dir * t for t in [0, length];
/// `start` is how far `from` lies along the caller's original cast.
struct Cast {
    Vector3 from;
    Vector3 dir;  // unit
    float start = 0;
    float length = 0;
};

/// What a query or sweep may touch; tested per broadphase leaf, before any
/// narrow-phase work.
struct Rule {
    LayerMask layerMask = kAllLayers;
    bool hitTriggers = true;
    const btCollisionObject* ignore = nullptr;
    const std::vector<std::uint32_t>* ignoredSlots = nullptr;  // the character's IgnoreCollision partners
};

/// Nearest hit of an internal cast, in the cast's own distance.
struct CastHit {
    float t = 0;
    Vector3 normal;
    Vector3 point;  // sweeps only: the contact point
    std::uint32_t slot = 0;
};

}  // namespace physics_detail

struct PhysicsWorld::Impl {
    struct Body {
        std::uint32_t generation = 1;
        bool alive = false;
        bool inWorld = false;  // added to the Bullet world (alive and enabled)
        bool dirty = false;    // pose changed since its bounds were refreshed
        bool poseStale = false;  // pose set, derived values below not yet worked out
        // The box filed for it in the broadphase (kept here too: reading the
        // proxy's would cost one more trip to memory per moved body).
        Vector3 filedMin, filedMax;
        bool trigger = false;
        bool enabled = true;
        int layer = 0;
        std::uint64_t userValue = 0;
        ShapeDesc shape;
        Pose pose;
        // Derived from shape and pose: the shape's world centre and rotation,
        // its absolute scale and its scaled sizes (box: half extents; sphere:
        // radius in x; capsule: radius in x, half the distance between the
        // cap centres in y).
        Vector3 origin;
        Quaternion rotation;
        Vector3 scale{1.0f, 1.0f, 1.0f};
        Vector3 dims;
        std::unique_ptr<btCollisionObject> object;
        std::unique_ptr<btCollisionShape> btShape;
        std::unique_ptr<btTriangleIndexVertexArray> meshArray;
        std::vector<std::uint32_t> ignored;  // slots of the IgnoreCollision partners
    };

    Impl();
    ~Impl();

    Body* Find(BodyId id);
    const Body* Find(BodyId id) const;
    BodyId IdOf(std::uint32_t slot) const { return BodyId{slot, bodies[slot].generation}; }
    static std::uint32_t SlotOf(const btCollisionObject* object) {
        return static_cast<std::uint32_t>(object->getUserIndex());
    }

    /// Builds the Bullet shape and derived sizes for the body's shape and
    /// pose; false (and logged) for an invalid description.
    bool BuildShape(Body& body);
    void UpdateDerivedPose(Body& body);
    void MarkDirty(std::uint32_t slot);
    void Link(std::uint32_t slot);    // into the Bullet world
    void Unlink(std::uint32_t slot);  // out of it

    /// Refreshes bounding volumes of moved bodies and the world bounds.
    void Sync() const;
    /// Metres of slack a moved body's broadphase box gets on every side.
    static constexpr float kBoundsSlack = 0.5f;
    /// Files a moved body's box anew in the broadphase when its shape has
    /// left the box it has (grown by kBoundsSlack).
    void RefreshBounds(Body& body);
    /// The box round a sphere or capsule at its (possibly stale) pose, from
    /// the pose alone; false for other shapes.
    static bool PoseBounds(const Body& body, btVector3& lo, btVector3& hi);
    /// A sphere or capsule whose shape at its pose lies inside its filed box.
    static bool InFiledBox(const Body& body);

    /// Clips origin + dir * [0, maxDistance] to the world bounds grown by
    /// `pad`; false when nothing of it is left (or the world is empty).
    bool Clip(Vector3 origin, Vector3 dir, float maxDistance, float pad, physics_detail::Cast& cast) const;

    bool Accept(const btBroadphaseProxy* proxy, const physics_detail::Rule& rule) const;

    /// Nearest ray hit along the cast (Sync and Clip first).
    bool CastRay(const physics_detail::Cast& cast, const physics_detail::Rule& rule,
                 physics_detail::CastHit& hit) const;
    /// Every body along the cast, appended unsorted.
    void CastRayAll(const physics_detail::Cast& cast, const physics_detail::Rule& rule,
                    std::vector<RaycastHit>& hits) const;

    struct SweepOptions {
        bool skipStartContacts = false;  // drop hits at fraction 0 (shape already touching)
        bool needApproach = false;       // drop hits whose normal does not oppose the motion
        bool cullBackFaces = true;       // drop mesh triangles hit from behind
    };
    /// Nearest sweep hit of `shape` (upright) moved along the cast.
    bool Sweep(const btConvexShape& shape, const physics_detail::Cast& cast, const physics_detail::Rule& rule,
               const SweepOptions& options, physics_detail::CastHit& hit) const;
    /// Every body the sweep hits, appended unsorted.
    void SweepAll(const btConvexShape& shape, const physics_detail::Cast& cast, const physics_detail::Rule& rule,
                  const SweepOptions& options, std::vector<RaycastHit>& hits) const;

    /// Unit front normal of a mesh body's triangle, in world space.
    btVector3 TriangleNormal(const Body& body, int triangleIndex) const;

    RaycastHit MakeHit(const physics_detail::Cast& cast, const physics_detail::CastHit& hit) const;

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btCollisionWorld world;
    std::unique_ptr<btOverlapFilterCallback> noPairs;

    std::vector<Body> bodies;
    std::vector<std::uint32_t> freeSlots;
    std::size_t liveCount = 0;
    std::array<LayerMask, kLayerCount> layerIgnores{};  // bit j of [i]: layers i and j do not collide

    PhysicsWorldStats stats;
    mutable std::vector<std::uint32_t> dirtySlots;
    mutable bool boundsStale = true;
    mutable std::size_t changesSinceRebuild = 0;  // bodies linked or unlinked since the tree was rebuilt
    mutable bool hasBounds = false;
    mutable Vector3 boundsMin;
    mutable Vector3 boundsMax;
};

}  // namespace fps
