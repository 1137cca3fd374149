#pragma once
/// A camera as the renderer sees it, and the projection maths the HUD and the
/// crosshair use. Viewport coordinates are relative to the camera's own
/// viewport rectangle: x, y in 0..1 with 0,0 bottom-left; z is the distance in
/// metres along the camera's forward axis (negative behind the camera).
/// Screen coordinates are pixels of the whole drawable, 0,0 bottom-left.

#include <cstdint>

#include "platform/math/Matrix4x4.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"
#include "platform/render/RenderTypes.h"

namespace fps {

/// What a camera clears before it draws.
enum class ClearFlags {
    Skybox,      ///< the sky gradient and depth
    SolidColor,  ///< backgroundColor and depth
    Depth,       ///< depth only: draws over what earlier cameras drew (weapon cameras)
    Nothing,
};

struct RenderCamera {
    Vector3 position;
    Quaternion rotation;
    /// Vertical field of view, degrees (clamped to 1..179 when used).
    float fieldOfView = 60.0f;
    /// Clip planes in metres, 0 < nearClip < farClip.
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    /// Normalised viewport: 0,0 bottom-left, 1,1 top-right of the screen.
    Rect viewport{0, 0, 1, 1};
    /// Cameras draw in increasing depth order; equal depths keep list order.
    float depth = 0.0f;
    ClearFlags clearFlags = ClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    bool enabled = true;
    /// Layers (bit n = layer n) this camera draws.
    uint32_t cullingMask = 0xFFFFFFFFu;
};

/// A ray from `origin` along the unit vector `direction`.
struct CameraRay {
    Vector3 origin;
    Vector3 direction;
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

/// Width / height of the camera's viewport on a screen of the given pixel size
/// (1 when either is zero).
float CameraAspect(const RenderCamera& camera, int screenWidth, int screenHeight);
/// World to view space (left-handed, +Z forward).
Matrix4x4 ViewMatrix(const RenderCamera& camera);
/// View to clip space; see Matrix4x4.h for the mapping.
Matrix4x4 ProjectionMatrix(const RenderCamera& camera, float aspect);

Vector3 WorldToViewportPoint(const RenderCamera& camera, float aspect, Vector3 world);
/// Inverse of WorldToViewportPoint: viewport x, y and z = distance along forward.
Vector3 ViewportToWorldPoint(const RenderCamera& camera, float aspect, Vector3 viewport);
/// Ray from the near plane through the viewport point (x, y in 0..1).
CameraRay ViewportPointToRay(const RenderCamera& camera, float aspect, Vector2 viewport);

/// Pixels of the whole screen, 0,0 bottom-left; z as for viewport points.
Vector3 WorldToScreenPoint(const RenderCamera& camera, int screenWidth, int screenHeight, Vector3 world);
CameraRay ScreenPointToRay(const RenderCamera& camera, int screenWidth, int screenHeight, Vector2 screen);

/// The camera's viewport in framebuffer pixels (rows from the bottom), clipped to the screen.
PixelRect ViewportPixels(const Rect& rect, int screenWidth, int screenHeight);

}  // namespace fps
