// The game's command line as a new player meets it: bad numbers are refused
// with exit code 2 and a message that says what is allowed, the headless
// runs keep quiet unless asked, an autostarted match is played without a
// window, and the data folder named in the environment is used headless too.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "bot/GameRun.h"

namespace fps::test {
namespace {

// One command line the game has to turn down. RunGame hands args to a shell, so spaces split it
// into separate arguments. The generator at the end of the suite turns name into the test's
// suffix, which googletest wants unique and made of letters, digits or underscores.
struct BadArgumentCase {
    const char* name;
    const char* args;
    /// What the message must say.
    const char* says;
};

class BadArgumentTest : public ::testing::TestWithParam<BadArgumentCase> {};

TEST_P(BadArgumentTest, IsRefusedWithExitCodeTwoAndReadableBounds) {
    const BadArgumentCase& c = GetParam();
    // The true folds stderr into output. Without it RunGame drops stderr, and a message printed
    // there could not be found below.
    const GameRun run = RunGame(c.args, true);
    // RunGame gives -1 when the process cannot be started or does not exit normally, so neither
    // passes for a refusal.
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    // The bounds are written as people write them, not as a double's digits.
    EXPECT_EQ(run.output.find("179769313"), std::string::npos) << run.output;
    // Printing a double with six fixed decimals would turn the bound 1000000 into 1000000.000000.
    EXPECT_EQ(run.output.find(".000000"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("headless:"), std::string::npos) << "nothing ran";
    EXPECT_EQ(run.output.find("demo:"), std::string::npos) << "nothing ran";
}

// The lower bound is excluded and the upper one allowed. NaN needs its own row because it compares
// false with both bounds, so a test for "too small or too large" alone would let it through.
constexpr const char* kSeconds = "must be seconds above 0 and at most 1000000";

// The time rows are refused for different reasons: 3.6e7 is an ordinary number above 1000000,
// while 1e400 does not fit a double at all. The fractions 1.5 and 2.5 must be refused, not cut
// down to 1 and 2. The value is quoted as it was typed, hence "got 1e9".
INSTANTIATE_TEST_SUITE_P(
    Cases, BadArgumentTest,
    ::testing::Values(BadArgumentCase{"TimeLimitNan", "--autoplay --time-limit nan", kSeconds},
                      BadArgumentCase{"TimeLimitInfinite", "--autoplay --time-limit inf", kSeconds},
                      BadArgumentCase{"TimeLimitBeyondAnInt", "--autoplay --time-limit 3.6e7", kSeconds},
                      BadArgumentCase{"TimeLimitBeyondADouble", "--autoplay --time-limit 1e400", kSeconds},
                      BadArgumentCase{"TimeLimitNegative", "--autoplay --time-limit -1", kSeconds},
                      BadArgumentCase{"TimeLimitZero", "--autoplay --time-limit 0", kSeconds},
                      BadArgumentCase{"TimeLimitNotANumber", "--autoplay --time-limit soon", kSeconds},
                      BadArgumentCase{"SoakNan", "--soak nan", kSeconds},
                      BadArgumentCase{"SoakMinusInfinity", "--soak -inf", kSeconds},
                      BadArgumentCase{"SoakBeyondAnInt", "--soak 4e9", kSeconds},
                      BadArgumentCase{"LevelNotWhole", "--level 1.5",
                                      "--level: must be a whole number from 0 to 9 (got 1.5)"},
                      BadArgumentCase{"LevelTooHigh", "--level 10", "must be a whole number from 0 to 9 (got 10)"},
                      BadArgumentCase{"ModeNegative", "--mode -1", "must be a whole number from 0 to 3 (got -1)"},
                      BadArgumentCase{"AutostartLevelNotWhole", "--autostart-mode 1 --autostart-level 2.5",
                                      "must be a whole number from 0 to 9 (got 2.5)"},
                      BadArgumentCase{"WidthHuge", "--width 1e9", "must be a whole number from 320 to 16384 (got 1e9)"},
                      BadArgumentCase{"FramesNotWhole", "--frames 0.5", "must be a whole number from 0 to"},
                      BadArgumentCase{"SeedNegative", "--seed -1", "--seed: must be a whole number from 0 to 4294967295"}),
    [](const auto& info) { return std::string(info.param.name); });

// A line that is nothing but a number (the selection chatter of the menus).
bool HasBareNumberLine(const std::string& text) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // An empty line has no other character either, so it is ruled out first. "12" and "-1"
        // count; "2 = Game Mode" does not, because of its spaces and letters.
        if (!line.empty() && line.find_first_not_of("-0123456789") == std::string::npos) return true;
    }
    return false;
}

TEST(CommandLineTest, HeadlessRunsPrintNoDebugChatterUnlessVerbose) {
    // Both runs share this match, so --verbose is the one difference between them.
    const std::string match = "--autoplay --mode 2 --level 0 --time-limit 60";
    const GameRun quiet = RunGame(match, true);
    EXPECT_EQ(quiet.exitCode, 0) << quiet.output;
    EXPECT_EQ(quiet.output.find("= Game Mode"), std::string::npos) << quiet.output;
    EXPECT_FALSE(HasBareNumberLine(quiet.output)) << quiet.output;
    // A run that printed nothing would pass the two checks above; this one shows that the match
    // was played and reported.
    EXPECT_NE(quiet.output.find("result won"), std::string::npos) << "the game's own report still prints";

    const GameRun verbose = RunGame(match + " --verbose", true);
    EXPECT_EQ(verbose.exitCode, 0);
    // The 2 is the mode passed in. The quiet run was searched without the number, so a line for
    // another mode would have failed it too.
    EXPECT_NE(verbose.output.find("2 = Game Mode"), std::string::npos) << verbose.output;
    EXPECT_TRUE(HasBareNumberLine(verbose.output)) << verbose.output;
}

TEST(CommandLineTest, AnAutostartedMatchIsPlayedByTheBotWithoutAWindow) {
    // There is no --autoplay here: the autostart options, with the --headless that RunGame adds,
    // must be enough to bring in the bot. Stderr is dropped, so the expected lines have to be on
    // stdout.
    const GameRun run = RunGame("--autostart-mode 2 --autostart-level 0 --time-limit 60");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("The bot plays zombie level 0 headless"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("status GAMEOVER won"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("demo:"), std::string::npos) << "the four-mode demo is not what was asked for";
}

TEST(CommandLineTest, TheDataFolderOfTheEnvironmentKeepsAHeadlessRunsProgress) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("frontline-env-data-" + std::to_string(::getpid()));
    // The process id keeps test processes running side by side apart, but ids are reused, so a
    // folder left by an earlier run is cleared first.
    std::filesystem::remove_all(folder);
    const GameRun run = RunGame("--autoplay --mode 0 --level 0 --time-limit 60", false,
                                "FRONTLINE_DATA_DIR='" + folder.string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::error_code ec;
    EXPECT_GT(std::filesystem::file_size(folder / "prefs.sqlite", ec), 0u) << "no saved progress in " << folder;
    EXPECT_TRUE(std::filesystem::exists(folder / "prefs.sqlite.lock"));
    // The checks above are EXPECTs, which do not end the test, so the folder is removed even after
    // one fails.
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace fps::test
