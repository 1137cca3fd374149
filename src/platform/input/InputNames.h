#pragma once
/// Names of the virtual axes and buttons the game reads (InputSystem).
///
/// Axes:
///   Horizontal, Vertical   movement, -1..1 (right and forward positive)
///   Mouse X, Mouse Y       look movement of this frame, in look units
///                          (right and up positive; Mouse Y flips with invert look)
///   Mouse Scroll Wheel     wheel movement of this frame (0.1 per notch)
/// Buttons: Fire, Zoom, Use, Jump, Crouch, Prone, Sprint, Reload,
///   ToggleCamera, BulletTime, Pause, Grenade, Melee, LeanLeft, LeanRight,
///   HoldBreath, NextWeapon, PreviousWeapon, ScopeMagnification (the scope's
///   next level), and for the shell Fullscreen,
///   Screenshot, Submit, Cancel.

namespace fps::InputNames {

inline constexpr const char* kHorizontal = "Horizontal";
inline constexpr const char* kVertical = "Vertical";
inline constexpr const char* kLookX = "Mouse X";
inline constexpr const char* kLookY = "Mouse Y";
inline constexpr const char* kScroll = "Mouse Scroll Wheel";

inline constexpr const char* kFire = "Fire";
inline constexpr const char* kZoom = "Zoom";
inline constexpr const char* kUse = "Use";
inline constexpr const char* kJump = "Jump";
inline constexpr const char* kCrouch = "Crouch";
inline constexpr const char* kProne = "Prone";
inline constexpr const char* kSprint = "Sprint";
inline constexpr const char* kReload = "Reload";
inline constexpr const char* kToggleCamera = "ToggleCamera";
inline constexpr const char* kBulletTime = "BulletTime";
inline constexpr const char* kPause = "Pause";
inline constexpr const char* kGrenade = "Grenade";
inline constexpr const char* kMelee = "Melee";
inline constexpr const char* kLeanLeft = "LeanLeft";
inline constexpr const char* kLeanRight = "LeanRight";
inline constexpr const char* kHoldBreath = "HoldBreath";
inline constexpr const char* kNextWeapon = "NextWeapon";
inline constexpr const char* kPreviousWeapon = "PreviousWeapon";
inline constexpr const char* kScopeMagnification = "ScopeMagnification";
inline constexpr const char* kFullscreen = "Fullscreen";
inline constexpr const char* kScreenshot = "Screenshot";
inline constexpr const char* kSubmit = "Submit";
inline constexpr const char* kCancel = "Cancel";

}  // namespace fps::InputNames
