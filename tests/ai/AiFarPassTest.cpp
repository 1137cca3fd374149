// Idle NPCs far from the player think on one pass in three, and still react
// to him as soon as a near one does: a stand-watch soldier at the origin
// facing -z, the player 35 m away (beyond sight and hearing, not far) or
// 55 m away (far), who then steps 25 m in front of it, or 25 m behind it and
// fires.

#include <ostream>

#include "ai/AiFixture.h"

namespace fps::test {
namespace {

enum class Stimulus { Seen, Heard };

struct FarCase {
    const char* name;
    float playerDistance;
    Stimulus stimulus;
    bool far;
};
void PrintTo(const FarCase& c, std::ostream* os) { *os << c.name; }

class AiFarPassTest : public AiFixture, public ::testing::WithParamInterface<FarCase> {};

TEST_P(AiFarPassTest, AFarIdleNpcThinksLessOftenButReactsAsSoon) {
    const FarCase& c = GetParam();
    BuildLevel({}, 60.0f);
    AddPlayer({0, 0, -c.playerDistance});
    AI* npc = Spawn(Soldier(), {0, 0, 0}, 180.0f);
    ASSERT_TRUE(RunUntilPlaced(npc));
    Run(1.2);  // past the first second of blindness
    ASSERT_EQ(npc->behaviour(), "StandWatch");
    ASSERT_FALSE(npc->targetVisible);

    const int before = npc->passes();
    Run(3.0);
    const int passes = npc->passes() - before;
    if (c.far) {
        EXPECT_GE(passes, 2);
        EXPECT_LE(passes, 4) << "one pass in three";
    } else {
        EXPECT_GE(passes, 9) << "every 0.3 s, as before";
    }
    EXPECT_FALSE(npc->targetVisible);
    EXPECT_FALSE(npc->heardPlayer);

    if (c.stimulus == Stimulus::Seen) {
        MovePlayer({0, 0, -25});
    } else {
        MovePlayer({0, 0, 25});
        player->Shoot();
    }
    // A shot is heard on the next pass; to be seen the player is first
    // picked as the target by one pass and then looked at by the next.
    const int passesToReact = c.stimulus == Stimulus::Seen ? 2 : 1;
    const float moved = Time::time();
    const bool reacted = RunUntil([&] { return c.stimulus == Stimulus::Seen ? npc->targetVisible : npc->heardPlayer; },
                                  passesToReact * AI::kPassPeriod + 2 * kFrame);
    EXPECT_TRUE(reacted) << "as soon as a near NPC; took more than " << Time::time() - moved << " s";
}

INSTANTIATE_TEST_SUITE_P(Passes, AiFarPassTest,
                         ::testing::Values(FarCase{"NearSeesThePlayer", 35.0f, Stimulus::Seen, false},
                                           FarCase{"NearHearsAShot", 35.0f, Stimulus::Heard, false},
                                           FarCase{"FarSeesThePlayer", 55.0f, Stimulus::Seen, true},
                                           FarCase{"FarHearsAShot", 55.0f, Stimulus::Heard, true}),
                         [](const ::testing::TestParamInfo<FarCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fps::test
