// The game's own command line: `game --headless --autoplay` plays the match
// in a process of its own, exits 0 on a win and 1 otherwise, and the same
// seed plays the same match.

#include <gtest/gtest.h>

#include <cstdio>

#include <sstream>
#include <string>

#include "bot/GameRun.h"

namespace {

using fps::test::GameRun;
using fps::test::RunGame;

// The bot's lines and the summary, without the real-time figures.
std::string PlayedLines(const std::string& output) {
    std::istringstream in(output);
    std::string kept;
    bool seen = false;
    for (std::string line; std::getline(in, line);) {
        // Lines before the splash scene are dropped; without a splash line the result is empty.
        if (line.rfind("scene Splash", 0) == 0) seen = true;
        // rfind with position 0 is a prefix test. These two figures measure the machine, so they
        // differ between runs of the same seed.
        if (!seen || line.rfind("real time", 0) == 0 || line.rfind("frame cost", 0) == 0) continue;
        kept += line + "\n";
    }
    return kept;
}

TEST(AutoplayCommandTest, AWonMatchExitsZeroAndTheSameSeedPlaysTheSame) {
    const GameRun first = RunGame("--autoplay --mode 0 --level 2 --seed 9 --time-limit 120");
    const GameRun second = RunGame("--autoplay --mode 0 --level 2 --seed 9 --time-limit 120");
    EXPECT_EQ(first.exitCode, 0) << first.output;
    EXPECT_NE(first.output.find("status GAMEOVER won"), std::string::npos) << first.output;
    EXPECT_NE(first.output.find("\nresult won\n"), std::string::npos);
    for (const char* figure : {"game time ", "shots ", "hits ", "damage taken ", "frame cost mean "}) {
        EXPECT_NE(first.output.find(std::string("\n") + figure), std::string::npos) << figure;
    }
    EXPECT_FALSE(PlayedLines(first.output).empty());
    EXPECT_EQ(PlayedLines(first.output), PlayedLines(second.output));
    // The frames' spread comes from the frames played, not a blank.
    const size_t at = first.output.find("\nframe cost median ");
    ASSERT_NE(at, std::string::npos);
    double median = 0, p99 = 0;
    ASSERT_EQ(std::sscanf(first.output.c_str() + at, "\nframe cost median %lf ms, p99 %lf ms", &median, &p99), 2);
    EXPECT_GT(median, 0.0);
    EXPECT_GE(p99, median);
}

// One second is too short to win the level, so the run must end as a timeout.
TEST(AutoplayCommandTest, AMatchOutOfTimeExitsOne) {
    const GameRun run = RunGame("--autoplay --mode 0 --level 5 --seed 1 --time-limit 1");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("\nresult timeout\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("left: "), std::string::npos) << "it says who was left";
}

}  // namespace
