#pragma once
/// The physical inputs the input layer knows, independent of SDL: keys (by
/// position on a US layout, so WASD stays under the left hand on any
/// layout), mouse buttons, gamepad buttons and axes, and the codes that
/// bindings name them by.

#include <cstdint>
#include <string>
#include <string_view>

namespace fps {

enum class Key : uint16_t {
    Unknown = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Space, Return, Escape, Tab, Backspace, Delete, Insert, Home, End, PageUp, PageDown,
    Up, Down, Left, Right,
    LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Minus, Equals, LeftBracket, RightBracket, Semicolon, Apostrophe, Comma, Period, Slash, Backslash, Grave,
    Count
};

enum class MouseButton : uint8_t { Left = 0, Right, Middle, X1, X2, Count };

enum class GamepadButton : uint8_t {
    A = 0, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
    DPadUp, DPadDown, DPadLeft, DPadRight,
    /// The triggers act as buttons past half travel.
    LeftTrigger, RightTrigger,
    Count
};

enum class GamepadAxis : uint8_t { LeftX = 0, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count, None = 255 };

/// Modifier keys that a binding may require (bit flags).
enum KeyMods : uint8_t { kModNone = 0, kModShift = 1, kModCtrl = 2, kModAlt = 4 };

/// One physical input a virtual button can be bound to.
struct InputCode {
    enum class Device : uint8_t { None, Key, Mouse, Gamepad };
    Device device = Device::None;
    /// Key, MouseButton or GamepadButton value.
    uint16_t code = 0;
    /// Keys only: modifiers that must be held (KeyMods).
    uint8_t mods = kModNone;

    static InputCode Of(Key k, uint8_t mods = kModNone) { return {Device::Key, static_cast<uint16_t>(k), mods}; }
    static InputCode Of(MouseButton b) { return {Device::Mouse, static_cast<uint16_t>(b), 0}; }
    static InputCode Of(GamepadButton b) { return {Device::Gamepad, static_cast<uint16_t>(b), 0}; }
    friend bool operator==(const InputCode&, const InputCode&) = default;
};

/// Names as bindings files write them: keys "A".."Z", "0".."9", "Space",
/// "Return", "Escape", "LeftShift", "F11", "Up"...; mouse "Mouse Left",
/// "Mouse Right", "Mouse Middle", "Mouse X1", "Mouse X2"; gamepad "Gamepad A",
/// "Gamepad Start", "Gamepad RightTrigger", "Gamepad DPadUp"...; key chords
/// "Alt+Return", "Ctrl+Shift+F" (modifiers Shift, Ctrl, Alt).
std::string_view KeyName(Key k);
std::string_view MouseButtonName(MouseButton b);
std::string_view GamepadButtonName(GamepadButton b);
std::string_view GamepadAxisName(GamepadAxis a);
std::string InputCodeName(const InputCode& c);

/// Case-insensitive; Key::Unknown / false when the name is not known.
Key KeyFromName(std::string_view name);
bool GamepadAxisFromName(std::string_view name, GamepadAxis& out);
bool InputCodeFromName(std::string_view name, InputCode& out);

}  // namespace fps
