#pragma once
/// What a JSON value is, in the words content messages use ("expected a
/// number, got a string"): "null", "an object", "an array", "a string",
/// "a boolean", "a number".

#include <nlohmann/json.hpp>

namespace fps {

inline const char* JsonKindName(const nlohmann::json& v) {
    using T = nlohmann::json::value_t;
    switch (v.type()) {
        case T::null: return "null";
        case T::object: return "an object";
        case T::array: return "an array";
        case T::string: return "a string";
        case T::boolean: return "a boolean";
        case T::number_integer:
        case T::number_unsigned:
        case T::number_float: return "a number";
        default: return "an unsupported value";
    }
}

}  // namespace fps
