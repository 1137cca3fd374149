/*
 * Turns JSON text into crosshair presets, collecting problems as it goes instead of stopping at
 * the first. LoadFolder lists the .json files, reads them and passes each text to Parse, then
 * merges the results into one load. Parse creates a preset of the chosen kind with its default
 * values, and a Reader overwrites the fields that are present and valid. A file yields its preset
 * only if its problem list stays empty, so one bad field rejects the whole file. Problems are both
 * returned and logged.
 */
#include "crosshair/CrosshairPresetFile.h"

#include "platform/engine/Content.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/engine/Debug.h"


namespace fps {

namespace {

using nlohmann::json;

// Pairs a state name accepted in "hideState" with the bits it adds.
struct StateName {
    const char* name;
    std::int32_t bits;
};
// The combined bits are cast straight to ControllerState, so these numbers must agree with that
// enum. Apart from None, each name has a bit of its own, which lets names be joined by OR.
constexpr StateName kStates[] = {
    {"None", 0},      {"Idle", 1},       {"Walking", 2},    {"Running", 4},    {"Sprinting", 8}, {"Jumped", 16},
    {"InAir", 32},    {"Crouched", 64},  {"Climbing", 128}, {"Zooming", 256},  {"HitMark", 512},
};

// Reads single fields into existing variables. The typed readers share one contract: an absent key
// leaves the target at its default, and a bad value records a problem and leaves the target alone.
// The file name and problem list are held by reference, so both must outlive the Reader.
class Reader {
public:
    Reader(const std::string& file, std::vector<CrosshairPresetProblem>& out) : file_(file), out_(out) {}

    void Fail(const std::string& field, const std::string& problem) { out_.push_back({file_, field, problem}); }

    // Checks that `obj` has only `known` keys.
    void Known(const json& obj, const std::string& path, std::initializer_list<const char*> known) {
        // Catches misspelt keys, which would otherwise be silently ignored: "widht" in the up bar
        // is reported as "elements.up.widht".
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            if (std::none_of(known.begin(), known.end(), [&](const char* k) { return it.key() == k; }))
                Fail(Join(path, it.key()), "unknown field");
        }
    }
    void Float(const json& obj, const std::string& path, const char* key, float& v, float lo, float hi) {
        auto it = obj.find(key);
        if (it == obj.end()) return;
        if (!it->is_number()) return Fail(Join(path, key), "must be a number");
        const float f = it->get<float>();
        // Both ends are allowed. A width of 512 passes, while 600 is reported with the range and
        // the value found.
        if (f < lo || f > hi) {
            std::ostringstream os;
            os << "must be between " << lo << " and " << hi << ", is " << f;
            return Fail(Join(path, key), os.str());
        }
        v = f;
    }
    void Bool(const json& obj, const std::string& path, const char* key, bool& v) {
        auto it = obj.find(key);
        if (it == obj.end()) return;
        if (!it->is_boolean()) return Fail(Join(path, key), "must be true or false");
        v = it->get<bool>();
    }
    void Colour(const json& obj, const std::string& path, const char* key, Color& v) {
        auto it = obj.find(key);
        if (it == obj.end()) return;
        Color c;
        // The order matters: the string test guards the conversions, and the empty test guards the
        // access to the first character. Parsing goes into a local colour, so a failure cannot
        // disturb v.
        if (!it->is_string() || it->get<std::string>().empty() || it->get<std::string>()[0] != '#' ||
            !Color::TryParseHtml(it->get<std::string>(), c))
            return Fail(Join(path, key), "must be a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        v = c;
    }
    void Element(const json& parent, const std::string& path, const char* key, CrosshairElement& e) {
        auto it = parent.find(key);
        if (it == parent.end()) return;
        const std::string p = Join(path, key);
        if (!it->is_object()) return Fail(p, "must be an object");
        // Edits the element in place, so an up bar given only a width keeps its default height of
        // 15. The fields are checked independently, so several mistakes in one element are
        // reported together.
        Known(*it, p, {"width", "height", "xOffset", "yOffset", "color", "outline", "outlineColor", "visible"});
        Float(*it, p, "width", e.width, 0, 512);
        Float(*it, p, "height", e.height, 0, 512);
        Float(*it, p, "xOffset", e.xPositionOffset, -512, 512);
        Float(*it, p, "yOffset", e.yPositionOffset, -512, 512);
        Colour(*it, p, "color", e.color);
        Float(*it, p, "outline", e.outlineAmount, 0, 32);
        Colour(*it, p, "outlineColor", e.outlineColor);
        Bool(*it, p, "visible", e.visible);
    }

    static std::string Join(const std::string& path, const std::string& key) {
        // Top-level fields have an empty path and are reported as "angle", without a leading dot.
        return path.empty() ? key : path + "." + key;
    }

private:
    const std::string& file_;
    std::vector<CrosshairPresetProblem>& out_;
};

}  // namespace

std::shared_ptr<CrosshairPreset> CrosshairPresetLoad::Find(const std::string& name) const {
    // Names are not checked for duplicates; the first match in load order is returned.
    for (const auto& p : presets)
        if (p->name == name) return p;
    return nullptr;
}

CrosshairPresetLoad CrosshairPresetFile::Parse(const std::string& text, const std::string& file) {
    CrosshairPresetLoad load;
    Reader r(file, load.problems);
    // Passing false turns exceptions off, so malformed text comes back as a discarded value,
    // tested below.
    const json doc = json::parse(text, nullptr, false);
    std::shared_ptr<CrosshairPreset> preset;
    if (doc.is_discarded()) {
        r.Fail("(file)", "is not valid JSON");
    } else if (!doc.is_object()) {
        r.Fail("(file)", "must be a JSON object");
    } else {
        r.Known(doc, "", {"name", "kind", "rotationSide", "angle", "rotationSpeed", "hideState", "elements"});
        std::string kind = "cross";
        if (auto it = doc.find("kind"); it != doc.end()) {
            // A kind that is not a string becomes empty and so fails the check. Parsing then
            // carries on as a cross, which lets the remaining fields be checked too.
            kind = it->is_string() ? it->get<std::string>() : "";
            if (kind != "cross" && kind != "ticks") r.Fail("kind", "must be \"cross\" or \"ticks\"");
        }
        // Without "elements" an empty object stands in, and the preset keeps its default shapes.
        // The contains test is required because indexing a const object needs an existing key.
        const json elements = doc.contains("elements") ? doc["elements"] : json::object();
        if (!elements.is_object()) r.Fail("elements", "must be an object");
        if (kind == "ticks") {
            auto ticks = std::make_shared<TickRingCrosshairPreset>();
            if (elements.is_object()) {
                r.Known(elements, "elements", {"tick", "center", "tickCount"});
                r.Element(elements, "elements", "tick", ticks->tick);
                r.Element(elements, "elements", "center", ticks->centerPoint);
                if (auto it = elements.find("tickCount"); it != elements.end()) {
                    // The type test must come first, since converting a string to int would throw.
                    // It also turns down 8.0, which JSON stores as a floating-point number.
                    if (!it->is_number_integer() || it->get<int>() < 1 || it->get<int>() > 64)
                        r.Fail("elements.tickCount", "must be a whole number between 1 and 64");
                    else
                        ticks->tickCount = it->get<int>();
                }
            }
            preset = ticks;
        } else {
            auto cross = std::make_shared<DefaultCrosshairPreset>();
            if (elements.is_object()) {
                r.Known(elements, "elements", {"up", "down", "left", "right", "center"});
                r.Element(elements, "elements", "up", cross->upElement);
                r.Element(elements, "elements", "down", cross->downElement);
                r.Element(elements, "elements", "left", cross->leftElement);
                r.Element(elements, "elements", "right", cross->rightElement);
                r.Element(elements, "elements", "center", cross->centerPoint);
            }
            preset = cross;
        }
        // The name is the one required field; the others fall back to defaults.
        if (auto it = doc.find("name"); it != doc.end() && it->is_string() && !it->get<std::string>().empty())
            preset->name = it->get<std::string>();
        else
            r.Fail("name", "is missing or empty");
        if (auto it = doc.find("rotationSide"); it != doc.end()) {
            const std::string s = it->is_string() ? it->get<std::string>() : "";
            if (s == "None") preset->rotationSide = RotationSide::None;
            else if (s == "Left") preset->rotationSide = RotationSide::Left;
            else if (s == "Right") preset->rotationSide = RotationSide::Right;
            else r.Fail("rotationSide", "must be one of None, Left, Right");
        }
        r.Float(doc, "", "angle", preset->angle, -360, 360);
        r.Float(doc, "", "rotationSpeed", preset->rotationSpeed, -3600, 3600);
        if (auto it = doc.find("hideState"); it != doc.end()) {
            // Starts from no bits, so an empty array means never hidden. ["Sprinting", "Zooming"]
            // gives 8 | 256 = 264.
            std::int32_t bits = 0;
            if (!it->is_array()) r.Fail("hideState", "must be an array of state names");
            else
                for (const json& n : *it) {
                    const StateName* found = nullptr;
                    for (const StateName& s : kStates)
                        if (n.is_string() && n.get<std::string>() == s.name) found = &s;
                    if (!found) {
                        r.Fail("hideState", "unknown state " + n.dump() +
                                                " (Idle, Walking, Running, Sprinting, Jumped, InAir, Crouched, "
                                                "Climbing, Zooming, HitMark)");
                        // Only the first unknown state is reported. The bits gathered so far are
                        // still stored, but the recorded problem keeps the preset from being
                        // returned.
                        break;
                    }
                    bits |= found->bits;
                }
            preset->hideState = static_cast<ControllerState>(bits);
        }
    }
    if (load.problems.empty() && preset) load.presets.push_back(preset);
    for (const auto& p : load.problems) Debug::LogError(p.file + ": " + p.field + ": " + p.problem);
    return load;
}

CrosshairPresetLoad CrosshairPresetFile::LoadFolder(const std::string& folder) {
    CrosshairPresetLoad all;
    bool readable = false;
    // The flag tells an unreadable folder, which is a problem, from one without .json files, which
    // gives an empty load.
    const std::vector<std::filesystem::path> files = ListContentFiles(folder, ".json", &readable);
    if (!readable) {
        all.problems.push_back({folder, "(folder)", "cannot be read"});
        Debug::LogError(folder + ": (folder): cannot be read");
        return all;
    }
    for (const auto& path : files) {
        std::string text;
        if (!ReadTextFile(path, text)) {
            all.problems.push_back({path.filename().string(), "(file)", "cannot be read"});
            Debug::LogError(path.filename().string() + ": (file): cannot be read");
            // An unreadable file costs only itself; the remaining files are still loaded.
            continue;
        }
        CrosshairPresetLoad one = Parse(text, path.filename().string());
        for (auto& p : one.presets) all.presets.push_back(std::move(p));
        // Parse has already logged these, so they are only moved across.
        for (auto& p : one.problems) all.problems.push_back(std::move(p));
    }
    return all;
}

std::string CrosshairPresetFile::DefaultFolder() { return ContentPath("crosshairs").string(); }

}  // namespace fps
