/*
 * Turns JSON text into a checked bullet record, or into one message naming the first problem
 * found. A folder load collects the file paths, sorts them and passes each to the single-file
 * load, which reads the text and hands it to the parser. The parser works in a fixed order:
 * syntax, field names, format and name, unit, preset, overrides, then the metric values. The order
 * matters because the unit decides how the preset fills the display values, and the overrides must
 * land on top of the preset. The field checks share one Reader, which keeps the first error while
 * later checks still run.
 */
#include "ballistics/BulletFile.h"

#include "platform/engine/Content.h"
#include "platform/engine/JsonKind.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <sstream>

namespace fps {

namespace {

using nlohmann::json;

const char* KindName(const json& v) { return JsonKindName(v); }

// Stream formatting keeps messages short: 10000 prints as 10000, where std::to_string would give
// 10000.000000.
std::string Number(double v) {
    std::ostringstream os;
    os << v;
    return os.str();
}

constexpr const char* kKnownFields[] = {
    "format", "name", "preset", "unit", "lifeTime", "muzzleVelocity", "mass", "diameter", "length",
    "barrelTwist", "ballisticCoef", "affectedByWind", "affectedByAirResistance", "affectedBySpinDrift",
};

std::string KnownFieldList() {
    std::string out;
    for (const char* f : kKnownFields) out += (out.empty() ? "" : ", ") + std::string(f);
    return out;
}

// Runs over the enumeration values 0 to 14, so Custom is listed last, after the cartridges.
std::string PresetNameList() {
    std::string out;
    for (int i = 0; i < kBulletPresetCount; ++i) {
        out += (out.empty() ? "" : ", ") + std::string(BulletPresetName(static_cast<BulletPresets>(i)));
    }
    return out;
}

// Reads one file's fields; the first problem found stops the reading.
class Reader {
public:
    // Both arguments are kept as references, so the document and the file name must outlive the
    // reader.
    Reader(const json& doc, const std::string& file) : doc_(doc), file_(file) {}

    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

    // Only the first call has an effect; later problems leave the message as it is. That lets the
    // parser run a row of checks and test failed() once at the end.
    void Fail(const std::string& field, const std::string& problem) {
        if (error_.empty()) error_ = file_ + ": " + field + ": " + problem;
    }

    // An explicit JSON null counts as present: it comes back as a non-null pointer and then fails
    // the caller's kind check. The pointer refers into the document and is not owned by the
    // caller.
    const json* Member(const char* key, bool required) {
        auto it = doc_.find(key);
        if (it == doc_.end()) {
            if (required) Fail(key, "missing (required)");
            return nullptr;
        }
        return &*it;
    }

    /// A finite number within [lo, hi] (`loOpen`: strictly above lo).
    std::optional<float> NumberIn(const char* key, bool required, double lo, bool loOpen, double hi,
                                  const char* unit) {
        const json* v = Member(key, required);
        if (!v) return std::nullopt;
        if (!v->is_number()) {
            Fail(key, std::string("expected a number, got ") + KindName(*v));
            return std::nullopt;
        }
        const double d = v->get<double>();
        // Written as negated comparisons so that a NaN counts as too low. With lo at 0, a value of
        // 0 fails when loOpen is set and passes when it is not.
        const bool low = loOpen ? !(d > lo) : !(d >= lo);
        if (!std::isfinite(d) || low || d > hi) {
            Fail(key, "out of range (" + Number(d) + "; allowed " + (loOpen ? "above " : "") + Number(lo) + " to " +
                          Number(hi) + " " + unit + ")");
            return std::nullopt;
        }
        return static_cast<float>(d);
    }

    // Other kinds are not converted, so a 1 in the file is an error and does not count as true.
    std::optional<bool> Bool(const char* key) {
        const json* v = Member(key, false);
        if (!v) return std::nullopt;
        if (!v->is_boolean()) {
            Fail(key, std::string("expected true or false, got ") + KindName(*v));
            return std::nullopt;
        }
        return v->get<bool>();
    }

    // An empty result means the field is absent or of the wrong kind. A wrong kind sets the error;
    // absence does so only when the field is required.
    std::optional<std::string> String(const char* key, bool required) {
        const json* v = Member(key, required);
        if (!v) return std::nullopt;
        if (!v->is_string()) {
            Fail(key, std::string("expected a string, got ") + KindName(*v));
            return std::nullopt;
        }
        return v->get<std::string>();
    }

private:
    const json& doc_;
    const std::string& file_;
    std::string error_;
};

// Strips the folder and the last extension: bullets/m855.json gives m855.
std::string IdOf(const std::string& file) { return std::filesystem::path(file).stem().string(); }

}  // namespace

BulletLoadResult ParseBulletRecord(std::string_view text, const std::string& file) {
    BulletLoadResult result;
    result.id = IdOf(file);
    json doc;
    try {
        doc = json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {
        // Syntax errors and out-of-range numbers (1e400) both arrive as exceptions.
        result.error = file + ": (file): not valid JSON (" + e.what() + ")";
        return result;
    }
    // Has to come before the field checks, because the key lookups and it.key() below need an
    // object. A valid document such as an empty array ends here.
    if (!doc.is_object()) {
        result.error = file + ": (file): expected an object at the top, got " + KindName(doc);
        return result;
    }
    Reader r(doc, file);
    // The default nlohmann object keeps its keys sorted, so with several unknown fields the
    // message names the alphabetically first one, not the first in the file.
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const auto& known = kKnownFields;
        if (std::find(std::begin(known), std::end(known), it.key()) == std::end(known)) {
            r.Fail(it.key(), "unknown field (known: " + KnownFieldList() + ")");
        }
    }

    if (const json* f = r.Member("format", true)) {
        // A version written as 1.0 parses as a floating-point number and is refused, although its
        // value equals 1.
        if (!f->is_number_integer() && !f->is_number_unsigned()) {
            r.Fail("format", std::string("expected a whole number, got ") + KindName(*f));
        } else if (f->get<long long>() != kBulletFormatVersion) {
            r.Fail("format", "unsupported version " + std::to_string(f->get<long long>()) + " (this build reads " +
                                 std::to_string(kBulletFormatVersion) + ")");
        }
    }
    std::optional<std::string> name = r.String("name", false);

    auto record = std::make_shared<BulletProperties>();
    // Read before the preset, because ApplyBulletPreset picks the display units from
    // m_measurementUnit. Without the field the record's default unit stands.
    if (std::optional<std::string> unit = r.String("unit", false)) {
        if (*unit == "Metric") {
            record->m_measurementUnit = MeasurementUnits::Metric;
        } else if (*unit == "Imperial") {
            record->m_measurementUnit = MeasurementUnits::Imperial;
        } else {
            r.Fail("unit", "unknown unit system \"" + *unit + "\" (known: Metric, Imperial)");
        }
    }
    const bool imperial = record->m_measurementUnit == MeasurementUnits::Imperial;

    BulletPresets preset = BulletPresets::Custom;
    if (std::optional<std::string> p = r.String("preset", true)) {
        if (std::optional<BulletPresets> found = BulletPresetFromName(*p)) {
            preset = *found;
        } else {
            r.Fail("preset", "unknown preset \"" + *p + "\" (known: " + PresetNameList() + ")");
        }
    }
    // Stops before anything depends on the unit or the preset: an unknown preset name leaves
    // preset at Custom, which must not be taken for the file's choice.
    if (r.failed()) {
        result.error = r.error();
        return result;
    }
    // The preset goes in first so that the overrides below replace single values. A metric file
    // with Rifle556NATO and a muzzleVelocity of 900 ends up with 900 m/s and the preset's 4.0 g.
    ApplyBulletPreset(*record, preset);
    // A custom record has no preset values to fall back on.
    const bool custom = preset == BulletPresets::Custom;

    if (std::optional<float> v = r.NumberIn("lifeTime", false, 0, true, kMaxBulletLifeTime, "s")) {
        record->m_lifeTime = *v;
    }
    bool displayChanged = false;
    // Reads one display value into field, which keeps its present value when the key is absent or
    // bad. A successful read sets displayChanged, so the metric values are recomputed at the end.
    auto display = [&](const char* key, bool required, double lo, bool loOpen, double hi, const char* metricUnit,
                       const char* imperialUnit, float& field) {
        if (std::optional<float> v = r.NumberIn(key, required, lo, loOpen, hi, imperial ? imperialUnit : metricUnit)) {
            field = *v;
            displayChanged = true;
        }
    };
    // Ranges are generous bounds on real bullets, in the file's own units.
    display("muzzleVelocity", custom, 0, true, imperial ? 10000 : 3000, "m/s", "ft/s", record->m_muzzleVelocity);
    // Velocity and mass are the two values a custom record must give. Mass is also the one display
    // value whose lower bound is included, so 0 passes.
    display("mass", custom, 0, false, imperial ? 15000 : 1000, "g", "gr", record->m_mass);
    display("diameter", false, 0, true, imperial ? 2 : 50, "mm", "in", record->m_diameter);
    display("length", false, 0, true, imperial ? 20 : 500, "mm", "in", record->m_length);
    display("barrelTwist", false, 0, true, imperial ? 200 : 5000, "mm", "in", record->m_barrelTwist);
    // Has no unit to convert, so it bypasses display and does not trigger a recompute of the
    // metric values.
    if (std::optional<float> v = r.NumberIn("ballisticCoef", false, 0, true, 5, "")) record->m_ballisticCoef = *v;
    if (std::optional<bool> v = r.Bool("affectedByWind")) record->m_affectedByWind = *v;
    if (std::optional<bool> v = r.Bool("affectedByAirResistance")) record->m_affectedByAirResistance = *v;
    if (std::optional<bool> v = r.Bool("affectedBySpinDrift")) record->m_affectedBySpinDrift = *v;
    if (r.failed()) {
        result.error = r.error();
        return result;
    }
    // Without overrides the preset's own metric values stand (no unit round trip).
    if (displayChanged || custom) UpdateMetricValues(*record);

    result.name = name.value_or("");
    // Reached only without errors; the earlier returns leave properties null.
    result.properties = std::move(record);
    return result;
}

BulletLoadResult LoadBulletFile(const std::filesystem::path& path) {
    const std::string file = path.string();
    std::string text;
    if (!ReadTextFile(path, text)) {
        // The id is filled in even for an unreadable file, so the caller can tell which record
        // failed.
        BulletLoadResult result;
        result.id = IdOf(file);
        result.error = file + ": (file): cannot be read (missing or not accessible)";
        return result;
    }
        return ParseBulletRecord(text, file);
}

std::vector<BulletLoadResult> LoadBulletFolder(const std::filesystem::path& folder) {
    std::vector<BulletLoadResult> results;
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    // The error_code overloads report failures through ec instead of throwing. Subfolders are not
    // entered, and the extension must match exactly, so a file ending in .JSON is passed over.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() == ".json" && it->is_regular_file(ec)) files.push_back(it->path());
    }
    // A failure here drops the paths collected so far, and the list holds just this one entry with
    // an empty id. An empty folder is no error and gives an empty list.
    if (ec) {
        BulletLoadResult bad;
        bad.error = folder.string() + ": (folder): cannot be read (" + ec.message() + ")";
        results.push_back(std::move(bad));
        return results;
    }
    // Directory iteration has no specified order; sorting makes the result repeatable.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) results.push_back(LoadBulletFile(f));
    return results;
}

std::filesystem::path DefaultBulletFolder() { return ContentPath("bullets"); }

}  // namespace fps
