// Level files: what a good file gives, what every kind of bad file says, and
// the forty shipped files.

#include <gtest/gtest.h>

#include "LevelsFixture.h"
#include "levels/LevelFile.h"
#include "levels/LevelLibrary.h"

namespace fps::test {
namespace {

const std::vector<std::string> kTemplates = {"soldier", "sniper", "zombie"};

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

TEST(LevelFile, AnEmptyEnemyListIsAValidWaveLevel) {
    LevelLoadResult r = ParseLevel(R"({"format":1,"start":{"position":[0,0,0],"euler":[0,0,0]},"enemies":[]})", "w.json");
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(r.level.enemies.empty());
}

struct BadFile {
    const char* name;
    const char* text;
    const char* message;  // the whole text after "bad.json: "
};

class BadLevelFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadLevelFile, NamesTheFileTheFieldAndTheProblem) {
    const BadFile& c = GetParam();
    LevelLoadResult r = ParseLevel(c.text, "bad.json", kTemplates);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error.rfind("bad.json: ", 0), 0u) << r.error;
    EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
    EXPECT_TRUE(r.level.enemies.empty()) << "no half-read level";
}

#define START R"("start":{"position":[0,0,0],"euler":[0,0,0]})"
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
    LevelLoadResult r = LoadLevelFile(dir.path() / "levels" / "sniper" / "level3.json");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error, (dir.path() / "levels" / "sniper" / "level3.json").string() + ": (file): does not exist");
}

TEST(LevelFile, PathsFollowModeNamesAndLevelNumbers) {
    EXPECT_EQ(LevelFilePath("c", GameMode::compaign, 0), std::filesystem::path("c/levels/compaign/level0.json"));
    EXPECT_EQ(LevelFilePath("c", GameMode::survival, 9), std::filesystem::path("c/levels/survival/level9.json"));
}

TEST(LevelFile, TheLibraryReportsLevelsOutsideTheModeWithoutReadingFiles) {
    TempFolder dir;
    LevelLibrary lib(dir.path(), kTemplates);
    EXPECT_NE(lib.Get(GameMode::sniper, 10).error.find("no such level (mode 1, level 10"), std::string::npos);
    EXPECT_NE(lib.Get(static_cast<GameMode>(7), 0).error.find("no such level"), std::string::npos);
}

TEST(ShippedLevels, EveryFileOfEveryModeLoadsWithOneToFiveKnownEnemies) {
    std::vector<std::string> names;
    for (const auto& [name, prefab] : StandInEnemyTemplates()) names.push_back(name);
    LevelLibrary lib(DefaultContentDir(), names);
    EXPECT_EQ(lib.ValidateAll(), std::vector<std::string>{});
    bool someLevelHasFive = false;
    for (int m = 0; m < kModeCount; ++m) {
        for (int l = 0; l < kLevelsPerMode; ++l) {
            const LevelLoadResult& r = lib.Get(static_cast<GameMode>(m), l);
            ASSERT_TRUE(r.ok()) << r.error;
            EXPECT_GE(r.level.enemies.size(), 1u) << r.error;
            EXPECT_LE(r.level.enemies.size(), 5u);
            someLevelHasFive |= r.level.enemies.size() == 5;
        }
    }
    EXPECT_TRUE(someLevelHasFive);
    EXPECT_EQ(lib.Get(GameMode::sniper, 3).level.enemies.size(), 3u) << "the demo match's level";
}

}  // namespace
}  // namespace fps::test
