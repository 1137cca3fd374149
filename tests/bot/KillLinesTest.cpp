// The bot's kill lines in the real game: "kill n/total" counts only the
// enemies the HUD counts, so the last of them comes with the win (3 s before
// GAMEOVER), never long before it, and n never passes the total.

#include <cstdio>
#include <sstream>
#include <string>

#include "bot/AutoplayMatch.h"
#include "bot/RealGameFixture.h"

namespace fps::test {
namespace {

struct KillLinesCase {
    const char* name;
    GameMode mode;
    int level;
};

class KillLinesTest : public RealGameFixture, public ::testing::WithParamInterface<KillLinesCase> {};

TEST_P(KillLinesTest, TheLastCountedKillComesWithTheWin) {
    const KillLinesCase& c = GetParam();
    AutoplayOptions o;
    o.mode = c.mode;
    o.level = c.level;
    o.timeLimit = 120;
    o.seed = 1;
    o.logShots = false;
    std::ostringstream out;
    const AutoplayResult r = RunAutoplayMatch(engine, o, out);
    const std::string text = out.str();
    ASSERT_TRUE(r.won) << text;

    std::istringstream lines(text);
    int last = 0;
    int total = 0;
    double lastAt = -1;
    double wonAt = -1;
    for (std::string line; std::getline(lines, line);) {
        EXPECT_EQ(line.find("beyond"), std::string::npos) << line;
        double at = 0;
        int n = 0;
        int of = 0;
        char tail = 0;
        if (std::sscanf(line.c_str(), " %lf kill %d/%d%c", &at, &n, &of, &tail) == 3) {
            total = of;
            EXPECT_GT(n, last) << line;
            EXPECT_LE(n, total) << line;
            last = n;
            lastAt = at;
        } else if (line.find("status GAMEOVER won") != std::string::npos &&
                   std::sscanf(line.c_str(), " %lf", &at) == 1) {
            wonAt = at;
        }
    }
    ASSERT_GT(total, 0) << text;
    EXPECT_EQ(last, total) << text;
    ASSERT_GE(wonAt, 0) << text;
    // The win follows the last counted death by the HUD's 3 s delay.
    EXPECT_NEAR(wonAt - lastAt, 3.0, 0.1) << text;
}

INSTANTIATE_TEST_SUITE_P(Modes, KillLinesTest,
                         ::testing::Values(KillLinesCase{"Campaign", GameMode::compaign, 0},
                                           KillLinesCase{"Sniper", GameMode::sniper, 0},
                                           KillLinesCase{"ZombieWithWaves", GameMode::zombie, 1},
                                           KillLinesCase{"Survival", GameMode::survival, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fps::test
