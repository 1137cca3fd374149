/*
 * Turns a small value description of a mesh into geometry and makes that description usable as a
 * hash key. The factories start from the default fields and set what their shape needs, and Build
 * hands those fields to the matching generator. Equality and hashing choose the fields to read
 * through the same shape predicates, so the two stay in agreement; a shape or field added to one
 * has to be added to the other and to Build.
 */
#include "platform/render/MeshDesc.h"

#include <bit>
#include <functional>

namespace fps {

namespace {

bool UsesSize(MeshShape s) { return s == MeshShape::Box || s == MeshShape::Wedge; }
// Also decides whether segments counts, since equality and hashing read it together with the
// radius.
bool UsesRadius(MeshShape s) {
    return s == MeshShape::Cylinder || s == MeshShape::Sphere || s == MeshShape::Capsule;
}
bool UsesHeight(MeshShape s) { return s == MeshShape::Cylinder || s == MeshShape::Capsule; }
bool UsesRings(MeshShape s) { return s == MeshShape::Sphere || s == MeshShape::Capsule; }

// The shifted terms make the result depend on the order of calls, so a 1x2x3 box and a 2x1x3 box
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
    d.rings = capRings;
    return d;
}

MeshDesc MeshDesc::Custom(std::shared_ptr<const MeshData> mesh) {
    MeshDesc d;
    d.shape = MeshShape::Custom;
    d.custom = std::move(mesh);
    return d;
}

MeshData MeshDesc::Build() const {
    switch (shape) {
        case MeshShape::Box: return MakeBox(size, color);
        case MeshShape::Wedge: return MakeWedge(size, color);
        case MeshShape::Cylinder: return MakeCylinder(radius, height, segments, color);
        case MeshShape::Sphere: return MakeSphere(radius, segments, rings, color);
        case MeshShape::Capsule: return MakeCapsule(radius, height, segments, rings, color);
        case MeshShape::Custom: return custom ? *custom : MeshData{};
    }
    // Reached only when shape holds a value outside the enum.
    return {};
}

bool operator==(const MeshDesc& a, const MeshDesc& b) {
    if (a.shape != b.shape) return false;
    const MeshShape s = a.shape;
    // Colour is left out here because Build copies a custom mesh without applying it.
    if (s == MeshShape::Custom) return a.custom == b.custom;
    if (UsesSize(s) && !(a.size.x == b.size.x && a.size.y == b.size.y && a.size.z == b.size.z)) return false;
    if (UsesRadius(s) && (a.radius != b.radius || a.segments != b.segments)) return false;
    if (UsesHeight(s) && a.height != b.height) return false;
    if (UsesRings(s) && a.rings != b.rings) return false;
    return a.color.r == b.color.r && a.color.g == b.color.g && a.color.b == b.color.b && a.color.a == b.color.a;
}

// Must not read a field that equality ignores: two boxes that differ only in radius are equal, so
// a hash that mixed radius in could put equal keys in different buckets.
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
    Mix(h, Bits(d.color.r));
    Mix(h, Bits(d.color.g));
    Mix(h, Bits(d.color.b));
    Mix(h, Bits(d.color.a));
    return h;
}

}  // namespace fps
