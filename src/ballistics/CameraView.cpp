/*
 * Routes a view's on/off state and field of view to a real Camera, falling back to the ViewCamera
 * base without one, and hides culling layers while remembering which bits to give back.
 */
#include "ballistics/CameraView.h"

namespace fps {

void CameraView::Awake() {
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

bool CullingLayersView::IsOn() const { return !m_hidden; }

void CullingLayersView::SetOn(bool on) {
    // Repeating the current state must stop here: a second switch-off would find the layers
    // already cleared and overwrite m_removed with 0, so switching on would restore nothing.
    if (on == !m_hidden) return;
    m_hidden = !on;
    if (!camera) return;
    if (on) {
        camera->cullingMask |= m_removed;
        m_removed = 0;
    } else {
        m_removed = camera->cullingMask & layers;
        camera->cullingMask &= ~layers;
    }
}

void CullingLayersView::LateUpdate() {
    if (!m_hidden || !camera) return;
    // Whatever the view put back meanwhile is given back when switched on.
    m_removed |= camera->cullingMask & layers;
    camera->cullingMask &= ~layers;
}

}  // namespace fps
