#pragma once
/// The controls as the settings panel lists them (read-only): one line per
/// virtual axis and button of the bindings in use, in the bindings' order
/// (movement axes first). Rebinding is done in input.json in the data folder.
///
///   action  "Move left / right", "Move forward / back", else the button name
///           split at its capitals ("ToggleCamera" -> "Toggle camera")
///   inputs  the bound inputs by their file names, ", " between them, with
///           "Gamepad " shortened to "Pad "; an axis gives its positive keys,
///           " / ", its negative keys, then its stick ("Pad LeftY").
///           "-" when nothing is bound.

#include <string>
#include <vector>

namespace fps {

struct InputBindings;

struct KeyBindingLine {
    std::string action;
    std::string inputs;
};

std::vector<KeyBindingLine> DescribeBindings(const InputBindings& bindings);

/// The bindings the game is using: the input system's when one runs, else the defaults.
const InputBindings& CurrentInputBindings();

}  // namespace fps
