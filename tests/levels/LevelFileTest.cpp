// Level files: what a good file gives, what every kind of bad file says, and
// the forty shipped files.

#include <gtest/gtest.h>

#include <fstream>

#include "LevelsFixture.h"
#include "levels/LevelFile.h"
#include "levels/LevelLibrary.h"

namespace fps::test {
namespace {

// The parse tests hand these names to ParseLevel as the templates a level may use, and any other
// name is an error. The order matters as well: the UnknownTemplate row expects the message to list
// them as "known: soldier, sniper, zombie". Adding or reordering names here means changing that
// row.
const std::vector<std::string> kTemplates = {"soldier", "sniper", "zombie"};
// kFullLevel uses all six of these names across its enemies, friends and waves. Dropping one would
// make the full level fail on an unknown template, and the BadLevelSection rows would then report
// that instead of the problem they plant.
const std::vector<std::string> kAllTemplates = {"soldier", "heavy", "sniper", "zombie", "runner_zombie", "friendly"};

// Unknown or unused fields at the top of the file must not stop a load: here "somethingNew", a
// "waves" array and a "routes" object are all passed over. Inside a known section the rule is the
// opposite, as the MisspeltWaveField row shows with "poolsize" in zombieWaves.
TEST(LevelFile, ReadsStartEnemiesAndDefaultsAndIgnoresSectionsForLater) {
    const char* text = R"({
        "format": 1, "name": "Depot",
        "start": { "position": [1, 2.5, -3], "euler": [10, 200, 0] },
        "enemies": [
            { "template": "soldier", "spawn": { "position": [4, 0, 5], "euler": [0, 90, 0] } },
            { "template": "zombie", "spawn": { "position": [-4, 0, 6] } }
        ],
        "geometry": { "boxes": [[0, 0, 0]] }, "waves": [], "routes": {}, "bulletTimeTargets": [1],
        "somethingNew": true
    })";
    LevelLoadResult r = ParseLevel(text, "depot.json", kTemplates);
    // ASSERT rather than EXPECT, because a failed load returns an empty level and the checks below
    // would index into an empty enemy list. Streaming r.error puts the parser's own message into
    // the test output.
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.level.name, "Depot");
    EXPECT_EQ(r.level.start.position, Vector3(1, 2.5f, -3));
    EXPECT_EQ(r.level.start.euler, Vector3(10, 200, 0));
    ASSERT_EQ(r.level.enemies.size(), 2u);
    EXPECT_EQ(r.level.enemies[0].templateName, "soldier");
    EXPECT_EQ(r.level.enemies[0].spawn.position, Vector3(4, 0, 5));
    EXPECT_EQ(r.level.enemies[0].spawn.euler, Vector3(0, 90, 0));
    EXPECT_EQ(r.level.enemies[1].spawn.euler, Vector3::zero) << "spawn euler is optional";
}

// A level using every section: routes, bullet-time marks, friends, both
// kinds of waves and a small world.
const char* kFullLevel = R"({
    "format": 1, "name": "Yard",
    "start": { "position": [0, 0, -10], "euler": [0, 0, 0] },
    "enemies": [
        { "template": "soldier", "spawn": { "position": [0, 0, 5] },
          "route": [[0, 0, 5], [5, 0, 5], [5, 0, 9]] },
        { "template": "sniper", "spawn": { "position": [3, 4, 12], "euler": [0, 180, 0] }, "bulletTimeTarget": true }
    ],
    "friends": [ { "template": "friendly", "spawn": { "position": [1, 0, -9] } } ],
    "zombieWaves": { "enemyA": "zombie", "enemyB": "runner_zombie", "enemyC": "zombie", "poolSize": 2,
        "waves": [ { "nextwaveTime": 4, "enemies": [ { "kind": "A", "position": [8, 0, 8] },
                                                     { "kind": "B", "position": [-8, 0, 8], "euler": [0, 90, 0] } ] },
                   { "enemies": [ { "kind": "C", "position": [0, 0, 14] } ] } ] },
    "survivalWaves": { "warmupTime": 12,
        "spawners": [ { "position": [-12, 0, 12] }, { "position": [12, 0, 12], "euler": [0, 270, 0] } ],
        "waves": [ { "spawners": [ { "template": "soldier", "count": 2, "load": 1, "delay": 3 },
                                   { "template": "heavy", "count": 0, "load": 1, "delay": 0 } ] } ] },
    "world": { "bounds": { "min": [-20, -5, -20], "max": [20, 20, 20] },
               "pieces": [ { "type": "box", "position": [0, -0.5, 0], "size": [40, 0.5, 40] } ] }
})";

TEST(LevelFile, ReadsRoutesFriendsWavesAndTheWorld) {
    // The name "yard.json" has no mode folder, so the mode comes in as an argument. It decides the
    // look checked at the end, since the world section of kFullLevel names none.
    LevelLoadResult r = ParseLevel(kFullLevel, "yard.json", kAllTemplates, GameMode::zombie);
    ASSERT_TRUE(r.ok()) << r.error;
    const LevelDefinition& d = r.level;
    ASSERT_EQ(d.enemies.size(), 2u);
    EXPECT_EQ(d.enemies[0].route, (std::vector<Vector3>{{0, 0, 5}, {5, 0, 5}, {5, 0, 9}}));
    EXPECT_FALSE(d.enemies[0].bulletTimeTarget);
    EXPECT_TRUE(d.enemies[1].route.empty()) << "no route: stands watch";
    EXPECT_TRUE(d.enemies[1].bulletTimeTarget);
    ASSERT_EQ(d.friends.size(), 1u);
    EXPECT_EQ(d.friends[0].templateName, "friendly");

    const LevelZombieWaves& z = d.zombieWaves;
    EXPECT_EQ(z.enemyB, "runner_zombie");
    EXPECT_EQ(z.poolSize, 2);
    ASSERT_EQ(z.waves.size(), 2u);
    EXPECT_EQ(z.waves[0].nextwaveTime, 4);
    // The last wave leaves out nextwaveTime and gets 5, while the first one sets 4, so the default
    // is shown not to overwrite a written value.
    EXPECT_EQ(z.waves[1].nextwaveTime, 5) << "default pause";
    EXPECT_EQ(z.waves[0].enemies[1].kind, LevelWaveKind::B);
    EXPECT_EQ(z.waves[0].enemies[1].spawn.euler, Vector3(0, 90, 0));
    EXPECT_EQ(z.waves[1].enemies[0].kind, LevelWaveKind::C);

    const LevelSurvivalWaves& s = d.survivalWaves;
    EXPECT_FLOAT_EQ(s.warmupTime, 12.0f);
    ASSERT_EQ(s.spawners.size(), 2u);
    ASSERT_EQ(s.waves.size(), 1u);
    // The file holds one object per spawner, but the loaded wave holds parallel arrays indexed by
    // spawner: entry 0 is soldier/2/1/3 and entry 1 is heavy/0/1/0. The entry with count 0 has to
    // stay, or later columns would no longer line up with their spawners.
    EXPECT_EQ(s.waves[0].templates, (std::vector<std::string>{"soldier", "heavy"}));
    EXPECT_EQ(s.waves[0].counts, (std::vector<int>{2, 0}));
    EXPECT_EQ(s.waves[0].loads, (std::vector<int>{1, 1}));
    EXPECT_EQ(s.waves[0].delays, (std::vector<float>{3, 0}));

    ASSERT_EQ(d.world.pieces.size(), 1u);
    EXPECT_EQ(d.world.look.preset, EnvironmentLook::GreenNight) << "the mode's look by default";
}

TEST(LevelFile, TheFolderNamesTheModeWhoseLookALevelStartsFrom) {
    TempFolder dir;
    // An ofstream does not create folders, so the mode's folder has to exist before the file is
    // opened.
    std::filesystem::create_directories(dir.path() / "survival");
    {
        // The stream lives in its own block so that its destructor flushes and closes the file
        // before LoadLevelFile reads it. Without the block the loader could see an empty or
        // cut-off file.
        std::ofstream f(dir.path() / "survival" / "level0.json");
        f << kFullLevel;
    }
    // No mode is passed, so "survival" in the path is what picks the look. The same text gives
    // GreenNight when parsed for zombie and IndustrialRust here.
    LevelLoadResult r = LoadLevelFile(dir.path() / "survival" / "level0.json", kAllTemplates);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.level.world.look.preset, EnvironmentLook::IndustrialRust);
}

// The full level with one field replaced: `from` must occur in it once.
std::string Edited(const std::string& from, const std::string& to) {
    std::string text = kFullLevel;
    const size_t at = text.find(from);
    // The second search starts at `at + 1`, so a repeated match is caught too and an edit can't
    // land in the wrong section. The text returned on failure is not JSON: ParseLevel refuses it
    // with a different message, and the row fails on its message check instead of passing by
    // accident.
    if (at == std::string::npos || text.find(from, at + 1) != std::string::npos) return "(bad edit: " + from + ")";
    return text.replace(at, from.size(), to);
}

// One planted mistake: `from` is swapped for `to` in kFullLevel, and `message` is a fragment that
// the error must contain. GoogleTest finds PrintTo by argument-dependent lookup and prints the
// case's name instead of the raw bytes of the struct.
struct BadEdit {
    const char* name;
    const char* from;
    const char* to;
    const char* message;
    friend void PrintTo(const BadEdit& c, std::ostream* os) { *os << c.name; }
};

class BadLevelSection : public ::testing::TestWithParam<BadEdit> {};

TEST_P(BadLevelSection, NamesTheFieldAndTheProblem) {
    const BadEdit& c = GetParam();
    LevelLoadResult r = ParseLevel(Edited(c.from, c.to), "bad.json", kAllTemplates);
    ASSERT_FALSE(r.ok()) << c.name;
    // rfind with start position 0 can match only at the very beginning, so this is a "starts with"
    // test: the file name has to lead the message.
    EXPECT_EQ(r.error.rfind("bad.json: ", 0), 0u) << r.error;
    EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
    // Some mistakes show only after much of the file has been read. StartOutsideTheWorld, for
    // example, needs both the start point and the world's bounds. Even then the caller must get an
    // empty level, not the parts that were read correctly.
    EXPECT_TRUE(r.level.enemies.empty() && r.level.world.empty()) << "no half-read level";
}

// Each `from` must match kFullLevel character for character, and RowShorterThanSpawners even
// includes a line break and its indentation, so reformatting that text breaks rows here. The
// numbers depend on it too: with poolSize 2, a third enemy of kind C (index 2) is one too many;
// changing the soldier count from 2 to 0 leaves the wave with 0 + 0 enemies; a start at z -30 lies
// below the minimum of -20. The lambda turns each name into a test name, so names must be unique
// and use letters and digits.
INSTANTIATE_TEST_SUITE_P(
    LevelFile, BadLevelSection,
    ::testing::Values(
        BadEdit{"RouteOfOnePoint", R"("route": [[0, 0, 5], [5, 0, 5], [5, 0, 9]])", R"("route": [[0, 0, 5]])",
                "enemies[0].route: a patrol route needs at least 2 points"},
        BadEdit{"RoutePointBroken", "[5, 0, 9]]", "[5, 0]]", "enemies[0].route[2]: expected 3 numbers"},
        BadEdit{"BulletTimeNotBool", R"("bulletTimeTarget": true)", R"("bulletTimeTarget": 1)",
                "enemies[1].bulletTimeTarget: expected true or false, got a number"},
        BadEdit{"UnknownFriend", R"("template": "friendly")", R"("template": "ally")",
                "friends[0].template: unknown enemy template \"ally\""},
        BadEdit{"UnknownWaveTemplate", R"("enemyB": "runner_zombie")", R"("enemyB": "ghoul")",
                "zombieWaves.enemyB: unknown enemy template \"ghoul\""},
        BadEdit{"PoolOfNone", R"("poolSize": 2)", R"("poolSize": 0)", "zombieWaves.poolSize: out of range (0"},
        BadEdit{"WaveBeyondThePool", R"({ "kind": "C", "position": [0, 0, 14] })",
                R"({ "kind": "C", "position": [0, 0, 14] }, { "kind": "C", "position": [1, 0, 14] }, { "kind": "C", "position": [2, 0, 14] })",
                "zombieWaves.waves[1].enemies[2].kind: more enemies of kind C than the pool holds"},
        BadEdit{"EmptyWave", R"({ "enemies": [ { "kind": "C", "position": [0, 0, 14] } ] })", R"({ "enemies": [] })",
                "zombieWaves.waves[1].enemies: a wave needs at least one enemy"},
        BadEdit{"UnknownKind", R"("kind": "C")", R"("kind": "D")", "zombieWaves.waves[1].enemies[0].kind: unknown kind \"D\""},
        BadEdit{"NegativePause", R"("nextwaveTime": 4)", R"("nextwaveTime": -1)",
                "zombieWaves.waves[0].nextwaveTime: out of range"},
        BadEdit{"MisspeltWaveField", R"("poolSize": 2,)", R"("poolSize": 2, "poolsize": 3,)",
                "zombieWaves.poolsize: unknown field"},
        BadEdit{"RowShorterThanSpawners", R"(,
                                   { "template": "heavy", "count": 0, "load": 1, "delay": 0 })", "",
                "survivalWaves.waves[0].spawners: expected one entry per spawner (2), got 1"},
        BadEdit{"WaveOfNoEnemies", R"("count": 2)", R"("count": 0)",
                "survivalWaves.waves[0].spawners: a wave needs at least one enemy"},
        BadEdit{"LoadOfNone", R"("count": 2, "load": 1)", R"("count": 2, "load": 0)",
                "survivalWaves.waves[0].spawners[0].load: out of range"},
        BadEdit{"FractionalCount", R"("count": 2)", R"("count": 2.5)",
                "survivalWaves.waves[0].spawners[0].count: expected a whole number"},
        BadEdit{"NoSpawners", R"("spawners": [ { "position": [-12, 0, 12] }, { "position": [12, 0, 12], "euler": [0, 270, 0] } ])",
                R"("spawners": [])", "survivalWaves.spawners: needs at least one spawner"},
        BadEdit{"WarmupForever", R"("warmupTime": 12)", R"("warmupTime": 1e9)", "survivalWaves.warmupTime: out of range"},
        BadEdit{"WorldPieceUnknown", R"("type": "box")", R"("type": "castle")",
                "world.pieces[0].type: unknown piece type \"castle\""},
        BadEdit{"StartOutsideTheWorld", R"("position": [0, 0, -10])", R"("position": [0, 0, -30])",
                "start.position: outside the world's bounds"},
        BadEdit{"RouteOutsideTheWorld", "[5, 0, 9]]", "[5, 0, 90]]", "enemies[0].route[2]: outside the world's bounds"},
        BadEdit{"SpawnerOutsideTheWorld", R"({ "position": [-12, 0, 12] })", R"({ "position": [-12, 0, 120] })",
                "survivalWaves.spawners[0].position: outside the world's bounds"}),
    [](const auto& info) { return std::string(info.param.name); });

// The HUD's count starts at the fixed enemies and the match is won when it
// reaches zero, so a level without one could never be won, waves or not.
TEST(LevelFile, AnEmptyEnemyListIsRefused) {
    // Neither a name nor a template list is given, and the error is compared whole, so this also
    // shows that leaving out "name" is no error of its own.
    LevelLoadResult r = ParseLevel(R"({"format":1,"start":{"position":[0,0,0],"euler":[0,0,0]},"enemies":[]})", "w.json");
    EXPECT_EQ(r.error, "w.json: enemies: no counted enemy (a level is won by killing all of them, so it could never be won)");
}

// Unlike BadEdit, each case carries a complete small file, so it can break the outer structure:
// invalid JSON, a wrong top-level type or a missing required field.
struct BadFile {
    const char* name;
    const char* text;
    const char* message;  // the whole text after "bad.json: "
    friend void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }
};

class BadLevelFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadLevelFile, NamesTheFileTheFieldAndTheProblem) {
    const BadFile& c = GetParam();
    // The short list is used so that "tank" is unknown and the list of known names in the message
    // stays short and exact.
    LevelLoadResult r = ParseLevel(c.text, "bad.json", kTemplates);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error.rfind("bad.json: ", 0), 0u) << r.error;
    // The message may match anywhere in the error, so a row can give just the part that matters,
    // such as "start.position[2]: out of range" without the limits.
    EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
    EXPECT_TRUE(r.level.enemies.empty()) << "no half-read level";
}

// A macro and not a constant, because the rows build their text by joining adjacent string
// literals at compile time, which a variable can't take part in. It expands to the bare start
// member, so each row adds its own braces and commas around it.
#define START R"("start":{"position":[0,0,0],"euler":[0,0,0]})"
// Many rows carry an empty enemy list, which is refused as well. Their format, name or start
// problem must be reported all the same, so those fields can't be left unchecked until the enemies
// have passed. Indexes in the messages count from 0: in UnknownTemplate the soldier is enemies[0]
// and the tank enemies[1].
INSTANTIATE_TEST_SUITE_P(
    LevelFile, BadLevelFile,
    ::testing::Values(
        BadFile{"NotJson", R"({"format": 1,)", "bad.json: (document): not valid JSON: parse error at line 1"},
        BadFile{"TopIsAnArray", "[1, 2]", "(document): expected an object at the top, got an array"},
        BadFile{"NoFormat", "{" START R"(,"enemies":[]})", "format: missing (required)"},
        BadFile{"FutureFormat", R"({"format":2,)" START R"(,"enemies":[]})", "format: unsupported version 2"},
        BadFile{"FractionalFormat", R"({"format":1.5,)" START R"(,"enemies":[]})",
                "format: expected a whole number, got 1.5"},
        BadFile{"NameNotText", R"({"format":1,"name":7,)" START R"(,"enemies":[]})",
                "name: expected a string, got a number"},
        BadFile{"NoStart", R"({"format":1,"enemies":[]})", "start: missing (required)"},
        BadFile{"StartNotObject", R"({"format":1,"start":[0,0,0],"enemies":[]})",
                "start: expected an object, got an array"},
        BadFile{"StartWithoutEuler", R"({"format":1,"start":{"position":[0,0,0]},"enemies":[]})",
                "start.euler: missing (required)"},
        BadFile{"TwoCoordinates", R"({"format":1,"start":{"position":[0,0],"euler":[0,0,0]},"enemies":[]})",
                "start.position: expected 3 numbers [x, y, z], got 2"},
        BadFile{"CoordinateIsText", R"({"format":1,"start":{"position":[0,"up",0],"euler":[0,0,0]},"enemies":[]})",
                "start.position[1]: expected a number, got a string"},
        BadFile{"FarAway", R"({"format":1,"start":{"position":[0,0,1e9],"euler":[0,0,0]},"enemies":[]})",
                "start.position[2]: out of range"},
        BadFile{"NoEnemies", R"({"format":1,)" START "}", "enemies: missing (required)"},
        BadFile{"EnemiesNotList", R"({"format":1,)" START R"(,"enemies":{}})",
                "enemies: expected an array, got an object"},
        BadFile{"EnemyNotObject", R"({"format":1,)" START R"(,"enemies":["soldier"]})",
                "enemies[0]: expected an object, got a string"},
        BadFile{"EnemyWithoutTemplate", R"({"format":1,)" START R"(,"enemies":[{"spawn":{"position":[0,0,0]}}]})",
                "enemies[0].template: missing (required)"},
        BadFile{"EmptyTemplate",
                R"({"format":1,)" START R"(,"enemies":[{"template":"","spawn":{"position":[0,0,0]}}]})",
                "enemies[0].template: empty template name"},
        BadFile{"UnknownTemplate",
                R"({"format":1,)" START
                R"(,"enemies":[{"template":"soldier","spawn":{"position":[0,0,0]}},{"template":"tank","spawn":{"position":[0,0,0]}}]})",
                "enemies[1].template: unknown enemy template \"tank\" (known: soldier, sniper, zombie)"},
        BadFile{"EnemyWithoutSpawn", R"({"format":1,)" START R"(,"enemies":[{"template":"zombie"}]})",
                "enemies[0].spawn: missing (required)"},
        BadFile{"SpawnEulerBroken",
                R"({"format":1,)" START R"(,"enemies":[{"template":"zombie","spawn":{"position":[0,0,0],"euler":5}}]})",
                "enemies[0].spawn.euler: expected an array of 3 numbers, got a number"}),
    [](const auto& info) { return std::string(info.param.name); });
#undef START

TEST(LevelFile, AMissingFileSaysSo) {
    TempFolder dir;
    // The temporary folder is empty, so the parent folders are missing too. The result must still
    // be an ordinary error that gives the full path, not an exception.
    LevelLoadResult r = LoadLevelFile(dir.path() / "levels" / "sniper" / "level3.json");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error, (dir.path() / "levels" / "sniper" / "level3.json").string() + ": (file): does not exist");
}

TEST(LevelFile, PathsFollowModeNamesAndLevelNumbers) {
    // The expected values are paths, not strings, so the comparison goes element by element and
    // does not depend on the platform's separator. The folder is spelled "compaign" like the
    // enumerator, and level numbers start at 0 without padding.
    EXPECT_EQ(LevelFilePath("c", GameMode::compaign, 0), std::filesystem::path("c/levels/compaign/level0.json"));
    EXPECT_EQ(LevelFilePath("c", GameMode::survival, 9), std::filesystem::path("c/levels/survival/level9.json"));
}

TEST(LevelFile, TheLibraryReportsLevelsOutsideTheModeWithoutReadingFiles) {
    TempFolder dir;
    LevelLibrary lib(dir.path(), kTemplates);
    // With levels 0 to 9, level 10 is the first one past the end. The content folder is empty, so
    // an attempt to open the file would report a missing file instead; this message shows that the
    // range is checked first.
    EXPECT_NE(lib.Get(GameMode::sniper, 10).error.find("no such level (mode 1, level 10"), std::string::npos);
    EXPECT_NE(lib.Get(static_cast<GameMode>(7), 0).error.find("no such level"), std::string::npos);
}

TEST(ShippedLevels, EveryFileOfEveryModeLoadsAsAPlaceWithAWayToWin) {
    std::vector<std::string> names;
    for (const auto& [name, prefab] : StandInEnemyTemplates()) names.push_back(name);
    LevelLibrary lib(DefaultContentDir(), names);
    // ValidateAll returns its messages as a list. Comparing with an empty list, rather than
    // checking empty(), makes a failure print each message.
    EXPECT_EQ(lib.ValidateAll(), std::vector<std::string>{});
    for (int m = 0; m < kModeCount; ++m) {
        const auto mode = static_cast<GameMode>(m);
        for (int l = 0; l < kLevelsPerMode; ++l) {
            const LevelLoadResult& r = lib.Get(mode, l);
            // This stops at the first level that failed to load, because the checks after it read
            // the level's contents.
            ASSERT_TRUE(r.ok()) << r.error;
            EXPECT_GE(r.level.enemies.size(), 1u) << ToString(mode) << l;
            EXPECT_FALSE(r.level.world.empty()) << ToString(mode) << l << " is still the void";
            EXPECT_EQ(r.level.world.look.preset, DefaultLook(mode)) << "each mode keeps its palette";
        }
        // Difficulty grows: the last level holds more counted enemies than the first.
        EXPECT_GT(lib.Get(mode, 9).level.enemies.size(), lib.Get(mode, 0).level.enemies.size()) << ToString(mode);
    }
    EXPECT_EQ(lib.Get(GameMode::sniper, 3).level.enemies.size(), 3u) << "the demo match's level";
}

}  // namespace
}  // namespace fps::test
