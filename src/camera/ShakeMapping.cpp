/*
 * Turns JSON text into a table of shakes, or into one error message. LoadShakeMappingFile reads
 * the text and ParseShakeMapping walks the document, handing each channel to ReadChannel and its
 * curve to ReadCurve. They share one Reader, which remembers the first problem; helpers return a
 * placeholder after a failure, so their results count only while the Reader has no error. The
 * table is handed out at the very end, once that is certain.
 */
#include "camera/ShakeMapping.h"

#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/Content.h"

namespace fps {

namespace {

using json = nlohmann::json;

// Worded to follow "got" in the messages. The integer, unsigned and floating types of the library
// all fall to the default.
std::string KindName(const json& v) {
    switch (v.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return "true/false";
        case json::value_t::string: return "a string";
        case json::value_t::array: return "an array";
        case json::value_t::object: return "an object";
        default: return "a number";
    }
}

// Collects the outcome of one parse. A non-empty error_ is the failure flag, so there is no
// separate state to keep in step.
class Reader {
public:
    explicit Reader(std::string file) : file_(std::move(file)) {}
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    // Later problems are dropped, because they may only follow from the first one. This lets
    // callers go on checking after a failure without losing the original message.
    void Fail(const std::string& field, const std::string& problem) {
        if (error_.empty()) error_ = file_ + ": " + field + ": " + problem;
    }
    // Refuses keys outside the list, so a misspelled optional field such as "curv" is reported
    // instead of silently giving the default curve. The prefix carries the path, as in
    // "shakes[0].", and is empty at the top level.
    void Known(const json& obj, const std::string& prefix, std::initializer_list<std::string_view> known) {
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            bool ok = false;
            for (std::string_view k : known) ok = ok || k == it.key();
            if (!ok) Fail(prefix + it.key(), "unknown field");
        }
    }
    // Reads a required number within lo to hi, both ends allowed. On failure it records the
    // problem and returns 0, which may itself lie outside the range.
    float Number(const json& obj, const std::string& key, const std::string& path, double lo, double hi) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            Fail(path, "missing (required)");
            return 0;
        }
        // The type is tested first because get<double>() throws on a value that is not a number.
        if (!it->is_number()) {
            Fail(path, "expected a number, got " + KindName(*it));
            return 0;
        }
        const double v = it->get<double>();
        // The range is judged as a double, before the narrowing to float. NaN would pass both
        // comparisons, hence the separate finite test.
        if (!std::isfinite(v) || v < lo || v > hi) {
            std::ostringstream os;
            os << "out of range (" << v << "; allowed " << lo << " to " << hi << ")";
            Fail(path, os.str());
            return 0;
        }
        return static_cast<float>(v);
    }

private:
    std::string file_;
    std::string error_;
};

// Returns null after recording a problem. A channel without "curve" is no error: it gets a
// straight fade from 1 to 0, which weighs 0.5 at half its life.
std::shared_ptr<const AnimationCurve> ReadCurve(const json& obj, const std::string& path, Reader& r) {
    auto it = obj.find("curve");
    if (it == obj.end()) return std::make_shared<AnimationCurve>(AnimationCurve{{0, 1, -1, -1}, {1, 0, -1, -1}});
    if (!it->is_array() || it->empty()) {
        r.Fail(path, it->is_array() ? "empty (at least one key)" : "expected an array of keys, got " + KindName(*it));
        return nullptr;
    }
    std::vector<Keyframe> keys;
    for (size_t i = 0; i < it->size(); ++i) {
        const json& k = (*it)[i];
        const std::string at = path + "[" + std::to_string(i) + "]";
        // Three numbers are refused, since one tangent without the other would be ambiguous.
        if (!k.is_array() || (k.size() != 2 && k.size() != 4)) {
            r.Fail(at, "expected [time, value] or [time, value, inTangent, outTangent]");
            return nullptr;
        }
        float v[4] = {0, 0, 0, 0};
        for (size_t j = 0; j < k.size(); ++j) {
            if (!k[j].is_number() || !std::isfinite(k[j].get<double>())) {
                r.Fail(at, "expected numbers");
                return nullptr;
            }
            v[j] = k[j].get<float>();
        }
        // Times must rise strictly, so comparing with the previous key is enough. Times 0, 0.5,
        // 0.5 fail at key 2. The comparison uses the stored floats, so two times that round to the
        // same float are refused too.
        if (!keys.empty() && v[0] <= keys.back().time) {
            r.Fail(at, "key times must increase");
            return nullptr;
        }
        keys.push_back(k.size() == 4 ? Keyframe(v[0], v[1], v[2], v[3]) : Keyframe(v[0], v[1]));
    }
    auto curve = std::make_shared<AnimationCurve>(std::move(keys));
    return curve;
}

// Reads one channel of a shake. An absent channel comes back with zero settings and no curve,
// without an error here; the caller knows whether the target needs it.
ShakeProperty ReadChannel(const json& shake, const char* key, const std::string& path, Reader& r) {
    ShakeProperty p;
    auto it = shake.find(key);
    if (it == shake.end()) return p;
    if (!it->is_object()) {
        r.Fail(path, "expected an object, got " + KindName(*it));
        return p;
    }
    r.Known(*it, path + ".", {"amplitude", "frequency", "duration", "curve"});
    p.amplitude = r.Number(*it, "amplitude", path + ".amplitude", 0, 90);
    p.frequency = r.Number(*it, "frequency", path + ".frequency", 0, 1000);
    // The lower bound keeps an accepted duration above zero, so a channel read from a file has
    // some life and a valid divisor for its age.
    p.duration = r.Number(*it, "duration", path + ".duration", 0.001, 60);
    p.blendOverLifetime = ReadCurve(*it, path + ".curve", r);
    return p;
}

}  // namespace

ShakeMappingLoadResult ParseShakeMapping(std::string_view text, const std::string& file) {
    ShakeMappingLoadResult result;
    json doc;
    try {
        doc = json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {
        // The library reports syntax errors and out-of-range numbers as
        // exceptions; they stop here.
        result.error = file + ": (document): not valid JSON: " + e.what();
        return result;
    }
    Reader r(file);
    auto mapping = std::make_shared<ShakeMapping>();
    if (!doc.is_object()) {
        r.Fail("(document)", "expected an object at the top, got " + KindName(doc));
    } else {
        r.Known(doc, "", {"format", "name", "shakes"});
        auto f = doc.find("format");
        // The version has to be written as an integer: 1.0 parses as a floating number and is
        // refused like a wrong version. Testing the type first also keeps get from throwing on a
        // string.
        if (f == doc.end()) {
            r.Fail("format", "missing (required)");
        } else if (!f->is_number_integer() || f->get<long long>() != kShakeFormatVersion) {
            r.Fail("format", "unsupported version " + f->dump() + " (this build reads 1)");
        }
        if (auto n = doc.find("name"); n != doc.end()) {
            if (n->is_string()) {
                mapping->name = n->get<std::string>();
            } else {
                r.Fail("name", "expected a string, got " + KindName(*n));
            }
        }
        auto shakes = doc.find("shakes");
        if (shakes == doc.end()) {
            r.Fail("shakes", "missing (required)");
        } else if (!shakes->is_array()) {
            r.Fail("shakes", "expected an array, got " + KindName(*shakes));
        } else {
            // Stops after the first bad record. Inside a record the checks run on, which is
            // harmless because the first message is kept.
            for (size_t i = 0; i < shakes->size() && !r.failed(); ++i) {
                const json& s = (*shakes)[i];
                const std::string at = "shakes[" + std::to_string(i) + "]";
                if (!s.is_object()) {
                    r.Fail(at, "expected an object, got " + KindName(s));
                    break;
                }
                r.Known(s, at + ".", {"name", "target", "position", "rotation"});
                auto shake = std::make_shared<Shake>();
                if (auto n = s.find("name"); n != s.end() && n->is_string()) shake->name = n->get<std::string>();
                // Checked by hand: json::value() throws when the field is there
                // but is not a string.
                std::string target = "Both";
                if (auto t = s.find("target"); t != s.end()) {
                    if (t->is_string()) {
                        target = t->get<std::string>();
                    } else {
                        r.Fail(at + ".target", "expected a string (Position, Rotation or Both), got " + KindName(*t));
                    }
                }
                if (target == "Both") {
                    shake->target = Target::Both;
                } else if (target == "Position") {
                    shake->target = Target::Position;
                } else if (target == "Rotation") {
                    shake->target = Target::Rotation;
                } else {
                    // A shake that drives nothing would never end.
                    r.Fail(at + ".target", "unknown target \"" + target + "\" (Position, Rotation or Both)");
                }
                // Position needs only "position", Rotation only "rotation", Both needs the two. An
                // unknown target leaves the default Both, but the parse has already failed by
                // then.
                const bool wantsPos = shake->target != Target::Rotation;
                const bool wantsRot = shake->target != Target::Position;
                if (wantsPos && !s.contains("position")) r.Fail(at + ".position", "missing (the target moves it)");
                if (wantsRot && !s.contains("rotation")) r.Fail(at + ".rotation", "missing (the target turns it)");
                // Both channels are read whatever the target, so a mistake in a channel the target
                // does not use still fails the file.
                shake->positionSettings = ReadChannel(s, "position", at + ".position", r);
                shake->rotationSettings = ReadChannel(s, "rotation", at + ".rotation", r);
                mapping->ShakeProperties.push_back(std::move(shake));
            }
        }
    }
    result.error = r.error();
    // The mapping stays null on failure, so a caller never receives a half-filled table.
    if (result.ok()) result.mapping = std::move(mapping);
    return result;
}

ShakeMappingLoadResult LoadShakeMappingFile(const std::filesystem::path& path) {
    std::string text;
    if (!ReadTextFile(path, text)) {
        ShakeMappingLoadResult r;
        r.error = path.generic_string() + ": (file): cannot be read";
        return r;
    }
        return ParseShakeMapping(text, path.generic_string());
}

std::filesystem::path DefaultShakeFile(std::string_view name) {
    // The extension is added here, so callers pass the bare name: "weapons" ends in
    // shakes/weapons.json.
    return ContentPath("shakes") / (std::string(name) + ".json");
}

}  // namespace fps
