/*
 * Sends each call to the Camera when there is one and otherwise to the ViewCamera base.
 */
#include "ballistics/CameraView.h"

namespace fps {

void CameraView::Awake() {
    // A camera already assigned wins; the lookup only fills an empty reference.
    if (!camera) camera = GetComponent<Camera>();
}

bool CameraView::IsOn() const { return camera ? camera->enabled() : ViewCamera::IsOn(); }

void CameraView::SetOn(bool on) {
    if (camera) camera->setEnabled(on);
    else ViewCamera::SetOn(on);
}

float CameraView::FieldOfView() const { return camera ? camera->fieldOfView : ViewCamera::FieldOfView(); }

void CameraView::SetFieldOfView(float degrees) {
    if (camera) camera->fieldOfView = degrees;
    else ViewCamera::SetFieldOfView(degrees);
}

}  // namespace fps
