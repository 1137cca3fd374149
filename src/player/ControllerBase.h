#pragma once
/// What the crosshair reads of a player controller: its state flags. The
/// player (FPSPlayer) is the only implementation.

#include "platform/engine/Scene.h"
#include "player/ControllerState.h"

namespace fps {

class ControllerBase : public Behaviour {
public:
    /// The current flags.
    virtual ControllerState GetState() const = 0;
    /// The flags equal `value` exactly.
    virtual bool CompareState(ControllerState value) const = 0;
    /// Every flag of `value` is set (HasState(None) is always true).
    virtual bool HasState(ControllerState value) const = 0;
};

}  // namespace fps
