// The agent's set-up: getting onto the nav mesh (or not), the first second
// of blindness, the random spawn chance, and the hunting NPC.

#include <algorithm>

#include "ai/AiFixture.h"
#include "kit/NpcSpawner.h"

namespace fps::test {
namespace {

// Each test spawns NPCs through the fixture, steps the simulation with Run or RunUntil, and then
// reads back what the agent, its behaviour and the log show. Settings on an NPC or spawner are
// changed between making it and running the first frame, because the start-up under test happens
// in those first frames. The last test goes through a spawner and a wave instead of Spawn, to
// follow a removal through the objects that count the NPC.
class AiSpawnTest : public AiFixture {};

TEST_F(AiSpawnTest, AnNpcOffTheMeshLogsOnceAndNeverMoves) {
    BuildLevel();
    AddPlayer({0, 0, 5});
    AI* npc = Spawn(Soldier(), {0, 0, 35});  // beyond the floor's edge at z = 20
    // Six seconds goes far past the first second of blindness, so an NPC that was merely still
    // waiting could not pass for an inert one. It also gives a repeated message many frames in
    // which to show up in the count.
    Run(6.0);
    EXPECT_EQ(log.Count(AI::kNoNavMeshMessage), 1);
    EXPECT_EQ(npc->transform()->position(), Vector3(0, 0, 35));
    EXPECT_FALSE(npc->agent->isOnNavMesh());
    EXPECT_TRUE(npc->behaviour().empty()) << "inert";
    EXPECT_TRUE(player->damage.empty());
}

TEST_F(AiSpawnTest, WithoutAnyMeshTheMessageIsTheSame) {
    // BuildLevel is not called here, so even the origin, where other tests get their NPC placed,
    // has no mesh under it.
    AI* npc = Spawn(Soldier(), {0, 0, 0});
    Run(2.0);
    EXPECT_EQ(log.Count(AI::kNoNavMeshMessage), 1);
    EXPECT_TRUE(npc->behaviour().empty());
}

TEST_F(AiSpawnTest, ForOneSecondAfterReachingTheMeshTheNpcIgnoresThePlayer) {
    BuildLevel();
    AddPlayer({0.3f, 0, 8});
    AI* npc = Spawn(Soldier(), {0, 0, 0});
    ASSERT_TRUE(RunUntilPlaced(npc));
    const float placed = npc->spawnTime();
    // The loop stops 0.05 s short of the full second, so the frame on which sight begins cannot
    // fall inside it. The wait after it then requires that the blindness really ends.
    while (Time::time() < placed + 0.95f) {
        EXPECT_FALSE(npc->targetVisible);
        EXPECT_NE(npc->behaviour(), "AttackTarget");
        Run(kFrame);
    }
    EXPECT_TRUE(RunUntil([&] { return npc->targetVisible; }, 1.0));
}

TEST_F(AiSpawnTest, RandomSpawnChanceDestroysSomeOnTheirFirstFrame) {
    BuildLevel();
    auto survivors = [&](float chance, int count) {
        // A Ref tests false once its object is destroyed, which is how survivors are told apart; a
        // raw pointer could not show that.
        std::vector<Ref<GameObject>> made;
        EnemyTemplate t = Soldier();
        for (int i = 0; i < count; ++i) {
            // Ten to a row, 3 m apart, with integer division picking the row: i = 23 is column 3
            // of row 2, so x = -6 and z = -9.
            AI* npc = Spawn(t, {-15.0f + static_cast<float>(i % 10) * 3.0f, 0, -15.0f + static_cast<float>(i / 10) * 3.0f});
            npc->randomSpawnChance = chance;
            made.emplace_back(npc->gameObject());
        }
        Run(2 * kFrame);
        int alive = 0;
        for (const auto& go : made) alive += go ? 1 : 0;
        for (const auto& go : made) {
            if (go) Destroy(go.get());
        }
        Run(kFrame);
        return alive;
    };
    EXPECT_EQ(survivors(1.0f, 20), 20);
    const int half = survivors(0.5f, 40);
    // Forty even chances average 20 with a standard deviation of about 3.2, so the accepted 11 to
    // 29 reach nearly three deviations to either side.
    EXPECT_GT(half, 10);
    EXPECT_LT(half, 30);
    EXPECT_EQ(survivors(0.0f, 10), 0);
}

TEST_F(AiSpawnTest, AHuntingNpcIgnoresItsOrdersRunsAtThePlayerAndJoinsFactionTwo) {
    BuildLevel();
    AddPlayer({0.5f, 0, 17});
    EnemyTemplate t = Soldier(1);
    t.huntPlayer = true;
    AI* npc = Spawn(t, {0, 0, -17});
    // Both a standing order and a patrol route are given before the first frame, so the checks
    // below show that hunting overrides each of them.
    npc->standWatch = true;
    npc->waypointGroup = PatrolRoute::Create("Route", {{10, 0, -10}, {-10, 0, -10}});
    ASSERT_TRUE(RunUntilPlaced(npc));
    EXPECT_EQ(npc->factionNum, 2);
    EXPECT_FLOAT_EQ(npc->attackRange, 2048.0f);
    EXPECT_EQ(npc->behaviour(), "AttackTarget");
    EXPECT_TRUE(npc->TargetIsPlayer());

    // They start 34 m apart with a shooting range of 15 m, so after half a second the NPC still
    // has ground to cover.
    Run(0.5);
    EXPECT_FLOAT_EQ(npc->agent->speed(), t.runSpeed);
    EXPECT_EQ(AnimState(npc), 2) << "running";
    // It closes in to its shooting range (15 m) and opens fire.
    EXPECT_TRUE(RunUntil([&] { return !player->damage.empty(); }, 12.0));
    EXPECT_LT(Flat(npc->transform()->position(), player->transform()->position()), npc->shootRange + 1.0f);
    EXPECT_EQ(npc->curWayPoint(), nullptr) << "the route is ignored";
}

TEST_F(AiSpawnTest, NpcsMadeTogetherTakeTheirFirstLookInDifferentFrames) {
    BuildLevel();
    std::vector<AI*> npcs;
    for (int i = 0; i < 16; ++i) npcs.push_back(Spawn(Soldier(), {-15.0f + 2.0f * static_cast<float>(i), 0, 0}));
    Run(1.0);
    std::vector<float> firstPass;
    for (AI* npc : npcs) {
        EXPECT_EQ(npc->behaviour(), "StandWatch");
        firstPass.push_back(npc->spawnTime());
    }
    std::sort(firstPass.begin(), firstPass.end());
    // std::unique drops only neighbouring equals, hence the sort. NPCs placed in the same frame
    // share one time, so what is left is the number of different frames.
    const auto frames = std::unique(firstPass.begin(), firstPass.end()) - firstPass.begin();
    EXPECT_GE(frames, 8) << "spread over the pass period, not all in one frame";
    EXPECT_LT(firstPass.back() - firstPass.front(), AI::kPassPeriod) << "within one pass";
}

// A wave's spawner whose NPCs meet a crowd held to one agent: the second is
// reported once by the crowd, and instead of standing frozen it leaves: off
// the registry, out of the spawner's live list and counted by the wave (so
// the wave can end), its object gone.
struct CountingWave final : Behaviour, NpcWaveHook {
    int removed = 0;
    // One object is both the wave component and its hook, so it hands out itself.
    Behaviour& waveComponent() override { return *this; }
    void OnSpawnedNpcRemoved(NpcSpawner&) override { ++removed; }
};

TEST_F(AiSpawnTest, ASpawnedNpcTheCrowdCannotTakeLeavesItsWave) {
    BuildLevel();
    surface->crowdSettings.maxAgents = 1;
    surface->crowdSettings.agentLimit = 1;
    surface->crowdSettings.name = "Test Yard";
    // The limits were changed after BuildLevel had set the surface up, so it is switched off and
    // on to start again with them.
    surface->setEnabled(false);
    surface->setEnabled(true);
    AddPlayer({0, 0, -15});
    auto* wave = GameObject::Create("Waves")->AddComponent<CountingWave>();
    GameObject* at = GameObject::Create("Spawner");
    at->transform()->setPosition({0, 0, 10});
    auto* spawner = at->AddComponent<NpcSpawner>();
    spawner->NPCPrefab = BuildEnemyPrefab(Soldier());
    spawner->NpcCount = 2;
    // Two may live at once, so the second NPC is made while the first still holds the only agent.
    spawner->maxActiveNpcs = 2;
    spawner->spawnDelay = 0.2f;
    spawner->setWaveManager(wave);
    Run(3.0);

    // The refused NPC still counts as spawned, so the sums agree: 2 made, 1 removed, 1 live.
    EXPECT_EQ(spawner->spawnedNpcAmt, 2);
    EXPECT_EQ(wave->removed, 1) << "the wave does not wait for it";
    EXPECT_EQ(spawner->liveCount(), 1);
    EXPECT_EQ(registry->count(), 1);
    EXPECT_EQ(FindObjectsOfType<AI>().size(), 1u) << "gone, not frozen in place";
    EXPECT_EQ(log.Count(AI::kNoNavMeshMessage), 0);
    EXPECT_EQ(log.Count("no room"), 1);
    // The short text and the full one are both found once, so the single report is the one that
    // names the yard.
    EXPECT_EQ(log.Count("Test Yard: the nav crowd has no room"), 1);
    AI* placed = FindObjectsOfType<AI>().front();
    EXPECT_TRUE(placed->agent->isOnNavMesh());
}

}  // namespace
}  // namespace fps::test
