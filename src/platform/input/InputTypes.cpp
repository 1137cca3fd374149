/*
 * Converts between input codes and the text that bindings files use. Keys, mouse buttons, gamepad
 * buttons and gamepad axes each have a name table indexed by enum value, so one table serves both
 * directions: the naming functions index into it, and the parsing functions search it without
 * regard to case. Key chords are built on top of the key table, and the text written for a known
 * key or button reads back as the same code.
 */
#include "platform/input/InputTypes.h"

#include <array>
#include <cctype>

namespace fps {

namespace {

// Indexed by Key value, so the order must follow the enum exactly; a key added in only one of the
// two places shifts the names after it. One name too few still compiles and leaves an empty last
// entry.
constexpr std::array<std::string_view, static_cast<size_t>(Key::Count)> kKeyNames = {
    "Unknown",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V",
    "W", "X", "Y", "Z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "Space", "Return", "Escape", "Tab", "Backspace", "Delete", "Insert", "Home", "End", "PageUp", "PageDown",
    "Up", "Down", "Left", "Right",
    "LeftShift", "RightShift", "LeftCtrl", "RightCtrl", "LeftAlt", "RightAlt",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "Minus", "Equals", "LeftBracket", "RightBracket", "Semicolon", "Apostrophe", "Comma", "Period", "Slash",
    "Backslash", "Grave",
};

constexpr std::array<std::string_view, static_cast<size_t>(MouseButton::Count)> kMouseNames = {
    "Mouse Left", "Mouse Right", "Mouse Middle", "Mouse X1", "Mouse X2"};

constexpr std::array<std::string_view, static_cast<size_t>(GamepadButton::Count)> kPadNames = {
    "Gamepad A", "Gamepad B", "Gamepad X", "Gamepad Y", "Gamepad Back", "Gamepad Guide", "Gamepad Start",
    "Gamepad LeftStick", "Gamepad RightStick", "Gamepad LeftShoulder", "Gamepad RightShoulder",
    "Gamepad DPadUp", "Gamepad DPadDown", "Gamepad DPadLeft", "Gamepad DPadRight",
    "Gamepad LeftTrigger", "Gamepad RightTrigger"};

constexpr std::array<std::string_view, static_cast<size_t>(GamepadAxis::Count)> kAxisNames = {
    "LeftX", "LeftY", "RightX", "RightY", "LeftTrigger", "RightTrigger"};

bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // The cast matters: tolower is undefined for negative values other than EOF, which a plain
        // char above 127 can be.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

template <size_t N>
int Find(const std::array<std::string_view, N>& names, std::string_view name) {
    for (size_t i = 0; i < N; ++i)
        if (SameText(names[i], name)) return static_cast<int>(i);
    // Not 0, since index 0 is a real entry (Mouse Left, Gamepad A, LeftX).
    return -1;
}

}  // namespace

std::string_view KeyName(Key k) {
    auto i = static_cast<size_t>(k);
    return i < kKeyNames.size() ? kKeyNames[i] : kKeyNames[0];
}

std::string_view MouseButtonName(MouseButton b) {
    auto i = static_cast<size_t>(b);
    return i < kMouseNames.size() ? kMouseNames[i] : "Mouse ?";
}

std::string_view GamepadButtonName(GamepadButton b) {
    auto i = static_cast<size_t>(b);
    return i < kPadNames.size() ? kPadNames[i] : "Gamepad ?";
}

// GamepadAxis::None is 255, past the end of the table, so it takes the fallback.
std::string_view GamepadAxisName(GamepadAxis a) {
    auto i = static_cast<size_t>(a);
    return i < kAxisNames.size() ? kAxisNames[i] : "None";
}

std::string InputCodeName(const InputCode& c) {
    switch (c.device) {
        case InputCode::Device::Key: {
            std::string s;
            // Modifiers are written in one fixed order, whatever order they were read in:
            // "Shift+Ctrl+F" parses to mods 3 and comes out as "Ctrl+Shift+F".
            if (c.mods & kModCtrl) s += "Ctrl+";
            if (c.mods & kModAlt) s += "Alt+";
            if (c.mods & kModShift) s += "Shift+";
            return s + std::string(KeyName(static_cast<Key>(c.code)));
        }
        case InputCode::Device::Mouse: return std::string(MouseButtonName(static_cast<MouseButton>(c.code)));
        case InputCode::Device::Gamepad: return std::string(GamepadButtonName(static_cast<GamepadButton>(c.code)));
        case InputCode::Device::None: break;
    }
    return "None";
}

Key KeyFromName(std::string_view name) {
    int i = Find(kKeyNames, name);
    // A miss (-1) and the literal name "Unknown" (0) both give Key::Unknown, so callers have one
    // failure value to test.
    return i > 0 ? static_cast<Key>(i) : Key::Unknown;
}

bool GamepadAxisFromName(std::string_view name, GamepadAxis& out) {
    int i = Find(kAxisNames, name);
    // A failed lookup leaves out as it was.
    if (i < 0) return false;
    out = static_cast<GamepadAxis>(i);
    return true;
}

// Tries whole mouse and gamepad names first, then a key with optional modifiers. Only keys take
// modifiers: "Ctrl+Mouse Left" loses its "Ctrl" and then fails, as "Mouse Left" is not a key name.
// On failure out is not written.
bool InputCodeFromName(std::string_view name, InputCode& out) {
    if (int i = Find(kMouseNames, name); i >= 0) {
        out = InputCode::Of(static_cast<MouseButton>(i));
        return true;
    }
    if (int i = Find(kPadNames, name); i >= 0) {
        out = InputCode::Of(static_cast<GamepadButton>(i));
        return true;
    }
    uint8_t mods = kModNone;
    std::string_view rest = name;
    // "Alt+Return": modifiers first, the key last. A lone "+" is not a chord.
    for (size_t plus = rest.find('+'); plus != std::string_view::npos && plus + 1 < rest.size();
         plus = rest.find('+')) {
        // One modifier is peeled off per pass: "Ctrl+Shift+F" gives mods 2 with "Shift+F" left,
        // then mods 3 with "F" left.
        std::string_view mod = rest.substr(0, plus);
        if (SameText(mod, "Shift")) mods |= kModShift;
        else if (SameText(mod, "Ctrl")) mods |= kModCtrl;
        else if (SameText(mod, "Alt")) mods |= kModAlt;
        else return false;
        rest = rest.substr(plus + 1);
    }
    // A trailing plus is never split off, so "Ctrl+" arrives here whole and is rejected as a key
    // name.
    Key k = KeyFromName(rest);
    if (k == Key::Unknown) return false;
    out = InputCode::Of(k, mods);
    return true;
}

}  // namespace fps
