#pragma once
/// The camera that the scope and the bullet-time camera drive: a switch and a
/// vertical field of view on an object's transform. This base keeps both
/// values itself (what a headless scene needs); a renderer-backed camera
/// derives from it and forwards them.

#include "platform/engine/Scene.h"

namespace fps {

class ViewCamera : public Behaviour {
public:
    /// Whether the camera draws.
    virtual bool IsOn() const { return m_on; }
    virtual void SetOn(bool on) { m_on = on; }
    /// Vertical field of view, degrees (1..179 is sensible; not clamped).
    virtual float FieldOfView() const { return m_fieldOfView; }
    virtual void SetFieldOfView(float degrees) { m_fieldOfView = degrees; }

private:
    bool m_on = true;
    float m_fieldOfView = 60;
};

}  // namespace fps
