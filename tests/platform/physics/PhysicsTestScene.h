#pragma once
// Small scenes for the physics tests.

#include <gtest/gtest.h>

#include <memory>

#include "platform/physics/PhysicsWorld.h"

namespace fps::test {

inline BodyId AddBox(PhysicsWorld& world, Vector3 center, Vector3 halfExtents, int layer = 0,
                     bool trigger = false, Quaternion rotation = Quaternion::identity) {
    BodyDesc d;
    d.shape = ShapeDesc::Box(halfExtents);
    d.pose.position = center;
    d.pose.rotation = rotation;
    d.layer = layer;
    d.isTrigger = trigger;
    return world.AddBody(d);
}

inline BodyId AddShape(PhysicsWorld& world, const ShapeDesc& shape, const Pose& pose, int layer = 0) {
    BodyDesc d;
    d.shape = shape;
    d.pose = pose;
    d.layer = layer;
    return world.AddBody(d);
}

/// A square of 2 x half (two triangles) in the XZ plane at height y, front
/// side up.
inline std::shared_ptr<TriangleMesh> FloorMesh(float half, float y = 0.0f) {
    auto mesh = std::make_shared<TriangleMesh>();
    mesh->vertices = {{-half, y, -half}, {-half, y, half}, {half, y, half}, {half, y, -half}};
    mesh->indices = {0, 1, 2, 0, 2, 3};
    return mesh;
}

/// A closed cube of half size `half` around the origin, faces pointing out.
inline std::shared_ptr<TriangleMesh> CubeMesh(float half) {
    auto mesh = std::make_shared<TriangleMesh>();
    const float h = half;
    mesh->vertices = {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h},
                      {-h, -h, h},  {h, -h, h},  {h, h, h},  {-h, h, h}};
    // Each face wound clockwise seen from outside (front = outward).
    mesh->indices = {
        0, 3, 2, 0, 2, 1,  // -Z
        4, 5, 6, 4, 6, 7,  // +Z
        0, 4, 7, 0, 7, 3,  // -X
        1, 2, 6, 1, 6, 5,  // +X
        0, 1, 5, 0, 5, 4,  // -Y
        3, 7, 6, 3, 6, 2,  // +Y
    };
    return mesh;
}

inline void ExpectNear(Vector3 actual, Vector3 expected, float tolerance, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

}  // namespace fps::test
