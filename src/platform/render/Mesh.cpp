/*
 * Generates flat-shaded triangle meshes in memory and reworks finished ones. Cylinder, sphere and
 * capsule only describe a half outline and hand it to the lathe, and both terrain builders end in
 * one grid routine. The faces of these shapes, like those of the box and wedge, go through two
 * small helpers that append unshared corners and derive one normal from the corner order, so
 * listing corners the wrong way round spoils winding and lighting together. The other functions
 * measure, recolour, merge or thin out a mesh and keep no state between calls.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/engine/Debug.h"

namespace fps {

namespace {

// Clamping comes first so that a channel above 1 saturates at 255 instead of wrapping; 0.5 gives
// 127.5, which rounds to 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f)); }

Vertex MakeVertex(Vector3 p, Vector3 n, Color c) {
    Vertex v;
    v.position = p;
    v.normal = n;
    v.color[0] = ToByte(c.r);
    v.color[1] = ToByte(c.g);
    v.color[2] = ToByte(c.b);
    v.color[3] = ToByte(c.a);
    return v;
}

// The joint a skinned vertex follows most.
uint8_t MainJoint(const SkinWeights& w) {
    // The strict comparison lets the lower slot win a tie.
    int best = 0;
    for (int k = 1; k < 4; ++k)
        if (w.weights[k] > w.weights[best]) best = k;
    return w.joints[best];
}

// Swapping two corners flips the result, so callers must pass them clockwise from the outside.
Vector3 FaceNormal(Vector3 a, Vector3 b, Vector3 c) { return Vector3::Cross(b - a, c - a).normalized(); }

// One flat triangle, clockwise from the front.
void AddTriangle(MeshData& mesh, Vector3 a, Vector3 b, Vector3 c, Color color) {
    Vector3 n = FaceNormal(a, b, c);
    // Taken before the corners are appended, so the new indices count on from the vertices already
    // there.
    auto base = static_cast<uint32_t>(mesh.vertices.size());
    mesh.vertices.push_back(MakeVertex(a, n, color));
    mesh.vertices.push_back(MakeVertex(b, n, color));
    mesh.vertices.push_back(MakeVertex(c, n, color));
    mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2});
}

// One flat planar quad a-b-c-d, clockwise from the front.
void AddQuad(MeshData& mesh, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Color color) {
    // Only a, b and c set the normal; d has to lie in their plane or the second triangle is lit
    // wrongly.
    Vector3 n = FaceNormal(a, b, c);
    auto base = static_cast<uint32_t>(mesh.vertices.size());
    mesh.vertices.push_back(MakeVertex(a, n, color));
    mesh.vertices.push_back(MakeVertex(b, n, color));
    mesh.vertices.push_back(MakeVertex(c, n, color));
    mesh.vertices.push_back(MakeVertex(d, n, color));
    mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Expects nx * nz heights with x running fastest and both counts at least 2; the callers check
// this. With nx = 5 and dx = 2 the points run from x = -4 to 4.
MeshData TerrainGrid(const std::vector<float>& heights, int nx, int nz, float dx, float dz, Color color) {
    MeshData mesh;
    float x0 = -dx * static_cast<float>(nx - 1) * 0.5f;
    float z0 = -dz * static_cast<float>(nz - 1) * 0.5f;
    auto at = [&](int i, int k) {
        return Vector3(x0 + dx * static_cast<float>(i), heights[static_cast<size_t>(k) * nx + i],
                       z0 + dz * static_cast<float>(k));
    };
    // Six vertices a cell, as its two triangles share none, and one index per vertex: 5 x 5
    // samples make 16 cells and 96 of each.
    mesh.vertices.reserve(static_cast<size_t>(nx - 1) * (nz - 1) * 6);
    mesh.indices.reserve(mesh.vertices.capacity());
    for (int k = 0; k + 1 < nz; ++k) {
        for (int i = 0; i + 1 < nx; ++i) {
            Vector3 p00 = at(i, k), p10 = at(i + 1, k), p01 = at(i, k + 1), p11 = at(i + 1, k + 1);
            // Alternate the diagonal so slopes do not all crease the same way.
            if (((i + k) & 1) == 0) {
                // Even cells are cut from p00 to p11, odd ones from p10 to p01; both orders keep
                // the normals pointing up.
                AddTriangle(mesh, p00, p01, p11, color);
                AddTriangle(mesh, p00, p11, p10, color);
            } else {
                AddTriangle(mesh, p00, p01, p10, color);
                AddTriangle(mesh, p10, p01, p11, color);
            }
        }
    }
    return mesh;
}

}  // namespace

MeshBounds MeshData::bounds() const {
    if (vertices.empty()) return {};
    // Starting from a real vertex rather than zero keeps the origin out of the box when the mesh
    // lies away from it.
    MeshBounds b{vertices[0].position, vertices[0].position};
    for (const Vertex& v : vertices) {
        b.min = Vector3::Min(b.min, v.position);
        b.max = Vector3::Max(b.max, v.position);
    }
    return b;
}

void MeshData::SetColor(Color c) {
    // Converting through MakeVertex gives the same rounding as the generators.
    Vertex ref = MakeVertex({}, {}, c);
    for (Vertex& v : vertices)
        for (int i = 0; i < 4; ++i) v.color[i] = ref.color[i];
}

std::vector<uint32_t> CoarseShadowIndices(const MeshData& mesh, float cell) {
    // Written as !(cell > 0) so that NaN is turned away along with zero and negative sizes.
    if (!mesh.skinned() || mesh.skin.size() != mesh.vertices.size() || !(cell > 0)) return {};
    // Each vertex's cube and main joint; sorting groups the vertices that merge.
    using Key = std::array<int64_t, 4>;
    std::vector<std::pair<Key, uint32_t>> keyed(mesh.vertices.size());
    for (uint32_t v = 0; v < mesh.vertices.size(); ++v) {
        const Vector3 p = mesh.vertices[v].position;
        // Floor, not truncation: with 0.05 m cubes, x = -0.01 falls in cube -1 and 0.01 in cube 0,
        // where truncation would put both in 0 and make that cube twice as wide.
        keyed[v] = {{static_cast<int64_t>(std::floor(p.x / cell)), static_cast<int64_t>(std::floor(p.y / cell)),
                     static_cast<int64_t>(std::floor(p.z / cell)), MainJoint(mesh.skin[v])},
                    v};
    }
    // Equal keys are ordered by vertex index, so the lowest index leads its group and becomes the
    // survivor.
    std::sort(keyed.begin(), keyed.end());
    std::vector<uint32_t> merged(mesh.vertices.size());
    for (size_t k = 0; k < keyed.size(); ++k) {
        const bool first = k == 0 || keyed[k].first != keyed[k - 1].first;
        // The previous entry is already resolved, so the survivor is passed down the group: if 2,
        // 5 and 9 share a key, 5 takes 2 from vertex 2 and 9 takes 2 from vertex 5.
        merged[keyed[k].second] = first ? keyed[k].second : merged[keyed[k - 1].second];
    }
    std::vector<uint32_t> out;
    out.reserve(mesh.indices.size());
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const uint32_t a = merged[mesh.indices[t]], b = merged[mesh.indices[t + 1]], c = merged[mesh.indices[t + 2]];
        // Two corners merged into one leave a triangle without area.
        if (a == b || b == c || a == c) continue;
        out.insert(out.end(), {a, b, c});
    }
    // Whole-number test for more than three quarters left: of 1200 indices, 900 are still accepted
    // and 903 give an empty list.
    if (out.size() * 4 > mesh.indices.size() * 3) return {};
    return out;
}

// Carries over vertices and indices only, not skin or uv. m must be invertible for the normals,
// and src must not be dst, since the index loop would chase its own growing list.
void AppendTransformed(MeshData& dst, const MeshData& src, const Matrix4x4& m) {
    Matrix4x4 normalMatrix = m.inverse().transpose();
    auto base = static_cast<uint32_t>(dst.vertices.size());
    dst.vertices.reserve(dst.vertices.size() + src.vertices.size());
    for (Vertex v : src.vertices) {
        v.position = m.MultiplyPoint3x4(v.position);
        // Scale changes the length of a normal, so it is brought back to 1.
        v.normal = normalMatrix.MultiplyVector(v.normal).normalized();
        dst.vertices.push_back(v);
    }
    // A mirroring transform turns the winding inside out; swap two corners to keep it clockwise.
    bool mirrored = m.determinant() < 0;
    for (size_t i = 0; i + 2 < src.indices.size(); i += 3) {
        uint32_t a = src.indices[i] + base, b = src.indices[i + 1] + base, c = src.indices[i + 2] + base;
        if (mirrored) std::swap(b, c);
        dst.indices.insert(dst.indices.end(), {a, b, c});
    }
}

MeshData MakeBox(Vector3 size, Color color) {
    Vector3 h = size * 0.5f;
    MeshData mesh;
    // Each of the 8 corners is stored three times, once for each face it touches, because the face
    // normals differ.
    mesh.vertices.reserve(24);
    mesh.indices.reserve(36);
    // Corners named by sign: n = negative, p = positive, in x, y, z order.
    Vector3 nnn(-h.x, -h.y, -h.z), pnn(h.x, -h.y, -h.z), npn(-h.x, h.y, -h.z), ppn(h.x, h.y, -h.z);
    Vector3 nnp(-h.x, -h.y, h.z), pnp(h.x, -h.y, h.z), npp(-h.x, h.y, h.z), ppp(h.x, h.y, h.z);
    // Corner order decides the outside: here the first edge goes up and the diagonal up and right,
    // so the cross product points to -Z.
    AddQuad(mesh, nnn, npn, ppn, pnn, color);  // -Z (front)
    AddQuad(mesh, pnp, ppp, npp, nnp, color);  // +Z (back)
    AddQuad(mesh, nnp, npp, npn, nnn, color);  // -X
    AddQuad(mesh, pnn, ppn, ppp, pnp, color);  // +X
    AddQuad(mesh, npn, npp, ppp, ppn, color);  // +Y
    AddQuad(mesh, nnp, nnn, pnn, pnp, color);  // -Y
    return mesh;
}

MeshData MakeWedge(Vector3 size, Color color) {
    Vector3 h = size * 0.5f;
    MeshData mesh;
    Vector3 nnn(-h.x, -h.y, -h.z), pnn(h.x, -h.y, -h.z);
    Vector3 nnp(-h.x, -h.y, h.z), pnp(h.x, -h.y, h.z), npp(-h.x, h.y, h.z), ppp(h.x, h.y, h.z);
    // The slope replaces the box's front and top; for a unit size its normal is about (0, 0.707,
    // -0.707).
    AddQuad(mesh, nnn, npp, ppp, pnn, color);  // slope, facing up and toward -Z
    AddQuad(mesh, pnp, ppp, npp, nnp, color);  // +Z
    AddQuad(mesh, nnp, nnn, pnn, pnp, color);  // -Y
    AddTriangle(mesh, nnp, npp, nnn, color);   // -X side
    AddTriangle(mesh, pnn, ppp, pnp, color);   // +X side
    return mesh;
}

MeshData MakeLathe(const std::vector<Vector2>& profile, int segments, Color color) {
    MeshData mesh;
    if (profile.size() < 2 || segments < 3) {
        Debug::LogError("MakeLathe needs at least 2 profile points and 3 segments");
        return mesh;
    }
    // One entry more than segments, so column j + 1 exists for the last face; the modulo makes it
    // repeat angle 0 exactly, which closes the seam without a gap.
    std::vector<float> cosA(segments + 1), sinA(segments + 1);
    for (int j = 0; j <= segments; ++j) {
        float a = 2.0f * Mathf::PI * static_cast<float>(j % segments) / static_cast<float>(segments);
        cosA[j] = std::cos(a);
        sinA[j] = std::sin(a);
    }
    auto at = [&](Vector2 p, int j) { return Vector3(p.x * cosA[j], p.y, p.x * sinA[j]); };
    for (size_t i = 0; i + 1 < profile.size(); ++i) {
        Vector2 lo = profile[i], hi = profile[i + 1];
        bool loOnAxis = lo.x <= 0.0f, hiOnAxis = hi.x <= 0.0f;
        // Such a piece turns into a line, not a surface.
        if (loOnAxis && hiOnAxis) continue;
        for (int j = 0; j < segments; ++j) {
            // Going up the profile, then around: clockwise seen from outside.
            Vector3 a = at(lo, j), b = at(hi, j), c = at(hi, j + 1), d = at(lo, j + 1);
            // On the axis two corners coincide, so a triangle is enough. At the top b equals c,
            // and a quad would get no usable normal from a, b and c.
            if (loOnAxis)
                AddTriangle(mesh, a, b, c, color);
            else if (hiOnAxis)
                AddTriangle(mesh, a, b, d, color);
            else
                AddQuad(mesh, a, b, c, d, color);
        }
    }
    return mesh;
}

MeshData MakeCylinder(float radius, float height, int segments, Color color) {
    float h = height * 0.5f;
    // Out along the bottom, up the wall and back to the axis: the two end pieces become discs of
    // triangles, the middle one quads.
    return MakeLathe({{0, -h}, {radius, -h}, {radius, h}, {0, h}}, segments, color);
}

MeshData MakeSphere(float radius, int segments, int rings, Color color) {
    if (rings < 2) rings = 2;
    std::vector<Vector2> profile;
    for (int i = 0; i <= rings; ++i) {
        float a = -Mathf::PI * 0.5f + Mathf::PI * static_cast<float>(i) / static_cast<float>(rings);
        // The poles are set to 0 outright, since the cosine of a rounded right angle need not be 0
        // and MakeLathe tests the radius against 0 to close the shape.
        float r = i == 0 || i == rings ? 0.0f : radius * std::cos(a);
        profile.emplace_back(r, radius * std::sin(a));
    }
    return MakeLathe(profile, segments, color);
}

MeshData MakeCapsule(float radius, float height, int segments, int capRings, Color color) {
    if (capRings < 1) capRings = 1;
    // Radius 0.5 and height 2 give 0.5; a height of 0.6 gives 0, and the capsule becomes a sphere
    // 1 m tall.
    float half = Mathf::Max(height * 0.5f - radius, 0.0f);  // half length of the straight part
    std::vector<Vector2> profile;
    for (int i = 0; i <= capRings; ++i) {  // bottom cap, pole to equator
        float a = -Mathf::PI * 0.5f + Mathf::PI * 0.5f * static_cast<float>(i) / static_cast<float>(capRings);
        profile.emplace_back(i == 0 ? 0.0f : radius * std::cos(a), -half + radius * std::sin(a));
    }
    // The step from the last bottom point to the first one here forms the straight wall. With 3
    // cap rings the profile has 8 points, or 7 without a wall.
    for (int i = 0; i <= capRings; ++i) {  // top cap, equator to pole
        float a = Mathf::PI * 0.5f * static_cast<float>(i) / static_cast<float>(capRings);
        // With no straight part the two equator points coincide; skip the duplicate.
        if (i == 0 && half <= 0.0f) continue;
        profile.emplace_back(i == capRings ? 0.0f : radius * std::cos(a), half + radius * std::sin(a));
    }
    return MakeLathe(profile, segments, color);
}

MeshData MakeTerrain(const std::vector<float>& heights, int samplesX, int samplesZ, float cellSize, Color color) {
    if (samplesX < 2 || samplesZ < 2 || heights.size() != static_cast<size_t>(samplesX) * samplesZ) {
        Debug::LogError("MakeTerrain: the height grid must have samplesX * samplesZ values, each side at least 2");
        return {};
    }
    return TerrainGrid(heights, samplesX, samplesZ, cellSize, cellSize, color);
}

MeshData MakeTerrain(const std::function<float(float x, float z)>& height, float sizeX, float sizeZ, int cellsX,
                     int cellsZ, Color color) {
    // An empty std::function throws when called, so it is refused here.
    if (cellsX < 1 || cellsZ < 1 || !height) {
        Debug::LogError("MakeTerrain: needs a height function and at least one cell on each side");
        return {};
    }
    // Cells need one more point than their number: 10 m in 5 cells is 6 points, 2 m apart, from -5
    // to 5.
    int nx = cellsX + 1, nz = cellsZ + 1;
    float dx = sizeX / static_cast<float>(cellsX), dz = sizeZ / static_cast<float>(cellsZ);
    std::vector<float> heights(static_cast<size_t>(nx) * nz);
    // Sample positions and row order must match those in TerrainGrid, or the heights would land on
    // the wrong points.
    for (int k = 0; k < nz; ++k)
        for (int i = 0; i < nx; ++i)
            heights[static_cast<size_t>(k) * nx + i] =
                height(-sizeX * 0.5f + dx * static_cast<float>(i), -sizeZ * 0.5f + dz * static_cast<float>(k));
    return TerrainGrid(heights, nx, nz, dx, dz, color);
}

}  // namespace fps
