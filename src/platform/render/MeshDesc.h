#pragma once
/// A procedural mesh described by value: the shape and its parameters. Equal
/// descriptions make equal meshes, so the render system uploads each one once
/// and every object with that description shares it (and its draw call).

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/render/Mesh.h"

namespace fps {

enum class MeshShape { Box, Wedge, Cylinder, Sphere, Capsule, Custom };

struct MeshDesc {
    MeshShape shape = MeshShape::Box;
    /// Box and Wedge: size in metres on each axis.
    Vector3 size = Vector3::one;
    /// Cylinder, Sphere, Capsule: metres.
    float radius = 0.5f;
    /// Cylinder and Capsule (total, caps included): metres along Y.
    float height = 2.0f;
    /// Faces around Y (>= 3).
    int segments = 12;
    /// Sphere: rings pole to pole (>= 2); Capsule: bands per cap (>= 1).
    int rings = 8;
    /// Vertex colour, multiplied with the material and the tint.
    Color color = Color::white;
    /// Soft contact shadow baked into the vertex colour: the sides darken
    /// toward the mesh's bottom (to 0.6 within its lowest 2 m), as ambient
    /// light is blocked where a wall meets the ground. Not for Custom.
    bool groundShade = false;
    /// Custom only: the mesh itself, shared by identity (terrain, merged level pieces).
    std::shared_ptr<const MeshData> custom;

    static MeshDesc Box(Vector3 size = Vector3::one);
    static MeshDesc Wedge(Vector3 size = Vector3::one);
    static MeshDesc Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 12);
    static MeshDesc Sphere(float radius = 0.5f, int segments = 12, int rings = 8);
    static MeshDesc Capsule(float radius = 0.5f, float height = 2.0f, int segments = 12, int capRings = 3);
    static MeshDesc Custom(std::shared_ptr<const MeshData> mesh);

    /// Generates the geometry (a copy of the custom mesh; empty when it is missing).
    MeshData Build() const;

    /// Field-by-field; only the fields the shape uses count. Custom meshes by pointer.
    friend bool operator==(const MeshDesc& a, const MeshDesc& b);
};

struct MeshDescHash {
    size_t operator()(const MeshDesc& d) const;
};

}  // namespace fps
