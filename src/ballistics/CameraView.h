#pragma once
/// A ViewCamera over the renderer's Camera: switching it on and off enables
/// the Camera component, and the field of view is the Camera's. The Camera
/// is the one given, else the one on this object when created.

#include <cstdint>

#include "ballistics/ViewCamera.h"
#include "platform/render/Camera.h"

namespace fps {

class CameraView : public ViewCamera {
public:
    Ref<Camera> camera;

    bool IsOn() const override;
    void SetOn(bool on) override;
    float FieldOfView() const override;
    void SetFieldOfView(float degrees) override;

protected:
    void Awake() override;
};

/// The view weapon's "camera" where one camera draws everything: switching
/// it off leaves `layers` out of `camera`'s culling mask (the held weapon
/// and the player's own body, which a scope must not show), switching it on
/// gives back those of them it took out. While off it keeps them out after
/// all per-frame work, so a view change meanwhile cannot bring them back
/// (what that change put back is given back when it is switched on).
class CullingLayersView : public ViewCamera {
public:
    Ref<Camera> camera;
    std::uint32_t layers = 0;

    bool IsOn() const override;
    void SetOn(bool on) override;

protected:
    void LateUpdate() override;

private:
    bool m_hidden = false;
    std::uint32_t m_removed = 0;
};

}  // namespace fps
