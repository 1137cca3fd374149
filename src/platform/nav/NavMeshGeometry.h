#pragma once
/// The triangle soup a nav mesh is baked from: world-space vertices, three
/// indices per triangle and an optional area id per triangle.
///
/// Winding follows the engine: a face's front side is the one from which its
/// corners run clockwise. Only triangles whose front faces upwards (within the
/// bake's slope limit) are walkable; every triangle, walkable or not, is an
/// obstacle to the agents.

#include <cstdint>
#include <vector>

#include "platform/math/Vector.h"

namespace fps {

/// Area id of triangles that block but are never walked on.
inline constexpr std::uint8_t kNavAreaNotWalkable = 0;
/// Area id of ordinary walkable ground; ids 1..63 are all walkable and are kept
/// on the mesh polygons (NavMeshHit::area).
inline constexpr std::uint8_t kNavAreaWalkable = 63;

struct NavMeshGeometry {
    std::vector<Vector3> vertices;    ///< World space, metres.
    std::vector<int> indices;         ///< Three per triangle, into `vertices`.
    std::vector<std::uint8_t> areas;  ///< One per triangle (0..63), or empty: every triangle is kNavAreaWalkable.

    int TriangleCount() const { return static_cast<int>(indices.size() / 3); }

    /// Appends one triangle; corners clockwise seen from its front.
    void AddTriangle(Vector3 a, Vector3 b, Vector3 c, std::uint8_t area = kNavAreaWalkable);
    /// Appends a planar quad as two triangles; corners clockwise seen from its front.
    void AddQuad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, std::uint8_t area = kNavAreaWalkable);
    /// Appends an axis-aligned box (12 triangles facing outwards). `size` in metres, all positive.
    void AddBox(Vector3 center, Vector3 size, std::uint8_t area = kNavAreaWalkable);
    /// Appends a flat horizontal rectangle facing up, from `min` to `max` on x and z at height `y`.
    void AddFloor(float minX, float minZ, float maxX, float maxZ, float y, std::uint8_t area = kNavAreaWalkable);

private:
    void PushArea(std::uint8_t area);
};

}  // namespace fps
