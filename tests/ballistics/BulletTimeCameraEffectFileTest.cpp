// Camera effect files: the designed effects load, and a broken file names
// its file, field and problem instead of loading half an effect.

#include <gtest/gtest.h>

#include "ballistics/CameraEffectFile.h"
#include "platform/engine/Debug.h"

namespace fps::test {
namespace {

// Checks the loader that turns JSON text into camera effects plus a list of problems. LoadFolder
// is run on the game's own effect folder, while Parse gets literal text and a file name that
// serves to label its problems. A good text yields effects whose unset fields keep their defaults;
// a broken one yields no effect, a problem naming file and field, and a matching log line.
TEST(BulletTimeCameraEffectFile, TheGamesEffectsLoadWithoutProblems) {
    Debug::Capture log;
    CameraEffectLoad load = CameraEffectFile::LoadFolder(CameraEffectFile::DefaultFolder());
    EXPECT_TRUE(load.ok());
    // A lower bound, so new effects can be added to the folder without touching this test. The
    // three names below must stay.
    ASSERT_GE(load.effects.size(), 3u);
    std::vector<std::string> names;
    for (const auto& e : load.effects) names.push_back(e.m_name);
    EXPECT_NE(std::find(names.begin(), names.end(), "FollowBehind"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "OrbitTarget"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "FlyAlongPath"), names.end());
    for (const auto& e : load.effects) {
        // Every effect must end: its last stage waits for the hit or a duration.
        const auto last = e.m_stages.back().m_triggerNextMethod;
        EXPECT_TRUE(last == TriggerNextMethod::WhenTargetIsHit || last == TriggerNextMethod::Duration) << e.m_name;
    }
}

// Covers one field of each kind: enum, number, vector, flag and named curve. The stage name and
// look speed are left out of the text to show that defaults survive.
TEST(BulletTimeCameraEffectFile, FieldsAreReadIntoTheStage) {
    CameraEffectLoad load = CameraEffectFile::Parse(R"({"name": "E", "startPathPercentage": 0.6, "stages": [
        {"trigger": "BulletTravelDistance", "triggerNextDistance": 20, "positionType": "OnPath",
         "startPosition": [1, 2, 3], "enabled": false, "positionCurve": "easeInOut"}]})",
                                                    "e.json");
    ASSERT_TRUE(load.ok());
    const CameraEffect& e = load.effects.at(0);
    EXPECT_FLOAT_EQ(e.m_startPathPercentage, 0.6f);
    const CameraEffectStage& s = e.m_stages.at(0);
    EXPECT_EQ(s.m_triggerNextMethod, TriggerNextMethod::BulletTravelDistance);
    EXPECT_FLOAT_EQ(s.m_triggerNextDistance, 20);
    EXPECT_EQ(s.m_positionType, PositionType::OnPath);
    EXPECT_EQ(s.m_startPosition, Vector3(1, 2, 3));
    EXPECT_FALSE(s.m_enabled);
    EXPECT_EQ(s.m_name, "Stage");
    // The curve is given by name, so having a length shows that the name was turned into real
    // keys.
    EXPECT_GT(s.m_positionCurve.length(), 0);
    EXPECT_FLOAT_EQ(s.m_startLookSpeed, 10);  // defaults where the file says nothing
}

// The expected field is a path into the JSON with stages counted from 0, such as
// stages[0].trigger. Problems with the whole document use "(file)" instead.
struct BrokenCase {
    const char* text;
    const char* field;
    const char* problem;
};

TEST(BulletTimeCameraEffectFile, BrokenFilesNameTheFieldAndTheProblem) {
    const std::vector<BrokenCase> cases = {
        {"{not json", "(file)", "is not valid JSON"},
        {"[1]", "(file)", "must be a JSON object"},
        {R"({"stages": [{}]})", "name", "is missing or empty"},
        {R"({"name": "E", "stages": []})", "stages", "needs at least one stage"},
        {R"({"name": "E", "stages": [{"trigger": "Sometimes"}]})", "stages[0].trigger", "must be one of Duration"},
        {R"({"name": "E", "stages": [{"startPosition": [1, 2]}]})", "stages[0].startPosition",
         "must be an array of three numbers"},
        {R"({"name": "E", "stages": [{"pathPercent": 2}]})", "stages[0].pathPercent", "must be between 0 and 1"},
        {R"({"name": "E", "stages": [{"lookAtBulet": true}]})", "stages[0].lookAtBulet", "unknown field"},
        {R"({"name": "E", "startPathPercentage": "half", "stages": [{}]})", "startPathPercentage",
         "must be a number"},
    };
    for (const BrokenCase& c : cases) {
        Debug::Capture log;
        CameraEffectLoad load = CameraEffectFile::Parse(c.text, "broken.json");
        // One bad field in one stage is enough to drop the whole effect.
        EXPECT_TRUE(load.effects.empty()) << c.text;
        // Stops the test here if the list is empty, because the next lines index its first entry.
        ASSERT_FALSE(load.problems.empty()) << c.text;
        EXPECT_EQ(load.problems[0].file, "broken.json");
        EXPECT_EQ(load.problems[0].field, c.field) << c.text;
        // Matched as a part of the message, since the full text can go on, for example with the
        // list of permitted trigger names.
        EXPECT_NE(load.problems[0].problem.find(c.problem), std::string::npos) << load.problems[0].problem;
        EXPECT_TRUE(log.Contains(std::string("broken.json: ") + c.field)) << c.text;
    }
}

}  // namespace
}  // namespace fps::test
