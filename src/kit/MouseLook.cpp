/*
 * Each frame Update adds the look delta to yaw and pitch, decays the recoil and ends in
 * ApplyRotation, which rebuilds the pivot's rotation from the reference and these angles, so no
 * error builds up in the transform.
 */
#include "kit/MouseLook.h"

#include <cmath>

#include "kit/InputState.h"

namespace fps {

namespace {
// Keeps an angle within (-360, 360) so it never loses precision.
float Wrap(float a) { return std::fmod(a, 360.0f); }
}  // namespace

void MouseLook::SetReferenceRotation(Quaternion rotation) {
    referenceRotation = rotation;
    yaw = 0;
    pitch = 0;
    recoilX = 0;
    recoilY = 0;
    ApplyRotation();
}

void MouseLook::AddRecoil(float up, float right) {
    recoilY += up;
    recoilX += right;
}

void MouseLook::ApplyRotation() {
    yawRotation = Quaternion::AngleAxis(yaw + recoilX, Vector3::up);
    // Recoil is added outside the pitch clamp, so at pitch 85 a kick of 3 turns the view to 88.
    pitchRotation = Quaternion::AngleAxis(-(pitch + recoilY), Vector3::right);
    if (!thirdPerson) transform()->setRotation(referenceRotation * yawRotation * pitchRotation);
}

void MouseLook::Update() {
    float dx = 0, dy = 0;
    if (InputState* in = inputComponent.get()) {
        dx = in->lookX * sensitivityAmt;
        dy = in->lookY * sensitivityAmt;
    }
    if (dx != 0 || dy != 0) lastMovedTime = Time::time();
    horizontalDelta = dx;
    verticalDelta = dy;
    yaw = Wrap(yaw + dx);
    pitch = Mathf::Clamp(pitch + dy, minimumPitch, maximumPitch);

    // At speed 12 a 0.05 s frame recovers 0.6 degrees; MoveTowards stops at 0 without
    // overshooting.
    const float recover = recoilRecoverySpeed * Time::deltaTime();
    recoilX = Mathf::MoveTowards(recoilX, 0, recover);
    recoilY = Mathf::MoveTowards(recoilY, 0, recover);
    ApplyRotation();
}

}  // namespace fps
