/*
 * Exposes the camera component to game code and to the render system. Pose, lens and clear
 * settings stay on the component and its transform; the projection queries, apart from the pixel
 * arithmetic in ScreenToViewportPoint, copy them into a fresh RenderCamera and pass it to the free
 * functions with the current Screen size. Enabling a camera registers it with the render system,
 * and the static lookups search that registered list.
 */
#include "platform/render/Camera.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Screen.h"

namespace fps {

Camera* Camera::main() {
    RenderSystem* rs = RenderSystem::Find();
    if (!rs) return nullptr;
    for (Camera* c : rs->cameras()) {
        if (c->isActiveAndEnabled() && c->CompareTag(kMainCameraTag)) return c;
    }
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    if (RenderSystem* rs = RenderSystem::Find()) {
        for (Camera* c : rs->cameras()) {
            if (c->isActiveAndEnabled()) out.push_back(c);
        }
    }
    // The sort is stable, so cameras of equal depth keep their registration order, the same tie
    // rule BuildFramePlan applies.
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

float Camera::aspect() const { return CameraAspect(ToRenderCamera(), Screen::width(), Screen::height()); }

int Camera::pixelWidth() const { return ViewportPixels(rect, Screen::width(), Screen::height()).width; }
int Camera::pixelHeight() const { return ViewportPixels(rect, Screen::width(), Screen::height()).height; }

RenderCamera Camera::ToRenderCamera() const {
    RenderCamera c;
    c.position = transform()->position();
    c.rotation = transform()->rotation();
    c.fieldOfView = fieldOfView;
    c.nearClip = nearClipPlane;
    c.farClip = farClipPlane;
    c.viewport = rect;
    c.depth = depth;
    c.clearFlags = clearFlags;
    c.backgroundColor = backgroundColor;
    c.enabled = isActiveAndEnabled();
    c.cullingMask = cullingMask;
    return c;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    return fps::WorldToViewportPoint(ToRenderCamera(), aspect(), world);
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    return fps::ViewportToWorldPoint(ToRenderCamera(), aspect(), viewport);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    return fps::WorldToScreenPoint(ToRenderCamera(), Screen::width(), Screen::height(), world);
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
    PixelRect r = ViewportPixels(rect, Screen::width(), Screen::height());
    // An empty viewport divides by 1 instead of 0. With a 960 pixel wide viewport starting at x =
    // 960, screen x 1440 gives (1440 - 960) / 960 = 0.5; z passes through unchanged.
    float w = r.width > 0 ? static_cast<float>(r.width) : 1.0f;
    float h = r.height > 0 ? static_cast<float>(r.height) : 1.0f;
    return {(screen.x - static_cast<float>(r.x)) / w, (screen.y - static_cast<float>(r.y)) / h, screen.z};
}

CameraRay Camera::ViewportPointToRay(Vector2 viewport) const {
    return fps::ViewportPointToRay(ToRenderCamera(), aspect(), viewport);
}

CameraRay Camera::ScreenPointToRay(Vector2 screen) const {
    return fps::ScreenPointToRay(ToRenderCamera(), Screen::width(), Screen::height(), screen);
}

void Camera::OnEnable() {
    system_ = &RenderSystem::Current();
    system_->Register(this);
}

void Camera::OnDisable() {
    // Uses the pointer kept by OnEnable, so the camera leaves the same system it joined.
    if (system_) system_->Unregister(this);
    system_ = nullptr;
}

}  // namespace fps
