// Bullet records as content files: the game's own records load, and a bad
// file gives one message naming the file, the field and the problem.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ballistics/BulletFile.h"

namespace fps::test {
namespace {

// Loads bullet records from JSON text, single files and a folder, and checks both the values that
// come out and the messages for input that fails. A result holds either properties or an error, so
// the tests check that it is good before they read through the pointer. The game's own records are
// looked up by id, which leaves room for more of them, and must arrive with no trajectory
// calculated yet. Failures come back as results too, down to a folder that cannot be read.
TEST(BulletFile, TheGamesRecordsLoad) {
    const std::vector<BulletLoadResult> records = LoadBulletFolder(DefaultBulletFolder());
    ASSERT_GE(records.size(), 5u);
    struct Expected {
        const char* id;
        BulletPresets preset;
        float muzzleVelocity;  // m/s
        float mass;            // g
    };
    const Expected expected[] = {
        {"pistol_9x19", BulletPresets::PistolSMG9x19mm, 360, 8.0f},
        {"rifle_556_nato", BulletPresets::Rifle556NATO, 948, 4.0f},
        {"sniper_762x51_nato", BulletPresets::SR762x51NATO, 790, 11.34f},
        {"sniper_338_lapua", BulletPresets::SR338Magnum, 905, 16.2f},
        {"sniper_50_bmg", BulletPresets::SR50BMG, 2910 * kMetresPerFoot, 42.8f},
    };
    for (const BulletLoadResult& r : records) EXPECT_TRUE(r.ok()) << r.error;
    for (const Expected& e : expected) {
        auto it = std::find_if(records.begin(), records.end(), [&](const BulletLoadResult& r) { return r.id == e.id; });
        ASSERT_NE(it, records.end()) << e.id;
        ASSERT_TRUE(it->properties) << e.id;
        const BulletProperties& p = *it->properties;
        EXPECT_FALSE(it->name.empty()) << e.id;
        EXPECT_EQ(p.m_bulletPreset, e.preset) << e.id;
        EXPECT_NEAR(p.MuzzleVelocity(), e.muzzleVelocity, 0.01f) << e.id;
        EXPECT_NEAR(p.Mass(), e.mass, e.mass * 1e-4f) << e.id;
        EXPECT_FALSE(p.IsZeroCalculated()) << e.id;
        EXPECT_TRUE(p.m_calculatedTrajectoryInfo.empty()) << e.id;
    }
}

// Imperial input is converted when read through the getters: 1000 ft/s x 0.3048 is 304.8 m/s, and
// 100 grains x 0.06479891 is 6.479891 g. The id is the file name without its extension.
TEST(BulletFile, OverridesAndUnitsApply) {
    BulletLoadResult r = ParseBulletRecord(R"({"format": 1, "preset": "Custom", "unit": "Imperial",
        "muzzleVelocity": 1000, "mass": 100, "lifeTime": 2.5, "affectedByWind": false})", "custom.json");
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.id, "custom");
    EXPECT_NEAR(r.properties->MuzzleVelocity(), 304.8f, 1e-3f);
    EXPECT_NEAR(r.properties->Mass(), 6.479891f, 1e-5f);
    EXPECT_EQ(r.properties->LifeTime(), 2.5f);
    EXPECT_FALSE(r.properties->UseWind());
    // The text says nothing about spin drift, so this shows that a field left out keeps its
    // default while wind, set beside it, is overridden.
    EXPECT_TRUE(r.properties->UseSpinDrift());
    EXPECT_EQ(r.properties->m_measurementUnit, MeasurementUnits::Imperial);
}

TEST(BulletFile, BadFilesNameTheFileTheFieldAndTheProblem) {
    struct Case {
        const char* text;
        const char* field;
        const char* problem;
    };
    // Each text has one thing wrong, so the field named in the message is certain. The cases go
    // from the whole file, through the version and preset, to single values. The last one shows
    // that a Custom preset must bring its own muzzle velocity, while SR50BMG is accepted without
    // one.
    const Case cases[] = {
        {"{\"format\": 1, \"preset\": ", "(file)", "not valid JSON"},
        {"{\"format\": 1e400}", "(file)", "not valid JSON"},  // a number beyond a double
        {"[1, 2]", "(file)", "expected an object"},
        {R"({"preset": "SR50BMG"})", "format", "missing (required)"},
        {R"({"format": 2, "preset": "SR50BMG"})", "format", "unsupported version 2"},
        {R"({"format": "1", "preset": "SR50BMG"})", "format", "expected a whole number, got a string"},
        {R"({"format": 1})", "preset", "missing (required)"},
        {R"({"format": 1, "preset": "SR51BMG"})", "preset", "unknown preset \"SR51BMG\""},
        {R"({"format": 1, "preset": 13})", "preset", "expected a string, got a number"},
        {R"({"format": 1, "preset": "SR50BMG", "unit": "Furlongs"})", "unit", "unknown unit system"},
        {R"({"format": 1, "preset": "SR50BMG", "muzzleVelocity": -5})", "muzzleVelocity", "out of range (-5"},
        {R"({"format": 1, "preset": "SR50BMG", "muzzleVelocity": 0})", "muzzleVelocity", "out of range"},
        {R"({"format": 1, "preset": "SR50BMG", "mass": "heavy"})", "mass", "expected a number, got a string"},
        {R"({"format": 1, "preset": "SR50BMG", "lifeTime": 0})", "lifeTime", "out of range"},
        {R"({"format": 1, "preset": "SR50BMG", "lifeTime": 1e9})", "lifeTime", "out of range"},
        {R"({"format": 1, "preset": "SR50BMG", "ballisticCoef": null})", "ballisticCoef", "got null"},
        {R"({"format": 1, "preset": "SR50BMG", "affectedByWind": 1})", "affectedByWind", "expected true or false"},
        {R"({"format": 1, "preset": "SR50BMG", "muzzelVelocity": 800})", "muzzelVelocity", "unknown field"},
        {R"({"format": 1, "preset": "Custom", "mass": 10})", "muzzleVelocity", "missing (required)"},
    };
    for (const Case& c : cases) {
        BulletLoadResult r = ParseBulletRecord(c.text, "content/bullets/bad.json");
        EXPECT_FALSE(r.ok()) << c.text;
        // A failed record carries no half-filled properties, so a caller cannot use values read
        // before the fault.
        EXPECT_FALSE(r.properties) << c.text;
        const std::string prefix = std::string("content/bullets/bad.json: ") + c.field + ": ";
        // The message must start with file, field and colon in this order; for the first case that
        // is "content/bullets/bad.json: (file): ".
        EXPECT_EQ(r.error.rfind(prefix, 0), 0u) << r.error;
        // Only a part of the problem text is compared, so "out of range (-5" leaves the wording of
        // the limits after it free to change.
        EXPECT_NE(r.error.find(c.problem), std::string::npos) << r.error;
    }
}

TEST(BulletFile, MissingFilesAndFoldersAreReportedNotFatal) {
    // The process id keeps test programs running at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("bullets-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The bad record is written first, yet a_good is expected first below: results follow the file
    // names and not the order of creation. Each stream is a temporary that closes at the end of
    // its statement, so the contents are on disk before the folder is read.
    std::ofstream(dir / "b_bad.json") << "{\"format\": 1, \"preset\": \"Nope\"}";
    std::ofstream(dir / "a_good.json") << "{\"format\": 1, \"preset\": \"LongRifle22\"}";
    std::ofstream(dir / "notes.txt") << "not a record";
    std::vector<BulletLoadResult> records = LoadBulletFolder(dir);
    // Two results from three files: notes.txt is passed over without an error, while the bad
    // record keeps its place in the list and does not stop the good one.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].id, "a_good");
    EXPECT_TRUE(records[0].ok());
    EXPECT_EQ(records[1].id, "b_bad");
    EXPECT_NE(records[1].error.find("b_bad.json: preset: unknown preset"), std::string::npos) << records[1].error;

    BulletLoadResult missing = LoadBulletFile(dir / "none.json");
    EXPECT_NE(missing.error.find("none.json: (file): cannot be read"), std::string::npos) << missing.error;
    std::filesystem::remove_all(dir);
    // The folder is gone by now. The outcome is one result holding the error, not an empty list,
    // so a caller that checks each result also notices a missing folder.
    std::vector<BulletLoadResult> gone = LoadBulletFolder(dir);
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_NE(gone[0].error.find("(folder): cannot be read"), std::string::npos) << gone[0].error;
}

}  // namespace
}  // namespace fps::test
