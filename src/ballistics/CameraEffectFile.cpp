/*
 * Turns JSON text into camera effects and gathers a list of problems instead of stopping at the
 * first. LoadFolder feeds each file to Parse, which reads the top-level keys and hands each stage
 * object to ReadStage. Both go through an ObjectReader, which checks types and ranges, remembers
 * the keys it was asked for and adds problems to one shared list. An effect is returned only if
 * that list is still empty at the end of its file.
 */
#include "ballistics/CameraEffectFile.h"

#include "platform/engine/Content.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>

#include "platform/engine/Debug.h"


namespace fps {

float EvaluateEasing(const AnimationCurve& curve, float t) { return curve.length() == 0 ? t : curve.Evaluate(t); }

namespace {

using nlohmann::json;

// Reads the keys of one JSON object into a record; each key has a reader
// that reports a problem with its own field path.
class ObjectReader {
public:
    // The object, the file name and the problem list are held by reference and must outlive the
    // reader; the path is its own copy.
    ObjectReader(const json& obj, std::string path, const std::string& file, std::vector<CameraEffectProblem>& out)
        : obj_(obj), path_(std::move(path)), file_(file), out_(out) {}

    // As with the other readers, an absent key or a bad value leaves v as it was, so the record's
    // default stays.
    void Bool(const char* key, bool& v) {
        Field(key, [&](const json& j) {
            if (!j.is_boolean()) return Fail(key, "must be true or false");
            v = j.get<bool>();
        });
    }
    // Both bounds are allowed values. A call that gives only lo = 0, as the durations do, accepts
    // 0 and refuses -0.5.
    void Float(const char* key, float& v, float lo = -1e9f, float hi = 1e9f) {
        Field(key, [&, lo, hi](const json& j) {
            if (!j.is_number()) return Fail(key, "must be a number");
            const float f = j.get<float>();
            if (f < lo || f > hi) {
                std::ostringstream os;
                os << "must be between " << lo << " and " << hi << ", is " << f;
                return Fail(key, os.str());
            }
            v = f;
        });
    }
    void String(const char* key, std::string& v) {
        Field(key, [&](const json& j) {
            if (!j.is_string()) return Fail(key, "must be a string");
            v = j.get<std::string>();
        });
    }
    void Vec(const char* key, Vector3& v) {
        Field(key, [&](const json& j) {
            if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number())
                return Fail(key, "must be an array of three numbers");
            v = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
        });
    }
    void Curve(const char* key, AnimationCurve& v) {
        Field(key, [&](const json& j) {
            // A value that is not a string becomes an empty one here, matches neither name and so
            // ends in the same problem message.
            const std::string s = j.is_string() ? j.get<std::string>() : "";
            if (s == "linear") v = AnimationCurve::Linear(0, 0, 1, 1);
            else if (s == "easeInOut") v = AnimationCurve::EaseInOut(0, 0, 1, 1);
            else Fail(key, "must be \"linear\" or \"easeInOut\"");
        });
    }
    // The position of a name in the list becomes the enum value, so names must follow the
    // enumerators in order, from 0 and without gaps: "OnPath" is third in its list, giving 2.
    // Inserting a name in the middle would shift those after it.
    template <class E>
    void Enum(const char* key, E& v, std::initializer_list<const char*> names) {
        Field(key, [&, names](const json& j) {
            int i = 0;
            for (const char* n : names) {
                if (j.is_string() && j.get<std::string>() == n) {
                    v = static_cast<E>(i);
                    return;
                }
                ++i;
            }
            // Reached only when no name matched, since a match returns from the lambda; the
            // message lists the accepted names.
            std::string list;
            for (const char* n : names) list += (list.empty() ? "" : ", ") + std::string(n);
            Fail(key, "must be one of " + list);
        });
    }
    // Hands fn the value with its full path, so that problems found deeper inside can be reported
    // under it.
    void Custom(const char* key, const std::function<void(const json&, const std::string&)>& fn) {
        Field(key, [&](const json& j) { fn(j, Path(key)); });
    }
    // Reports every key of the object that no reader asked for.
    void FinishUnknown() {
        // Must run after the last reader call, because a key counts as known only once a reader
        // has asked for it; one read later would be reported as unknown.
        for (auto it = obj_.begin(); it != obj_.end(); ++it)
            if (std::find(seen_.begin(), seen_.end(), it.key()) == seen_.end()) Fail(it.key().c_str(), "unknown field");
    }
    void Fail(const char* key, const std::string& problem) { out_.push_back({file_, Path(key), problem}); }

private:
    // With the path "stages[1]" the key "trigger" gives "stages[1].trigger"; at the top level,
    // where the path is empty, it stays "trigger".
    std::string Path(const char* key) const { return path_.empty() ? key : path_ + "." + key; }
    void Field(const char* key, const std::function<void(const json&)>& read) {
        // Noted before the lookup and whatever the value is, so a known key with a bad value is
        // not reported as unknown as well.
        seen_.emplace_back(key);
        auto it = obj_.find(key);
        if (it != obj_.end()) read(*it);
    }

    const json& obj_;
    std::string path_;
    const std::string& file_;
    std::vector<CameraEffectProblem>& out_;
    std::vector<std::string> seen_;
};

// Fills s over the defaults it arrives with, so a stage needs to name only the keys that differ. A
// new stage field needs its own reader line before FinishUnknown, or files that use it are
// refused.
void ReadStage(const json& j, const std::string& path, const std::string& file, CameraEffectStage& s,
               std::vector<CameraEffectProblem>& out) {
    ObjectReader r(j, path, file, out);
    r.String("name", s.m_name);
    r.Bool("enabled", s.m_enabled);
    // This list has to match the order of TriggerNextMethod, since the index is what gets stored.
    r.Enum("trigger", s.m_triggerNextMethod,
           {"Duration", "BulletTravelDistance", "DistanceToBulletBiggerThan", "DistanceToBulletSmallerThan",
            "DistanceToTargetSmallerThan", "BulletPathPercentage", "WhenTargetIsHit"});
    r.Float("triggerNextDuration", s.m_triggerNextDuration, 0);
    r.Float("triggerNextDistance", s.m_triggerNextDistance, 0);
    r.Float("triggerNextBulletPathPercent", s.m_triggerNextBulletPathPercent, 0, 1);
    r.Bool("timescaleConnectedToHitDistance", s.m_timescaleConnectedToHitDistance);
    r.Float("startTimescale", s.m_startTimescale, 0, 10);
    r.Float("endTimescale", s.m_endTimescale, 0, 10);
    r.Bool("interpolateTimescale", s.m_interpolateTimescale);
    r.Float("timescaleDuration", s.m_timescaleDuration, 0);
    r.Curve("timescaleCurve", s.m_timescaleCurve);
    r.Bool("continueFromPrevious", s.m_continueFromPrevious);
    r.Enum("positionType", s.m_positionType, {"OnBullet", "OnTarget", "OnPath"});
    r.Float("pathPercent", s.m_pathPercent, 0, 1);
    r.Vec("startPosition", s.m_startPosition);
    r.Bool("randomizeStartPosition", s.m_randomizeStartPosition);
    r.Bool("randomizeStartDirectionX", s.m_randomizeStartDirectionX);
    r.Bool("randomizeStartDirectionY", s.m_randomizeStartDirectionY);
    r.Bool("randomizeStartDirectionZ", s.m_randomizeStartDirectionZ);
    r.Vec("minStartPosition", s.m_minStartPosition);
    r.Vec("maxStartPosition", s.m_maxStartPosition);
    r.Bool("randomizeEndPosition", s.m_randomizeEndPosition);
    r.Bool("randomizeEndDirectionX", s.m_randomizeEndDirectionX);
    r.Bool("randomizeEndDirectionY", s.m_randomizeEndDirectionY);
    r.Bool("randomizeEndDirectionZ", s.m_randomizeEndDirectionZ);
    r.Vec("minEndPosition", s.m_minEndPosition);
    r.Vec("maxEndPosition", s.m_maxEndPosition);
    r.Bool("interpolatePosition", s.m_interpolatePosition);
    r.Vec("endPosition", s.m_endPosition);
    r.Curve("positionCurve", s.m_positionCurve);
    r.Float("positionDuration", s.m_positionDuration, 0);
    r.Bool("lookAtBullet", s.m_lookAtBullet);
    r.Float("startLookSpeed", s.m_startLookSpeed, 0);
    r.Float("endLookSpeed", s.m_endLookSpeed, 0);
    r.Float("lookSpeedDuration", s.m_lookSpeedDuration, 0);
    r.Bool("interpolateLookSpeed", s.m_interpolateLookSpeed);
    r.Curve("lookSpeedCurve", s.m_lookSpeedCurve);
    r.Vec("lookAtOffset", s.m_lookAtOffset);
    r.Bool("interpolateZTilt", s.m_interpolateZTilt);
    // The tilt angles have no lower bound of 0, unlike the speed and duration below, so a stage
    // can roll the camera either way.
    r.Float("startZTilt", s.m_startZTilt);
    r.Float("endZTilt", s.m_endZTilt);
    r.Float("zTiltSpeed", s.m_zTiltSpeed, 0);
    r.Float("zTiltDuration", s.m_zTiltDuration, 0);
    r.Curve("zTiltCurve", s.m_zTiltCurve);
    r.Bool("shakeEnabled", s.m_shakeEnabled);
    r.Vec("shakeAmount", s.m_shakeAmount);
    r.Vec("shakeSpeed", s.m_shakeSpeed);
    r.Float("shakeDuration", s.m_shakeDuration, 0);
    r.FinishUnknown();
}

}  // namespace

CameraEffectLoad CameraEffectFile::Parse(const std::string& text, const std::string& file) {
    CameraEffectLoad load;
    // The last argument turns exceptions off: malformed text comes back as a discarded value,
    // which is tested next.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        load.problems.push_back({file, "(file)", "is not valid JSON"});
    } else if (!doc.is_object()) {
        load.problems.push_back({file, "(file)", "must be a JSON object"});
    } else {
        CameraEffect effect;
        // The reader writes into load.problems itself, so its findings and those pushed directly
        // below end up in one list, in the order found.
        ObjectReader r(doc, "", file, load.problems);
        r.String("name", effect.m_name);
        r.Bool("enabled", effect.m_enabled);
        r.Float("startPathPercentage", effect.m_startPathPercentage, 0, 1);
        r.Float("timeToResetTimescale", effect.m_timeToResetTimescale, 0);
        r.Float("timeToEndAfterReset", effect.m_timeToEndAfterReset, 0);
        r.Custom("stages", [&](const json& j, const std::string& path) {
            if (!j.is_array()) {
                load.problems.push_back({file, path, "must be an array of stages"});
                return;
            }
            for (std::size_t i = 0; i < j.size(); ++i) {
                const std::string sp = path + "[" + std::to_string(i) + "]";
                if (!j[i].is_object()) {
                    load.problems.push_back({file, sp, "must be an object"});
                    // A bad entry is skipped but the rest are still read, so one load shows the
                    // problems of all stages. The index in the path is the place in the file's
                    // array, not in m_stages.
                    continue;
                }
                CameraEffectStage stage;
                ReadStage(j[i], sp, file, stage, load.problems);
                // Added even when ReadStage found problems. That keeps the check for at least one
                // stage from firing too, and the effect is dropped later anyway.
                effect.m_stages.push_back(std::move(stage));
            }
        });
        r.FinishUnknown();
        if (effect.m_name.empty()) load.problems.push_back({file, "name", "is missing or empty"});
        if (effect.m_stages.empty()) load.problems.push_back({file, "stages", "needs at least one stage"});
        // The list started empty for this file, so a single problem anywhere in it, even an
        // unknown key in one stage, holds back the whole effect.
        if (load.problems.empty()) load.effects.push_back(std::move(effect));
    }
    // Parse logs its own problems, so LoadFolder logs only those it finds itself; logging the
    // merged list there would repeat them.
    for (const auto& p : load.problems) Debug::LogError(p.file + ": " + p.field + ": " + p.problem);
    return load;
}

CameraEffectLoad CameraEffectFile::LoadFolder(const std::string& folder) {
    CameraEffectLoad all;
    // Tells a folder that cannot be read, which is a problem, from one without JSON files, which
    // gives an empty load with ok() true.
    bool readable = false;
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
            // An unreadable file does not stop the others.
            continue;
        }
        CameraEffectLoad one = Parse(text, path.filename().string());
        // Good files are kept beside the problems of bad ones, so ok() can be false while effects
        // is filled.
        for (auto& e : one.effects) all.effects.push_back(std::move(e));
        for (auto& p : one.problems) all.problems.push_back(std::move(p));
    }
    return all;
}

std::string CameraEffectFile::DefaultFolder() { return ContentPath("cameraeffects").string(); }

}  // namespace fps
