/*
 * Loads animator controllers from JSON and checks that they are consistent. Parse turns the text
 * into a JSON document, ReadController fills the controller from it, and Validate then checks
 * ranges, uniqueness and indices. The first problem ends the load and comes back as text that
 * starts with the path of the offending field. Names are resolved to indices while reading, so
 * parameters and states have to be read before the conditions and transitions that refer to them.
 * FromJson and FromFile log a failure once and return it to the caller.
 */
#include "platform/anim/AnimatorController.h"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/engine/Content.h"
#include "platform/engine/Debug.h"

namespace fps {

namespace {

using Json = nlohmann::json;

// Stands for the any-state source in a transition's "from". Validate refuses a state with this
// name, since such a state could not be addressed there.
constexpr std::string_view kAnyName = "any";

// Builds the path of an array element for error texts: Indexed("states", 2) gives "states[2]".
std::string Indexed(std::string_view array, size_t i) { return std::string(array) + "[" + std::to_string(i) + "]"; }

const char* TypeName(AnimParamType t) {
    switch (t) {
        case AnimParamType::Float: return "float";
        case AnimParamType::Int: return "int";
        case AnimParamType::Bool: return "bool";
        case AnimParamType::Trigger: return "trigger";
    }
    return "?";
}

// These strings are also the accepted spellings in the file format, because ReadCondition compares
// the JSON text with them. Changing one changes which documents load.
const char* ModeName(AnimConditionMode m) {
    switch (m) {
        case AnimConditionMode::If: return "if";
        case AnimConditionMode::IfNot: return "ifNot";
        case AnimConditionMode::Equals: return "equals";
        case AnimConditionMode::NotEquals: return "notEquals";
        case AnimConditionMode::Greater: return "greater";
        case AnimConditionMode::Less: return "less";
    }
    return "?";
}

// The table of permitted pairs, used by both ReadCondition and Validate. Floats get no equality
// test, and a trigger can only be tested for being set.
bool ModeFits(AnimConditionMode m, AnimParamType t) {
    switch (t) {
        case AnimParamType::Trigger: return m == AnimConditionMode::If;
        case AnimParamType::Bool: return m == AnimConditionMode::If || m == AnimConditionMode::IfNot;
        case AnimParamType::Int:
            return m == AnimConditionMode::Equals || m == AnimConditionMode::NotEquals ||
                   m == AnimConditionMode::Greater || m == AnimConditionMode::Less;
        case AnimParamType::Float: return m == AnimConditionMode::Greater || m == AnimConditionMode::Less;
    }
    return false;
}

// The two modes left out test the parameter by itself, so they take no "value".
bool UsesThreshold(AnimConditionMode m) { return m != AnimConditionMode::If && m != AnimConditionMode::IfNot; }

// Int parameters and thresholds are held as floats, which represent every whole number exactly
// only up to 2^24 = 16777216. Beyond that, neighbours merge: 16777217 would be stored as 16777216.
// NaN and infinity are refused as well.
bool IsWhole(float v) {
    return std::isfinite(v) && std::floor(v) == v && std::fabs(v) <= static_cast<float>(1 << 24);
}

// Walks a JSON document, converting it into controller data and stopping at the
// first problem, which it words as "<field path>: <problem>".
class Reader {
public:
    // Empty as long as nothing has failed. Callers of Array depend on this to tell a malformed
    // field from an absent one.
    std::string error;

    // Always returns false so that callers can report and leave in one statement. Later calls keep
    // the first message.
    bool Fail(const std::string& path, const std::string& problem) {
        if (error.empty()) error = path + ": " + problem;
        return false;
    }

    // Refuses fields outside the allowed list, so a misspelt optional field is reported instead of
    // silently leaving its default in place. Missing fields are not noticed here; the Read* calls
    // handle those.
    bool ExpectObject(const Json& j, const std::string& path, std::initializer_list<std::string_view> allowed) {
        if (!j.is_object()) return Fail(path, "must be an object");
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            for (std::string_view a : allowed) known = known || it.key() == a;
            if (!known) return Fail(Join(path, it.key()), "unknown field");
        }
        return true;
    }

    // Each Read* leaves `out` untouched when the field is absent and not required.
    bool ReadString(const Json& obj, std::string_view key, const std::string& path, std::string& out, bool required) {
        auto it = obj.find(key);
        if (it == obj.end()) return required ? Fail(Join(path, key), "missing") : true;
        if (!it->is_string()) return Fail(Join(path, key), "must be a string");
        out = it->get<std::string>();
        return true;
    }

    bool ReadNumber(const Json& obj, std::string_view key, const std::string& path, float& out, bool required) {
        auto it = obj.find(key);
        if (it == obj.end()) return required ? Fail(Join(path, key), "missing") : true;
        if (!it->is_number()) return Fail(Join(path, key), "must be a number");
        double v = it->get<double>();
        // The range is tested on the double, before narrowing: 1e39 is a valid double but exceeds
        // the largest float, about 3.4e38.
        if (std::fabs(v) > std::numeric_limits<float>::max()) return Fail(Join(path, key), "out of range");
        out = static_cast<float>(v);
        return true;
    }

    bool ReadBool(const Json& obj, std::string_view key, const std::string& path, bool& out) {
        auto it = obj.find(key);
        if (it == obj.end()) return true;
        if (!it->is_boolean()) return Fail(Join(path, key), "must be true or false");
        out = it->get<bool>();
        return true;
    }

    // Null means either that an optional field is absent or that an error was recorded. Callers
    // have to look at the error text before treating null as "nothing to read". The pointer refers
    // into the document and is valid only while that lives.
    const Json* Array(const Json& obj, std::string_view key, const std::string& path, bool required) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            if (required) Fail(Join(path, key), "missing");
            return nullptr;
        }
        if (!it->is_array()) {
            Fail(Join(path, key), "must be an array");
            return nullptr;
        }
        return &*it;
    }

    // An empty path is the document root, so a top-level field is named "states" and not
    // ".states".
    static std::string Join(const std::string& path, std::string_view key) {
        return path.empty() ? std::string(key) : path + "." + std::string(key);
    }
};

// Reads one parameter. The type has to be known before the default, since it decides which JSON
// kind the default must have; all kinds end up in one float, with true as 1 and false as 0.
bool ReadParameter(Reader& r, const Json& j, const std::string& path, AnimParameter& p) {
    if (!r.ExpectObject(j, path, {"name", "type", "default"})) return false;
    if (!r.ReadString(j, "name", path, p.name, true)) return false;
    std::string type;
    if (!r.ReadString(j, "type", path, type, true)) return false;
    if (type == "int") p.type = AnimParamType::Int;
    else if (type == "float") p.type = AnimParamType::Float;
    else if (type == "bool") p.type = AnimParamType::Bool;
    else if (type == "trigger") p.type = AnimParamType::Trigger;
    else return r.Fail(path + ".type", "'" + type + "' is not one of int, float, bool, trigger");

    auto def = j.find("default");
    if (def == j.end()) return true;
    if (p.type == AnimParamType::Trigger) return r.Fail(path + ".default", "a trigger has no default");
    if (p.type == AnimParamType::Bool) {
        if (!def->is_boolean()) return r.Fail(path + ".default", "must be true or false");
        p.defaultValue = def->get<bool>() ? 1.0f : 0.0f;
        return true;
    }
    // An int default such as 1.5 passes here and is refused later by Validate, which holds the
    // whole-number rule.
    return r.ReadNumber(j, "default", path, p.defaultValue, false);
}

bool ReadState(Reader& r, const Json& j, const std::string& path, AnimState& s) {
    if (!r.ExpectObject(j, path, {"name", "length", "loop", "speed", "tag"})) return false;
    // The chain stops at the first failing field. Only presence and JSON type are checked; the
    // limits on length and speed are left to Validate.
    return r.ReadString(j, "name", path, s.name, true) && r.ReadNumber(j, "length", path, s.length, true) &&
           r.ReadBool(j, "loop", path, s.loop) && r.ReadNumber(j, "speed", path, s.speed, false) &&
           r.ReadString(j, "tag", path, s.tag, false);
}

// Reads one condition and replaces the parameter's name with its index, so the controller's
// parameters must be complete by now.
bool ReadCondition(Reader& r, const AnimatorController& c, const Json& j, const std::string& path,
                   AnimCondition& cond) {
    if (!r.ExpectObject(j, path, {"parameter", "mode", "value"})) return false;
    std::string name;
    if (!r.ReadString(j, "parameter", path, name, true)) return false;
    cond.parameter = c.FindParameter(name);
    if (cond.parameter < 0) return r.Fail(path + ".parameter", "unknown parameter '" + name + "'");
    AnimParamType type = c.parameters[static_cast<size_t>(cond.parameter)].type;

    std::string mode;
    if (!r.ReadString(j, "mode", path, mode, false)) return false;
    // The mode may be left out for bool and trigger parameters, where it means "if". Numeric
    // parameters have no obvious default comparison, so they must name one. An explicit empty
    // string counts as left out.
    if (mode.empty()) {
        if (type == AnimParamType::Int || type == AnimParamType::Float)
            return r.Fail(path + ".mode", std::string("missing (needed for ") + TypeName(type) + " parameters)");
        mode = "if";
    }
    static constexpr AnimConditionMode kModes[] = {AnimConditionMode::If,     AnimConditionMode::IfNot,
                                                   AnimConditionMode::Equals, AnimConditionMode::NotEquals,
                                                   AnimConditionMode::Greater, AnimConditionMode::Less};
    bool found = false;
    for (AnimConditionMode m : kModes) {
        if (mode == ModeName(m)) {
            cond.mode = m;
            found = true;
        }
    }
    if (!found) return r.Fail(path + ".mode", "'" + mode + "' is not one of if, ifNot, equals, notEquals, greater, less");
    // A mode that does not fit the parameter's type is reported by Validate, worded the same way.
    if (!ModeFits(cond.mode, type)) return true;

    if (UsesThreshold(cond.mode)) return r.ReadNumber(j, "value", path, cond.threshold, true);
    // A "value" on an if or ifNot condition would have no effect, so it is refused rather than
    // ignored.
    if (j.contains("value")) return r.Fail(path + ".value", std::string("not used by a ") + TypeName(type) + " condition");
    return true;
}

// Reads one transition and resolves both end states by name, which requires the controller's
// states to be filled in already.
bool ReadTransition(Reader& r, const AnimatorController& c, const Json& j, const std::string& path,
                    AnimTransition& t) {
    if (!r.ExpectObject(j, path,
                        {"from", "to", "conditions", "exitTime", "duration", "canInterrupt", "canTransitionToSelf"}))
        return false;
    std::string from, to;
    if (!r.ReadString(j, "from", path, from, true) || !r.ReadString(j, "to", path, to, true)) return false;
    t.from = from == kAnyName ? AnimatorController::kAnyState : c.FindState(from);
    // The name is tested along with the index so that "any", which is not looked up among the
    // states, is not reported as unknown.
    if (from != kAnyName && t.from < 0) return r.Fail(path + ".from", "unknown state '" + from + "'");
    t.to = c.FindState(to);
    if (t.to < 0) return r.Fail(path + ".to", "unknown state '" + to + "'");

    // Without the field, exitTime keeps its initial value. The lower bound therefore applies only
    // to a value the document gives.
    if (j.contains("exitTime")) {
        if (!r.ReadNumber(j, "exitTime", path, t.exitTime, false)) return false;
        if (!(t.exitTime >= 0)) return r.Fail(path + ".exitTime", "must be at least 0");
    }
    if (!r.ReadNumber(j, "duration", path, t.duration, false) || !r.ReadBool(j, "canInterrupt", path, t.canInterrupt) ||
        !r.ReadBool(j, "canTransitionToSelf", path, t.canTransitionToSelf))
        return false;

    if (const Json* conds = r.Array(j, "conditions", path, false)) {
        for (size_t i = 0; i < conds->size(); ++i) {
            // The element is added first and filled in place. A failure may leave it half read,
            // which does no harm because Parse then drops the whole controller.
            t.conditions.emplace_back();
            if (!ReadCondition(r, c, (*conds)[i], Indexed(path + ".conditions", i), t.conditions.back())) return false;
        }
    }
    // Catches a "conditions" field that is not an array: Array returned null for it, just as for
    // an absent one, but left an error.
    return r.error.empty();
}

// Fills the controller in dependency order: parameters, states, default state, transitions. Fields
// are fetched by key, so their order in the document does not matter, but the order of these steps
// does.
bool ReadController(Reader& r, const Json& j, AnimatorController& c) {
    // Checked separately from ExpectObject because the root's path is empty and the message would
    // otherwise begin with a bare colon.
    if (!j.is_object()) return r.Fail("json", "the document must be an object");
    if (!r.ExpectObject(j, "", {"parameters", "states", "transitions", "defaultState"})) return false;
    if (const Json* params = r.Array(j, "parameters", "", false)) {
        for (size_t i = 0; i < params->size(); ++i) {
            c.parameters.emplace_back();
            if (!ReadParameter(r, (*params)[i], Indexed("parameters", i), c.parameters.back())) return false;
        }
    }
    // A malformed "parameters" field yields null like an absent one, so the recorded error has to
    // be checked before going on.
    if (!r.error.empty()) return false;

    const Json* states = r.Array(j, "states", "", true);
    if (!states) return false;
    for (size_t i = 0; i < states->size(); ++i) {
        c.states.emplace_back();
        if (!ReadState(r, (*states)[i], Indexed("states", i), c.states.back())) return false;
    }

    std::string def;
    if (!r.ReadString(j, "defaultState", "", def, false)) return false;
    // Tests for the field itself and not for an empty text, so an explicit "" is looked up like
    // any other name instead of passing for an absent field.
    if (j.contains("defaultState")) {
        c.defaultState = c.FindState(def);
        if (c.defaultState < 0) return r.Fail("defaultState", "unknown state '" + def + "'");
    }

    if (const Json* transitions = r.Array(j, "transitions", "", false)) {
        for (size_t i = 0; i < transitions->size(); ++i) {
            c.transitions.emplace_back();
            if (!ReadTransition(r, c, (*transitions)[i], Indexed("transitions", i), c.transitions.back()))
                return false;
        }
    }
    return r.error.empty();
}

// Does the whole load without logging, so that FromFile can put the path in front of the error
// first. A controller is handed out only after Validate has found no problem; every failure gives
// a null controller and a text.
AnimatorControllerLoad Parse(std::string_view text) {
    Json doc;
    try {
        doc = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        // nlohmann words it "[json.exception.parse_error.101] parse error at line 1, column 5: ...".
        std::string what = e.what();
        size_t close = what.find("] ");
        return {nullptr, "json: " + (close == std::string::npos ? what : what.substr(close + 2))};
    }

    auto controller = std::make_shared<AnimatorController>();
    Reader reader;
    if (!ReadController(reader, doc, *controller)) return {nullptr, reader.error};
    std::string problem = controller->Validate();
    if (!problem.empty()) return {nullptr, problem};
    return {std::move(controller), {}};
}

// Passes the result through unchanged, so it can wrap a return value.
AnimatorControllerLoad Logged(AnimatorControllerLoad load) {
    if (!load.ok()) Debug::LogError("Animator controller: " + load.error);
    return load;
}

}  // namespace

// Returns the first match or -1. Validate's duplicate check depends on getting the first one.
int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

// Returns the first problem, or an empty string for a consistent controller. It works on indices
// and values alone, so it does not need the JSON. Parameters and states are checked before
// transitions, whose checks use them.
std::string AnimatorController::Validate() const {
    for (size_t i = 0; i < parameters.size(); ++i) {
        const AnimParameter& p = parameters[i];
        std::string path = Indexed("parameters", i);
        if (p.name.empty()) return path + ".name: must not be empty";
        // The lookup returns the lowest index with this name. If entries 0 and 2 share a name,
        // entry 2 finds 0 and is reported as the repeat.
        if (FindParameter(p.name) != static_cast<int>(i)) return path + ".name: '" + p.name + "' is used twice";
        if (!std::isfinite(p.defaultValue)) return path + ".default: must be finite";
        if (p.type == AnimParamType::Int && !IsWhole(p.defaultValue))
            return path + ".default: must be a whole number within +-16777216";
        if (p.type == AnimParamType::Bool && p.defaultValue != 0 && p.defaultValue != 1)
            return path + ".default: must be true or false";
        if (p.type == AnimParamType::Trigger && p.defaultValue != 0) return path + ".default: a trigger has no default";
    }

    if (states.empty()) return "states: needs at least one state";
    for (size_t i = 0; i < states.size(); ++i) {
        const AnimState& s = states[i];
        std::string path = Indexed("states", i);
        if (s.name.empty()) return path + ".name: must not be empty";
        if (s.name == kAnyName) return path + ".name: 'any' is reserved for any-state transitions";
        if (FindState(s.name) != static_cast<int>(i)) return path + ".name: '" + s.name + "' is used twice";
        // Written as a negated comparison so that NaN, for which every ordering test is false, is
        // refused too. Infinity needs the second test.
        if (!(s.length > 0) || !std::isfinite(s.length)) return path + ".length: must be greater than 0";
        if (!(s.speed >= 0) || !std::isfinite(s.speed)) return path + ".speed: must be at least 0";
    }
    if (defaultState < 0 || defaultState >= static_cast<int>(states.size()))
        return "defaultState: no state has index " + std::to_string(defaultState);

    int stateCount = static_cast<int>(states.size());
    int paramCount = static_cast<int>(parameters.size());
    for (size_t i = 0; i < transitions.size(); ++i) {
        const AnimTransition& t = transitions[i];
        std::string path = Indexed("transitions", i);
        if (t.from != kAnyState && (t.from < 0 || t.from >= stateCount))
            return path + ".from: no state has index " + std::to_string(t.from);
        if (t.to < 0 || t.to >= stateCount) return path + ".to: no state has index " + std::to_string(t.to);
        // Only finiteness is tested here; the minimum of 0 is enforced in ReadTransition for
        // values given in JSON.
        if (!std::isfinite(t.exitTime)) return path + ".exitTime: must be finite";
        if (!(t.duration >= 0) || !std::isfinite(t.duration)) return path + ".duration: must be at least 0";
        if (t.canTransitionToSelf && t.from != kAnyState)
            return path + ".canTransitionToSelf: only any-state transitions use it";
        // With neither a condition nor an exit time, nothing would say when the transition is due.
        if (t.conditions.empty() && !t.hasExitTime()) return path + ": needs a condition or an exit time";
        for (size_t k = 0; k < t.conditions.size(); ++k) {
            const AnimCondition& c = t.conditions[k];
            std::string cpath = Indexed(path + ".conditions", k);
            if (c.parameter < 0 || c.parameter >= paramCount)
                return cpath + ".parameter: no parameter has index " + std::to_string(c.parameter);
            // Safe to index only because the range test above has already returned for bad
            // indices.
            AnimParamType type = parameters[static_cast<size_t>(c.parameter)].type;
            if (!ModeFits(c.mode, type))
                return cpath + ".mode: '" + ModeName(c.mode) + "' does not apply to a " + TypeName(type) + " parameter";
            if (UsesThreshold(c.mode) && !std::isfinite(c.threshold)) return cpath + ".value: must be finite";
            // The mode is known to fit by now, so an int condition always has a threshold that is
            // really compared.
            if (type == AnimParamType::Int && !IsWhole(c.threshold))
                return cpath + ".value: must be a whole number within +-16777216";
        }
    }
    return {};
}

AnimatorControllerLoad AnimatorController::FromJson(std::string_view text) { return Logged(Parse(text)); }

AnimatorControllerLoad AnimatorController::FromFile(const std::string& path) {
    std::string text;
    if (!ReadTextFile(path, text)) return Logged({nullptr, path + ": cannot be read"});
        AnimatorControllerLoad load = Parse(text);
    // Puts the file in front of the field path, giving "<path>: states[0].length: must be greater
    // than 0".
    if (!load.ok()) load.error = path + ": " + load.error;
    return Logged(std::move(load));
}

// This is the 32-bit FNV-1a hash: each byte is XORed in before the multiplication, and the
// unsigned product wraps. The result may be negative, and different names can share a hash.
int32_t AnimatorController::StringToHash(std::string_view name) {
    uint32_t h = 2166136261u;
    for (char ch : name) {
        // The cast keeps bytes above 127 from being sign-extended where char is signed, so the
        // hash is the same on every platform.
        h ^= static_cast<uint8_t>(ch);
        h *= 16777619u;
    }
    return static_cast<int32_t>(h);
}

}  // namespace fps
