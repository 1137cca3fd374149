#pragma once
/// The crosshair's spread model: how a spread moves toward a target, and the
/// state table entries that map a player state to a target spread. Spreads
/// are pixels of gap between opposite bars; speeds depend on the function.

#include "player/ControllerBase.h"

namespace fps {

/// How the spread moves toward a target (the member names are part of the data format).
enum class SpreadUpdateFunction : int { Static = 0, SmoothStep = 1, Lerp = 2, MoveTowerds = 3 };

/// A target spread and how fast it is approached.
struct CrosshairSpread {
    float value = 0;  ///< px
    float speed = 0;  ///< per second for per-frame use; a fraction per shot for SmoothStep kicks

    static const CrosshairSpread none;
    float GetValue() const { return value; }
    float GetSpeed() const { return speed; }
};
inline const CrosshairSpread CrosshairSpread::none{0, 0};

/// One row of the state table: the exact player state and its spread.
struct CrosshairState {
    ControllerState state = ControllerState::None;
    CrosshairSpread crosshairSpread;

    static const CrosshairState none;
    ControllerState GetState() const { return state; }
    CrosshairSpread GetCrosshairSpread() const { return crosshairSpread; }
};
inline const CrosshairState CrosshairState::none{ControllerState::None, CrosshairSpread::none};

/// Moves spread `s` toward `v` with rate `r` (a negative rate counts as 0
/// for SmoothStep and Lerp). Static returns `s`.
float UpdateSpread(SpreadUpdateFunction function, float s, float v, float r);

}  // namespace fps
