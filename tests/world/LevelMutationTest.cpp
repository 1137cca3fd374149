// Damaged level files never crash the reader: shipped levels cut, spliced and
// with characters replaced (a fixed seed, so every run tries the same files)
// each give either a level or one "<file>: <field>: <problem>" message.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "levels/LevelLibrary.h"
#include "platform/math/Random.h"

namespace fps::test {
namespace {

// Loads one shipped level per mode, damages 150 copies of it and checks what ParseLevel makes of
// each. Every copy starts again from the original text, so damage does not build up between tries.
// All choices come from one generator, so an added or removed draw changes every later file.
std::string ReadText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(LevelMutation, DamagedFilesGiveALevelOrOneMessage) {
    const std::vector<std::string> templates{"soldier", "heavy", "sniper", "zombie", "runner_zombie", "friendly"};
    RandomGenerator rng(20261223);
    const char kBytes[] = "0123456789-.e,:[]{}\" truefalsn";
    int rejected = 0, accepted = 0;
    for (int m = 0; m < kModeCount; ++m) {
        const auto mode = static_cast<GameMode>(m);
        const std::string original = ReadText(LevelFilePath(DefaultContentDir(), mode, 5));
        ASSERT_FALSE(original.empty());
        for (int i = 0; i < 150; ++i) {
            std::string text = original;
            // One to four edits; the loop stops once the text is empty, because the modulo below
            // would then divide by zero.
            const int edits = 1 + static_cast<int>(rng.NextUInt() % 4);
            for (int e = 0; e < edits && !text.empty(); ++e) {
                const size_t at = rng.NextUInt() % text.size();
                switch (rng.NextUInt() % 4) {
                    // The minus one leaves out the array's closing NUL.
                    case 0: text[at] = kBytes[rng.NextUInt() % (sizeof kBytes - 1)]; break;
                    case 1: text.erase(at, 1 + rng.NextUInt() % 40); break;
                    // substr makes its own copy first, so inserting a piece of the text into
                    // itself is well defined.
                    case 2: text.insert(at, text.substr(rng.NextUInt() % text.size(), 1 + rng.NextUInt() % 60)); break;
                    default: text.resize(at); break;
                }
            }
            const LevelLoadResult r = ParseLevel(text, "m.json", templates, mode);
            // Some damage is harmless, such as one digit swapped for another, so both outcomes are
            // allowed.
            if (r.ok()) {
                ++accepted;
                EXPECT_LE(r.level.world.pieces.size(), static_cast<size_t>(kMaxWorldPieces));
            } else {
                ++rejected;
                // rfind from position 0 matches only at the start.
                EXPECT_EQ(r.error.rfind("m.json: ", 0), 0u) << r.error;
                EXPECT_EQ(r.error.find('\n'), std::string::npos) << "one line: " << r.error;
                EXPECT_TRUE(r.level.enemies.empty() && r.level.world.empty()) << "no half-read level";
            }
        }
    }
    EXPECT_GT(rejected, 300) << "most damage is caught";
    std::printf("[ mutate   ] %d damaged files rejected with a message, %d still read\n", rejected, accepted);
}

}  // namespace
}  // namespace fps::test
