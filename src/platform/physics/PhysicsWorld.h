#pragma once
/// The collision world: static and kinematic bodies (no dynamics) with ray,
/// sphere and overlap queries and a capsule sweep-and-slide for characters.
///
/// Budgets and rules:
/// - Queries allocate nothing (the *All forms reuse the caller's vector) and
///   test the layer mask, trigger rule and ignored body before any
///   narrow-phase work.
/// - Moving a body is O(1); bounding volumes are refreshed lazily before the
///   next query or sweep, so queries always see the latest pose; moving or
///   resizing bodies (same shape kind) never leads to a rebuild. Adding,
///   removing, enabling or disabling a body costs about a microsecond; once
///   that has happened to half the bodies (a level load), the next query
///   first rebuilds the broadphase tree (a few milliseconds for 500 bodies).
/// - Rays: the direction need not be unit length; a direction of magnitude
///   <= 1e-5, a non-finite input or a max distance <= 0 hits nothing. A ray
///   never hits a body its origin is inside (boxes, spheres, capsules), and
///   mesh triangles are hit on their front side only, so a ray from inside a
///   closed mesh or from under a floor passes through. An infinite max
///   distance is fine: casts are clipped to the world's bounds.
/// - IgnoreCollision and IgnoreLayerCollision affect MoveCharacter only,
///   never the queries.
/// - Not thread-safe: queries refresh shared state; use one thread.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/physics/PhysicsTypes.h"

namespace fps {

/// Counts of the world's costly bookkeeping since it was made.
struct PhysicsWorldStats {
    /// Full rebuilds of the broadphase tree (after a big batch of adds and removes).
    std::uint64_t broadphaseRebuilds = 0;
    /// Bodies put into the broadphase: adds, re-enables, and shape changes
    /// to another kind of shape.
    std::uint64_t bodiesLinked = 0;
    /// Moved bodies whose broadphase box was filed anew (a body moving within
    /// the slack of its box needs none).
    std::uint64_t boundsUpdates = 0;
};

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // ---- Bodies ----------------------------------------------------------

    /// Adds a body. An invalid description (non-finite numbers, layer outside
    /// 0..31, a mesh without triangles or with an index out of range) logs an
    /// error and returns the none handle.
    BodyId AddBody(const BodyDesc& desc);
    /// Removes a body and its IgnoreCollision pairs; false for a stale handle.
    bool RemoveBody(BodyId body);
    bool Contains(BodyId body) const;
    std::size_t BodyCount() const;
    PhysicsWorldStats stats() const;

    /// Setters return false for a stale handle; invalid values log an error,
    /// change nothing and return false.
    bool SetPose(BodyId body, const Pose& pose);
    bool SetPose(BodyId body, Vector3 position, Quaternion rotation);
    bool SetShape(BodyId body, const ShapeDesc& shape);
    bool SetLayer(BodyId body, int layer);
    bool SetTrigger(BodyId body, bool isTrigger);
    bool SetEnabled(BodyId body, bool enabled);
    bool SetUserValue(BodyId body, std::uint64_t value);

    /// Getters return the default value for a stale handle.
    Pose GetPose(BodyId body) const;
    ShapeDesc GetShape(BodyId body) const;
    int GetLayer(BodyId body) const;
    bool IsTrigger(BodyId body) const;
    bool IsEnabled(BodyId body) const;
    std::uint64_t GetUserValue(BodyId body) const;
    /// World-space box around the body's shape (slightly conservative).
    bool GetBounds(BodyId body, Vector3& min, Vector3& max) const;

    // ---- Queries ----------------------------------------------------------

    /// First hit along origin + t * direction, 0 <= t <= filter.maxDistance.
    bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, const QueryFilter& filter = {}) const;
    /// Whether anything is hit (same rules as Raycast).
    bool Raycast(Vector3 origin, Vector3 direction, const QueryFilter& filter = {}) const;
    /// Every body along the ray, one hit per body (its nearest), sorted by
    /// distance ascending (ties by body index). Clears `hits` first; returns
    /// hits.size().
    int RaycastAll(Vector3 origin, Vector3 direction, std::vector<RaycastHit>& hits,
                   const QueryFilter& filter = {}) const;
    /// First hit on the segment from -> to (filter.maxDistance is ignored).
    /// A zero-length segment hits nothing.
    bool Linecast(Vector3 from, Vector3 to, RaycastHit& hit, const QueryFilter& filter = {}) const;
    /// First hit along the polyline points[0] -> points[1] -> ... as if each
    /// segment were cast in turn. Consecutive segments that lie on one line
    /// (within 1 mm) are cast as one ray, so a straight path of any number
    /// of points costs one ray. filter.maxDistance is ignored.
    bool LinecastPath(std::span<const Vector3> points, PathHit& hit, const QueryFilter& filter = {}) const;

    /// Sweeps a sphere of `radius` from `origin`. Bodies the sphere already
    /// touches or overlaps at the origin are not reported. A radius <= 0
    /// casts a ray.
    bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                    const QueryFilter& filter = {}) const;
    /// Every body the sweep hits, one hit per body, sorted by distance.
    int SphereCastAll(Vector3 origin, float radius, Vector3 direction, std::vector<RaycastHit>& hits,
                      const QueryFilter& filter = {}) const;
    /// Bodies whose shape touches or overlaps the sphere (a mesh counts by its
    /// triangles: a sphere wholly inside a closed mesh does not touch it).
    /// filter.maxDistance is ignored; a negative or NaN radius finds nothing.
    /// Clears `hits`; sorted by body index.
    int OverlapSphere(Vector3 center, float radius, std::vector<OverlapHit>& hits,
                      const QueryFilter& filter = {}) const;

    // ---- Character movement -------------------------------------------------

    /// Stops (or restarts) collisions between two bodies in MoveCharacter.
    void IgnoreCollision(BodyId a, BodyId b, bool ignore = true);
    bool GetIgnoreCollision(BodyId a, BodyId b) const;
    /// Stops (or restarts) collisions between two layers in MoveCharacter.
    void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;

    /// Moves an upright capsule by `desiredMove` (world units) from
    /// `position`: climbs ledges up to stepHeight when it starts on ground
    /// and moves sideways, slides along walls and ceilings, does not walk up
    /// slopes steeper than slopeLimit (it slides down them when moving
    /// down), and stays skinWidth away from surfaces. Mesh triangles block
    /// it from both sides; triggers never do. A capsule that starts inside a
    /// body may move out of it but is not pushed out. Does not change the
    /// world (move the character's own body yourself). No allocation.
    CharacterMoveResult MoveCharacter(const CharacterCapsule& capsule, Vector3 position, Vector3 desiredMove,
                                      const CharacterSettings& settings = {}) const;

    /// The Bullet side, opaque outside src/platform/physics.
    struct Impl;

private:
    std::unique_ptr<Impl> impl_;

    friend struct PhysicsWorldAccess;
};

}  // namespace fps
