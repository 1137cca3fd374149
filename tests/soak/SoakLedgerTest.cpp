// The pieces of the soak that decide: the end-screen choice cycle and the
// checks on a series of scene loads.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "soak/SoakLedger.h"

namespace fps::test {
namespace {

// ---- Choice cycle ----

struct CycleStep {
    bool won;
    // Matters for wins only: a loss never expects Next, whether this is true or false.
    bool nextAllowed;
    SoakChoice expected;
};

struct CycleCase {
    const char* name;
    std::vector<CycleStep> steps;
    friend void PrintTo(const CycleCase& c, std::ostream* os) { *os << c.name; }
};

class SoakChoiceCycleTest : public ::testing::TestWithParam<CycleCase> {};

TEST_P(SoakChoiceCycleTest, TakesEachChoiceInTurn) {
    SoakChoiceCycle cycle;
    const auto& steps = GetParam().steps;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // Compared as text, so a mismatch prints the names of the choices.
        EXPECT_EQ(ToString(cycle.Choose(steps[i].won, steps[i].nextAllowed)), std::string(ToString(steps[i].expected)))
            << "step " << i;
    }
}

constexpr auto N = SoakChoice::Next;
constexpr auto R = SoakChoice::Restart;
constexpr auto H = SoakChoice::Home;

// Wins and losses keep separate places: in the third case the wins still give Next, Restart, Home
// although losses fall between them. In the last case the first win is due Next, which is barred,
// so it takes Restart and the cycle goes on from there with Home, Next, Restart, Home. The sixth
// win is due Next again, is barred again and takes Restart.
INSTANTIATE_TEST_SUITE_P(
    Cases, SoakChoiceCycleTest,
    ::testing::Values(
        CycleCase{"WinsCycleNextRestartHome",
                  {{true, true, N}, {true, true, R}, {true, true, H}, {true, true, N}, {true, true, R}}},
        CycleCase{"LossesAlternateRestartHome", {{false, true, R}, {false, true, H}, {false, false, R}}},
        // A loss between wins leaves the win cycle where it was.
        CycleCase{"LossesDoNotMoveTheWinCycle",
                  {{true, true, N}, {false, true, R}, {true, true, R}, {false, true, H}, {true, true, H}}},
        // At the last level of the rotation Next is passed over, not lost for good.
        CycleCase{"NextNotAllowedTakesTheFollowingChoice",
                  {{true, false, R}, {true, true, H}, {true, true, N}, {true, true, R}, {true, true, H},
                   {true, false, R}}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Ledger ----

SoakLoad Load(int number, Scenes scene, GameMode mode, int level, int objects, int components, int routines,
              int invokes, float fixedStep = 0.02f, float timeScale = 1.0f) {
    // The default step of 0.02 at time scale 1 is the normal state, 20 ms unscaled; only the
    // fixed-step case passes other values.
    SoakLoad l;
    l.number = number;
    l.scene = scene;
    l.mode = mode;
    l.level = level;
    l.objects = objects;
    l.components = components;
    l.routines = routines;
    l.invokes = invokes;
    l.fixedStep = fixedStep;
    l.timeScale = timeScale;
    // The same for every load, since the expected failure texts contain it.
    l.cause = "won, Restart";
    return l;
}

constexpr auto G = Scenes::Gameplay;
constexpr auto M = Scenes::Mainmenu;
constexpr auto camp = GameMode::compaign;
constexpr auto snip = GameMode::sniper;

struct LedgerCase {
    const char* name;
    std::vector<SoakLoad> loads;
    /// Substrings of the failures expected, in order; none: the series is clean.
    std::vector<std::string> failures;
    int strayLoads;
    friend void PrintTo(const LedgerCase& c, std::ostream* os) { *os << c.name; }
};

class SoakLedgerTest : public ::testing::TestWithParam<LedgerCase> {};

TEST_P(SoakLedgerTest, ReportsCountsThatStrayFromTheFirstLoadOfTheirKind) {
    const LedgerCase& c = GetParam();
    SoakLedger ledger;  // default bounds: objects and components exact, routines and invokes 2
    std::vector<std::string> failures;
    // The loads go in by order of the series, because the first of each kind becomes the measure
    // for the later ones. One load can return several failures, which are joined into one flat
    // list.
    for (const SoakLoad& l : c.loads) {
        for (std::string& f : ledger.Add(l)) failures.push_back(f);
    }
    // Must stop the test on a mismatch, as the loop below uses the same index for both lists.
    ASSERT_EQ(failures.size(), c.failures.size()) << (failures.empty() ? "" : failures.front());
    for (std::size_t i = 0; i < failures.size(); ++i) {
        // A substring is enough, so a row can spell out a whole message or just the part it is
        // about, such as "invokes 4".
        EXPECT_NE(failures[i].find(c.failures[i]), std::string::npos) << failures[i];
    }
    EXPECT_EQ(ledger.strayLoads(), c.strayLoads);
    EXPECT_EQ(ledger.loads(), static_cast<int>(c.loads.size()));
}

// With a first count of 1 and a bound of 2, 3 routines pass and 4 fail. In the growing leak the
// first load has 500 objects; load 2 reports 501, while 502 and 503 add no message but still count
// as stray. For the fixed step the ledger divides by the time scale: 0.007 / 0.35 and 0.0002 /
// 0.01 both give 0.02 and pass, but 0.007 at scale 1 is 7 ms against 20 and is reported. Load 5 is
// off as well and stays silent, because the message comes once.
INSTANTIATE_TEST_SUITE_P(
    Cases, SoakLedgerTest,
    ::testing::Values(
        LedgerCase{"FlatSeriesIsClean",
                   {Load(1, M, camp, 0, 500, 1600, 0, 0), Load(2, G, camp, 0, 549, 1148, 0, 1),
                    Load(3, G, camp, 0, 549, 1148, 0, 1), Load(4, M, snip, 0, 500, 1600, 0, 0),
                    Load(5, G, camp, 0, 549, 1148, 0, 1)},
                   {},
                   0},
        // Levels and modes differ in size; each is compared only with itself.
        LedgerCase{"KindsAreComparedApart",
                   {Load(1, G, camp, 0, 549, 1148, 0, 1), Load(2, G, camp, 1, 614, 1412, 0, 1),
                    Load(3, G, snip, 0, 632, 1471, 0, 1), Load(4, G, camp, 1, 614, 1412, 0, 1),
                    Load(5, G, snip, 0, 632, 1471, 0, 1)},
                   {},
                   0},
        LedgerCase{"OneObjectLeftOverIsALeak",
                   {Load(1, G, camp, 0, 549, 1148, 0, 1), Load(2, G, camp, 0, 550, 1148, 0, 1)},
                   {"load 2 (Gameplay compaign/0, won, Restart): objects 550, the first such load (1) had 549 (bound 0)"},
                   1},
        // A leak that grows every load shows once per count, and every load it touches is counted.
        LedgerCase{"GrowingLeakIsReportedOncePerCount",
                   {Load(1, M, camp, 0, 500, 1600, 0, 0), Load(2, M, camp, 0, 501, 1602, 0, 0),
                    Load(3, M, camp, 0, 502, 1604, 0, 0), Load(4, M, camp, 0, 503, 1606, 0, 0)},
                   {"load 2 (Mainmenu, won, Restart): objects 501", "load 2 (Mainmenu, won, Restart): components 1602"},
                   3},
        LedgerCase{"RoutinesAndInvokesWithinTheirBound",
                   {Load(1, G, snip, 2, 820, 2223, 1, 1), Load(2, G, snip, 2, 820, 2223, 3, 0),
                    Load(3, G, snip, 2, 820, 2223, 0, 3)},
                   {},
                   0},
        LedgerCase{"RoutinesBeyondTheirBound",
                   {Load(1, G, snip, 2, 820, 2223, 1, 1), Load(2, G, snip, 2, 820, 2223, 4, 1),
                    Load(3, G, snip, 2, 820, 2223, 1, 4)},
                   {"routines 4, the first such load (1) had 1 (bound 2)", "invokes 4"},
                   2},
        // Slow motion scales the step with the time scale: a load in slow
        // motion is fine; a step left scaled once the scale is back at 1 is
        // reported once, at the first load it shows, whatever the scene.
        LedgerCase{"FixedStepLeftScaled",
                   {Load(1, M, camp, 0, 500, 1600, 0, 0), Load(2, G, camp, 0, 549, 1148, 0, 1, 0.007f, 0.35f),
                    Load(3, G, camp, 0, 549, 1148, 0, 1, 0.0002f, 0.01f), Load(4, M, camp, 0, 500, 1600, 0, 0, 0.007f),
                    Load(5, G, camp, 0, 549, 1148, 0, 1, 0.00245f)},
                   {"load 4 (Mainmenu, won, Restart): fixed step 7.000 ms at time scale 1.00 (7.000 ms unscaled), the "
                    "first load had 20.000 ms unscaled"},
                   0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SoakLedgerRanges, KeepTheLeastAndGreatestOfEveryLoad) {
    SoakLedger ledger;
    ledger.Add(Load(1, Scenes::Splash, camp, 0, 8, 21, 0, 0));
    ledger.Add(Load(2, M, camp, 0, 520, 1647, 0, 0));
    ledger.Add(Load(3, G, snip, 1, 820, 2223, 2, 1));
    // The ranges run over all scenes together, unlike the bounds, which hold within one kind of
    // load. Objects of 8, 520 and 820 therefore give 8 and 820, with no failure asked about.
    EXPECT_EQ(ledger.objects.min, 8);
    EXPECT_EQ(ledger.objects.max, 820);
    EXPECT_EQ(ledger.components.min, 21);
    EXPECT_EQ(ledger.components.max, 2223);
    EXPECT_EQ(ledger.routines.max, 2);
    EXPECT_EQ(ledger.invokes.max, 1);
}

struct MemoryCase {
    const char* name;
    double warmupMb, endMb;
    bool fails;
    friend void PrintTo(const MemoryCase& c, std::ostream* os) { *os << c.name; }
};

class SoakMemoryTest : public ::testing::TestWithParam<MemoryCase> {};

TEST_P(SoakMemoryTest, GrowthBeyondTheBoundFails) {
    const MemoryCase& c = GetParam();
    SoakBounds bounds;
    // 24 MB in bytes; the ull suffix makes the shift a 64-bit one.
    bounds.memoryGrowth = 24ull << 20;
    SoakLedger ledger(bounds);
    // Takes a double so that a row can ask for half a megabyte, as 224.5 does.
    const auto mb = [](double v) { return static_cast<std::uint64_t>(v * (1 << 20)); };
    const auto failure = ledger.CheckMemory(mb(c.warmupMb), mb(c.endMb));
    // The result holds a message only on failure, so having a value means the check failed;
    // value_or keeps the printout valid when it is empty.
    EXPECT_EQ(failure.has_value(), c.fails) << failure.value_or("");
    if (failure) {
        EXPECT_NE(failure->find("grew by"), std::string::npos) << *failure;
    }
}

// The bound itself still passes: 224 - 200 = 24 is within it and 24.5 is not. The shrinking row
// matters because the sizes are unsigned, so a plain 150 - 200 would wrap to a huge number and
// look like growth.
INSTANTIATE_TEST_SUITE_P(Cases, SoakMemoryTest,
                         ::testing::Values(MemoryCase{"Flat", 200, 200, false}, MemoryCase{"Shrank", 200, 150, false},
                                           MemoryCase{"JustWithin", 200, 224, false},
                                           MemoryCase{"JustBeyond", 200, 224.5, true},
                                           MemoryCase{"Doubled", 200, 400, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SoakResidentMemory, IsReadFromTheProcess) {
    // Touching 16 MB shows in the resident figure.
    const std::uint64_t before = ResidentBytes();
    ASSERT_GT(before, 0u);
    std::vector<char> block(16u << 20, 1);
    // The block's address escapes, so the optimiser may not leave the block
    // out (clang at -O3 drops an allocation that only one read sees).
    [[maybe_unused]] static char* volatile escaped;
    escaped = block.data();
    EXPECT_GE(ResidentBytes(), before + (12u << 20));
}

}  // namespace
}  // namespace fps::test
