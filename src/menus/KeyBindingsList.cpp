/*
 * Turns input bindings into lines of readable text, each pairing an action with its inputs.
 * DescribeBindings lists the axes first and then the buttons, in the order the bindings hold them,
 * and shows a dash where nothing is bound. CurrentInputBindings supplies the running input
 * system's set, or the defaults when there is none.
 */
#include "menus/KeyBindingsList.h"

#include <cctype>

#include "platform/input/InputBindings.h"
#include "platform/input/InputNames.h"
#include "platform/input/InputSystem.h"

namespace fps {

namespace {

// Only a leading "Gamepad " is shortened: "Gamepad X" becomes "Pad X", and other names pass
// unchanged.
std::string Shown(std::string name) {
    static const std::string kPad = "Gamepad ";
    if (name.rfind(kPad, 0) == 0) name = "Pad " + name.substr(kPad.size());
    return name;
}

// Splits before each capital except the first letter: "NextWeapon" becomes "Next weapon".
std::string Spaced(const std::string& name) {
    std::string out;
    for (size_t k = 0; k < name.size(); ++k) {
        // isupper and tolower are undefined for negative values, which a plain char may hold.
        const unsigned char c = static_cast<unsigned char>(name[k]);
        if (k > 0 && std::isupper(c)) {
            out += ' ';
            out += static_cast<char>(std::tolower(c));
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

void Append(std::string& out, const std::string& item) {
    if (!out.empty()) out += ", ";
    out += item;
}

std::string AxisAction(const std::string& axis) {
    if (axis == InputNames::kHorizontal) return "Move left / right";
    if (axis == InputNames::kVertical) return "Move forward / back";
    return Spaced(axis);
}

}  // namespace

std::vector<KeyBindingLine> DescribeBindings(const InputBindings& bindings) {
    std::vector<KeyBindingLine> lines;
    for (const AxisBinding& a : bindings.axes) {
        std::string positive, negative;
        for (Key k : a.positive) Append(positive, std::string(KeyName(k)));
        for (Key k : a.negative) Append(negative, std::string(KeyName(k)));
        std::string inputs = positive;
        // The slash parts the positive keys from the negative ones and is left out when only
        // negative keys exist.
        if (!negative.empty()) inputs += (inputs.empty() ? "" : " / ") + negative;
        if (a.gamepad != GamepadAxis::None) Append(inputs, "Pad " + std::string(GamepadAxisName(a.gamepad)));
        lines.push_back({AxisAction(a.axis), inputs.empty() ? "-" : inputs});
    }
    for (const ButtonBinding& b : bindings.buttons) {
        std::string inputs;
        for (const InputCode& c : b.inputs) Append(inputs, Shown(InputCodeName(c)));
        lines.push_back({Spaced(b.button), inputs.empty() ? "-" : inputs});
    }
    return lines;
}

const InputBindings& CurrentInputBindings() {
    if (InputSystem* input = InputSystem::Find()) return input->bindings();
    // Static, so the returned reference stays valid after the call.
    static const InputBindings defaults = InputBindings::Defaults();
    return defaults;
}

}  // namespace fps
