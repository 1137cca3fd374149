/*
 * Converts points and rays between the world, a camera's viewport and screen pixels, and builds
 * the matrices for drawing. The viewport functions work in view space and scale by the frustum's
 * half extents. The screen functions wrap them, using ViewportPixels for the offset and size and
 * CameraAspect for the shape. Nothing is stored between calls.
 */
#include "platform/render/RenderCamera.h"

namespace fps {

namespace {

// The projection matrix and the point maths share this clamp, so picking agrees with what is drawn
// even for an out-of-range field of view.
float ClampedFov(const RenderCamera& c) { return Mathf::Clamp(c.fieldOfView, 1.0f, 179.0f); }

// Half extents of the view frustum at one metre of depth.
Vector2 TanHalf(const RenderCamera& c, float aspect) {
    float t = std::tan(ClampedFov(c) * Mathf::Deg2Rad * 0.5f);
    return {t * aspect, t};
}

}  // namespace

float CameraAspect(const RenderCamera& camera, int screenWidth, int screenHeight) {
    PixelRect r = ViewportPixels(camera.viewport, screenWidth, screenHeight);
    if (r.width <= 0 || r.height <= 0) return 1.0f;
    return static_cast<float>(r.width) / static_cast<float>(r.height);
}

Matrix4x4 ViewMatrix(const RenderCamera& camera) {
    // Inverse of a rigid pose: transpose the rotation, rotate the negated position.
    Quaternion inv = Quaternion::Inverse(camera.rotation.normalized());
    return Matrix4x4::TRS(inv * -camera.position, inv, Vector3::one);
}

Matrix4x4 ProjectionMatrix(const RenderCamera& camera, float aspect) {
    return Matrix4x4::Perspective(ClampedFov(camera), aspect, camera.nearClip, camera.farClip);
}

Vector3 WorldToViewportPoint(const RenderCamera& camera, float aspect, Vector3 world) {
    Vector3 v = Quaternion::Inverse(camera.rotation.normalized()) * (world - camera.position);
    Vector2 t = TanHalf(camera, aspect);
    // A point in the camera plane has no projection; nudge it so the result stays finite.
    float z = std::fabs(v.z) < 1e-7f ? (v.z < 0 ? -1e-7f : 1e-7f) : v.z;
    // With a 90 degree field of view and aspect 1, a point 1 m right and 2 m ahead gets x = 0.5 +
    // 0.5 * 1 / 2 = 0.75. Behind the camera the negative z mirrors x and y, so callers must check
    // the sign of the returned z, which is the depth before the nudge.
    return {0.5f + 0.5f * v.x / (z * t.x), 0.5f + 0.5f * v.y / (z * t.y), v.z};
}

Vector3 ViewportToWorldPoint(const RenderCamera& camera, float aspect, Vector3 p) {
    Vector2 t = TanHalf(camera, aspect);
    Vector3 v((p.x * 2 - 1) * t.x * p.z, (p.y * 2 - 1) * t.y * p.z, p.z);
    return camera.position + camera.rotation.normalized() * v;
}

CameraRay ViewportPointToRay(const RenderCamera& camera, float aspect, Vector2 p) {
    Vector2 t = TanHalf(camera, aspect);
    Vector3 dirView((p.x * 2 - 1) * t.x, (p.y * 2 - 1) * t.y, 1.0f);
    Quaternion q = camera.rotation.normalized();
    CameraRay ray;
    // dirView has z = 1, so scaling it by nearClip lands exactly on the near plane. Normalising it
    // first would pull off-centre origins short of that plane.
    ray.origin = camera.position + q * (dirView * camera.nearClip);
    ray.direction = (q * dirView).normalized();
    return ray;
}

Vector3 WorldToScreenPoint(const RenderCamera& camera, int w, int h, Vector3 world) {
    PixelRect r = ViewportPixels(camera.viewport, w, h);
    Vector3 v = WorldToViewportPoint(camera, CameraAspect(camera, w, h), world);
    return {static_cast<float>(r.x) + v.x * static_cast<float>(r.width),
            static_cast<float>(r.y) + v.y * static_cast<float>(r.height), v.z};
}

CameraRay ScreenPointToRay(const RenderCamera& camera, int w, int h, Vector2 s) {
    PixelRect r = ViewportPixels(camera.viewport, w, h);
    // An empty viewport divides by 1 instead of 0, in line with the aspect of 1 that CameraAspect
    // returns for it.
    float rw = r.width > 0 ? static_cast<float>(r.width) : 1.0f;
    float rh = r.height > 0 ? static_cast<float>(r.height) : 1.0f;
    return ViewportPointToRay(camera, CameraAspect(camera, w, h),
                              {(s.x - static_cast<float>(r.x)) / rw, (s.y - static_cast<float>(r.y)) / rh});
}

PixelRect ViewportPixels(const Rect& rect, int w, int h) {
    // Edges are rounded, not widths, so adjoining viewports share an edge. On 101 pixels, two
    // halves become 0..51 and 51..101, with no gap or overlap.
    auto px = [](float v, int size) { return Mathf::Clamp(static_cast<int>(std::lround(v * size)), 0, size); };
    int x0 = px(rect.x, w), y0 = px(rect.y, h);
    int x1 = px(rect.x + rect.width, w), y1 = px(rect.y + rect.height, h);
    return {x0, y0, Mathf::Max(x1 - x0, 0), Mathf::Max(y1 - y0, 0)};
}

}  // namespace fps
