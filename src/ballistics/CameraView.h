#pragma once
/// A ViewCamera over the renderer's Camera: switching it on and off enables
/// the Camera component, and the field of view is the Camera's. The Camera
/// is the one given, else the one on this object when created.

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

}  // namespace fps
