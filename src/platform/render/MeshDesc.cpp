/*
 * Turns a small description of a shape into a mesh and lets descriptions be compared and hashed,
 * so that equal ones can stand for the same mesh. The named constructors fill in the fields their
 * shape needs, and Build passes them to the matching generator, then optionally darkens the result
 * near its foot. Equality and hash consult the same predicates about which fields count for a
 * shape; a new shape or field has to be added to the predicates, the builder and both of those
 * together.
 */
#include "platform/render/MeshDesc.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>

namespace fps {

namespace {

bool UsesSize(MeshShape s) { return s == MeshShape::Box || s == MeshShape::Wedge; }
bool UsesRadius(MeshShape s) {
    // Answers for segments as well as radius.
    return s == MeshShape::Cylinder || s == MeshShape::Sphere || s == MeshShape::Capsule;
}
bool UsesHeight(MeshShape s) { return s == MeshShape::Cylinder || s == MeshShape::Capsule; }
bool UsesRings(MeshShape s) { return s == MeshShape::Sphere || s == MeshShape::Capsule; }

// Each value is stirred into the running hash, so order matters: sizes (1, 2, 3) and (3, 2, 1)
// normally hash apart.
void Mix(size_t& h, size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); }
// +0 and -0 compare equal, so they must hash alike.
size_t Bits(float f) { return f == 0.0f ? 0 : std::bit_cast<uint32_t>(f); }

}  // namespace

MeshDesc MeshDesc::Box(Vector3 size) {
    MeshDesc d;
    d.shape = MeshShape::Box;
    d.size = size;
    return d;
}

MeshDesc MeshDesc::Wedge(Vector3 size) {
    MeshDesc d = Box(size);
    d.shape = MeshShape::Wedge;
    return d;
}

MeshDesc MeshDesc::Cylinder(float radius, float height, int segments) {
    MeshDesc d;
    d.shape = MeshShape::Cylinder;
    d.radius = radius;
    d.height = height;
    d.segments = segments;
    return d;
}

MeshDesc MeshDesc::Sphere(float radius, int segments, int rings) {
    MeshDesc d;
    d.shape = MeshShape::Sphere;
    d.radius = radius;
    d.segments = segments;
    d.rings = rings;
    return d;
}

MeshDesc MeshDesc::Capsule(float radius, float height, int segments, int capRings) {
    MeshDesc d;
    d.shape = MeshShape::Capsule;
    d.radius = radius;
    d.height = height;
    d.segments = segments;
    // For a capsule, rings counts the bands of one cap; for a sphere, those from pole to pole.
    d.rings = capRings;
    return d;
}

MeshDesc MeshDesc::Custom(std::shared_ptr<const MeshData> mesh) {
    MeshDesc d;
    d.shape = MeshShape::Custom;
    // The description shares ownership of the mesh, and the pointer also serves as its identity in
    // comparisons.
    d.custom = std::move(mesh);
    return d;
}

namespace {

// Darkens each vertex by its height over the mesh's bottom; faces looking up keep their light.
void ShadeTowardGround(MeshData& m) {
    if (m.vertices.empty()) return;
    float bottom = m.vertices.front().position.y;
    for (const Vertex& v : m.vertices) bottom = std::min(bottom, v.position.y);
    constexpr float kReach = 2.0f, kDarkest = 0.6f;
    for (Vertex& v : m.vertices) {
        // 0.7 is the cosine of about 45.6 degrees, so a 45 degree slope (0.707) still counts as
        // looking up.
        if (v.normal.y > 0.7f) continue;
        const float t = std::clamp((v.position.y - bottom) / kReach, 0.0f, 1.0f);
        // Rises quickly at first and levels off at 2 m: 0.6 at the bottom, 0.9 at 1 m, 1 from 2 m
        // up. White becomes 153 at the bottom; alpha is left alone.
        const float k = kDarkest + (1.0f - kDarkest) * t * (2.0f - t);
        for (int c = 0; c < 3; ++c) v.color[c] = static_cast<uint8_t>(std::lround(v.color[c] * k));
    }
}

MeshData BuildShape(const MeshDesc& d) {
    switch (d.shape) {
        case MeshShape::Box: return MakeBox(d.size, d.color);
        case MeshShape::Wedge: return MakeWedge(d.size, d.color);
        case MeshShape::Cylinder: return MakeCylinder(d.radius, d.height, d.segments, d.color);
        case MeshShape::Sphere: return MakeSphere(d.radius, d.segments, d.rings, d.color);
        case MeshShape::Capsule: return MakeCapsule(d.radius, d.height, d.segments, d.rings, d.color);
        // A null pointer gives an empty mesh; otherwise the shared mesh is copied, so the caller
        // may change the result.
        case MeshShape::Custom: return d.custom ? *d.custom : MeshData{};
    }
    return {};
}

}  // namespace

MeshData MeshDesc::Build() const {
    MeshData m = BuildShape(*this);
    // Custom meshes keep their own colours, which is why equality and hash ignore groundShade and
    // color for them.
    if (groundShade && shape != MeshShape::Custom) ShadeTowardGround(m);
    return m;
}

bool operator==(const MeshDesc& a, const MeshDesc& b) {
    if (a.shape != b.shape) return false;
    const MeshShape s = a.shape;
    // Compares addresses: two separate meshes with identical contents count as different.
    if (s == MeshShape::Custom) return a.custom == b.custom;
    if (UsesSize(s) && !(a.size.x == b.size.x && a.size.y == b.size.y && a.size.z == b.size.z)) return false;
    if (UsesRadius(s) && (a.radius != b.radius || a.segments != b.segments)) return false;
    if (UsesHeight(s) && a.height != b.height) return false;
    if (UsesRings(s) && a.rings != b.rings) return false;
    if (a.groundShade != b.groundShade) return false;
    return a.color.r == b.color.r && a.color.g == b.color.g && a.color.b == b.color.b && a.color.a == b.color.a;
}

// May only mix in fields that operator== compares for the shape. A leftover radius in a box, for
// instance, must not make two equal descriptions hash apart.
size_t MeshDescHash::operator()(const MeshDesc& d) const {
    size_t h = static_cast<size_t>(d.shape);
    const MeshShape s = d.shape;
    if (s == MeshShape::Custom) {
        Mix(h, std::hash<const void*>{}(d.custom.get()));
        return h;
    }
    if (UsesSize(s)) {
        Mix(h, Bits(d.size.x));
        Mix(h, Bits(d.size.y));
        Mix(h, Bits(d.size.z));
    }
    if (UsesRadius(s)) {
        Mix(h, Bits(d.radius));
        Mix(h, static_cast<size_t>(d.segments));
    }
    if (UsesHeight(s)) Mix(h, Bits(d.height));
    if (UsesRings(s)) Mix(h, static_cast<size_t>(d.rings));
    Mix(h, d.groundShade ? 1u : 0u);
    Mix(h, Bits(d.color.r));
    Mix(h, Bits(d.color.g));
    Mix(h, Bits(d.color.b));
    Mix(h, Bits(d.color.a));
    return h;
}

}  // namespace fps
