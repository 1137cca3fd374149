/*
 * Turns JSON weapon descriptions into checked definitions and copies a definition onto a live
 * weapon controller. A folder load lists and sorts the paths, reads each text, parses it and
 * passes the results to the set check, which returns the usable weapons together with the problems
 * found. While one document is read, a single Reader carries the error state: its first failure
 * becomes the result's error, and an empty error means success. Problems therefore travel as
 * strings beside the data, and callers must look at ok() before using a weapon.
 */
#include "kit/WeaponFile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>

#include "kit/Layers.h"
#include "kit/WeaponController.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Content.h"

namespace fps {

namespace {

using json = nlohmann::json;

// The order must match the WeaponKind enumerators, because positions are cast to the enum when
// reading and back in ToString: "shotgun" sits at 3, the value of WeaponKind::Shotgun.
constexpr std::array<std::string_view, 6> kKindNames{"pistol", "rifle", "smg", "shotgun", "sniper", "melee"};
constexpr std::array<std::string_view, 5> kShotSounds{sounds::kShotPistol, sounds::kShotRifle, sounds::kShotShotgun,
                                                      sounds::kShotSniper, sounds::kShotSilenced};

// The default branch covers the library's signed, unsigned and floating-point types, which it
// keeps apart but a message need not.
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

// Streams with the default six significant digits, so 0.5 stays "0.5" where std::to_string would
// give "0.500000"; longer values are rounded, 1234567 becoming 1.23457e+06.
std::string Num(double v) {
    std::ostringstream os;
    os << v;
    return os.str();
}

// Reads fields of one object, remembering the first problem.
class Reader {
public:
    Reader(std::string file) : file_(std::move(file)) {}

    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    // Later failures are dropped, so callers may keep reading after a problem and the order of the
    // reads decides which one is reported.
    void Fail(const std::string& field, const std::string& problem) {
        if (error_.empty()) error_ = file_ + ": " + field + ": " + problem;
    }

    // Every key of `obj` must be one of `known`.
    void Known(const json& obj, const std::string& prefix, std::initializer_list<std::string_view> known) {
        // The library's default object type iterates its keys in sorted order, so with several
        // unknown keys the alphabetically first is the one reported.
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            if (std::find(known.begin(), known.end(), it.key()) == known.end()) {
                Fail(prefix + it.key(), "unknown field");
            }
        }
    }

    // Returns null both for an absent section, which is allowed, and for one of the wrong type,
    // which also records a failure. The pointer refers into the parsed document and is valid only
    // while that lives.
    const json* Object(const json& obj, const std::string& key, const std::string& path) {
        auto it = obj.find(key);
        if (it == obj.end()) return nullptr;
        if (!it->is_object()) {
            Fail(path, "expected an object, got " + KindName(*it));
            return nullptr;
        }
        return &*it;
    }

    // A number within [lo, hi] (exclusive of lo when `aboveLo`).
    void Number(const json& obj, const std::string& key, const std::string& path, float& out, double lo, double hi,
                bool aboveLo = false, bool required = false) {
        auto it = obj.find(key);
        // An absent optional field leaves `out` alone, so the default already in the
        // WeaponDefinition stands; the other readers do the same.
        if (it == obj.end()) {
            if (required) Fail(path, "missing (required)");
            return;
        }
        if (!it->is_number()) {
            Fail(path, "expected a number, got " + KindName(*it));
            return;
        }
        const double v = it->get<double>();
        // Bounds are tested on the double, before narrowing to float. With lo 0, a value of 0
        // passes for damage but fails for fireRate, which sets aboveLo.
        if (!std::isfinite(v) || v > hi || (aboveLo ? v <= lo : v < lo)) {
            Fail(path, "out of range (" + Num(v) + "; allowed " + (aboveLo ? "above " : "") + Num(lo) + " to " +
                           Num(hi) + ")");
            return;
        }
        out = static_cast<float>(v);
    }

    void Whole(const json& obj, const std::string& key, const std::string& path, int& out, long long lo,
               long long hi, bool required = false) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            if (required) Fail(path, "missing (required)");
            return;
        }
        // The test is on the JSON type, not the value: 3.0 is stored as floating point, so it is
        // refused and quoted as "3.0".
        if (!it->is_number_integer()) {
            Fail(path, "expected a whole number, got " + (it->is_number() ? it->dump() : KindName(*it)));
            return;
        }
        const long long v = it->get<long long>();
        // Compared as long long before the cast to int, so 3000000000 is reported as out of range
        // instead of being cut down to some other int.
        if (v < lo || v > hi) {
            Fail(path, "out of range (" + std::to_string(v) + "; allowed " + std::to_string(lo) + " to " +
                           std::to_string(hi) + ")");
            return;
        }
        out = static_cast<int>(v);
    }

    void Bool(const json& obj, const std::string& key, const std::string& path, bool& out) {
        auto it = obj.find(key);
        if (it == obj.end()) return;
        if (!it->is_boolean()) {
            Fail(path, "expected true or false, got " + KindName(*it));
            return;
        }
        out = it->get<bool>();
    }

    // Returns true only when `out` was written, which lets callers chain a check of the content
    // without judging a leftover default.
    bool String(const json& obj, const std::string& key, const std::string& path, std::string& out,
                bool required = false) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            if (required) Fail(path, "missing (required)");
            return false;
        }
        if (!it->is_string()) {
            Fail(path, "expected a string, got " + KindName(*it));
            return false;
        }
        out = it->get<std::string>();
        return true;
    }

private:
    std::string file_;
    std::string error_;
};

// Spelled-out ASCII ranges keep the result independent of the locale: "rifle_2" passes, "Rifle-2"
// fails on both the capital and the hyphen.
bool IsModelName(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; });
}

// Fills `w` field by field over its defaults. After a failure `w` may be partly filled, so its
// content counts only if the reader has not failed.
void ReadWeapon(const json& doc, Reader& r, WeaponDefinition& w) {
    // Runs before the reads so that a misspelled key is named itself: "indx" gives "unknown field"
    // rather than a missing "index". A key newly read below must be added here too, or files using
    // it are refused.
    r.Known(doc, "", {"format", "index", "name", "kind", "damage", "range", "fireRate", "semiAuto", "pellets",
                      "spread", "zoomSpread", "clip", "ammo", "bulletsToReload", "reloadTime", "recoil", "zoom",
                      "ballistic", "block", "melee", "readyTime", "silent", "sound", "shake", "crosshair", "model"});
    int format = 0;
    // The range is far wider than the versions supported, so a file with another version number
    // gets the clearer message below instead of "out of range".
    r.Whole(doc, "format", "format", format, 0, 1000000, true);
    if (!r.failed() && format != kWeaponFormatVersion) {
        r.Fail("format", "unsupported version " + std::to_string(format) + " (this build reads " +
                             std::to_string(kWeaponFormatVersion) + ")");
    }
    // CheckWeaponSet uses this value as a subscript into a table of kMaxWeapons entries without
    // testing it again, so this bound must stay tied to that constant.
    r.Whole(doc, "index", "index", w.index, 0, kMaxWeapons - 1, true);
    if (r.String(doc, "name", "name", w.name, true) && w.name.empty()) r.Fail("name", "empty");
    std::string kind;
    if (r.String(doc, "kind", "kind", kind, true)) {
        auto it = std::find(kKindNames.begin(), kKindNames.end(), kind);
        if (it == kKindNames.end()) {
            r.Fail("kind", "unknown kind \"" + kind + "\" (one of pistol, rifle, smg, shotgun, sniper, melee)");
        } else {
            w.kind = static_cast<WeaponKind>(it - kKindNames.begin());
        }
    }
    r.Number(doc, "damage", "damage", w.damage, 0, 10000);
    r.Number(doc, "range", "range", w.range, 0, 5000, true);
    r.Number(doc, "fireRate", "fireRate", w.fireRate, 0, 10, true);
    r.Bool(doc, "semiAuto", "semiAuto", w.semiAuto);
    r.Whole(doc, "pellets", "pellets", w.pellets, 1, 32);
    r.Number(doc, "spread", "spread", w.spread, 0, 45);
    r.Number(doc, "zoomSpread", "zoomSpread", w.zoomSpread, 0, 45);
    r.Whole(doc, "clip", "clip", w.clip, 1, 1000);
    r.Whole(doc, "ammo", "ammo", w.ammo, 0, 10000);
    // Must stand between the reads of clip and bulletsToReload: a file with clip 12 and no
    // bulletsToReload then gets 12, not the struct's default of 30, which the check below would
    // refuse.
    w.bulletsToReload = w.clip;
    r.Whole(doc, "bulletsToReload", "bulletsToReload", w.bulletsToReload, 1, 1000);
    if (!r.failed() && w.bulletsToReload > w.clip) {
        r.Fail("bulletsToReload", "more than the clip holds (" + std::to_string(w.bulletsToReload) + " > " +
                                      std::to_string(w.clip) + ")");
    }
    r.Number(doc, "reloadTime", "reloadTime", w.reloadTime, 0, 10, true);
    if (const json* rec = r.Object(doc, "recoil", "recoil")) {
        r.Known(*rec, "recoil.", {"up", "side"});
        r.Number(*rec, "up", "recoil.up", w.recoilUp, 0, 45);
        r.Number(*rec, "side", "recoil.side", w.recoilSide, 0, 45);
    }
    if (const json* z = r.Object(doc, "zoom", "zoom")) {
        // The presence of the section is what switches the feature on; there is no separate flag
        // in the format. Ballistic, block and melee work the same way.
        w.canZoom = true;
        r.Known(*z, "zoom.", {"fov", "sensitivity", "crosshair", "scope", "firstPersonInThirdPerson"});
        r.Number(*z, "fov", "zoom.fov", w.zoomFov, 1, 120);
        // Required and above 0, so an empty zoom section is an error, not a request for the
        // defaults.
        r.Number(*z, "sensitivity", "zoom.sensitivity", w.zoomSensitivity, 0, 2, true, true);
        r.Bool(*z, "crosshair", "zoom.crosshair", w.zoomCrosshair);
        r.Bool(*z, "scope", "zoom.scope", w.scope);
        r.Bool(*z, "firstPersonInThirdPerson", "zoom.firstPersonInThirdPerson", w.firstPersonZoomInThirdPerson);
    }
    if (const json* b = r.Object(doc, "ballistic", "ballistic")) {
        w.ballistic = true;
        r.Known(*b, "ballistic.", {"bullet"});
        if (r.String(*b, "bullet", "ballistic.bullet", w.bullet, true) && w.bullet.empty()) {
            r.Fail("ballistic.bullet", "empty bullet record name");
        }
    }
    if (const json* b = r.Object(doc, "block", "block")) {
        w.block = true;
        r.Known(*b, "block.", {"defense", "coverage", "onlyMelee", "hitCancels"});
        r.Number(*b, "defense", "block.defense", w.blockDefense, 0, 1, false, true);
        r.Number(*b, "coverage", "block.coverage", w.blockCoverage, -1, 1);
        r.Bool(*b, "onlyMelee", "block.onlyMelee", w.blockOnlyMelee);
        r.Bool(*b, "hitCancels", "block.hitCancels", w.blockHitCancels);
    }
    if (const json* m = r.Object(doc, "melee", "melee")) {
        w.melee = true;
        r.Known(*m, "melee.", {"swingDelay", "damage", "range", "duration"});
        r.Number(*m, "swingDelay", "melee.swingDelay", w.meleeSwingDelay, 0, 5, true, true);
        r.Number(*m, "damage", "melee.damage", w.meleeDamage, 0, 10000);
        r.Number(*m, "range", "melee.range", w.meleeRange, 0, 10, true);
        r.Number(*m, "duration", "melee.duration", w.meleeDuration, 0, 5, true);
        // The default duration takes part as well: a swingDelay of 0.8 with no duration is
        // compared with 0.6 and refused. Equal values pass.
        if (!r.failed() && w.meleeDuration < w.meleeSwingDelay) {
            r.Fail("melee.duration", "shorter than the swing delay");
        }
    }
    r.Number(doc, "readyTime", "readyTime", w.readyTime, 0, 5);
    r.Bool(doc, "silent", "silent", w.silent);
    // A file without a sound skips the lookup and leaves the name empty, which
    // ApplyWeaponDefinition takes as nothing to set.
    if (r.String(doc, "sound", "sound", w.sound) &&
        std::find(kShotSounds.begin(), kShotSounds.end(), w.sound) == kShotSounds.end()) {
        r.Fail("sound", "unknown shot sound \"" + w.sound +
                            "\" (one of shot_pistol, shot_rifle, shot_shotgun, shot_sniper, shot_silenced)");
    }
    r.Whole(doc, "shake", "shake", w.shake, -1, 99);
    r.Bool(doc, "crosshair", "crosshair", w.crosshair);
    if (r.String(doc, "model", "model", w.model) && !IsModelName(w.model)) {
        // It becomes part of a path: no separators, dots or spaces.
        r.Fail("model", "\"" + w.model + "\" is not a model name (lower-case letters, digits and '_', 1 to 64)");
    }

    // Rules between fields.
    if (r.failed()) return;
    if (w.kind == WeaponKind::Melee) {
        if (!w.melee) r.Fail("melee", "missing (required for a melee weapon)");
        if (w.ballistic) r.Fail("ballistic", "a melee weapon fires no bullets");
    } else if (w.melee) {
        r.Fail("melee", "only melee weapons swing (a gun's quick melee needs no settings)");
    }
    if (w.scope && !w.canZoom) r.Fail("zoom.scope", "needs the zoom section");
    // The scope itself is not demanded here: a sniper rifle without one is a good file, but it
    // does not meet the set's need for a scoped sniper rifle.
    if (w.kind == WeaponKind::Sniper && !w.canZoom) r.Fail("zoom", "missing (required for a sniper rifle)");
    if (w.block && w.kind != WeaponKind::Melee) r.Fail("block", "only melee weapons block");
}

}  // namespace

// Indexes without a bounds check, so `kind` must be one of the enumerators. The view refers to
// static text and does not expire.
std::string_view ToString(WeaponKind kind) { return kKindNames[static_cast<size_t>(kind)]; }

WeaponLoadResult ParseWeapon(std::string_view text, const std::string& file) {
    WeaponLoadResult result;
    result.file = file;
    json doc;
    try {
        doc = json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {
        // The library reports syntax errors and out-of-range numbers as
        // exceptions; they stop here.
        std::string what = e.what();
        result.error = file + ": (document): not valid JSON: " + what;
        return result;
    }
    Reader r(file);
    // Valid JSON need not be an object: "[]" parses, but has no fields to look up, so it is turned
    // away before ReadWeapon.
    if (!doc.is_object()) {
        r.Fail("(document)", "expected an object at the top, got " + KindName(doc));
    } else {
        // Set before reading so that an explicit "model" overrides it: "weapons/smg_2.json"
        // without the field gets "smg_2".
        result.weapon.model = std::filesystem::path(file).stem().string();
        ReadWeapon(doc, r, result.weapon);
    }
    result.error = r.error();
    return result;
}

WeaponLoadResult LoadWeaponFile(const std::filesystem::path& path) {
    // The generic form uses forward slashes on every platform, so messages name files alike
    // everywhere.
    const std::string file = path.generic_string();
    std::string text;
    if (!ReadTextFile(path, text)) {
        WeaponLoadResult result;
        result.file = file;
        result.error = file + ": (file): cannot be read";
        return result;
    }
        return ParseWeapon(text, file);
}

WeaponSet CheckWeaponSet(const std::vector<WeaponLoadResult>& files, const std::string& folder) {
    WeaponSet set;
    // Points into `files`, which outlives this call; the weapons are copied into the set at the
    // end.
    std::vector<const WeaponLoadResult*> byIndex(kMaxWeapons, nullptr);
    // With no good file this stays -1: the gap loop does not run, and each required index and each
    // needed kind is reported as missing.
    int highest = -1;
    for (const WeaponLoadResult& f : files) {
        if (!f.ok()) {
            set.errors.push_back(f.error);
            continue;
        }
        const int i = f.weapon.index;
        // The first file to claim an index keeps it. Since LoadWeaponFolder sorts its paths, when
        // a.json and b.json both say 2, a.json wins and b.json is reported.
        if (byIndex[static_cast<size_t>(i)]) {
            set.errors.push_back(f.file + ": index: " + std::to_string(i) + " is taken by " +
                                 byIndex[static_cast<size_t>(i)]->file);
            continue;
        }
        byIndex[static_cast<size_t>(i)] = &f;
        highest = std::max(highest, i);
    }
    // Finds gaps below the highest index: with 0, 1 and 3 present, 2 is reported.
    for (int i = 0; i <= highest; ++i) {
        if (!byIndex[static_cast<size_t>(i)]) {
            set.errors.push_back(folder + ": index: no weapon " + std::to_string(i) + " (indices run from 0 up)");
        }
    }
    for (int i : kRequiredWeaponIndices) {
        // Lower indices were already covered by the gap loop, so testing against `highest` avoids
        // reporting one twice. With highest 3, this adds 4 and 6.
        if (i > highest) set.errors.push_back(folder + ": index: no weapon " + std::to_string(i) +
                                              " (a match or menu starts with it)");
    }
    // Searches the table rather than `files`, so a weapon that was bad or lost its index to
    // another does not satisfy a need.
    auto has = [&](auto pred) {
        for (const WeaponLoadResult* f : byIndex) {
            if (f && pred(f->weapon)) return true;
        }
        return false;
    };
    struct Need {
        const char* what;
        WeaponKind kind;
        bool scopedBallistic;
    };
    for (const Need& n : {Need{"pistol", WeaponKind::Pistol, false}, Need{"assault rifle", WeaponKind::Rifle, false},
                          Need{"shotgun", WeaponKind::Shotgun, false},
                          Need{"sniper rifle with a scope and ballistic bullets", WeaponKind::Sniper, true},
                          Need{"melee weapon", WeaponKind::Melee, false}}) {
        // Scope and ballistic bullets must belong to the same sniper rifle; one rifle with each
        // does not count. The set needs no SMG.
        if (!has([&](const WeaponDefinition& w) {
                return w.kind == n.kind && (!n.scopedBallistic || (w.scope && w.ballistic));
            })) {
            set.errors.push_back(folder + ": kind: no " + n.what + " in the set");
        }
    }
    // A bad file leaves out its own weapon only: every good one keeps its
    // place, and a match whose starting weapon is missing is refused there.
    for (int i = 0; i <= highest; ++i) {
        // Gaps close up here: good weapons 0 and 2 land at positions 0 and 1, so a weapon must be
        // identified by its index field, not its place in the vector.
        if (const WeaponLoadResult* f = byIndex[static_cast<size_t>(i)]) set.weapons.push_back(f->weapon);
    }
    return set;
}

WeaponSet LoadWeaponFolder(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> paths;
    std::error_code ec;
    // The error_code overloads report failure through `ec` instead of throwing, and a failed step
    // ends the loop. Subfolders are not entered, and the extension must match exactly, so ".JSON"
    // is skipped.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() == ".json") paths.push_back(it->path());
    }
    // Reached for a folder that cannot be opened and for a listing that broke off; paths gathered
    // so far are dropped, since a partial set would produce misleading reports of missing weapons.
    if (ec) {
        WeaponSet set;
        set.errors.push_back(folder.generic_string() + ": (folder): cannot be read: " + ec.message());
        return set;
    }
    // Directory order is unspecified; sorting makes the message order and the winner of a
    // duplicate index repeatable.
    std::sort(paths.begin(), paths.end());
    std::vector<WeaponLoadResult> files;
    for (const auto& p : paths) files.push_back(LoadWeaponFile(p));
    return CheckWeaponSet(files, folder.generic_string());
}

std::filesystem::path DefaultWeaponFolder() { return ContentPath("weapons"); }

void ApplyWeaponDefinition(const WeaponDefinition& d, WeaponController& w) {
    w.weaponName = d.name;
    w.weaponNumber = d.index;
    w.damage = d.damage;
    w.range = d.range;
    w.fireRate = d.fireRate;
    w.semiAuto = d.semiAuto;
    w.pellets = d.pellets;
    w.shotSpread = d.spread;
    w.zoomSpread = d.zoomSpread;
    w.bulletsPerClip = d.clip;
    w.bulletsLeft = d.clip;
    w.ammo = d.ammo;
    w.bulletsToReload = d.bulletsToReload;
    w.reloadTime = d.reloadTime;
    w.recoilUp = d.recoilUp;
    w.recoilSide = d.recoilSide;
    // Blocking goes through the zoom ability, so a blocking weapon needs canZoom even without a
    // zoom section; zoomIsBlock tells the two apart.
    w.canZoom = d.canZoom || d.block;
    w.zoomFov = d.zoomFov;
    w.zoomSensitivity = d.zoomSensitivity;
    w.showZoomedCrosshair = d.zoomCrosshair;
    w.m_useDynamicScopeSystem = d.scope;
    w.fpZoomForThirdPerson = d.firstPersonZoomInThirdPerson;
    // The controller's name differs from the definition's: this is the ballistic flag. For a
    // parsed definition, true here means the bullet record name is not empty.
    w.useActionCamera = d.ballistic;
    w.m_bulletRecord = d.bullet;
    w.zoomIsBlock = d.block;
    w.blockDefense = d.blockDefense;
    w.blockCoverage = d.blockCoverage;
    w.onlyBlockMelee = d.blockOnlyMelee;
    w.hitCancelsBlock = d.blockHitCancels;
    w.meleeSwingDelay = d.melee ? d.meleeSwingDelay : 0.0f;
    // Copied for guns too: lacking a melee section, they carry the struct's defaults of 50 damage,
    // 1.8 range and 0.6 duration.
    w.meleeDamage = d.meleeDamage;
    w.meleeRange = d.meleeRange;
    w.meleeDuration = d.meleeDuration;
    w.readyTime = d.readyTime;
    w.silentShots = d.silent;
    w.fireShakeIndex = d.shake;
    w.showCrosshair = d.crosshair;
    w.modelName = d.model;
    w.hitMask = kPlayerShotMask;
    // With an empty name, or one the bank does not find, fireSound keeps whatever it held before.
    if (!d.sound.empty()) {
        if (const AudioClip* c = AudioEngine::bank().Find(d.sound)) w.fireSound = *c;
    }
}

}  // namespace fps
