#pragma once
/// What the scope needs from the player and the held weapon: the zoom button
/// of the on-screen input and the weapon's zoomed look sensitivity. The
/// player's scene object carries an implementation.

#include "platform/engine/Scene.h"

namespace fps {

class ScopePlayerLink : public Behaviour {
public:
    /// The zoom button is held (the input's zoom-hold flag).
    virtual bool ZoomHeld() const = 0;
    /// Presses the zoom button once (it toggles the hold flag).
    virtual void PressZoom() = 0;
    /// Sets the current weapon's zoomSensitivity (look-speed factor while zoomed).
    virtual void SetWeaponZoomSensitivity(float factor) = 0;
};

}  // namespace fps
