#pragma once
/// The player's input as the rest of the kit reads it: per-frame flags (held
/// and pressed-this-frame), the move stick and the look delta, plus the named
/// virtual axes of the touch-input kit ("Mouse Scroll Wheel").
///
/// Feeding it. Whatever backend is active (touch sticks and buttons,
/// keyboard/mouse, gamepad; tests) calls SetButton / TapButton / SetMove /
/// AddLook / AddAxis at any time between frames. At the start of every frame
/// (before any FixedUpdate or Update) the flags are latched from that state:
/// a button's hold flag is "down now, or went down since the last frame" and
/// its press flag "went down since the last frame", so a tap shorter than a
/// frame still shows as one press and one held frame. The look delta and the
/// axis deltas gathered since the last frame become this frame's values.
///
/// The two on-screen button operations the game calls, AutoFireClicked and
/// ZoomBtnClicked, write the flags at once (and the button state behind them,
/// so a hold lasts); ZoomBtnClicked inverts the zoom hold.
///
/// When created it tells the game (hook 2, automatic fire by mode).

#include <array>
#include <string>
#include <string_view>

#include "platform/engine/Scene.h"
#include "platform/math/Vector.h"

namespace fps {

/// What the on-screen button next to the fire button does.
enum class ButtonsType { Zoom = 0, Fire = 1 };

/// The virtual buttons a backend presses.
enum class InputButton {
    Fire,
    Zoom,
    Use,
    BulletTime,
    ToggleCamera,
    Grenade,
    Melee,
    Reload,
    Jump,
    Crouch,
    Prone,
    Sprint,
    LeanLeft,
    LeanRight,
    HoldBreath,
    NextWeapon,
    PreviousWeapon,
};
inline constexpr int kInputButtonCount = 17;

class InputState : public Behaviour {
public:
    /// The scroll axis that zooms the third-person camera.
    static constexpr std::string_view kScrollAxis = "Mouse Scroll Wheel";

    /// Mode of the on-screen button (AutoFireClicked and ZoomBtnClicked select it).
    ButtonsType myButtons = ButtonsType::Fire;

    // ---- Per-frame flags (latched at the start of the frame) ----
    bool fireHold = false;
    bool firePress = false;
    bool zoomHold = false;
    bool useHold = false;
    bool bulletTimePress = false;
    bool toggleCameraPress = false;
    bool toggleCameraHold = false;
    bool grenadeHold = false;
    bool meleePress = false;
    bool reloadPress = false;
    bool jumpPress = false;
    bool jumpHold = false;
    bool crouchPress = false;
    bool pronePress = false;
    bool sprintHold = false;
    bool leanLeftHold = false;
    bool leanRightHold = false;
    bool holdBreathHold = false;
    bool nextWeaponPress = false;
    bool previousWeaponPress = false;
    /// Move stick, each axis -1..1 (x right, y forward), magnitude at most 1.
    float moveX = 0;
    float moveY = 0;
    /// Look delta of this frame, in look units (degrees at sensitivity 1):
    /// x turns right, y looks up.
    float lookX = 0;
    float lookY = 0;

    // ---- Backend side ----
    /// The button is down (true) or up. Going down counts as a press.
    void SetButton(InputButton button, bool down);
    /// Down and up again before the next frame: one press and one held frame.
    void TapButton(InputButton button);
    bool IsButtonDown(InputButton button) const { return held_[Index(button)]; }
    /// Move stick; a longer vector is shortened to length 1.
    void SetMove(Vector2 move);
    /// Adds to this frame's look delta.
    void AddLook(Vector2 delta);
    /// Releases every button and zeroes the stick (for example on a pause).
    void ReleaseAll();

    // ---- On-screen button operations (game side) ----
    /// Fire mode of the on-screen button; true presses fire (hold and press
    /// flags set now), false releases it (both cleared).
    void AutoFireClicked(bool _b);
    /// Zoom mode of the on-screen button, and one press: the zoom hold flag is
    /// inverted; with a scope weapon the game shows or hides the scope's
    /// zoom slider to match (ScopeSliderHook).
    void ZoomBtnClicked();
    /// The on-screen button's pointer: in Fire mode down presses fire and up
    /// clears both fire flags; in Zoom mode down is ZoomBtnClicked.
    void OnPointerDown();
    void OnPointerUp();
    /// Whether the current weapon uses the scope system (set by the weapon
    /// inventory each frame; decides the zoom slider).
    bool currentWeaponUsesScope = false;

    /// Latches this frame's flags (run by the kit's input system at the start
    /// of each frame; tests may call it directly).
    void Latch();

    // ---- Named virtual axes (shared by every InputState) ----
    /// The axis value this frame (0 for an unknown name).
    static float GetAxis(std::string_view name);
    /// Sets an axis that holds its value until set again (a stick).
    static void SetAxis(std::string_view name, float value);
    /// Adds a delta that shows for one frame (a wheel).
    static void AddAxis(std::string_view name, float delta);
    /// Moves the axis deltas gathered since the last frame into this frame's values.
    static void LatchAxes();
    /// Forgets every axis (tests).
    static void ResetAxes();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    static constexpr int Index(InputButton b) { return static_cast<int>(b); }

    std::array<bool, kInputButtonCount> held_{};
    std::array<bool, kInputButtonCount> pressedSinceLatch_{};
    Vector2 move_;
    Vector2 lookPending_;
};

}  // namespace fps
