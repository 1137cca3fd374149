// The bot in the real game: from the splash through the menu into a match
// of the shipped content, played to its end or to the time limit.

#include <sstream>

#include "bot/AutoplayMatch.h"
#include "bot/RealGameFixture.h"

namespace fps::test {
namespace {

struct AutoplayCase {
    const char* name;
    GameMode mode;
    int level;
    // In game seconds; also the upper bound for the reported game time.
    double timeLimit;
    /// "won" or "timeout".
    const char* result;
    friend void PrintTo(const AutoplayCase& c, std::ostream* os) { *os << c.name; }
};

class AutoplayMatchTest : public RealGameFixture, public ::testing::WithParamInterface<AutoplayCase> {
protected:
    // A member, so the log is captured from before the run until the fixture is gone.
    Debug::Capture log;
};

TEST_P(AutoplayMatchTest, PlaysTheMatchThroughToItsEnd) {
    const AutoplayCase& c = GetParam();
    AutoplayOptions o;
    o.mode = c.mode;
    o.level = c.level;
    o.timeLimit = c.timeLimit;
    o.logShots = false;
    std::ostringstream out;
    const AutoplayResult r = RunAutoplayMatch(engine, o, out);
    const std::string text = out.str();
    // Checked first and fatally: after an error the report's figures say nothing about a match.
    ASSERT_TRUE(r.error.empty()) << r.error << "\n" << text;
    EXPECT_EQ(r.report.result, c.result) << text;
    // The flag and the text come from separate fields and must agree.
    EXPECT_EQ(r.won, std::string(c.result) == "won");
    EXPECT_NE(text.find("scene Gameplay"), std::string::npos) << "through the menu into the match";
    EXPECT_NE(text.find("status INGAME"), std::string::npos);
    EXPECT_NE(text.find("result " + std::string(c.result)), std::string::npos) << "the summary closes the run";
    EXPECT_GT(r.report.frames, 0);
    // The limit can be passed within a frame, so 0.1 s is allowed on top: a limit of 0.5 admits up
    // to 0.6.
    EXPECT_LE(r.report.gameTime, c.timeLimit + 0.1);
    // A match cut off after half a second need not have a kill, so kills and hits are checked for
    // wins.
    if (r.won) {
        EXPECT_NE(text.find("status GAMEOVER won"), std::string::npos) << text;
        EXPECT_GT(r.report.kills, 0);
        EXPECT_GE(r.report.shots, r.report.hits);
    }
}

// Four wins on level index 0, one per mode, and one run whose half second is too short to win.
INSTANTIATE_TEST_SUITE_P(Cases, AutoplayMatchTest,
                         ::testing::Values(AutoplayCase{"FirstCampaignLevelWon", GameMode::compaign, 0, 120, "won"},
                                           AutoplayCase{"FirstSniperLevelWon", GameMode::sniper, 0, 120, "won"},
                                           AutoplayCase{"FirstZombieLevelWon", GameMode::zombie, 0, 120, "won"},
                                           AutoplayCase{"FirstSurvivalLevelWon", GameMode::survival, 0, 120, "won"},
                                           AutoplayCase{"OutOfTime", GameMode::compaign, 3, 0.5, "timeout"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fps::test
