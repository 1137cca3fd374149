// Idle NPCs far from the player think on one pass in three, and still react
// to him as soon as a near one does: a stand-watch soldier at the origin
// facing -z, the player 35 m away (beyond sight and hearing, not far) or
// 55 m away (far), who then steps 25 m in front of it, or 25 m behind it and
// fires. And they steer with the crowd's low detail until engaged.

#include <ostream>
#include <string>

#include "ai/AiFixture.h"

namespace fps::test {
namespace {

// A stand-watch soldier at the origin facing -z with the player
// `playerDistance` in front of it; null when it never got onto the mesh.
class FarSentryTest : public AiFixture {
protected:
    AI* PlaceSentry(float playerDistance) {
        BuildLevel({}, 60.0f);
        AddPlayer({0, 0, -playerDistance});
        AI* npc = Spawn(Soldier(), {0, 0, 0}, 180.0f);
        return RunUntilPlaced(npc) ? npc : nullptr;
    }
};

enum class Stimulus { Seen, Heard };

struct FarCase {
    const char* name;
    float playerDistance;
    Stimulus stimulus;
    bool far;
};
void PrintTo(const FarCase& c, std::ostream* os) { *os << c.name; }

class AiFarPassTest : public FarSentryTest, public ::testing::WithParamInterface<FarCase> {};

TEST_P(AiFarPassTest, AFarIdleNpcThinksLessOftenButReactsAsSoon) {
    const FarCase& c = GetParam();
    AI* npc = PlaceSentry(c.playerDistance);
    ASSERT_TRUE(npc);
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

// Far from the player and idle, an NPC steers with the crowd's low detail;
// the player stepping within its reach, or a hit from afar, gives it the full
// steering back before it could see, hear or chase him. One 35 m away (within
// its reach) never steers cheaply.
enum class Engagement { None, PlayerComesNear, HurtFromAfar };

struct DetailCase {
    const char* name;
    float playerDistance;
    Engagement engagement;
    bool lowDetailAtFirst;
};
void PrintTo(const DetailCase& c, std::ostream* os) { *os << c.name; }

class AiSteeringDetailTest : public FarSentryTest, public ::testing::WithParamInterface<DetailCase> {};

TEST_P(AiSteeringDetailTest, AFarIdleNpcSteersCheaplyUntilItIsEngaged) {
    const DetailCase& c = GetParam();
    AI* npc = PlaceSentry(c.playerDistance);
    ASSERT_TRUE(npc);
    bool everLow = false, alwaysLow = true;
    for (int i = 0; i < static_cast<int>(3.0 / kFrame); ++i) {
        Run(kFrame);
        if (i * kFrame < 2 * AI::kPassPeriod) continue;  // its first passes decide
        everLow = everLow || npc->agent->lowDetail();
        alwaysLow = alwaysLow && npc->agent->lowDetail();
    }
    EXPECT_EQ(everLow, c.lowDetailAtFirst);
    EXPECT_EQ(alwaysLow, c.lowDetailAtFirst) << "it stays as it is while nothing changes";

    switch (c.engagement) {
        case Engagement::None: return;
        case Engagement::PlayerComesNear: {
            // 25 m in front of it: within sight. It sees him on its second
            // pass; its steering must be full by the end of the first.
            MovePlayer({0, 0, -25});
            EXPECT_TRUE(RunUntil([&] { return !npc->agent->lowDetail(); }, AI::kPassPeriod + 2 * kFrame));
            break;
        }
        case Engagement::HurtFromAfar:
            npc->GetComponent<NpcHealth>()->ApplyDamage(1, Vector3::forward, player->transform()->position(),
                                                        player->transform(), true, false);
            EXPECT_FALSE(npc->agent->lowDetail()) << "at once, before its next pass";
            break;
    }
    Run(2.0);
    EXPECT_FALSE(npc->agent->lowDetail()) << "not while it is engaged or hurt";
}

INSTANTIATE_TEST_SUITE_P(
    Detail, AiSteeringDetailTest,
    ::testing::Values(DetailCase{"WithinReach", 35.0f, Engagement::None, false},
                      DetailCase{"FarUntilThePlayerComesNear", 55.0f, Engagement::PlayerComesNear, true},
                      DetailCase{"FarUntilHurt", 55.0f, Engagement::HurtFromAfar, true}),
    [](const ::testing::TestParamInfo<DetailCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fps::test
