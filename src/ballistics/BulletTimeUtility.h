#pragma once
/// Class-level operations of bullet time: the actual time scale (the engine's
/// global time scale together with the physics step), the virtual time scale
/// of the registered ballistics component, and the random draws the
/// bullet-time camera uses.

#include "platform/math/Vector.h"

namespace fps {

class BulletTimeUtility {
public:
    /// Global time scale = ts (0 or more); physics step = physics step x ts.
    /// Returns the physics step in force before the change, so a caller can
    /// later put back exactly that (see ResetActualTimescale(float)).
    static float SetActualTimescale(float ts);
    /// Physics step = `physicsStep` (s of game time), then global time scale
    /// = 1. The sequence restores this way, whatever changed the time scale
    /// since it slowed the world.
    static void ResetActualTimescale(float physicsStep);
    /// Physics step = physics step / the global time scale in force, then
    /// global time scale = 1. With a time scale of 0 in force (paused) the
    /// physics step is left as it is rather than divided by zero.
    static void ResetActualTimescale();
    /// BulletTimeVirtualTimescale of the registered ballistics component = ts
    /// (nothing when there is none).
    static void SetVirtualTimescale(float ts);
    /// BulletTimeVirtualTimescale of the registered ballistics component = 1.
    static void ResetVirtualTimescale();
    /// Each component uniform between the matching components of min and max
    /// (the game's random generator).
    static Vector3 GetRandomVector(Vector3 min, Vector3 max);
    /// -1 when a uniform value in 0..1 is 0.5 or less, else 1.
    static float GetRandomNegation();
};

}  // namespace fps
