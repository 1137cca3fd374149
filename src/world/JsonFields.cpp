/*
 * Implements the checked reads that turn one JSON value into a typed result or a recorded problem.
 * A typical read goes from Member, which finds the value, to an accessor that tests its kind and
 * range, with Join or Index building the field name for the message. The state they share is
 * error_: once it is set, each lookup and accessor returns nothing at once. A caller can therefore
 * chain reads and test failed() at the end, and the message still names the first problem.
 */
#include "world/JsonFields.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <sstream>

#include "platform/engine/JsonKind.h"

namespace fps {

namespace {

std::string Num(double d) {
    std::ostringstream os;
    os << d;
    return os.str();
}

// Takes both cases, so 'b' and 'B' are 11; -1 marks a character that is no hex digit.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// The separators keep the message from being empty whatever is passed in, which matters because
// failed() only tests whether error_ is empty.
void JsonFields::Fail(const std::string& field, const std::string& problem) {
    if (error_.empty()) error_ = file_ + ": " + field + ": " + problem;
}

const char* JsonFields::KindName(const json& v) { return JsonKindName(v); }

// An empty path adds no dot: "" and "look" give "look", "world" and "look" give "world.look".
std::string JsonFields::Join(const std::string& path, const char* key) {
    return path.empty() ? std::string(key) : path + "." + key;
}

std::string JsonFields::Index(const std::string& path, std::size_t i) {
    return path + "[" + std::to_string(i) + "]";
}

// The pointer leads into obj and is good only while that document lives unchanged. A key holding
// JSON null still returns a pointer, so the accessor reports the wrong kind. An obj that is no
// object gives null without a message, so callers check it with Object first.
const JsonFields::json* JsonFields::Member(const json& obj, const std::string& path, const char* key,
                                           bool required) {
    if (failed() || !obj.is_object()) return nullptr;
    auto it = obj.find(key);
    if (it == obj.end()) {
        if (required) Fail(Join(path, key), "missing (required)");
        return nullptr;
    }
    return &*it;
}

// A null v returns false without recording anything: for a required field Member has already done
// so, and an optional one must be tested by the caller before it comes here.
bool JsonFields::Object(const json* v, const std::string& field) {
    if (!v || failed()) return false;
    if (!v->is_object()) {
        Fail(field, std::string("expected an object, got ") + KindName(*v));
        return false;
    }
    return true;
}

bool JsonFields::Array(const json* v, const std::string& field, std::size_t maxCount) {
    if (!v || failed()) return false;
    if (!v->is_array()) {
        Fail(field, std::string("expected an array, got ") + KindName(*v));
        return false;
    }
    if (v->size() > maxCount) {
        Fail(field, "too many entries (" + std::to_string(v->size()) + "; at most " + std::to_string(maxCount) + ")");
        return false;
    }
    return true;
}

bool JsonFields::OnlyKeys(const json& obj, const std::string& path, std::initializer_list<const char*> known) {
    if (failed() || !obj.is_object()) return false;
    // nlohmann's default object keeps its keys sorted, so with several unknown keys the
    // alphabetically first is reported, not the first in the file.
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool ok = false;
        for (const char* k : known) ok = ok || it.key() == k;
        if (!ok) {
            std::string list;
            for (const char* k : known) list += (list.empty() ? "" : ", ") + std::string(k);
            Fail(Join(path, it.key().c_str()), "unknown field (known here: " + list + ")");
            return false;
        }
    }
    return true;
}

std::optional<Vector3> JsonFields::Vec3(const json* v, const std::string& field, float limit) {
    if (!v || failed()) return std::nullopt;
    if (!v->is_array() || v->size() != 3) {
        Fail(field, v->is_array() ? "expected 3 numbers [x, y, z], got " + std::to_string(v->size())
                                  : std::string("expected an array of 3 numbers, got ") + KindName(*v));
        return std::nullopt;
    }
    float out[3];
    for (std::size_t i = 0; i < 3; ++i) {
        const json& c = (*v)[i];
        const std::string at = Index(field, i);
        if (!c.is_number()) {
            Fail(at, std::string("expected a number, got ") + KindName(c));
            return std::nullopt;
        }
        // Tested as a double before narrowing. A NaN would pass the limit comparison, since
        // comparisons with NaN are false, so isfinite has to catch it.
        const double d = c.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > limit) {
            Fail(at, "out of range (" + Num(d) + "; allowed -" + Num(limit) + " to " + Num(limit) + ")");
            return std::nullopt;
        }
        out[i] = static_cast<float>(d);
    }
    return Vector3(out[0], out[1], out[2]);
}

std::optional<float> JsonFields::Number(const json* v, const std::string& field, float lo, float hi) {
    if (!v || failed()) return std::nullopt;
    if (!v->is_number()) {
        Fail(field, std::string("expected a number, got ") + KindName(*v));
        return std::nullopt;
    }
    const double d = v->get<double>();
    if (!std::isfinite(d) || d < lo || d > hi) {
        Fail(field, "out of range (" + Num(d) + "; allowed " + Num(lo) + " to " + Num(hi) + ")");
        return std::nullopt;
    }
    return static_cast<float>(d);
}

std::optional<long long> JsonFields::Whole(const json* v, const std::string& field, long long lo, long long hi) {
    if (!v || failed()) return std::nullopt;
    // The test is on how the number is stored: 3 passes, while 3.0 is held as a float and is
    // refused.
    if (!v->is_number_integer() && !v->is_number_unsigned()) {
        Fail(field, v->is_number() ? "expected a whole number, got " + v->dump()
                                   : std::string("expected a whole number, got ") + KindName(*v));
        return std::nullopt;
    }
    // Must come before the read as long long: 18446744073709551615 would turn into -1 there and be
    // reported as a number the file does not contain.
    if (v->is_number_unsigned() && v->get<unsigned long long>() > static_cast<unsigned long long>(hi)) {
        Fail(field, "out of range (" + v->dump() + "; allowed " + std::to_string(lo) + " to " + std::to_string(hi) + ")");
        return std::nullopt;
    }
    const long long n = v->get<long long>();
    if (n < lo || n > hi) {
        Fail(field, "out of range (" + std::to_string(n) + "; allowed " + std::to_string(lo) + " to " +
                        std::to_string(hi) + ")");
        return std::nullopt;
    }
    return n;
}

std::optional<bool> JsonFields::Bool(const json* v, const std::string& field) {
    if (!v || failed()) return std::nullopt;
    if (!v->is_boolean()) {
        Fail(field, std::string("expected true or false, got ") + KindName(*v));
        return std::nullopt;
    }
    return v->get<bool>();
}

std::optional<std::string> JsonFields::String(const json* v, const std::string& field, bool allowEmpty) {
    if (!v || failed()) return std::nullopt;
    if (!v->is_string()) {
        Fail(field, std::string("expected a string, got ") + KindName(*v));
        return std::nullopt;
    }
    std::string s = v->get<std::string>();
    if (s.empty() && !allowEmpty) {
        Fail(field, "empty string");
        return std::nullopt;
    }
    return s;
}

std::optional<Color> JsonFields::ColorValue(const json* v, const std::string& field) {
    if (!v || failed()) return std::nullopt;
    if (v->is_string()) {
        const std::string s = v->get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            float ch[4] = {0, 0, 0, 1};
            bool ok = true;
            // Each step reads the two digits after position i, so "#ff8000" gives ff, 80 and 00,
            // that is 1, 128 / 255 (about 0.5) and 0. Alpha stays 1 unless the nine-character form
            // brings a fourth pair.
            for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
                const int hi = HexDigit(s[i + 1]);
                const int lo = HexDigit(s[i + 2]);
                if (hi < 0 || lo < 0) ok = false;
                if (ok) ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            if (ok) return Color(ch[0], ch[1], ch[2], ch[3]);
        }
        // The quoted text is cut to 32 characters so that a long string cannot flood the message.
        Fail(field, "expected a colour \"#rrggbb\", got \"" + s.substr(0, 32) + "\"");
        return std::nullopt;
    }
    if (!v->is_array() || (v->size() != 3 && v->size() != 4)) {
        Fail(field, std::string("expected a colour \"#rrggbb\" or [r, g, b] (0..1), got ") + KindName(*v) +
                        (v->is_array() ? " of " + std::to_string(v->size()) : std::string()));
        return std::nullopt;
    }
    float ch[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i < v->size(); ++i) {
        // Number records the failing channel under its own index, such as "color[1]", so nothing
        // more needs to be recorded here.
        auto c = Number(&(*v)[i], Index(field, i), 0.0f, 1.0f);
        if (!c) return std::nullopt;
        ch[i] = *c;
    }
    return Color(ch[0], ch[1], ch[2], ch[3]);
}

}  // namespace fps
