#pragma once
/// CPU-side meshes and the procedural shapes the game is built from.
///
/// Every generator makes flat-shaded geometry: each face owns its vertices and
/// they carry the face normal, which gives the low-poly look. Triangles are
/// wound clockwise when seen from the side their normal points to (the engine's
/// convention), so normal == normalize(cross(b - a, c - a)). Shapes are centred
/// on the origin unless a generator says otherwise. Units are metres.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector.h"
#include "platform/render/RenderTypes.h"

namespace fps {

struct Vertex {
    Vector3 position;
    Vector3 normal;
    /// RGBA, 0..255 each; multiplied with the material colour.
    uint8_t color[4] = {255, 255, 255, 255};
};

/// Up to four joints moving a vertex of a skinned mesh, with their weights
/// (summing to 1; unused slots weigh 0). Joints index the skin's palette.
struct SkinWeights {
    uint8_t joints[4] = {0, 0, 0, 0};
    float weights[4] = {1, 0, 0, 0};
};

/// Most joints a skin may have: the palette is a uniform array of this many
/// matrices (128 of the 256 vectors every GLES 3 vertex stage offers).
inline constexpr int kMaxSkinJoints = 32;

/// Edge of the cubes CoarseShadowIndices merges a skinned mesh's vertices in, metres.
inline constexpr float kCoarseShadowCell = 0.05f;

struct MeshBounds {
    Vector3 min, max;
    Vector3 center() const { return (min + max) * 0.5f; }
    Vector3 size() const { return max - min; }
};

struct MeshData {
    std::vector<Vertex> vertices;
    /// Triangle list, three indices per triangle.
    std::vector<uint32_t> indices;
    /// Empty, or one entry per vertex: the mesh is skinned and drawn with a
    /// joint palette (DrawItem::skin).
    std::vector<SkinWeights> skin;
    /// Empty, or one per vertex: where the material's texture is sampled
    /// (0, 0 the image's top-left corner, 1, 1 its bottom-right).
    std::vector<Vector2> uv;

    bool skinned() const { return !skin.empty(); }
    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
    /// Axis-aligned box around every vertex; all zero for an empty mesh.
    MeshBounds bounds() const;
    /// Sets every vertex colour.
    void SetColor(Color color);
};

/// The triangles of a coarse copy of a skinned mesh, for the shadow pass:
/// vertices in the same `cell`-metre cube (in the bind pose) that follow the
/// same joint most merge into the first of them, and triangles that collapse
/// are dropped. The indices name the mesh's own vertices, so the copy shares
/// its vertex buffer and bends with the same palette. A shadow-map texel is
/// several centimetres wide, so the shadow of a 5 cm copy is the mesh's own,
/// drawn from a fraction of the triangles. Empty for an unskinned mesh, or
/// when merging would drop less than a quarter of the triangles.
std::vector<uint32_t> CoarseShadowIndices(const MeshData& mesh, float cell = kCoarseShadowCell);

/// Appends `src` transformed by `m` (normals by its inverse transpose, so
/// non-uniform scale keeps them perpendicular). Used to merge static pieces.
void AppendTransformed(MeshData& dst, const MeshData& src, const Matrix4x4& m);

/// Box of the given size (metres on each axis): 24 vertices, 36 indices.
MeshData MakeBox(Vector3 size = Vector3::one, Color color = Color::white);

/// A ramp inside the box of `size`: full bottom and back (+Z) faces, the slope
/// rising from the front-bottom edge to the back-top edge. 18 vertices, 24 indices.
MeshData MakeWedge(Vector3 size = Vector3::one, Color color = Color::white);

/// Cylinder along Y, `height` tall; segments >= 3 around.
/// 10 * segments vertices, 12 * segments indices.
MeshData MakeCylinder(float radius = 0.5f, float height = 2.0f, int segments = 12, Color color = Color::white);

/// UV sphere: segments >= 3 around, rings >= 2 from pole to pole.
MeshData MakeSphere(float radius = 0.5f, int segments = 12, int rings = 8, Color color = Color::white);

/// Capsule along Y; `height` is the total height including both caps
/// (clamped to at least 2 * radius), as the engine's capsule collider measures it.
/// segments >= 3 around, capRings >= 1 bands per hemisphere.
MeshData MakeCapsule(float radius = 0.5f, float height = 2.0f, int segments = 12, int capRings = 3,
                     Color color = Color::white);

/// Surface of revolution about Y: `profile` lists (radius, y) points from
/// bottom to top, radius >= 0; a point on the axis closes the shape there.
/// Each profile segment makes `segments` faces (triangles where an end is on the axis).
MeshData MakeLathe(const std::vector<Vector2>& profile, int segments, Color color = Color::white);

/// Height field over `samplesX` x `samplesZ` points (each >= 2) spaced
/// `cellSize` metres apart, centred on the origin in XZ. heights is row-major:
/// heights[z * samplesX + x], metres. Two triangles per cell, 6 vertices each
/// cell. A height list of the wrong size gives an empty mesh and logs an error.
MeshData MakeTerrain(const std::vector<float>& heights, int samplesX, int samplesZ, float cellSize,
                     Color color = Color::white);

/// Height field sampled from height(x, z) (world metres) over a `sizeX` x
/// `sizeZ` area centred on the origin, with cellsX x cellsZ cells (each >= 1).
MeshData MakeTerrain(const std::function<float(float x, float z)>& height, float sizeX, float sizeZ, int cellsX,
                     int cellsZ, Color color = Color::white);

}  // namespace fps
