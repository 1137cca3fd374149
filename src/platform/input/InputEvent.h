#pragma once
/// One input event as the input layer takes it: the SDL backend translates
/// SDL's events into these, and tests write them by hand. Positions are
/// Screen pixels with the origin at the bottom-left (the UI's convention);
/// motion deltas are pixels with y up (moving the mouse away from you is +y).

#include <cstdint>

#include "platform/input/InputTypes.h"
#include "platform/math/Vector.h"

namespace fps {

enum class InputEventType : uint8_t {
    KeyDown,
    KeyUp,
    MouseMotion,
    MouseButtonDown,
    MouseButtonUp,
    /// wheel > 0 away from the user.
    MouseWheel,
    FingerDown,
    FingerMotion,
    FingerUp,
    GamepadAxisMotion,
    GamepadButtonDown,
    GamepadButtonUp,
    GamepadAdded,
    GamepadRemoved,
    /// The window lost the keyboard focus: everything held is let go.
    FocusLost,
    /// The window has the keyboard focus again.
    FocusGained,
    // The app's life on a phone (SDL's application events): about to go to
    // the background, gone, about to come back, back; the system asks for
    // memory. Input keeps nothing of them; InputSystem lists them per frame.
    WillEnterBackground,
    DidEnterBackground,
    WillEnterForeground,
    DidEnterForeground,
    LowMemory,
};

/// True for the window and app life events (focus, background, low memory).
constexpr bool IsLifeEvent(InputEventType t) {
    return t == InputEventType::FocusLost || t == InputEventType::FocusGained ||
           t == InputEventType::WillEnterBackground || t == InputEventType::DidEnterBackground ||
           t == InputEventType::WillEnterForeground || t == InputEventType::DidEnterForeground ||
           t == InputEventType::LowMemory;
}

struct InputEvent {
    InputEventType type = InputEventType::KeyDown;
    Key key = Key::Unknown;
    /// Key events: modifiers held (KeyMods) and whether it is an auto-repeat.
    uint8_t mods = kModNone;
    bool repeat = false;
    MouseButton mouseButton = MouseButton::Left;
    /// Mouse and finger events: where, Screen pixels.
    Vector2 position;
    /// Mouse and finger motion: movement since the previous event, pixels, y up.
    Vector2 delta;
    /// Mouse wheel: notches (fractions on precise wheels).
    float wheel = 0;
    /// Finger events: a touch id, stable while the finger is down.
    int64_t finger = 0;
    /// Gamepad events: which pad (an id that stays while it is connected).
    int gamepad = 0;
    GamepadButton gamepadButton = GamepadButton::A;
    GamepadAxis gamepadAxis = GamepadAxis::LeftX;
    /// Axis value: sticks -1..1 (y down positive, as pads report it), triggers 0..1.
    float value = 0;

    static InputEvent KeyPress(Key k, bool down, uint8_t mods = kModNone) {
        InputEvent e;
        e.type = down ? InputEventType::KeyDown : InputEventType::KeyUp;
        e.key = k;
        e.mods = mods;
        return e;
    }
    static InputEvent MouseMove(Vector2 position, Vector2 delta) {
        InputEvent e;
        e.type = InputEventType::MouseMotion;
        e.position = position;
        e.delta = delta;
        return e;
    }
    static InputEvent MouseClick(MouseButton b, bool down, Vector2 position = {}) {
        InputEvent e;
        e.type = down ? InputEventType::MouseButtonDown : InputEventType::MouseButtonUp;
        e.mouseButton = b;
        e.position = position;
        return e;
    }
    static InputEvent Wheel(float notches) {
        InputEvent e;
        e.type = InputEventType::MouseWheel;
        e.wheel = notches;
        return e;
    }
    static InputEvent Finger(InputEventType type, int64_t finger, Vector2 position, Vector2 delta = {}) {
        InputEvent e;
        e.type = type;
        e.finger = finger;
        e.position = position;
        e.delta = delta;
        return e;
    }
    static InputEvent Life(InputEventType type) {
        InputEvent e;
        e.type = type;
        return e;
    }
    static InputEvent PadButton(GamepadButton b, bool down, int pad = 0) {
        InputEvent e;
        e.type = down ? InputEventType::GamepadButtonDown : InputEventType::GamepadButtonUp;
        e.gamepadButton = b;
        e.gamepad = pad;
        return e;
    }
    static InputEvent PadAxis(GamepadAxis a, float value, int pad = 0) {
        InputEvent e;
        e.type = InputEventType::GamepadAxisMotion;
        e.gamepadAxis = a;
        e.value = value;
        e.gamepad = pad;
        return e;
    }
};

}  // namespace fps
