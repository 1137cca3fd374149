#pragma once
/// The player's movement state as a set of flags in a 32-bit signed integer.
/// The player sets them every frame; the crosshair compares them with its
/// state table.

#include <cstdint>

namespace fps {

enum class ControllerState : std::int32_t {
    None = 0,
    /// Standing still on the ground; also for the frame after a hit marker.
    Idle = 1,
    /// Moving on the ground at exactly the walk speed (or its backward fraction).
    Walking = 2,
    /// Never set.
    Running = 4,
    /// Moving at exactly the sprint speed (or its backward fraction).
    Sprinting = 8,
    Jumped = 16,
    InAir = 32,
    Crouched = 64,
    /// Never set.
    Climbing = 128,
    /// Zoomed in first person with a scope weapon.
    Zooming = 256,
    /// The frame a hit marker starts.
    HitMark = 512,
    All = -1,
};

constexpr ControllerState operator|(ControllerState a, ControllerState b) {
    return static_cast<ControllerState>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
constexpr ControllerState operator&(ControllerState a, ControllerState b) {
    return static_cast<ControllerState>(static_cast<std::int32_t>(a) & static_cast<std::int32_t>(b));
}
constexpr ControllerState operator~(ControllerState a) {
    return static_cast<ControllerState>(~static_cast<std::int32_t>(a));
}
inline ControllerState& operator|=(ControllerState& a, ControllerState b) { return a = a | b; }
inline ControllerState& operator&=(ControllerState& a, ControllerState b) { return a = a & b; }

/// Every flag of `value` is set in `state` (so None is always contained).
constexpr bool HasFlags(ControllerState state, ControllerState value) { return (state & value) == value; }

}  // namespace fps
