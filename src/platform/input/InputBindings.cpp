/*
 * Converts between the player's JSON settings and the table of button and axis bindings.
 * LoadInputBindings reads the file and passes its text to ParseInputBindings, which starts from
 * Defaults() and lays each valid entry over it. Reader does the checking: it writes a target only
 * once the whole value has passed, and otherwise adds a line to the problems list of the result
 * being built. A rejected entry therefore leaves the earlier binding in place while parsing goes
 * on with the next. ToJson writes the layout that the parser reads.
 */
#include "platform/input/InputBindings.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "platform/engine/Content.h"
#include "platform/input/InputNames.h"

namespace fps {

namespace {

using json = nlohmann::json;
namespace N = InputNames;

ButtonBinding Button(const char* name, std::vector<InputCode> inputs) { return {name, std::move(inputs)}; }

// Builds the path shown in problems: "buttons" and "Fire" give "buttons.Fire".
std::string Field(const std::string& a, const std::string& b) { return a.empty() ? b : a + "." + b; }

// Holds references only, so the file name and the problems list must outlive it.
struct Reader {
    const std::string& file;
    std::vector<std::string>& problems;

    void Problem(const std::string& field, const std::string& what) { problems.push_back(file + ": " + field + ": " + what); }

    // A missing key returns false without a problem, because settings are optional; a wrong kind
    // or an out-of-range value is reported. In each of these cases `out` keeps its value.
    bool Number(const json& doc, const char* key, float& out, float lo, float hi) {
        auto it = doc.find(key);
        if (it == doc.end()) return false;
        if (!it->is_number() || !std::isfinite(it->get<double>())) {
            Problem(key, "expected a number");
            return false;
        }
        // The range is checked in double, before narrowing to float could change the value.
        double v = it->get<double>();
        if (v < lo || v > hi) {
            Problem(key, "expected a number from " + std::to_string(lo) + " to " + std::to_string(hi));
            return false;
        }
        out = static_cast<float>(v);
        return true;
    }

    // A list of input names; false (with a problem) when it is not one.
    bool Codes(const json& list, const std::string& field, std::vector<InputCode>& out) {
        if (!list.is_array()) {
            Problem(field, "expected a list of input names");
            return false;
        }
        // Names are gathered here and moved to `out` at the end, so one bad name rejects the whole
        // list and leaves `out` untouched. An empty list is accepted, which lets a player unbind a
        // button.
        std::vector<InputCode> codes;
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string f = field + "[" + std::to_string(i) + "]";
            InputCode c;
            if (!list[i].is_string()) {
                Problem(f, "expected an input name");
                return false;
            }
            if (!InputCodeFromName(list[i].get<std::string>(), c)) {
                Problem(f, "unknown input \"" + list[i].get<std::string>() + "\"");
                return false;
            }
            codes.push_back(c);
        }
        out = std::move(codes);
        return true;
    }

    // Resolves names through Codes, then accepts only keyboard entries without modifiers: "Mouse
    // Left" and "Alt+Return" are valid for a button but refused for an axis.
    bool Keys(const json& list, const std::string& field, std::vector<Key>& out) {
        std::vector<InputCode> codes;
        if (!Codes(list, field, codes)) return false;
        std::vector<Key> keys;
        for (size_t i = 0; i < codes.size(); ++i) {
            if (codes[i].device != InputCode::Device::Key || codes[i].mods != kModNone) {
                Problem(field + "[" + std::to_string(i) + "]", "axes take plain keys only");
                return false;
            }
            // The cast has a meaning only after the device test above, since `code` is shared by
            // keys, mouse buttons and pad buttons.
            keys.push_back(static_cast<Key>(codes[i].code));
        }
        out = std::move(keys);
        return true;
    }
};

}  // namespace

InputBindings InputBindings::Defaults() {
    using K = Key;
    using M = MouseButton;
    using G = GamepadButton;
    auto key = [](K k, uint8_t mods = kModNone) { return InputCode::Of(k, mods); };
    auto mouse = [](M b) { return InputCode::Of(b); };
    auto pad = [](G b) { return InputCode::Of(b); };

    InputBindings b;
    // One input may serve several buttons: Escape is bound to both kPause and kCancel, and pad A
    // to both kJump and kSubmit. Button names must stay unique, because FindButton stops at the
    // first match.
    b.buttons = {
        Button(N::kFire, {mouse(M::Left), pad(G::RightTrigger)}),
        Button(N::kZoom, {mouse(M::Right), pad(G::LeftTrigger)}),
        Button(N::kUse, {key(K::E), pad(G::Y)}),
        Button(N::kJump, {key(K::Space), pad(G::A)}),
        Button(N::kCrouch, {key(K::C), key(K::LeftCtrl), pad(G::B)}),
        Button(N::kProne, {key(K::Z), pad(G::RightStick)}),
        Button(N::kSprint, {key(K::LeftShift), pad(G::LeftStick)}),
        Button(N::kReload, {key(K::R), pad(G::X)}),
        Button(N::kToggleCamera, {key(K::V), pad(G::LeftShoulder)}),
        Button(N::kBulletTime, {key(K::T), pad(G::RightShoulder)}),
        Button(N::kPause, {key(K::Escape), key(K::P), pad(G::Start)}),
        Button(N::kGrenade, {key(K::G), pad(G::DPadDown)}),
        Button(N::kMelee, {key(K::F), mouse(M::Middle)}),
        Button(N::kLeanLeft, {key(K::Q)}),
        Button(N::kLeanRight, {key(K::X)}),
        Button(N::kHoldBreath, {key(K::LeftAlt)}),
        Button(N::kNextWeapon, {key(K::Num2), pad(G::DPadRight)}),
        Button(N::kPreviousWeapon, {key(K::Num1), pad(G::DPadLeft)}),
        Button(N::kScopeMagnification, {pad(G::DPadUp)}),
        Button(N::kFullscreen, {key(K::F11), key(K::Return, kModAlt)}),
        Button(N::kScreenshot, {key(K::F12)}),
        Button(N::kSubmit, {key(K::Return), pad(G::A)}),
        Button(N::kCancel, {key(K::Escape), pad(G::B)}),
    };
    // The fields are name, positive keys, negative keys, pad axis and invert flag. The vertical
    // axis is inverted because pads report stick down as positive, while W and Up are the positive
    // keys here.
    b.axes = {
        {N::kHorizontal, {K::D, K::Right}, {K::A, K::Left}, GamepadAxis::LeftX, false},
        {N::kVertical, {K::W, K::Up}, {K::S, K::Down}, GamepadAxis::LeftY, true},
    };
    return b;
}

// Exact, case-sensitive match; null when there is none. The pointer goes into `buttons`, so adding
// a button through SetButton can invalidate it.
const ButtonBinding* InputBindings::FindButton(std::string_view button) const {
    for (const ButtonBinding& b : buttons)
        if (b.button == button) return &b;
    return nullptr;
}

const AxisBinding* InputBindings::FindAxis(std::string_view axis) const {
    for (const AxisBinding& a : axes)
        if (a.axis == axis) return &a;
    return nullptr;
}

// The new list replaces the old one instead of being merged with it. A known button keeps its
// place in the vector; an unknown name is appended.
void InputBindings::SetButton(std::string_view button, std::vector<InputCode> inputs) {
    for (ButtonBinding& b : buttons) {
        if (b.button == button) {
            b.inputs = std::move(inputs);
            return;
        }
    }
    buttons.push_back({std::string(button), std::move(inputs)});
}

std::string InputBindings::ToJson() const {
    json doc;
    doc["format"] = kFormatVersion;
    // Created as an object so that an empty table is written as {}; a default json value would be
    // null, which the parser reports as a wrong kind. The lists below are created as arrays for
    // the same reason.
    json jb = json::object();
    for (const ButtonBinding& b : buttons) {
        json list = json::array();
        for (const InputCode& c : b.inputs) list.push_back(InputCodeName(c));
        jb[b.button] = list;
    }
    doc["buttons"] = jb;
    json ja = json::object();
    for (const AxisBinding& a : axes) {
        json pos = json::array(), neg = json::array();
        for (Key k : a.positive) pos.push_back(std::string(KeyName(k)));
        for (Key k : a.negative) neg.push_back(std::string(KeyName(k)));
        json entry = {{"positive", pos}, {"negative", neg}};
        if (a.gamepad != GamepadAxis::None) {
            entry["gamepad"] = std::string(GamepadAxisName(a.gamepad));
            entry["invertGamepad"] = a.invertGamepad;
        }
        ja[a.axis] = entry;
    }
    doc["axes"] = ja;
    // The floats are widened to double in the document, so 0.1f is written as 0.10000000149011612
    // and narrows back to the same float on reading.
    doc["mouseSensitivity"] = mouseSensitivity;
    doc["touchLookSpeed"] = touchLookSpeed;
    doc["gamepadLookSpeed"] = gamepadLookSpeed;
    doc["deadZone"] = deadZone;
    doc["scrollPerNotch"] = scrollPerNotch;
    return doc.dump(2) + "\n";
}

InputBindingsLoad ParseInputBindings(std::string_view text, const std::string& file) {
    InputBindingsLoad out;
    // Filled before anything can fail, so the early returns below still hand back a complete set
    // of controls.
    out.bindings = InputBindings::Defaults();
    Reader r{file, out.problems};
    // The last argument turns exceptions off; a syntax error then shows up as a discarded value.
    json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) {
        r.Problem("(file)", "not valid JSON");
        return out;
    }
    if (!doc.is_object()) {
        r.Problem("(file)", "expected an object");
        return out;
    }
    // Checked before any section is read: a missing or different format leaves the defaults
    // untouched. The value must be a JSON integer, so 1.0 is refused too.
    if (auto f = doc.find("format"); f == doc.end() || !f->is_number_integer() ||
                                     f->get<int>() != InputBindings::kFormatVersion) {
        r.Problem("format", "expected 1");
        return out;
    }
    InputBindings& b = out.bindings;
    if (auto bs = doc.find("buttons"); bs != doc.end()) {
        if (!bs->is_object()) {
            r.Problem("buttons", "expected an object of button names");
        } else {
            for (auto it = bs->begin(); it != bs->end(); ++it) {
                std::vector<InputCode> codes;
                // SetButton runs only for a list that was fully read, so a bad entry costs that
                // button alone and the loop carries on.
                if (r.Codes(it.value(), Field("buttons", it.key()), codes)) b.SetButton(it.key(), std::move(codes));
            }
        }
    }
    if (auto as = doc.find("axes"); as != doc.end()) {
        if (!as->is_object()) {
            r.Problem("axes", "expected an object of axis names");
        } else {
            for (auto it = as->begin(); it != as->end(); ++it) {
                const std::string field = Field("axes", it.key());
                const json& e = it.value();
                if (!e.is_object()) {
                    r.Problem(field, "expected an object with positive, negative and gamepad");
                    continue;
                }
                AxisBinding a;
                // Starts from the current binding, so parts left out keep their values:
                // "Horizontal" with only "positive": ["D"] drops Right but keeps A, Left and
                // LeftX. A new name starts with no keys and no pad axis.
                if (const AxisBinding* d = b.FindAxis(it.key())) a = *d;
                a.axis = it.key();
                bool ok = true;
                // The call stands before `&& ok`, so each part is still checked after an earlier
                // one failed and its problems are listed in the same pass.
                if (auto p = e.find("positive"); p != e.end()) ok = r.Keys(*p, field + ".positive", a.positive) && ok;
                if (auto n = e.find("negative"); n != e.end()) ok = r.Keys(*n, field + ".negative", a.negative) && ok;
                if (auto g = e.find("gamepad"); g != e.end()) {
                    GamepadAxis axis;
                    if (!g->is_string() || !GamepadAxisFromName(g->get<std::string>(), axis)) {
                        r.Problem(field + ".gamepad", "expected LeftX, LeftY, RightX, RightY, LeftTrigger or RightTrigger");
                        ok = false;
                    } else {
                        a.gamepad = axis;
                    }
                }
                if (auto inv = e.find("invertGamepad"); inv != e.end()) {
                    if (!inv->is_boolean()) {
                        r.Problem(field + ".invertGamepad", "expected true or false");
                        ok = false;
                    } else {
                        a.invertGamepad = inv->get<bool>();
                    }
                }
                // An axis is taken as a whole: a bad "negative" list also discards a good
                // "positive" one, since `a` is only a working copy until here.
                if (!ok) continue;
                bool replaced = false;
                for (AxisBinding& existing : b.axes) {
                    if (existing.axis == a.axis) {
                        existing = a;
                        replaced = true;
                    }
                }
                if (!replaced) b.axes.push_back(a);
            }
        }
    }
    // The results can be ignored, because a false return leaves the default in place. A deadZone
    // of 0.95, for example, is reported and 0.2 stays.
    r.Number(doc, "mouseSensitivity", b.mouseSensitivity, 0.001f, 100.0f);
    r.Number(doc, "touchLookSpeed", b.touchLookSpeed, 0.001f, 100.0f);
    r.Number(doc, "gamepadLookSpeed", b.gamepadLookSpeed, 1.0f, 10000.0f);
    r.Number(doc, "deadZone", b.deadZone, 0.0f, 0.9f);
    r.Number(doc, "scrollPerNotch", b.scrollPerNotch, 0.001f, 100.0f);
    return out;
}

InputBindingsLoad LoadInputBindings(const std::filesystem::path& path) {
    std::error_code ec;
    // The error_code overload does not throw; if the check itself fails it returns false, and the
    // file is treated like a missing one.
    if (!std::filesystem::exists(path, ec)) return {InputBindings::Defaults(), {}};
    std::string text;
    if (!ReadTextFile(path, text)) return {InputBindings::Defaults(), {path.string() + ": (file): cannot be read"}};
        return ParseInputBindings(text, path.string());
}

}  // namespace fps
