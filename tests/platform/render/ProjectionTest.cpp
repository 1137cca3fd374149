/*
 * Pins down the camera conventions shared by the projection functions. Viewport points run from
 * (0, 0) at the bottom left to (1, 1) at the top right, with z as the depth along the camera's
 * forward axis in world units. A table of cases is run through both the direct projection and the
 * matrices, so the two must agree. Further tests invert the projection, check rays, and map
 * viewport rectangles to screen pixels.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/RenderCamera.h"

namespace fps {
namespace {

void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Angles are in degrees and fov is the vertical field of view. Clip planes and viewport keep their
// defaults unless a test changes them.
RenderCamera Camera(Vector3 position, Vector3 euler, float fov = 60) {
    RenderCamera c;
    c.position = position;
    c.rotation = Quaternion::Euler(euler);
    c.fieldOfView = fov;
    return c;
}

// viewport.z is a signed depth, negative behind the camera. The matrix test reuses it as the
// expected clip w.
struct ProjectCase {
    const char* name;
    RenderCamera camera;
    Vector3 world;
    Vector3 viewport;
};

const float kAspect = 16.0f / 9.0f;
// Half of the 60 degree field of view. At depth 10 the view reaches 10 * 0.577 = 5.77 up, and that
// times the aspect, 10.26, sideways.
const float kTan30 = std::tan(30 * Mathf::Deg2Rad);

// In the bottom left case the depth is 4 but the offsets are those of the edge at depth 2, so the
// point lies halfway from centre to edge: 0.5 - 0.25 = 0.25. The camera looking down from height 5
// sees the point at height 2 at depth 3.
std::vector<ProjectCase> ProjectCases() {
    return {
        {"straight ahead", Camera({0, 0, 0}, {0, 0, 0}), {0, 0, 10}, {0.5f, 0.5f, 10}},
        {"behind", Camera({0, 0, 0}, {0, 0, 0}), {0, 0, -5}, {0.5f, 0.5f, -5}},
        {"top edge", Camera({0, 0, 0}, {0, 0, 0}), {0, 10 * kTan30, 10}, {0.5f, 1, 10}},
        {"right edge", Camera({0, 0, 0}, {0, 0, 0}), {10 * kTan30 * kAspect, 0, 10}, {1, 0.5f, 10}},
        {"bottom left quarter", Camera({0, 0, 0}, {0, 0, 0}), {-2 * kTan30 * kAspect, -2 * kTan30, 4}, {0.25f, 0.25f, 4}},
        {"turned right", Camera({0, 0, 0}, {0, 90, 0}), {7, 0, 0}, {0.5f, 0.5f, 7}},
        {"looking down", Camera({0, 5, 0}, {90, 0, 0}), {0, 2, 0}, {0.5f, 0.5f, 3}},
        {"moved camera", Camera({1, 2, 3}, {0, 0, 0}), {1, 2, 13}, {0.5f, 0.5f, 10}},
        {"in the camera plane", Camera({0, 0, 0}, {0, 0, 0}), {0, 0, 0}, {0.5f, 0.5f, 0}},
    };
}

void PrintTo(const ProjectCase& c, std::ostream* os) { *os << c.name; }

class Projection : public ::testing::TestWithParam<ProjectCase> {};

TEST_P(Projection, WorldToViewportPoint) {
    const ProjectCase& c = GetParam();
    Vector3 v = WorldToViewportPoint(c.camera, kAspect, c.world);
    ExpectNear(v, c.viewport);
    // Matters for the point in the camera plane, where dividing by a depth of 0 would give
    // infinity or NaN.
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
}

TEST_P(Projection, MatricesAgreeWithTheProjection) {
    const ProjectCase& c = GetParam();
    // Multiplication applies the right-hand matrix first, so points go from world to view and then
    // to clip space.
    Matrix4x4 vp = ProjectionMatrix(c.camera, kAspect) * ViewMatrix(c.camera);
    Vector4 clip = vp * Vector4(c.world, 1);
    // Clip w is the depth along forward, so points behind the camera are clipped away.
    EXPECT_NEAR(clip.w, c.viewport.z, 1e-4f);
    EXPECT_NEAR(ViewMatrix(c.camera).MultiplyPoint3x4(c.world).z, c.viewport.z, 1e-4f);
    // In front of the near plane the divide by w is not meaningful, and at depth 0 it would divide
    // by zero, so those cases check only the depth.
    if (c.viewport.z >= c.camera.nearClip) {
        Vector3 ndc = vp.MultiplyPoint(c.world);
        // Normalised coordinates run from -1 to 1, so halving and adding 0.5 gives viewport units.
        EXPECT_NEAR(ndc.x * 0.5f + 0.5f, c.viewport.x, 1e-4f);
        EXPECT_NEAR(ndc.y * 0.5f + 0.5f, c.viewport.y, 1e-4f);
        EXPECT_GE(ndc.z, -1.0f);
        EXPECT_LE(ndc.z, 1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Projection, ::testing::ValuesIn(ProjectCases()), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (ch == ' ') ch = '_';
    return n;
});

TEST(ProjectionRoundTrip, ViewportToWorldAndBack) {
    // Pitch, yaw and roll are all non-zero, so a swapped axis or rotation order cannot cancel out.
    // The points reach from depth 0.5 to 300, hence the wider tolerance.
    RenderCamera cam = Camera({3, 1.6f, -2}, {12, 215, 4}, 75);
    const Vector3 points[] = {{0.5f, 0.5f, 5}, {0, 0, 1}, {1, 1, 40}, {0.2f, 0.9f, 0.5f}, {0.7f, 0.1f, 300}};
    for (Vector3 p : points) {
        Vector3 world = ViewportToWorldPoint(cam, 1.5f, p);
        ExpectNear(WorldToViewportPoint(cam, 1.5f, world), p, 1e-3f);
    }
}

TEST(ProjectionRoundTrip, RayStartsOnTheNearPlaneAndPassesThroughThePoint) {
    RenderCamera cam = Camera({-4, 2, 8}, {-20, 40, 0}, 50);
    cam.nearClip = 0.5f;
    const Vector2 points[] = {{0.5f, 0.5f}, {0.1f, 0.8f}, {1, 0}};
    for (Vector2 p : points) {
        CameraRay ray = ViewportPointToRay(cam, kAspect, p);
        EXPECT_NEAR(ray.direction.magnitude(), 1, 1e-5f);
        ExpectNear(WorldToViewportPoint(cam, kAspect, ray.origin), {p.x, p.y, 0.5f}, 1e-4f);
        // 25 is a depth along forward, not a distance along the ray, so off-centre points are
        // farther away than 25. The check below therefore measures only the sideways distance to
        // the ray.
        Vector3 far = ViewportToWorldPoint(cam, kAspect, {p.x, p.y, 25});
        Vector3 toFar = far - ray.origin;
        // far lies on the ray: no component of toFar across the direction.
        EXPECT_NEAR((toFar - ray.direction * Vector3::Dot(toFar, ray.direction)).magnitude(), 0, 1e-3f);
    }
    ExpectNear(ViewportPointToRay(cam, kAspect, {0.5f, 0.5f}).direction, cam.rotation * Vector3::forward);
}

TEST(ProjectionScreen, ViewportRectOffsetsScreenPixels) {
    // Right half of a 1280 x 720 screen: 640 x 720, so the aspect is 8:9.
    RenderCamera cam = Camera({0, 0, 0}, {0, 0, 0});
    cam.viewport = {0.5f, 0, 0.5f, 1};
    EXPECT_FLOAT_EQ(CameraAspect(cam, 1280, 720), 640.0f / 720.0f);
    ExpectNear(WorldToScreenPoint(cam, 1280, 720, {0, 0, 10}), {960, 360, 10});
    // A point on the right edge of the view lands at 640 + 640 = 1280, the right edge of the
    // screen. The tolerance is wider because the result is in pixels.
    Vector3 edge = WorldToScreenPoint(cam, 1280, 720, {10 * kTan30 * (640.0f / 720.0f), 0, 10});
    EXPECT_NEAR(edge.x, 1280, 1e-2f);
    ExpectNear(ScreenPointToRay(cam, 1280, 720, {960, 360}).direction, Vector3::forward);
}

TEST(ProjectionScreen, ViewportPixelsRoundAndClip) {
    // x is 0.25 * 640 = 160 and the asked width is 640, which would end at 800, so 480 remain.
    // Vertically 180 + 270 = 450 is cut at 360, leaving 180.
    PixelRect r = ViewportPixels({0.25f, 0.5f, 1.0f, 0.75f}, 640, 360);
    EXPECT_EQ(r.x, 160);
    EXPECT_EQ(r.y, 180);
    EXPECT_EQ(r.width, 480);   // clipped at the right edge
    EXPECT_EQ(r.height, 180);  // clipped at the top
    // Starts at 768, beyond the 640 pixel screen. The width must become 0 and not a negative
    // number.
    PixelRect none = ViewportPixels({1.2f, 0, 0.5f, 1}, 640, 360);
    EXPECT_EQ(none.width, 0);
}

}  // namespace
}  // namespace fps
