// Perception: who may target the player, hearing through walls, the behind
// test, sneaking ranges, the engagement range and the lean proxy.

#include <cmath>

#include "ai/AiFixture.h"

namespace fps::test {
namespace {

// Bakes a floor with one wall, spawns NPCs from templates and checks what they notice of a test
// player as his position, stance, noise and lean change. A test normally adds the player, has
// Placed spawn an NPC and step it past its blind start, then changes the player's fields directly
// and runs enough frames for the NPC's next passes. The player must be added before anything moves
// or changes him, because the fixture's pointer starts out null. Time moves only when a test runs
// frames.
class AiPerceptionTest : public AiFixture {
protected:
    // A wall across x = -12..-1 at z = 4: it hides (-6, 0, 8) from the origin
    // but not (0, 0, 8).
    void SetUp() override { BuildLevel({{{-6.5f, 1.5f, 4}, {11, 3, 0.4f}}}); }

    AI* Placed(const EnemyTemplate& t, Vector3 at, float yaw = 0) {
        AI* npc = Spawn(t, at, yaw);
        // EXPECT, since gtest's ASSERT macros can't be used in a function that returns a value; a
        // failure is recorded and the test goes on.
        EXPECT_TRUE(RunUntilPlaced(npc));
        Run(1.1);  // past the first second of blindness
        return npc;
    }
};

TEST_F(AiPerceptionTest, AFriendlyNeverTargetsAnUnhurtPlayerUntilHeHurtsIt) {
    AddPlayer({0.4f, 0, 6});
    AI* npc = Placed(Soldier(1), {0, 0, 0});
    for (int i = 0; i < 8; ++i) {
        player->Shoot();
        Run(0.5);
        EXPECT_FALSE(npc->TargetIsPlayer());
        EXPECT_FALSE(npc->heardPlayer);
    }
    EXPECT_TRUE(player->damage.empty());

    auto* health = npc->GetComponent<NpcHealth>();
    // Sets the health outright, so the hit lands on exactly 60 points whatever the template gave.
    health->hitPoints = 60;
    health->ApplyDamage(5, Vector3::forward, player->transform()->position(), player->transform(), true, false);
    // No frame runs between the hit and these checks, so the change of target has to happen inside
    // ApplyDamage.
    EXPECT_TRUE(npc->playerAttacked);
    EXPECT_TRUE(npc->TargetIsPlayer());
    EXPECT_TRUE(RunUntil([&] { return !player->damage.empty(); }, 5.0)) << "it turns on him";
}

TEST_F(AiPerceptionTest, ShotsAreHeardThroughWallsForTwoSeconds) {
    struct Case {
        const char* name;
        float shotAgo;  // seconds before the listening starts; < 0: no shot
        bool silenced;
        float landedAgo;  // < 0: not recently
        bool armed;
        float listenRange;
        bool heard;
    };
    // Each later row changes one condition of the first, so that condition alone decides the
    // result. The player is sqrt(6² + 8²) = 10 m away: inside the range of 30, outside that of 6.
    const Case cases[] = {
        {"a shot now", 0.0f, false, -1, true, 30, true},
        {"no shot", -1, false, -1, true, 30, false},
        {"a shot 2.5 s ago", 2.5f, false, -1, true, 30, false},
        {"a silenced shot", 0.0f, true, -1, true, 30, false},
        {"just landed", 0.0f, false, 1.0f, true, 30, false},
        {"unarmed", 0.0f, false, -1, false, 30, false},
        {"out of earshot", 0.0f, false, -1, true, 6, false},
    };
    AddPlayer({-6, 0, 8});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the last case's shot and landing, or the new NPC could hear them while it is
        // being placed.
        player->lastShot = -100;
        player->lastDrop = -100;
        EnemyTemplate t = Soldier();
        t.listenRange = c.listenRange;
        AI* npc = Placed(t, {0, 0, 0}, 180);
        EXPECT_FALSE(npc->heardPlayer);
        // Read after Placed, which moves the clock on by more than a second; an earlier reading
        // would make every shot too old.
        const float now = Time::time();
        if (c.shotAgo >= 0) player->lastShot = now - c.shotAgo;
        if (c.landedAgo >= 0) player->lastDrop = now - c.landedAgo;
        player->silenced = c.silenced;
        player->weapon = c.armed;
        Run(0.4);
        EXPECT_FALSE(npc->targetVisible) << "the wall hides him";
        EXPECT_EQ(npc->heardPlayer, c.heard);
        if (c.heard) {
            EXPECT_EQ(npc->behaviour(), "AttackTarget");
        }
        Destroy(npc->gameObject());
        // Gives the removed NPC a frame to go before the next one spawns on the same spot.
        Run(kFrame);
    }
}

TEST_F(AiPerceptionTest, AnUnalertedNpcDoesNotSeeThePlayerBehindItUnlessHeSprints) {
    struct Case {
        float degreesOff;  // from the NPC's facing
        bool sprinting;
        bool behind;
    };
    // Behind means a dot product below -0.45: more than about 116.7 degrees off.
    const Case cases[] = {{100, false, false}, {112, false, false}, {115.5f, false, false}, {118, false, true},
                          {122, false, true},  {175, false, true},  {175, true, false}};
    AddPlayer({0, 0, 30});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degreesOff);
        const float r = c.degreesOff * Mathf::Deg2Rad;
        // A point 8 m out, turned from +Z towards +X, away from the wall. At 118 degrees it is
        // about (7.1, 0, -3.8), with a dot product of -0.47, so behind; at 115.5 it is -0.43, so
        // not.
        MovePlayer({8 * std::sin(r), 0, 8 * std::cos(r)});
        player->sprinting = c.sprinting;
        AI* npc = Placed(Soldier(), {0, 0, 0});  // faces +Z
        Run(0.4);
        EXPECT_EQ(npc->playerIsBehind, c.behind);
        EXPECT_EQ(npc->targetVisible, !c.behind);
        Destroy(npc->gameObject());
        Run(kFrame);
    }
}

TEST_F(AiPerceptionTest, ACrouchingPlayerIsPickedOnlyWithinTheSneakRange) {
    AddPlayer({0.3f, 0, 14});
    player->isCrouched = true;
    AI* npc = Placed(Soldier(), {0, 0, 0});  // 30 m range x 0.4 = 12 m
    Run(2.0);
    EXPECT_FALSE(npc->TargetIsPlayer());
    MovePlayer({0.3f, 0, 11});
    EXPECT_TRUE(RunUntil([&] { return npc->TargetIsPlayer() && npc->targetVisible; }, 1.0));

    player->isCrouched = false;
    player->isProne = true;
    // The second NPC stands at z = -18 facing +Z, so he is 10 m in front of it; the later move to
    // z = -10 makes that 8 m, inside the 9 m prone range.
    MovePlayer({0.3f, 0, -8});  // behind the first one, in front of a second
    AI* second = Placed(Soldier(), {0, 0, -18});
    Run(1.0);
    EXPECT_FALSE(second->TargetIsPlayer()) << "10 m is beyond 9 m when prone";
    MovePlayer({0.3f, 0, -10});
    EXPECT_TRUE(RunUntil([&] { return second->TargetIsPlayer(); }, 1.0));
}

TEST_F(AiPerceptionTest, BeyondTheEngagementRangeUntilHurtWhenItGrowsSixfold) {
    AddPlayer({0.3f, 0, 15});
    EnemyTemplate t = Soldier();
    // He stands 15 m off: beyond 10 m, but well within the 60 m that the hit brings.
    t.attackRange = 10;
    t.shootRange = 8;
    AI* npc = Placed(t, {0, 0, 0});
    Run(2.0);
    EXPECT_FALSE(npc->targetVisible);
    EXPECT_FALSE(npc->TargetIsPlayer());
    // A graze from far away: not enough to turn on him, enough to look farther.
    npc->GetComponent<NpcHealth>()->ApplyDamage(1, Vector3::back, {}, player->transform(), true, false);
    EXPECT_TRUE(RunUntil([&] { return npc->TargetIsPlayer() && npc->targetVisible; }, 1.0));
    EXPECT_FLOAT_EQ(npc->attackRangeAmt, 60.0f);
}

TEST_F(AiPerceptionTest, AnAlertedNpcAimsAtTheLeanProxyWhileThePlayerLeans) {
    AddPlayer({0.3f, 0, 12});
    AI* npc = Placed(Soldier(), {0, 0, 0});
    // The hit alerts the NPC, which the switch to the lean proxy depends on.
    npc->GetComponent<NpcHealth>()->ApplyDamage(1, Vector3::back, {}, player->transform(), true, false);
    ASSERT_TRUE(RunUntil([&] { return npc->TargetIsPlayer(); }, 1.0));
    player->lean = -0.8f;
    ASSERT_TRUE(RunUntil([&] { return npc->TargetIsLeanProxy(); }, 2.5));
    // Aiming at the proxy uses no eye offset; back on the player, it is a quarter of his height.
    EXPECT_FLOAT_EQ(npc->targetEyeHeight, 0.0f);
    player->lean = 0.0f;
    // Within a shot (up to 1.7 s) and the next pass.
    EXPECT_TRUE(RunUntil([&] { return npc->TargetIsPlayer(); }, 2.5));
    EXPECT_FLOAT_EQ(npc->targetEyeHeight, player->height * 0.25f);
}

}  // namespace
}  // namespace fps::test
