#pragma once
/// Plain data shared by the collision world, its queries and the character
/// sweep. Units are world units (metres) and degrees; no Bullet type appears
/// here.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace fps {

/// One bit per layer: bit n selects layer n (0..31).
using LayerMask = std::uint32_t;
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
inline constexpr int kLayerCount = 32;

/// Handle of a body in a PhysicsWorld. The default handle names no body; a
/// handle goes stale when its body is removed (a later body never reuses it).
struct BodyId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  ///< 0 = no body

    constexpr bool IsNone() const { return generation == 0; }
    constexpr explicit operator bool() const { return generation != 0; }
    friend constexpr bool operator==(BodyId, BodyId) = default;
};

/// Triangle soup for static mesh bodies. A triangle's front side is the one
/// its normal Vector3::Cross(b - a, c - a) points to (clockwise winding seen
/// from the front, the engine's convention); queries ignore back faces.
struct TriangleMesh {
    std::vector<Vector3> vertices;
    std::vector<std::uint32_t> indices;  ///< three per triangle, each < vertices.size()
};

enum class ShapeType : std::uint8_t { Box, Sphere, Capsule, Mesh };

/// A body's shape in its local frame, before the pose's scale. Sizes are
/// taken as absolute values and floored at 1e-4; the scale is applied the way
/// the engine's colliders scale: box per axis, sphere by the largest axis,
/// capsule radius by the larger of |x| and |z| and height by |y|, mesh per
/// axis. `center` is an offset in the local frame (scaled with the shape).
struct ShapeDesc {
    ShapeType type = ShapeType::Box;
    Vector3 halfExtents{0.5f, 0.5f, 0.5f};  ///< box
    float radius = 0.5f;                    ///< sphere, capsule
    float height = 2.0f;                    ///< capsule along local Y, caps included; below 2 x radius it is a sphere
    Vector3 center{};
    std::shared_ptr<const TriangleMesh> mesh;  ///< mesh; shared, never modified by the world

    static ShapeDesc Box(Vector3 halfExtents, Vector3 center = {});
    static ShapeDesc Sphere(float radius, Vector3 center = {});
    static ShapeDesc Capsule(float radius, float height, Vector3 center = {});
    static ShapeDesc Mesh(std::shared_ptr<const TriangleMesh> mesh, Vector3 center = {});
};

/// World pose of a body. Negative scale components count as positive (no
/// mirroring); a rotation is normalised (a zero one counts as identity).
struct Pose {
    Vector3 position{};
    Quaternion rotation{};
    Vector3 scale{1.0f, 1.0f, 1.0f};
};

struct BodyDesc {
    ShapeDesc shape;
    Pose pose;
    int layer = 0;             ///< 0..31
    bool isTrigger = false;    ///< seen by queries (unless filtered), never by the character sweep
    bool enabled = true;       ///< a disabled body is invisible to everything
    std::uint64_t userValue = 0;  ///< free for the owner (the collider layer stores its lookup key)
};

/// Query options. Defaults: every layer, unlimited distance, triggers are hit
/// (the engine's default), nothing ignored.
struct QueryFilter {
    LayerMask layerMask = kAllLayers;
    float maxDistance = Mathf::Infinity;  ///< world units along the cast; <= 0 or NaN hits nothing
    bool hitTriggers = true;
    BodyId ignore{};  ///< a body the query never reports (for example the caster's own collider)
};

/// One hit of a ray or sphere cast.
struct RaycastHit {
    Vector3 point;        ///< on the surface that was hit
    Vector3 normal;       ///< unit surface normal, facing the caster
    float distance = 0;   ///< along the cast from its origin (for a sphere: how far its centre travelled)
    BodyId body;
    std::uint64_t userValue = 0;
};

/// One hit of LinecastPath: the hit plus the index of the segment it is on.
struct PathHit {
    RaycastHit hit;            ///< hit.distance is measured from the start of that segment
    std::size_t segment = 0;   ///< i for the segment points[i] -> points[i + 1]
};

struct OverlapHit {
    BodyId body;
    std::uint64_t userValue = 0;
};

/// Bits of CharacterMoveResult::collisionFlags, as the engine's character
/// controller reports them.
enum CollisionFlags : std::uint8_t {
    kCollidedNone = 0,
    kCollidedSides = 1,
    kCollidedAbove = 2,
    kCollidedBelow = 4,
};

/// Upright capsule of a character: radius, total height (caps included) and
/// the offset of its middle from the character's position.
struct CharacterCapsule {
    float radius = 0.5f;
    float height = 2.0f;
    Vector3 center{};
};

struct CharacterSettings {
    float stepHeight = 0.3f;   ///< world units; ledges up to this high are climbed while walking on ground
    float slopeLimit = 45.0f;  ///< degrees from horizontal, 0..90; steeper ground cannot be walked up
    float skinWidth = 0.08f;   ///< gap kept between the capsule and the world, >= 0.001
    LayerMask layerMask = kAllLayers;  ///< layers that block the character
    BodyId self{};             ///< the character's own collider: never hit; its IgnoreCollision pairs apply
    int layer = -1;            ///< layer for IgnoreLayerCollision; -1 takes self's layer (0 without self)
};

/// A surface the character touched during one move.
struct CharacterContact {
    Vector3 point;
    Vector3 normal;  ///< contact normal, pointing at the character
    BodyId body;
    std::uint64_t userValue = 0;
};

inline constexpr int kMaxCharacterContacts = 8;

struct CharacterMoveResult {
    Vector3 newPosition;       ///< the character's position after the move (capsule middle minus center)
    bool grounded = false;     ///< collisionFlags has kCollidedBelow
    Vector3 groundNormal;      ///< contact normal of the ground touched; zero when not grounded
    BodyId groundBody;
    std::uint8_t collisionFlags = kCollidedNone;
    std::array<CharacterContact, kMaxCharacterContacts> contacts{};  ///< first contacts of the move, in order
    int contactCount = 0;
};

}  // namespace fps
