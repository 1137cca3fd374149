#pragma once
/// Marks an object that may start bullet time when a bullet-time candidate's
/// first hit is on it (farther than the ballistics component's minimum
/// distance). Active whenever the object is created; nothing in the game
/// turns a target off, but a scene may.

#include "platform/engine/Scene.h"

namespace fps {

class BulletTimeTarget : public Behaviour {
public:
    bool IsActive() const { return m_isActive; }
    void SetActivation(bool activate) { m_isActive = activate; }

private:
    bool m_isActive = true;  // run-time state, never stored with the scene
};

}  // namespace fps
