// Idle behaviours: patrolling back and forth or once, the one-point sentry,
// standing watch, following the player, and the player's orders and jokes.

#include "ai/AiFixture.h"

namespace fps::test {
namespace {

// The floor is baked before each test body runs. Tests set route and order fields right after
// Spawn, before a frame is stepped, so the NPC's spawn routine already finds them when it picks an
// idle behaviour.
class AiPatrolTest : public AiFixture {
protected:
    void SetUp() override { BuildLevel(); }

    // The route points the NPC headed for, in order, without repeats.
    std::vector<int> Visits(AI* npc, PatrolRoute* route, double seconds, size_t upTo) {
        std::vector<int> seen;
        // The predicate doubles as the sampler: it looks at the current waypoint as the scene
        // steps and notes only changes, so 0, 0, 0, 1, 1 is recorded as 0, 1. If time runs out
        // first, the shorter list is returned and the caller's comparison fails.
        RunUntil(
            [&] {
                const int i = route->IndexOf(npc->curWayPoint());
                // A negative index means that no point of this route is current, and it is
                // skipped. The empty() test must come first, since back() on an empty vector is
                // undefined.
                if (i >= 0 && (seen.empty() || seen.back() != i)) seen.push_back(i);
                return seen.size() >= upTo;
            },
            seconds);
        return seen;
    }
};

TEST_F(AiPatrolTest, ARouteIsWalkedBackAndForth) {
    PatrolRoute* route = PatrolRoute::Create("Route", {{-8, 0, 0}, {0, 0, 6}, {8, 0, 0}});
    EnemyTemplate t = Soldier();
    t.walkSpeed = 4.0f;
    AI* npc = Spawn(t, {-8, 0, -8});
    npc->waypointGroup = route;
    // Six entries cover both turns: out over 0, 1, 2, back over 1, 0, and out again to 1, with
    // neither end point repeated. The sixth is noted when the NPC heads for it, after 8 m plus
    // four legs of 10 m, which is 12 s of walking at 4 m/s.
    EXPECT_EQ(Visits(npc, route, 40.0, 6), (std::vector<int>{0, 1, 2, 1, 0, 1}));
    EXPECT_EQ(npc->behaviour(), "Patrol");
    EXPECT_EQ(AnimState(npc), 1) << "walking between points";
}

TEST_F(AiPatrolTest, APatrolOnceRouteStopsAtItsLastPoint) {
    PatrolRoute* route = PatrolRoute::Create("Route", {{-6, 0, 0}, {6, 0, 0}});
    EnemyTemplate t = Soldier();
    t.walkSpeed = 4.0f;
    AI* npc = Spawn(t, {-6, 0, -2});
    npc->waypointGroup = route;
    npc->patrolOnce = true;
    ASSERT_TRUE(RunUntil([&] { return npc->behaviour() == "StandWatch"; }, 20.0));
    // Finishing the route moves the NPC's home from its spawn point to the last waypoint, so the
    // watch is kept there. Home is compared exactly, but the body may stop a little short of it,
    // hence the 2.5 m allowance below.
    EXPECT_EQ(npc->startPosition(), Vector3(6, 0, 0));
    Run(5.0);
    EXPECT_LT(Flat(npc->transform()->position(), {6, 0, 0}), 2.5f);
    EXPECT_EQ(AnimState(npc), 0);
}

TEST_F(AiPatrolTest, AOnePointRouteMakesASentryAtThatPoint) {
    PatrolRoute* route = PatrolRoute::Create("Route", {{5, 0, 5}});
    AI* npc = Spawn(Soldier(), {-5, 0, -5});
    npc->waypointGroup = route;
    ASSERT_TRUE(RunUntilPlaced(npc));
    EXPECT_EQ(npc->behaviour(), "Patrol");
    // The way is the diagonal of a 10 x 10 square, 14.1 m, or about 7 s at the walking speed of 2
    // m/s, so 10 s is enough.
    ASSERT_TRUE(RunUntil([&] { return npc->behaviour() == "StandWatch"; }, 10.0));
    EXPECT_EQ(npc->startPosition(), Vector3(5, 0, 5));
    Run(4.0);
    EXPECT_LT(Flat(npc->transform()->position(), {5, 0, 5}), 2.5f);
}

// Three ways to end up on watch: no route at all, standWatch set beside a usable route, and a
// first waypoint index that a one-point route does not have.
TEST_F(AiPatrolTest, NoRouteOrStandWatchMeansStandingWatchAtHome) {
    AI* plain = Spawn(Soldier(), {-4, 0, 0});
    AI* watcher = Spawn(Soldier(), {4, 0, 0});
    watcher->waypointGroup = PatrolRoute::Create("Route", {{4, 0, 10}});
    watcher->standWatch = true;
    AI* badFirst = Spawn(Soldier(), {0, 0, -4});
    badFirst->waypointGroup = PatrolRoute::Create("Short", {{0, 0, 10}});
    badFirst->firstWaypoint = 3;
    Run(3.0);
    for (AI* npc : {plain, watcher, badFirst}) {
        EXPECT_EQ(npc->behaviour(), "StandWatch") << npc->name();
        // The two routes' points lie 10 m and 14 m from their NPCs, so a drift under 0.5 m after 3
        // s shows that neither set out for its point.
        EXPECT_LT(Flat(npc->transform()->position(), npc->startPosition()), 0.5f) << npc->name();
    }
}

TEST_F(AiPatrolTest, AFollowerRunsWalksAndStopsByDistance) {
    AddPlayer({0, 0, 0});
    AI* npc = Spawn(Soldier(1), {0, 0, -6});
    npc->followPlayer = true;
    ASSERT_TRUE(RunUntilPlaced(npc));
    // Hold the player a set distance ahead of the follower, frame by frame.
    auto holdAhead = [&](float d, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            // The player is put back in place before every frame because the follower moves too;
            // otherwise the gap would shrink and cross the next distance threshold.
            MovePlayer(npc->transform()->position() + Vector3(0, 0, d));
            Run(kFrame);
        }
    };
    holdAhead(6.0f, 1.0);
    EXPECT_FLOAT_EQ(npc->speedAmt(), npc->runSpeed);
    holdAhead(4.0f, 1.2);
    EXPECT_FLOAT_EQ(npc->speedAmt(), npc->runSpeed) << "keeps running for 2 s after choosing to";
    // A run chosen at the very end of the 6 m stretch still had 0.8 s to go after the 1.2 s above,
    // so another 1.5 s is enough for it to lapse into a walk.
    holdAhead(4.0f, 1.5);
    EXPECT_FLOAT_EQ(npc->speedAmt(), npc->walkSpeed);
    holdAhead(2.0f, 0.7);
    EXPECT_FLOAT_EQ(npc->speedAmt(), 0.0f);
    EXPECT_TRUE(npc->agent->isStopped());
    EXPECT_FALSE(npc->TargetIsPlayer()) << "a friendly follower never targets the player";
}

TEST_F(AiPatrolTest, UsingAFriendlyTogglesFollowOncePerHalfSecond) {
    AddPlayer({0, 0, 3});
    EnemyTemplate t = Soldier(1);
    t.followOnUse = true;
    AI* npc = Spawn(t, {0, 0, 0});
    ASSERT_TRUE(RunUntilPlaced(npc));
    npc->CommandNPC();
    EXPECT_TRUE(npc->followPlayer);
    npc->CommandNPC();
    EXPECT_TRUE(npc->followPlayer) << "a second use within 0.5 s does nothing";
    Run(0.6);
    npc->CommandNPC();
    EXPECT_FALSE(npc->followPlayer) << "stay";
    // Ending the follow makes the current position the new home, so the NPC does not walk back to
    // where it spawned.
    EXPECT_EQ(Flat(npc->startPosition(), npc->transform()->position()), 0.0f) << "stays where it stands";

    AI* enemy = Spawn(Soldier(2), {5, 0, 0});
    enemy->followOnUse = true;
    enemy->CommandNPC();
    EXPECT_FALSE(enemy->followPlayer) << "only the player's side takes orders";
}

TEST_F(AiPatrolTest, TheThirtyFourthQuickUseTellsAJoke) {
    AddPlayer({0, 0, 3});
    EnemyTemplate t = Soldier(1);
    t.followOnUse = true;
    AI* npc = Spawn(t, {0, 0, 0});
    // 4410 samples at 44100 Hz last 0.1 s. The isPlaying check below follows the last use with no
    // frame stepped, so even so short a clip is still running.
    npc->jokeFx = AudioClip::FromFloat("joke", std::vector<float>(4410, 0.1f), 1, 44100);
    ASSERT_TRUE(RunUntilPlaced(npc));
    for (int i = 1; i <= 33; ++i) {
        npc->CommandNPC();
        Run(0.2);
        EXPECT_EQ(npc->jokeCount(), i);
    }
    npc->CommandNPC();
    EXPECT_EQ(npc->jokeCount(), 0) << "the joke plays and the count restarts";
    EXPECT_TRUE(npc->vocalFx->isPlaying());

    for (int i = 0; i < 5; ++i) {
        npc->CommandNPC();
        Run(0.2);
    }
    // The last use in the loop was followed by 0.2 s, so the gap comes to 0.9 s. The late use
    // itself leaves the count at 0, not 1.
    Run(0.7);
    npc->CommandNPC();
    EXPECT_EQ(npc->jokeCount(), 0) << "a pause over 0.5 s restarts the count";
}

TEST_F(AiPatrolTest, AMoveOrderSendsFollowersRunningAndTheyStayThere) {
    AddPlayer({0, 0, 0});
    AI* a = Spawn(Soldier(1), {-2, 0, -3});
    AI* b = Spawn(Soldier(1), {2, 0, -3});
    AI* enemy = Spawn(Soldier(2), {0, 0, 15}, 180);
    a->followPlayer = b->followPlayer = true;
    ASSERT_TRUE(RunUntilPlaced(a));
    Run(0.5);
    enemy->gameObject()->SetActive(false);  // keep the squad's attention on the order
    EXPECT_EQ(registry->OrderFollowers({8, 0, 8}, true), 2);
    EXPECT_TRUE(a->orderedMove);
    EXPECT_FALSE(a->followPlayer);
    ASSERT_TRUE(RunUntil([&] { return Flat(a->transform()->position(), {8, 0, 8}) < 2.5f; }, 8.0));
    // Arriving in time does not prove a run: walking the roughly 12.4 m to the edge of the ring
    // would take 6.2 s, also inside the 8 s limit. The agent's speed settles it.
    EXPECT_FLOAT_EQ(a->agent->speed(), a->runSpeed);
    // The player still stands at the origin, 11.3 m from the ordered spot, so staying put for 3 s
    // shows that the order really ended the following.
    Run(3.0);
    EXPECT_LT(Flat(a->transform()->position(), {8, 0, 8}), 2.5f);
    EXPECT_LT(Flat(b->transform()->position(), {8, 0, 8}), 3.0f);
}

}  // namespace
}  // namespace fps::test
