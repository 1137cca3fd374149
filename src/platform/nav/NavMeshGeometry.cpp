/*
 * Appends triangles, quads, floors and boxes to the vertex, index and area arrays. Floors and
 * boxes are made of quads, and each triangle or quad brings its own vertices instead of sharing
 * them. PushArea runs once per triangle and keeps `areas` either empty or as long as the triangle
 * list.
 */
#include "platform/nav/NavMeshGeometry.h"

namespace fps {

void NavMeshGeometry::PushArea(std::uint8_t area) {
    // Areas stay implicit until someone asks for a non-default one; then the
    // earlier triangles get the default explicitly.
    if (areas.empty() && area == kNavAreaWalkable) return;
    // The new triangle's indices are already in place, hence the - 1: if the third triangle is the
    // first with area 5, the count is 3, two entries of 63 are filled in and the 5 follows.
    if (areas.empty()) areas.assign(static_cast<size_t>(TriangleCount()) - 1, kNavAreaWalkable);
    areas.push_back(area);
}

void NavMeshGeometry::AddTriangle(Vector3 a, Vector3 b, Vector3 c, std::uint8_t area) {
    const int base = static_cast<int>(vertices.size());
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
    indices.insert(indices.end(), {base, base + 1, base + 2});
    PushArea(area);
}

void NavMeshGeometry::AddQuad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, std::uint8_t area) {
    const int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c, d});
    indices.insert(indices.end(), {base, base + 1, base + 2});
    // Must run between the two index triples, because PushArea counts on exactly one triangle
    // being without an entry.
    PushArea(area);
    indices.insert(indices.end(), {base, base + 2, base + 3});
    PushArea(area);
}

void NavMeshGeometry::AddFloor(float minX, float minZ, float maxX, float maxZ, float y, std::uint8_t area) {
    AddQuad({minX, y, minZ}, {minX, y, maxZ}, {maxX, y, maxZ}, {maxX, y, minZ}, area);
}

void NavMeshGeometry::AddBox(Vector3 center, Vector3 size, std::uint8_t area) {
    const Vector3 h = size * 0.5f;
    const float x0 = center.x - h.x, x1 = center.x + h.x;
    const float y0 = center.y - h.y, y1 = center.y + h.y;
    const float z0 = center.z - h.z, z1 = center.z + h.z;
    // Each face lists its corners clockwise as seen from outside the box.
    AddQuad({x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}, area);  // top
    AddQuad({x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}, area);  // bottom
    AddQuad({x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}, area);  // -z
    AddQuad({x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}, {x0, y0, z1}, area);  // +z
    AddQuad({x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}, {x0, y0, z0}, area);  // -x
    AddQuad({x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}, area);  // +x
}

}  // namespace fps
