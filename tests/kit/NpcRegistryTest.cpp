// NpcRegistry: the factions table, the closest-target query (with the
// player's sneaking ranges) and the player's move orders.

#include <cmath>
#include <string>
#include <vector>

#include "kit/NpcKitFixture.h"
#include "platform/math/Random.h"

namespace fps::test {
namespace {

// AddNpc registers each agent as it makes it, so the order of the AddNpc calls is the list order
// that the tie and voice tests rely on.
class NpcRegistryTest : public NpcKitFixture {};

TEST_F(NpcRegistryTest, FactionsTable) {
    struct Row {
        int searcher, other;
        bool hostile;
    };
    // Factions 1, 2 and 3 are hostile to one another but not to themselves. Unlisted numbers
    // differ by searcher: 1 and 2 ignore 4 and 7, while 3 also attacks 9. Searchers 0 and 5 attack
    // neither side they are tried against.
    const Row rows[] = {
        {1, 1, false}, {1, 2, true},  {1, 3, true},  {1, 4, false},
        {2, 1, true},  {2, 2, false}, {2, 3, true},  {2, 7, false},
        {3, 1, true},  {3, 2, true},  {3, 3, false}, {3, 9, true},
        {0, 1, false}, {5, 2, false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(NpcRegistry::IsHostile(r.searcher, r.other), r.hostile) << r.searcher << " vs " << r.other;
}

TEST_F(NpcRegistryTest, TheNearestHostileWithinRangeIsPickedAndTiesKeepTheFirst) {
    // The ally at 1 m is nearest but on the same side. First and Tie are both 6 m away, so the one
    // registered earlier is kept, and Far at 40 m is outside the range of 30.
    NpcTestAgent* me = AddNpc("Me", {0, 0, 0}, 2);
    AddNpc("Ally", {1, 0, 0}, 2);
    NpcTestAgent* first = AddNpc("First", {0, 0, 6}, 1);
    AddNpc("Tie", {6, 0, 0}, 1);
    AddNpc("Far", {0, 0, 40}, 1);
    registry->FindClosestTarget(*me, me->transform()->position(), 30, 2);
    EXPECT_EQ(me->targetNpc, first);

    // The closest hostile is Tie, 94 m away, so the query finds nobody and leaves the empty target
    // as it was.
    NpcTestAgent* lonely = AddNpc("Lonely", {100, 0, 0}, 2);
    registry->FindClosestTarget(*lonely, lonely->transform()->position(), 30, 2);
    EXPECT_EQ(lonely->currentTarget(), nullptr) << "nothing in range: no change";
}

TEST_F(NpcRegistryTest, ThePlayerIsPickedWithinHisSneakingRange) {
    // One row: how the player stands, whether the agent has heard him or is hunting, and whether
    // he should become the target. Being heard restores the full range to a crouched player.
    // Hunting overrides both the range and the faction, as the row at 500 m shows.
    struct Case {
        const char* name;
        float distance;
        bool crouched, prone, heard;
        int faction;
        bool hunts;
        bool picked;
    };
    // Range 30, sneakRangeMod 0.4: 12 m crouched, 9 m prone.
    const Case cases[] = {
        {"standing at 20", 20, false, false, false, 2, false, true},
        {"standing beyond range", 31, false, false, false, 2, false, false},
        {"crouched at 13", 13, true, false, false, 2, false, false},
        {"crouched at 11", 11, true, false, false, 2, false, true},
        {"prone at 10", 10, false, true, false, 2, false, false},
        {"prone at 8", 8, false, true, false, 2, false, true},
        {"crouched but heard", 20, true, false, true, 2, false, true},
        {"faction 3", 20, false, false, false, 3, false, true},
        {"the player's side", 5, false, false, false, 1, false, false},
        {"the player's side hunting", 500, false, false, false, 1, true, true},
    };
    AddPlayer();
    NpcTestAgent* me = AddNpc("Me", {0, 0, 0}, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player->transform()->setPosition({0, 0, c.distance});
        player->isCrouched = c.crouched;
        player->isProne = c.prone;
        me->heard = c.heard;
        me->hunts = c.hunts;
        me->factionNum = c.faction;
        // One agent serves for the whole table. A query that finds nobody leaves the old target in
        // place, so a hit from the row before would otherwise carry over.
        me->target = nullptr;
        me->targetIsPlayer = false;
        registry->FindClosestTarget(*me, me->transform()->position(), 30, c.faction);
        EXPECT_EQ(me->targetIsPlayer, c.picked);
    }
}

TEST_F(NpcRegistryTest, ThePlayerWinsOnlyWhenNearerThanTheNearestHostile) {
    AddPlayer({0, 0, 10});
    NpcTestAgent* me = AddNpc("Me", {0, 0, 0}, 2);
    NpcTestAgent* enemy = AddNpc("Enemy", {0, 0, 5}, 1);
    registry->FindClosestTarget(*me, {0, 0, 0}, 30, 2);
    EXPECT_EQ(me->targetNpc, enemy);
    // The enemy moves from 5 m to 15 m, behind the player at 10 m. No frame runs in between, so
    // the query has to use the present position.
    enemy->transform()->setPosition({0, 0, 15});
    registry->FindClosestTarget(*me, {0, 0, 0}, 30, 2);
    EXPECT_TRUE(me->targetIsPlayer);
    // Choosing the player must also drop the NPC picked by the first query, so that the agent does
    // not hold two targets.
    EXPECT_EQ(me->targetNpc, nullptr);
}

TEST_F(NpcRegistryTest, DeadAndSwitchedOffAgentsAreNotTargets) {
    NpcTestAgent* me = AddNpc("Me", {0, 0, 0}, 2);
    NpcTestAgent* off = AddNpc("Off", {0, 0, 3}, 1);
    NpcTestAgent* gone = AddNpc("Gone", {0, 0, 4}, 1);
    // Both are hostile and well within range, so being disabled or destroyed is what rules them
    // out.
    off->setEnabled(false);
    Destroy(gone->gameObject());
    // The frame lets the destruction take effect before the query.
    Step();
    registry->FindClosestTarget(*me, {0, 0, 0}, 30, 2);
    EXPECT_EQ(me->currentTarget(), nullptr);
    // Me and Off: a disabled agent stays registered and is merely passed over, while a destroyed
    // one leaves the list.
    EXPECT_EQ(registry->count(), 2);
    EXPECT_EQ(NpcRegistry::Find(), registry);
}

TEST_F(NpcRegistryTest, MoveOrdersReachFollowersOfThePlayersSideWithOneVoice) {
    NpcTestAgent* follower = AddNpc("Follower", {0, 0, 0}, 1);
    follower->follows = true;
    NpcTestAgent* moving = AddNpc("Moving", {1, 0, 0}, 1);
    // Not following, but already under an order, which is enough to receive the next one.
    moving->ordered = true;
    moving->hasMoveLine = true;
    NpcTestAgent* talker = AddNpc("Talker", {2, 0, 0}, 1);
    talker->follows = true;
    talker->hasMoveLine = true;
    NpcTestAgent* leader = AddNpc("Leader", {3, 0, 0}, 1);
    leader->follows = true;
    leader->leads = true;
    NpcTestAgent* idle = AddNpc("Idle", {4, 0, 0}, 1);
    NpcTestAgent* enemy = AddNpc("Enemy", {5, 0, 0}, 2);
    enemy->follows = true;

    // Follower, Moving and Talker count. Leader follows but leads, Idle neither follows nor has an
    // order, and Enemy is on the other side.
    EXPECT_EQ(registry->OrderFollowers({7, 0, 7}, true), 3);
    for (NpcTestAgent* a : {follower, moving, talker}) {
        ASSERT_EQ(a->orders.size(), 1u) << a->name();
        EXPECT_EQ(a->orders[0], Vector3(7, 0, 7));
        // An agent sent to a place stops following, or it would be drawn back to the player.
        EXPECT_FALSE(a->follows);
    }
    for (NpcTestAgent* a : {leader, idle, enemy}) EXPECT_TRUE(a->orders.empty()) << a->name();
    // Two agents have a line, but one order must give one voice. Follower comes first in the list
    // yet has no line, so Moving speaks.
    EXPECT_EQ(moving->movesSaid + talker->movesSaid, 1);
    EXPECT_EQ(moving->movesSaid, 1) << "the first in list order with a line speaks";
}

// A crowd spread over a big field, so the query's range spans many cells
// and hostiles sit on cell borders and at equal distances: every caller gets
// the agent a scan of the whole list gives (nearest, the earlier on ties),
// also after moves made within the same frame.
TEST_F(NpcRegistryTest, ACrowdGetsTheTargetsAFullScanGives) {
    // The fixed seed gives the same crowd in each run, so a failure can be repeated.
    RandomGenerator rng(5);
    std::vector<NpcTestAgent*> agents;
    for (int i = 0; i < 300; ++i) {
        // Whole and half metres: many equal distances, many on cell borders.
        const Vector3 at{std::round(rng.Range(-150.0f, 150.0f)) * 0.5f, 0, std::round(rng.Range(-150.0f, 150.0f)) * 0.5f};
        // Factions 1, 2 and 3 in turn give 100 agents each, and the other two thirds are hostile
        // to any one agent.
        agents.push_back(AddNpc("Npc" + std::to_string(i), at, 1 + i % 3));
    }
    // The reference answer, found by a plain scan. The nearest distance starts at the range and
    // the comparison is strict, so an agent exactly at the range is not taken, and the earlier of
    // two equally near agents wins.
    const auto expected = [&](NpcTestAgent* me, float range) {
        NpcAgent* best = nullptr;
        float nearest = range;
        for (NpcTestAgent* a : agents) {
            if (a == me || !NpcRegistry::IsHostile(me->faction(), a->faction())) continue;
            const float d = Vector3::Distance(me->transform()->position(), a->transform()->position());
            if (d < nearest) {
                nearest = d;
                best = a;
            }
        }
        return best;
    };
    // The first round queries the crowd as it was placed. The second repeats it after the moves
    // below with no Step between, so the registry must cope with agents that have left the places
    // it knew.
    for (int round = 0; round < 2; ++round) {
        for (NpcTestAgent* me : agents) {
            for (float range : {3.0f, 11.0f, 30.0f}) {
                // Cleared before each query, because one that finds nobody would leave the last
                // answer standing and fail against the expected null.
                me->targetNpc = nullptr;
                me->target = nullptr;
                registry->FindClosestTarget(*me, me->transform()->position(), range, me->faction());
                ASSERT_EQ(me->targetNpc, expected(me, range)) << me->name() << " range " << range << " round " << round;
            }
        }
        // Moves within the frame, each less than the grid's slack.
        for (NpcTestAgent* a : agents) {
            const Vector3 p = a->transform()->position();
            // Up to 3 m on each axis, so about 4.2 m at most along the diagonal. Moves are no
            // longer rounded, so agents can also cross cell borders.
            a->transform()->setPosition(p + Vector3(rng.Range(-3.0f, 3.0f), 0, rng.Range(-3.0f, 3.0f)));
        }
    }
}

}  // namespace
}  // namespace fps::test
