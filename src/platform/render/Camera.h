#pragma once
/// A camera component: what the render system draws from, and the projection
/// the HUD, the crosshair and aiming use. Its pose is its transform's (+Z
/// ahead). Viewport points are relative to the camera's rect (0,0 bottom-left,
/// 1,1 top-right; z = metres along its forward axis); screen points are pixels
/// of the Screen, origin bottom-left.
///
/// Cameras draw in increasing depth order; a disabled camera (or one on an
/// inactive object) draws nothing and is skipped by main() and allCameras().

#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector.h"
#include "platform/render/RenderCamera.h"

namespace fps {

class RenderSystem;

class Camera final : public Behaviour {
public:
    /// Tag that main() looks for.
    static constexpr const char* kMainCameraTag = "MainCamera";

    /// Vertical field of view, degrees (1..179 when used).
    float fieldOfView = 60.0f;
    /// Metres, 0 < near < far.
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    /// Drawing order among cameras (lower first).
    float depth = 0.0f;
    ClearFlags clearFlags = ClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    /// Normalised viewport on the screen.
    Rect rect{0, 0, 1, 1};
    /// Layers (bit n = layer n) this camera draws.
    uint32_t cullingMask = 0xFFFFFFFFu;

    /// The first enabled camera tagged "MainCamera" on an active object (in
    /// the order cameras were enabled); nullptr when there is none.
    static Camera* main();
    /// Every enabled camera on an active object, in depth order.
    static std::vector<Camera*> allCameras();

    /// Width / height of the camera's viewport on the Screen.
    float aspect() const;
    /// The camera's viewport size in Screen pixels.
    int pixelWidth() const;
    int pixelHeight() const;

    /// The camera as the renderer sees it, posed from the transform.
    RenderCamera ToRenderCamera() const;

    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    CameraRay ViewportPointToRay(Vector2 viewport) const;
    CameraRay ScreenPointToRay(Vector2 screen) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    RenderSystem* system_ = nullptr;
};

}  // namespace fps
