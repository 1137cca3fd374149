#pragma once
/// The walking rhythm of the view, on the camera pivot: a bob cycle that
/// advances with the distance the player walks and fades in and out with
/// movement. The camera multiplies these values by the sights' bob weights.
///
/// cameraPositionAnim: metres (x sideways, y up). cameraAngleAnim: small
/// per-frame angle offsets (x yaw, y pitch, z roll) that the camera adds to
/// its rotation each frame while easing it back, so they settle at about
/// 19 times the value (at the sights' default roll return speed).

#include "platform/engine/Scene.h"
#include "platform/math/Vector.h"

namespace fps {

class PlayerMotor;

class ViewAnimator : public Behaviour {
public:
    Vector2 cameraPositionAnim;
    Vector3 cameraAngleAnim;
    /// Peak values of one cycle.
    Vector2 positionAmplitude{0.02f, 0.035f};
    Vector3 angleAmplitude{0.012f, 0.018f, 0.012f};
    /// Bob cycles per metre walked (one cycle is two steps).
    float cyclesPerMetre = 0.45f;
    /// Extra weight while sprinting.
    float sprintWeight = 1.5f;
    /// Rate at which the bob fades in and out, per second.
    float fadeSpeed = 6.0f;
    /// Cycle position, radians, and the current weight 0..sprintWeight.
    float phase = 0;
    float weight = 0;

    Ref<PlayerMotor> motor;

protected:
    void Update() override;
};

}  // namespace fps
