/*
 * Turns walking speed into a bob phase and a fading weight, then into camera offsets. When walking
 * stops the phase holds still and only the weight runs down, so the view settles smoothly.
 */
#include "kit/ViewAnimator.h"

#include <cmath>

#include "kit/PlayerMotor.h"

namespace fps {

void ViewAnimator::Update() {
    const float dt = Time::deltaTime();
    const PlayerMotor* m = motor.get();
    const bool walking = m && m->grounded && m->moving;
    const float speed = walking ? m->currentSpeed * Mathf::Max(m->moveSpeedMult, 0.0f) : 0.0f;
    const float want = walking ? (m->sprintActive ? sprintWeight : 1.0f) : 0.0f;
    weight = Mathf::MoveTowards(weight, want, fadeSpeed * dt);
    phase = std::fmod(phase + speed * dt * cyclesPerMetre * 2.0f * Mathf::PI, 2.0f * Mathf::PI);

    const float s = std::sin(phase), c = std::cos(phase);
    // The absolute sine peaks twice a cycle, one rise per step; subtracting 0.5 centres it around
    // zero.
    cameraPositionAnim = Vector2(c * positionAmplitude.x, (std::fabs(s) - 0.5f) * positionAmplitude.y) * weight;
    cameraAngleAnim = Vector3(s * angleAmplitude.x, std::sin(2.0f * phase) * angleAmplitude.y, c * angleAmplitude.z) *
                      weight;
}

}  // namespace fps
