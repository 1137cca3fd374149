#include "levels/LevelFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>

namespace fps {

namespace {

using nlohmann::json;

const char* KindName(const json& v) {
    switch (v.type()) {
        case json::value_t::null: return "null";
        case json::value_t::object: return "an object";
        case json::value_t::array: return "an array";
        case json::value_t::string: return "a string";
        case json::value_t::boolean: return "a boolean";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float: return "a number";
        default: return "an unsupported value";
    }
}

// Reads one file's fields; the first problem found stops the reading.
class Reader {
public:
    explicit Reader(const std::string& file) : file_(file) {}

    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

    void Fail(const std::string& field, const std::string& problem) {
        if (error_.empty()) error_ = file_ + ": " + field + ": " + problem;
    }

    const json* Member(const json& obj, const std::string& path, const char* key, bool required) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            if (required) Fail(Join(path, key), "missing (required)");
            return nullptr;
        }
        return &*it;
    }

    bool Object(const json* v, const std::string& field) {
        if (!v) return false;
        if (!v->is_object()) {
            Fail(field, std::string("expected an object, got ") + KindName(*v));
            return false;
        }
        return true;
    }

    std::optional<Vector3> Vec3(const json* v, const std::string& field) {
        if (!v) return std::nullopt;
        if (!v->is_array() || v->size() != 3) {
            Fail(field, v->is_array() ? "expected 3 numbers [x, y, z], got " + std::to_string(v->size())
                                      : std::string("expected an array of 3 numbers, got ") + KindName(*v));
            return std::nullopt;
        }
        float out[3];
        for (size_t i = 0; i < 3; ++i) {
            const json& c = (*v)[i];
            const std::string at = field + "[" + std::to_string(i) + "]";
            if (!c.is_number()) {
                Fail(at, std::string("expected a number, got ") + KindName(c));
                return std::nullopt;
            }
            const double d = c.get<double>();
            if (!std::isfinite(d) || std::fabs(d) > kMaxCoordinate) {
                std::ostringstream os;
                os << "out of range (" << d << "; allowed -" << kMaxCoordinate << " to " << kMaxCoordinate << ")";
                Fail(at, os.str());
                return std::nullopt;
            }
            out[i] = static_cast<float>(d);
        }
        return Vector3(out[0], out[1], out[2]);
    }

    std::optional<LevelSpawn> Spawn(const json& obj, const std::string& path, bool eulerRequired) {
        std::optional<Vector3> pos = Vec3(Member(obj, path, "position", true), Join(path, "position"));
        if (!pos) return std::nullopt;
        LevelSpawn s{*pos, Vector3::zero};
        if (const json* e = Member(obj, path, "euler", eulerRequired)) {
            std::optional<Vector3> euler = Vec3(e, Join(path, "euler"));
            if (!euler) return std::nullopt;
            s.euler = *euler;
        } else if (eulerRequired) {
            return std::nullopt;
        }
        return s;
    }

    static std::string Join(const std::string& path, const char* key) {
        return path.empty() ? std::string(key) : path + "." + key;
    }

private:
    const std::string& file_;
    std::string error_;
};

std::string JoinNames(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

}  // namespace

LevelLoadResult ParseLevel(std::string_view text, const std::string& file,
                           const std::vector<std::string>& knownTemplates) {
    LevelLoadResult result;
    json doc;
    try {
        doc = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        // The library reports syntax errors as exceptions; they stop here.
        std::string what = e.what();
        if (auto close = what.find("] "); what.rfind("[json.exception", 0) == 0 && close != std::string::npos) {
            what = what.substr(close + 2);
        }
        result.error = file + ": (document): not valid JSON: " + what;
        return result;
    }

    Reader r(file);
    if (!doc.is_object()) {
        r.Fail("(document)", std::string("expected an object at the top, got ") + KindName(doc));
        result.error = r.error();
        return result;
    }

    LevelDefinition& level = result.level;
    if (const json* f = r.Member(doc, "", "format", true)) {
        if (!f->is_number_integer() && !f->is_number_unsigned()) {
            r.Fail("format", "expected a whole number, got " + f->dump());
        } else if (f->get<long long>() != kLevelFormatVersion) {
            r.Fail("format", "unsupported version " + std::to_string(f->get<long long>()) + " (this build reads " +
                                 std::to_string(kLevelFormatVersion) + ")");
        }
    }
    if (!r.failed()) {
        if (const json* n = r.Member(doc, "", "name", false)) {
            if (n->is_string()) {
                level.name = n->get<std::string>();
            } else {
                r.Fail("name", std::string("expected a string, got ") + KindName(*n));
            }
        }
    }
    if (!r.failed()) {
        const json* start = r.Member(doc, "", "start", true);
        if (r.Object(start, "start")) {
            if (auto s = r.Spawn(*start, "start", true)) level.start = *s;
        }
    }
    if (!r.failed()) {
        if (const json* enemies = r.Member(doc, "", "enemies", true)) {
            if (!enemies->is_array()) {
                r.Fail("enemies", std::string("expected an array, got ") + KindName(*enemies));
            }
            for (size_t i = 0; !r.failed() && i < enemies->size(); ++i) {
                const std::string at = "enemies[" + std::to_string(i) + "]";
                const json& e = (*enemies)[i];
                if (!r.Object(&e, at)) break;
                LevelEnemyEntry entry;
                if (const json* t = r.Member(e, at, "template", true)) {
                    if (!t->is_string() || t->get<std::string>().empty()) {
                        r.Fail(at + ".template", t->is_string() ? std::string("empty template name")
                                                                : std::string("expected a string, got ") + KindName(*t));
                    } else {
                        entry.templateName = t->get<std::string>();
                        if (!knownTemplates.empty() &&
                            std::find(knownTemplates.begin(), knownTemplates.end(), entry.templateName) ==
                                knownTemplates.end()) {
                            r.Fail(at + ".template", "unknown enemy template \"" + entry.templateName +
                                                         "\" (known: " + JoinNames(knownTemplates) + ")");
                        }
                    }
                }
                if (r.failed()) break;
                const json* spawn = r.Member(e, at, "spawn", true);
                if (!r.Object(spawn, at + ".spawn")) break;
                if (auto s = r.Spawn(*spawn, at + ".spawn", false)) {
                    entry.spawn = *s;
                    level.enemies.push_back(std::move(entry));
                }
            }
        }
    }

    if (r.failed()) {
        result.level = {};
        result.error = r.error();
    }
    return result;
}

LevelLoadResult LoadLevelFile(const std::filesystem::path& path, const std::vector<std::string>& knownTemplates) {
    const std::string file = path.string();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        LevelLoadResult result;
        std::error_code ec;
        result.error = file + ": (file): " +
                       (std::filesystem::exists(path, ec) ? "cannot be read" : "does not exist");
        return result;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseLevel(text.str(), file, knownTemplates);
}

std::filesystem::path LevelFilePath(const std::filesystem::path& contentDir, GameMode mode, int level) {
    return contentDir / "levels" / ToString(mode) / ("level" + std::to_string(level) + ".json");
}

}  // namespace fps
