#pragma once
/// Keeps the player near the world origin in very large levels: once the
/// player is farther than `threshold` metres from it (horizontally), every
/// root object of the scene moves back by the player's horizontal offset, so
/// the player ends near the origin and nothing changes relative to anything
/// else. recenterTime tells the camera to snap instead of gliding.

#include "platform/engine/Event.h"
#include "platform/engine/Scene.h"

namespace fps {

class OriginShifter : public Behaviour {
public:
    /// Raised after each shift with the offset every root moved by.
    static inline Event<Vector3> originShifted;

    /// Metres from the origin that trigger a shift (0 or less: never).
    float threshold = 1000.0f;
    /// Game time of the last shift.
    float recenterTime = -10.0f;
    int shiftCount = 0;

    /// Moves every root object by `offset` now.
    void Shift(Vector3 offset);

protected:
    void LateUpdate() override;
};

}  // namespace fps
