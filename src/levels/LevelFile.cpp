/*
 * Turns the JSON text of a level into a LevelDefinition, or into a single error message and an
 * empty level. Control runs from the file loader, which picks the mode from the folder name, to
 * the parser, which hands the document to a reader that walks it section by section. The reader
 * and its caller share one JsonFields, which holds the failure state: helpers give back nothing
 * once a check fails, and the parser looks at that state at the end. Order matters in two places:
 * survival spawners are read before the waves that refer to them, and the bounds check comes after
 * both the positions and the world.
 */
#include "levels/LevelFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <optional>

#include "platform/engine/Content.h"
#include "world/JsonFields.h"

namespace fps {

namespace {

using nlohmann::json;
using J = JsonFields;

constexpr std::size_t kMaxRoutePoints = 32;
// Caps the zombie and the survival wave lists alike; the enemies inside one zombie wave are
// limited separately, by kMaxLevelEntries.
constexpr std::size_t kMaxWaves = 64;

// Builds the list shown when a template is unknown: {"a", "b"} gives "a, b". The separator is
// added only once out holds text, so there is none in front.
std::string JoinNames(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// Walks a parsed document and fills a LevelDefinition, recording problems in f_ instead of
// throwing them. It keeps references to the JsonFields and to the list of known names, so both
// must outlive the reader. An empty optional or an early return means that something has failed;
// the reason is in f_, not in the return value.
class LevelReader {
public:
    LevelReader(JsonFields& f, const std::vector<std::string>& known, GameMode mode)
        : f_(f), known_(known), mode_(mode) {}

    // Fills level in place and does not return at the first bad section, so after a failure level
    // may be partly filled; ParseLevel then clears it. The later steps test failed() themselves
    // before they rely on what was read earlier.
    void Read(const json& doc, LevelDefinition& level) {
        if (const json* fmt = f_.Member(doc, "", "format", true)) {
            // The test is on the JSON type, not on the value: 1 passes, while 1.0 is parsed as a
            // floating-point number and refused although it equals the version.
            if (!fmt->is_number_integer() && !fmt->is_number_unsigned()) {
                f_.Fail("format", "expected a whole number, got " + fmt->dump());
            } else if (fmt->get<long long>() != kLevelFormatVersion) {
                f_.Fail("format", "unsupported version " + fmt->dump() + " (this build reads " +
                                      std::to_string(kLevelFormatVersion) + ")");
            }
        }
        if (const json* n = f_.Member(doc, "", "name", false)) {
            if (auto name = f_.String(n, "name", true)) level.name = *name;
        }
        const json* start = f_.Member(doc, "", "start", true);
        if (f_.Object(start, "start")) {
            if (auto s = Spawn(*start, "start", true)) level.start = *s;
        }
        // Enemies and friends go through the same function, so a change to the entry format
        // applies to both lists. Only the enemies list is mandatory.
        Entries(f_.Member(doc, "", "enemies", true), "enemies", level.enemies);
        Entries(f_.Member(doc, "", "friends", false), "friends", level.friends);
        if (const json* z = f_.Member(doc, "", "zombieWaves", false)) ZombieWaves(*z, "zombieWaves", level.zombieWaves);
        if (const json* s = f_.Member(doc, "", "survivalWaves", false)) {
            SurvivalWaves(*s, "survivalWaves", level.survivalWaves);
        }
        if (const json* w = f_.Member(doc, "", "world", false)) {
            if (!f_.failed()) {
                // The file name and the section name are passed in, and the text that comes back
                // is used whole through FailWith, unlike the field-and-problem pairs given to
                // Fail. The mode's look is the starting point for the world's own settings.
                const std::string err = ParseLevelWorld(*w, f_.file(), "world", DefaultLook(mode_), level.world);
                if (!err.empty()) f_.FailWith(err);
            }
            // Has to stay behind the world and every section that names a place, since it compares
            // the positions already stored in level with the bounds just read.
            if (!f_.failed()) InsideWorld(level);
        }
        // Waves alone never win: the HUD's count starts at the fixed enemies
        // and the match is won when it falls to zero.
        if (!f_.failed() && level.enemies.empty()) {
            f_.Fail("enemies", "no counted enemy (a level is won by killing all of them, so it could never be won)");
        }
    }

private:
    // Reads a position and an optional facing from obj. Without "euler" the facing is zero, unless
    // eulerRequired is set, as it is for the player's start alone. An "euler" that is present but
    // malformed fails in either case, so a typing mistake does not quietly become a zero facing.
    std::optional<LevelSpawn> Spawn(const json& obj, const std::string& path, bool eulerRequired) {
        auto pos = f_.Vec3(f_.Member(obj, path, "position", true), J::Join(path, "position"), kMaxCoordinate);
        if (!pos) return std::nullopt;
        LevelSpawn s{*pos, Vector3::zero};
        if (const json* e = f_.Member(obj, path, "euler", eulerRequired)) {
            auto euler = f_.Vec3(e, J::Join(path, "euler"), kMaxCoordinate);
            if (!euler) return std::nullopt;
            s.euler = *euler;
        } else if (eulerRequired) {
            return std::nullopt;
        }
        return s;
    }

    // Returns a checked template name. It also returns nothing when f_ has already failed for
    // another field, so an empty result does not prove that this field is the bad one.
    std::optional<std::string> Template(const json* t, const std::string& field) {
        if (!t || f_.failed()) return std::nullopt;
        if (!t->is_string() || t->get<std::string>().empty()) {
            f_.Fail(field, t->is_string() ? std::string("empty template name")
                                          : std::string("expected a string, got ") + J::KindName(*t));
            return std::nullopt;
        }
        std::string name = t->get<std::string>();
        // An empty known list switches the lookup off, and any non-empty string is accepted.
        // Otherwise the match is exact, including upper and lower case.
        if (!known_.empty() && std::find(known_.begin(), known_.end(), name) == known_.end()) {
            f_.Fail(field, "unknown enemy template \"" + name + "\" (known: " + JoinNames(known_) + ")");
            return std::nullopt;
        }
        return name;
    }

    // Appends to out entry by entry and stops at the first bad one, leaving the entries before it
    // in out. That is harmless only because ParseLevel discards the whole level on failure.
    void Entries(const json* list, const std::string& path, std::vector<LevelEnemyEntry>& out) {
        if (!f_.Array(list, path, kMaxLevelEntries)) return;
        for (std::size_t i = 0; !f_.failed() && i < list->size(); ++i) {
            const std::string at = J::Index(path, i);
            const json& e = (*list)[i];
            if (!f_.Object(&e, at)) return;
            LevelEnemyEntry entry;
            auto name = Template(f_.Member(e, at, "template", true), J::Join(at, "template"));
            if (!name) return;
            entry.templateName = *name;
            const json* spawn = f_.Member(e, at, "spawn", true);
            if (!f_.Object(spawn, J::Join(at, "spawn"))) return;
            auto s = Spawn(*spawn, J::Join(at, "spawn"), false);
            if (!s) return;
            entry.spawn = *s;
            if (const json* route = f_.Member(e, at, "route", false)) {
                const std::string rp = J::Join(at, "route");
                if (!f_.Array(route, rp, kMaxRoutePoints)) return;
                // An empty route passes and means the same as no route at all: the enemy stands
                // watch. A single point is refused because there is nowhere to walk to.
                if (route->size() == 1) {
                    f_.Fail(rp, "a patrol route needs at least 2 points (or none to stand watch)");
                    return;
                }
                for (std::size_t k = 0; k < route->size(); ++k) {
                    auto p = f_.Vec3(&(*route)[k], J::Index(rp, k), kMaxCoordinate);
                    if (!p) return;
                    entry.route.push_back(*p);
                }
            }
            if (const json* bt = f_.Member(e, at, "bulletTimeTarget", false)) {
                auto on = f_.Bool(bt, J::Join(at, "bulletTimeTarget"));
                if (!on) return;
                entry.bulletTimeTarget = *on;
            }
            out.push_back(std::move(entry));
        }
    }

    // Collects everything in a local w and hands it over at the end, so a failure halfway leaves
    // out untouched. The pool size is read before the waves because each wave is measured against
    // it.
    void ZombieWaves(const json& z, const std::string& path, LevelZombieWaves& out) {
        if (!f_.Object(&z, path)) return;
        if (!f_.OnlyKeys(z, path, {"enemyA", "enemyB", "enemyC", "poolSize", "waves"})) return;
        LevelZombieWaves w;
        auto a = Template(f_.Member(z, path, "enemyA", true), J::Join(path, "enemyA"));
        auto b = Template(f_.Member(z, path, "enemyB", true), J::Join(path, "enemyB"));
        auto c = Template(f_.Member(z, path, "enemyC", true), J::Join(path, "enemyC"));
        auto pool = f_.Whole(f_.Member(z, path, "poolSize", true), J::Join(path, "poolSize"), 1, 64);
        const json* waves = f_.Member(z, path, "waves", true);
        const std::string wp = J::Join(path, "waves");
        if (!a || !b || !c || !pool || !f_.Array(waves, wp, kMaxWaves)) return;
        if (waves->empty()) {
            f_.Fail(wp, "needs at least one wave (leave zombieWaves out for none)");
            return;
        }
        w.enemyA = *a;
        w.enemyB = *b;
        w.enemyC = *c;
        // The narrowing cast cannot lose anything, since the value was limited to 1..64 when it
        // was read.
        w.poolSize = static_cast<int>(*pool);
        for (std::size_t i = 0; i < waves->size(); ++i) {
            const std::string at = J::Index(wp, i);
            const json& wv = (*waves)[i];
            // The list of allowed keys matters most for optional fields: without it a misspelt
            // "nextwaveTime" would go unnoticed and leave the default of 5 seconds.
            if (!f_.Object(&wv, at) || !f_.OnlyKeys(wv, at, {"enemies", "nextwaveTime"})) return;
            LevelZombieWave wave;
            if (const json* t = f_.Member(wv, at, "nextwaveTime", false)) {
                auto secs = f_.Whole(t, J::Join(at, "nextwaveTime"), 0, 600);
                if (!secs) return;
                wave.nextwaveTime = static_cast<int>(*secs);
            }
            const json* list = f_.Member(wv, at, "enemies", true);
            const std::string ep = J::Join(at, "enemies");
            if (!f_.Array(list, ep, kMaxLevelEntries)) return;
            if (list->empty()) {
                f_.Fail(ep, "a wave needs at least one enemy (an empty wave never ends)");
                return;
            }
            // Enemies of each kind seen so far, indexed by the value of LevelWaveKind and started
            // afresh for every wave, because the pool limit applies within one wave. A fourth kind
            // would need a larger array here as well as its own branch below.
            std::array<int, 3> perKind{};
            for (std::size_t k = 0; k < list->size(); ++k) {
                const std::string eat = J::Index(ep, k);
                const json& e = (*list)[k];
                if (!f_.Object(&e, eat) || !f_.OnlyKeys(e, eat, {"kind", "position", "euler"})) return;
                LevelZombieWaveEntry entry;
                auto kind = f_.String(f_.Member(e, eat, "kind", true), J::Join(eat, "kind"));
                if (!kind) return;
                if (*kind == "A") {
                    entry.kind = LevelWaveKind::A;
                } else if (*kind == "B") {
                    entry.kind = LevelWaveKind::B;
                } else if (*kind == "C") {
                    entry.kind = LevelWaveKind::C;
                } else {
                    f_.Fail(J::Join(eat, "kind"), "unknown kind \"" + *kind + "\" (known: A, B, C)");
                    return;
                }
                auto s = Spawn(e, eat, false);
                if (!s) return;
                entry.spawn = *s;
                // Counts the entry first, then compares. With poolSize 2, the kinds A, B, A, A
                // fail at the fourth entry, where A reaches 3; A, A, B, B pass, because each kind
                // has its own pool.
                if (++perKind[static_cast<std::size_t>(entry.kind)] > w.poolSize) {
                    f_.Fail(J::Join(eat, "kind"), "more enemies of kind " + *kind + " than the pool holds (poolSize " +
                                                      std::to_string(w.poolSize) + "); the wave would never end");
                    return;
                }
                wave.enemies.push_back(entry);
            }
            w.waves.push_back(std::move(wave));
        }
        out = std::move(w);
    }

    // Reads the spawners first, because their number fixes the length of every wave's row: entry k
    // of a row belongs to spawner k. As with the zombie waves, out is assigned only when
    // everything has passed.
    void SurvivalWaves(const json& s, const std::string& path, LevelSurvivalWaves& out) {
        if (!f_.Object(&s, path)) return;
        if (!f_.OnlyKeys(s, path, {"spawners", "waves", "warmupTime"})) return;
        LevelSurvivalWaves w;
        if (const json* t = f_.Member(s, path, "warmupTime", false)) {
            // Fractions of a second are allowed here, unlike the whole seconds of "nextwaveTime".
            // When the key is absent the default of 30 seconds stays.
            auto secs = f_.Number(t, J::Join(path, "warmupTime"), 0.0f, 600.0f);
            if (!secs) return;
            w.warmupTime = *secs;
        }
        const json* spawners = f_.Member(s, path, "spawners", true);
        const std::string sp = J::Join(path, "spawners");
        // The same limit of 32 is applied to each wave's row further down. The two must change
        // together, or a row that matches a longer spawner list would be refused for its size.
        if (!f_.Array(spawners, sp, 32)) return;
        if (spawners->empty()) {
            f_.Fail(sp, "needs at least one spawner (leave survivalWaves out for none)");
            return;
        }
        for (std::size_t i = 0; i < spawners->size(); ++i) {
            const std::string at = J::Index(sp, i);
            const json& e = (*spawners)[i];
            if (!f_.Object(&e, at) || !f_.OnlyKeys(e, at, {"position", "euler"})) return;
            auto spawn = Spawn(e, at, false);
            if (!spawn) return;
            w.spawners.push_back({*spawn});
        }
        const json* waves = f_.Member(s, path, "waves", true);
        const std::string wp = J::Join(path, "waves");
        if (!f_.Array(waves, wp, kMaxWaves)) return;
        if (waves->empty()) {
            f_.Fail(wp, "needs at least one wave");
            return;
        }
        for (std::size_t i = 0; i < waves->size(); ++i) {
            const std::string at = J::Index(wp, i);
            const json& wv = (*waves)[i];
            if (!f_.Object(&wv, at) || !f_.OnlyKeys(wv, at, {"spawners"})) return;
            const json* row = f_.Member(wv, at, "spawners", true);
            const std::string rp = J::Join(at, "spawners");
            if (!f_.Array(row, rp, 32)) return;
            // Keeps the row parallel to the spawner list. With 3 spawners a row of 2 is refused,
            // even if the third spawner has nothing to do: it still needs an entry, with count 0.
            if (row->size() != w.spawners.size()) {
                f_.Fail(rp, "expected one entry per spawner (" + std::to_string(w.spawners.size()) + "), got " +
                                std::to_string(row->size()));
                return;
            }
            LevelSurvivalWave wave;
            // Sum of the counts in this wave. With at most 32 entries of at most 200 it stays at
            // or below 6400, well within an int.
            int total = 0;
            for (std::size_t k = 0; k < row->size(); ++k) {
                const std::string eat = J::Index(rp, k);
                const json& e = (*row)[k];
                if (!f_.Object(&e, eat) || !f_.OnlyKeys(e, eat, {"template", "count", "load", "delay"})) return;
                auto name = Template(f_.Member(e, eat, "template", true), J::Join(eat, "template"));
                auto count = f_.Whole(f_.Member(e, eat, "count", true), J::Join(eat, "count"), 0, 200);
                auto load = f_.Whole(f_.Member(e, eat, "load", true), J::Join(eat, "load"), 1, 50);
                auto delay = f_.Number(f_.Member(e, eat, "delay", true), J::Join(eat, "delay"), 0.0f, 120.0f);
                // All four values are checked before any is stored, so the four arrays grow
                // together and index k means the same spawner in each.
                if (!name || !count || !load || !delay) return;
                wave.templates.push_back(*name);
                wave.counts.push_back(static_cast<int>(*count));
                wave.loads.push_back(static_cast<int>(*load));
                wave.delays.push_back(*delay);
                total += static_cast<int>(*count);
            }
            // A single spawner may sit a wave out, but not all of them: counts 0, 4, 0 give 4 and
            // pass, while 0, 0, 0 are refused.
            if (total == 0) {
                f_.Fail(rp, "a wave needs at least one enemy (a wave of none never ends)");
                return;
            }
            w.waves.push_back(std::move(wave));
        }
        out = std::move(w);
    }

    // Every place named in the level lies inside the world's bounds.
    void InsideWorld(const LevelDefinition& level) {
        const LevelWorld& w = level.world;
        // A level without a world has no bounds to compare with, so its places are limited only by
        // kMaxCoordinate.
        if (w.empty()) return;
        // Once one place has failed, the remaining calls do nothing, so the message names the
        // first place outside in the order of the calls below: start, enemies, friends, zombie
        // waves, survival spawners.
        auto check = [&](Vector3 p, const std::string& field) {
            if (!f_.failed() && !w.bounds.Contains(p)) f_.Fail(field, "outside the world's bounds");
        };
        check(level.start.position, "start.position");
        auto entries = [&](const std::vector<LevelEnemyEntry>& list, const char* name) {
            for (std::size_t i = 0; i < list.size(); ++i) {
                const std::string at = J::Index(name, i);
                // The field path is rebuilt to follow the layout of the file. Fixed entries keep
                // their position inside a "spawn" object, whereas wave enemies and survival
                // spawners hold it directly, so their paths below have no "spawn" part.
                check(list[i].spawn.position, J::Join(J::Join(at, "spawn"), "position"));
                for (std::size_t k = 0; k < list[i].route.size(); ++k) {
                    check(list[i].route[k], J::Index(J::Join(at, "route"), k));
                }
            }
        };
        entries(level.enemies, "enemies");
        entries(level.friends, "friends");
        for (std::size_t i = 0; i < level.zombieWaves.waves.size(); ++i) {
            const auto& list = level.zombieWaves.waves[i].enemies;
            for (std::size_t k = 0; k < list.size(); ++k) {
                check(list[k].spawn.position,
                      J::Join(J::Index(J::Join(J::Index("zombieWaves.waves", i), "enemies"), k), "position"));
            }
        }
        for (std::size_t i = 0; i < level.survivalWaves.spawners.size(); ++i) {
            check(level.survivalWaves.spawners[i].spawn.position, J::Join(J::Index("survivalWaves.spawners", i), "position"));
        }
    }

    JsonFields& f_;
    const std::vector<std::string>& known_;
    GameMode mode_;
};

// The mode whose folder holds the file, if the folder is named after one.
GameMode ModeOfPath(const std::filesystem::path& path) {
    const std::string folder = path.parent_path().filename().string();
    // Tries the values 0 to kModeCount - 1 as modes and compares their names, so a new mode is
    // recognised only if its value falls in that range and kModeCount is raised with it.
    for (int m = 0; m < kModeCount; ++m) {
        if (folder == ToString(static_cast<GameMode>(m))) return static_cast<GameMode>(m);
    }
    return GameMode::compaign;
}

}  // namespace

EnvironmentLook DefaultLook(GameMode mode) {
    switch (mode) {
        case GameMode::sniper: return EnvironmentLook::CoolDusk;
        case GameMode::zombie: return EnvironmentLook::GreenNight;
        case GameMode::survival: return EnvironmentLook::IndustrialRust;
        // Compaign lands here, and so would any mode without a case of its own.
        default: return EnvironmentLook::DustyDay;
    }
}

// Works in two stages with separate handlers: syntax first, then content. The reader writes
// straight into result.level, so a failure has to clear it again before returning; callers then
// get either a complete level or an empty one with an error.
LevelLoadResult ParseLevel(std::string_view text, const std::string& file,
                           const std::vector<std::string>& knownTemplates, GameMode mode) {
    LevelLoadResult result;
    json doc;
    try {
        doc = json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {
        // The library reports syntax errors as exceptions; they stop here.
        std::string what = e.what();
        if (auto close = what.find("] "); what.rfind("[json.exception", 0) == 0 && close != std::string::npos) {
            what = what.substr(close + 2);
        }
        result.error = file + ": (document): not valid JSON: " + what;
        return result;
    }
    JsonFields f(file);
    // Text such as [] or 5 is valid JSON but has no members to look up, so it is turned away
    // before the reader sees it.
    if (!doc.is_object()) {
        f.Fail("(document)", std::string("expected an object at the top, got ") + JsonFields::KindName(doc));
        result.error = f.error();
        return result;
    }
    LevelReader reader(f, knownTemplates, mode);
    try {
        reader.Read(doc, result.level);
    } catch (const json::exception& e) {
        // Every access is checked first; this only guards against a slip.
        f.Fail("(document)", std::string("unreadable: ") + e.what());
    }
    if (f.failed()) {
        // Drops whatever was read before the failure, so a half-filled level cannot be mistaken
        // for a usable one.
        result.level = {};
        result.error = f.error();
    }
    return result;
}

// Adds the file access and the choice of mode to ParseLevel. A file that cannot be opened is
// reported in the same form as a bad field, with "(file)" in place of the field name.
LevelLoadResult LoadLevelFile(const std::filesystem::path& path, const std::vector<std::string>& knownTemplates) {
    const std::string file = path.string();
    std::string text;
    if (!ReadTextFile(path, text)) {
        LevelLoadResult result;
        // Passing an error_code selects the form of exists that reports trouble through ec instead
        // of throwing a filesystem error.
        std::error_code ec;
        result.error = file + ": (file): " + (std::filesystem::exists(path, ec) ? "cannot be read" : "does not exist");
        return result;
    }
        return ParseLevel(text, file, knownTemplates, ModeOfPath(path));
}

// Uses the same ToString names that ModeOfPath compares with, so a path built here leads
// LoadLevelFile back to the same mode. The level number is not checked against kLevelsPerMode: 12
// simply gives "level12.json".
std::filesystem::path LevelFilePath(const std::filesystem::path& contentDir, GameMode mode, int level) {
    return contentDir / "levels" / ToString(mode) / ("level" + std::to_string(level) + ".json");
}

}  // namespace fps
