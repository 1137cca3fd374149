#pragma once
// Reading the ad content files: a small checked reader over one JSON object,
// so only one source file compiles the JSON library. Internal to src/ads.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fps {

/// Reads fields of a JSON object. Absent fields leave the target alone; a
/// field of the wrong kind or out of range records "<file>: <field>: <problem>"
/// (the first problem is kept). Nothing throws.
class JsonReader {
public:
    JsonReader(std::string_view text, std::string file);
    ~JsonReader();
    JsonReader(const JsonReader&) = delete;
    JsonReader& operator=(const JsonReader&) = delete;

    /// Each returns whether a good value was read into `out`.
    bool String(const char* field, std::string& out);
    bool Bool(const char* field, bool& out);
    bool Number(const char* field, double& out, double min, double max);
    bool Integer(const char* field, long long& out, long long min, long long max);
    bool StringList(const char* field, std::vector<std::string>& out);
    /// Reads the fields of a nested object next (named "<section>.<field>"
    /// in messages); false when absent or not an object. EndSection goes back.
    bool Section(const char* name);
    void EndSection();

    void Fail(const std::string& field, const std::string& problem);
    const std::string& error() const { return error_; }

private:
    struct Impl;
    std::string Name(const char* field) const;

    std::unique_ptr<Impl> impl_;
    std::string file_;
    std::string section_;
    std::string error_;
};

}  // namespace fps
