#pragma once
/// Which physical inputs drive which virtual buttons and axes, and how look
/// input is scaled. The defaults are the game's controls; a player rebinds
/// them in `input.json` in the data folder (beside the saved progress):
///
///   {
///     "format": 1,
///     "buttons": {
///       "Fire": ["Mouse Left", "Gamepad RightTrigger"],
///       "Jump": ["Space", "Gamepad A"],
///       "Fullscreen": ["F11", "Alt+Return"]
///     },
///     "axes": {
///       "Horizontal": { "positive": ["D", "Right"], "negative": ["A", "Left"], "gamepad": "LeftX" }
///     },
///     "mouseSensitivity": 0.1,
///     "touchLookSpeed": 0.12,
///     "gamepadLookSpeed": 120,
///     "deadZone": 0.2
///   }
///
/// Every section and entry is optional: a button or axis listed replaces its
/// default bindings, the others keep theirs; a new button name adds a virtual
/// button. Input names are those of InputTypes.h. A problem (bad JSON, a
/// wrong kind, an unknown input name) is reported as
/// "<file>: <field>: <problem>" and that entry keeps its default; nothing throws.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/InputTypes.h"

namespace fps {

struct ButtonBinding {
    std::string button;
    std::vector<InputCode> inputs;
};

struct AxisBinding {
    std::string axis;
    std::vector<Key> positive;
    std::vector<Key> negative;
    /// A gamepad stick axis for this virtual axis, or GamepadAxis::None.
    GamepadAxis gamepad = GamepadAxis::None;
    /// Flip the pad's sign (pads report stick y down as positive).
    bool invertGamepad = false;
};

struct InputBindings {
    static constexpr int kFormatVersion = 1;
    /// File name inside the data folder.
    static constexpr const char* kFileName = "input.json";

    std::vector<ButtonBinding> buttons;
    std::vector<AxisBinding> axes;
    /// Look units per pixel of mouse motion.
    float mouseSensitivity = 0.1f;
    /// Look units per pixel of touch drag at the 720-pixel-high reference screen.
    float touchLookSpeed = 0.12f;
    /// Look units per second with a stick fully over.
    float gamepadLookSpeed = 120.0f;
    /// Stick dead zone, 0..0.9 of full travel.
    float deadZone = 0.2f;
    /// "Mouse Scroll Wheel" per wheel notch.
    float scrollPerNotch = 0.1f;

    /// The game's default controls (see the README's controls table).
    static InputBindings Defaults();

    const ButtonBinding* FindButton(std::string_view button) const;
    const AxisBinding* FindAxis(std::string_view axis) const;
    /// Replaces (or adds) a button's inputs.
    void SetButton(std::string_view button, std::vector<InputCode> inputs);

    /// The settings as a JSON document in the file format above.
    std::string ToJson() const;
};

struct InputBindingsLoad {
    InputBindings bindings;
    /// One line per problem; empty when the file was fully read.
    std::vector<std::string> problems;
    bool ok() const { return problems.empty(); }
};

/// Reads bindings from JSON text over the defaults; `file` names it in problems.
InputBindingsLoad ParseInputBindings(std::string_view json, const std::string& file);
/// Reads the file at `path`; a missing file gives the defaults and no problem.
InputBindingsLoad LoadInputBindings(const std::filesystem::path& path);

}  // namespace fps
