/*
 * Reads typed fields from one JSON object and checks each value before handing it over. The
 * constructor parses the text once; each reader then looks its field up in the current object,
 * which is the root or the section opened last. Problems end up in one error text, so a caller can
 * make all its reads and check error() once at the end.
 */
#include "ads/AdsJson.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "ads/AdmobSdk.h"

namespace fps {

// current points into root and owns nothing, so root must not change while reading. It stays null
// when the text held no object, and Find then treats every field as absent.
struct JsonReader::Impl {
    nlohmann::json root;
    const nlohmann::json* current = nullptr;

    const nlohmann::json* Find(const char* field) const {
        if (!current || !current->is_object()) return nullptr;
        auto it = current->find(field);
        return it == current->end() ? nullptr : &*it;
    }
};

JsonReader::JsonReader(std::string_view text, std::string file) : impl_(std::make_unique<Impl>()), file_(std::move(file)) {
    // The final false turns parse exceptions off; bad text gives a discarded value instead.
    impl_->root = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (impl_->root.is_discarded()) {
        error_ = file_ + ": (json): not valid JSON";
    } else if (!impl_->root.is_object()) {
        error_ = file_ + ": (json): the file must hold one object";
    } else {
        impl_->current = &impl_->root;
    }
}

JsonReader::~JsonReader() = default;

// With section "banner" open, field "size" is reported as "banner.size".
std::string JsonReader::Name(const char* field) const { return section_.empty() ? field : section_ + "." + field; }

void JsonReader::Fail(const std::string& field, const std::string& problem) {
    if (error_.empty()) error_ = file_ + ": " + Name(field.c_str()) + ": " + problem;
}

bool JsonReader::String(const char* field, std::string& out) {
    const nlohmann::json* v = impl_->Find(field);
    if (!v) return false;
    // An explicit null is present, so it counts as the wrong kind, not as absent.
    if (!v->is_string()) {
        Fail(field, "must be a string");
        return false;
    }
    out = v->get<std::string>();
    return true;
}

bool JsonReader::Bool(const char* field, bool& out) {
    const nlohmann::json* v = impl_->Find(field);
    if (!v) return false;
    if (!v->is_boolean()) {
        Fail(field, "must be true or false");
        return false;
    }
    out = v->get<bool>();
    return true;
}

bool JsonReader::Number(const char* field, double& out, double min, double max) {
    const nlohmann::json* v = impl_->Find(field);
    if (!v) return false;
    if (!v->is_number()) {
        Fail(field, "must be a number");
        return false;
    }
    const double d = v->get<double>();
    // NaN would slip through both comparisons, hence the separate finiteness test. The bounds
    // themselves are accepted.
    if (!std::isfinite(d) || d < min || d > max) {
        Fail(field, "must be between " + FormatAmount(min) + " and " + FormatAmount(max));
        return false;
    }
    out = d;
    return true;
}

bool JsonReader::Integer(const char* field, long long& out, long long min, long long max) {
    const nlohmann::json* v = impl_->Find(field);
    if (!v) return false;
    // Goes by how the number is written: 3 passes, while 3.0 is held as floating point and
    // refused.
    if (!v->is_number_integer()) {
        Fail(field, "must be a whole number");
        return false;
    }
    const long long n = v->get<long long>();
    if (n < min || n > max) {
        Fail(field, "must be between " + std::to_string(min) + " and " + std::to_string(max));
        return false;
    }
    out = n;
    return true;
}

bool JsonReader::StringList(const char* field, std::vector<std::string>& out) {
    const nlohmann::json* v = impl_->Find(field);
    if (!v) return false;
    if (!v->is_array()) {
        Fail(field, "must be a list of strings");
        return false;
    }
    // Filled aside so that a bad element, as in ["a", 1], leaves out untouched.
    std::vector<std::string> list;
    for (const auto& e : *v) {
        if (!e.is_string()) {
            Fail(field, "must be a list of strings");
            return false;
        }
        list.push_back(e.get<std::string>());
    }
    out = std::move(list);
    return true;
}

bool JsonReader::Section(const char* name) {
    const nlohmann::json* v = impl_->Find(name);
    // After false the reader still stands on its previous object, and further reads would come
    // from there.
    if (!v) return false;
    if (!v->is_object()) {
        Fail(name, "must be an object");
        return false;
    }
    impl_->current = v;
    section_ = name;
    return true;
}

void JsonReader::EndSection() {
    section_.clear();
    // Goes straight to the root, or to null when the root is no object.
    impl_->current = impl_->root.is_object() ? &impl_->root : nullptr;
}

}  // namespace fps
