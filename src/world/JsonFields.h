#pragma once
/// Reading checked fields out of a JSON content file: each accessor tests the
/// kind, count and range of one value and, on the first problem, records
/// "file: field: problem" and returns nothing. Later calls after a failure
/// keep the first message. Nothing throws.

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/math/Color.h"
#include "platform/math/Vector.h"

namespace fps {

class JsonFields {
public:
    using json = nlohmann::json;

    explicit JsonFields(std::string file) : file_(std::move(file)) {}

    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    const std::string& file() const { return file_; }

    /// Records the first problem only.
    void Fail(const std::string& field, const std::string& problem);
    /// Records a whole "file: field: problem" made elsewhere (first problem only).
    void FailWith(const std::string& message) {
        if (error_.empty()) error_ = message;
    }

    /// `obj[key]`, or null when absent (a required one records "missing (required)").
    const json* Member(const json& obj, const std::string& path, const char* key, bool required);
    /// Fails unless `v` is an object.
    bool Object(const json* v, const std::string& field);
    /// Fails unless `v` is an array of at most `maxCount` elements.
    bool Array(const json* v, const std::string& field, std::size_t maxCount);
    /// Fails on any key of `obj` not in `known` ("unknown field" names the close ones' list).
    bool OnlyKeys(const json& obj, const std::string& path, std::initializer_list<const char*> known);

    /// Three finite numbers, each within +-limit.
    std::optional<Vector3> Vec3(const json* v, const std::string& field, float limit);
    /// A finite number in [lo, hi].
    std::optional<float> Number(const json* v, const std::string& field, float lo, float hi);
    /// A whole number in [lo, hi].
    std::optional<long long> Whole(const json* v, const std::string& field, long long lo, long long hi);
    std::optional<bool> Bool(const json* v, const std::string& field);
    /// A string, non-empty when `allowEmpty` is false.
    std::optional<std::string> String(const json* v, const std::string& field, bool allowEmpty = false);
    /// "#rrggbb", "#rrggbbaa" or [r, g, b] / [r, g, b, a] with channels 0..1.
    std::optional<Color> ColorValue(const json* v, const std::string& field);

    static std::string Join(const std::string& path, const char* key);
    static std::string Index(const std::string& path, std::size_t i);
    /// "an object", "a string", "a number"... for messages.
    static const char* KindName(const json& v);

private:
    std::string file_;
    std::string error_;
};

}  // namespace fps
