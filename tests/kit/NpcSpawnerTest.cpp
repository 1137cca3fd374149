// NpcSpawner: how many it makes and how fast, what each new agent is told,
// and the report of each death to the wave manager driving it.

#include "kit/NpcKitFixture.h"
#include "kit/NpcSpawner.h"
#include "kit/PatrolRoute.h"

namespace fps::test {
namespace {

struct TestWaveManager final : Behaviour, NpcWaveHook {
    std::vector<NpcSpawner*> reports;
    Behaviour& waveComponent() override { return *this; }
    void OnSpawnedNpcRemoved(NpcSpawner& s) override { reports.push_back(&s); }
};

class NpcSpawnerTest : public NpcKitFixture {
protected:
    void SetUp() override {
        GameObject* go = GameObject::Create("Spawner");
        go->transform()->setPosition({4, 0, 2});
        spawner = go->AddComponent<NpcSpawner>();
        // The prefab is a name plus a function that adds the components to a new root. With 10 hit
        // points, the 100 damage in Kill is enough in one call.
        spawner->NPCPrefab = Prefab{"Grunt", [](GameObject& root) {
                                        root.AddComponent<NpcTestAgent>();
                                        root.AddComponent<NpcHealth>()->hitPoints = 10;
                                    }};
    }
    // The result is a separate vector, so a test can loop over it and kill agents while the
    // spawner's own list shrinks.
    std::vector<NpcTestAgent*> Spawned() const {
        std::vector<NpcTestAgent*> out;
        for (NpcAgent* a : spawner->spawnedNpcs()) out.push_back(dynamic_cast<NpcTestAgent*>(a));
        return out;
    }
    void Kill(NpcTestAgent* a) { a->GetComponent<NpcHealth>()->ApplyDamage(100, {}, {}, nullptr, true, false); }
    NpcSpawner* spawner = nullptr;
};

TEST_F(NpcSpawnerTest, MakesItsCountAtMostMaxAliveOneEverySpawnDelay) {
    spawner->NpcCount = 4;
    spawner->maxActiveNpcs = 2;
    spawner->spawnDelay = 1.0f;
    Step();
    EXPECT_EQ(spawner->spawnedNpcAmt, 1);
    StepFor(0.5);
    EXPECT_EQ(spawner->spawnedNpcAmt, 1);
    // 0.5 s and 0.6 s add up to 1.1 s, just past the 1 s delay, so exactly one more agent is due.
    StepFor(0.6);
    EXPECT_EQ(spawner->spawnedNpcAmt, 2);
    StepFor(3.0);
    EXPECT_EQ(spawner->liveCount(), 2) << "at most two alive";
    Kill(Spawned()[0]);
    EXPECT_EQ(spawner->liveCount(), 1);
    StepFor(1.1);
    EXPECT_EQ(spawner->spawnedNpcAmt, 3);
    // Agents two and three die here, which frees both places. The next 3 s would allow more than
    // one spawn, but the total may rise only from 3 to 4.
    for (NpcTestAgent* a : Spawned()) Kill(a);
    StepFor(3.0);
    EXPECT_EQ(spawner->spawnedNpcAmt, 4);
    for (NpcTestAgent* a : Spawned()) Kill(a);
    StepFor(3.0);
    EXPECT_EQ(spawner->spawnedNpcAmt, 4) << "the count is reached";
    spawner->unlimitedSpawning = true;
    Step();
    EXPECT_EQ(spawner->spawnedNpcAmt, 5) << "unlimited spawning goes past the count";
}

TEST_F(NpcSpawnerTest, PausedSpawnsNothing) {
    spawner->pauseSpawning = true;
    StepFor(3.0);
    EXPECT_EQ(spawner->spawnedNpcAmt, 0);
    spawner->pauseSpawning = false;
    Step();
    EXPECT_EQ(spawner->spawnedNpcAmt, 1);
}

TEST_F(NpcSpawnerTest, EachAgentIsSetUpStartedAndOrdered) {
    AddPlayer({-3, 1, 9});
    PatrolRoute* route = PatrolRoute::Create("Route", {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}});
    spawner->waypointGroup = route;
    // Waypoints count from 1 here: 2 stands for (10, 0, 0), the second of the three points, as the
    // order checked below shows.
    spawner->firstWaypoint = 2;

    GameObject* a = spawner->Spawn(spawner->NPCPrefab);
    ASSERT_TRUE(a);
    auto* agent = a->GetComponent<NpcTestAgent>();
    EXPECT_EQ(a->transform()->position(), Vector3(4, 0, 2));
    EXPECT_EQ(agent->setup.spawner, spawner);
    EXPECT_EQ(agent->setup.route, route);
    EXPECT_EQ(agent->setup.firstWaypoint, 2);
    EXPECT_FALSE(agent->setup.huntPlayer);
    EXPECT_EQ(agent->spawnStarts, 1);
    ASSERT_EQ(agent->orders.size(), 1u);
    EXPECT_EQ(agent->orders[0], Vector3(10, 0, 0)) << "a route agent runs to its first point";

    // The route is still set, so this also checks that hunting wins over the route when the first
    // order is chosen.
    spawner->huntPlayer = true;
    auto* hunter = spawner->Spawn(spawner->NPCPrefab)->GetComponent<NpcTestAgent>();
    EXPECT_TRUE(hunter->setup.huntPlayer);
    ASSERT_EQ(hunter->orders.size(), 1u);
    EXPECT_EQ(hunter->orders[0], Vector3(-3, 1, 9)) << "a hunter runs to the player";
    EXPECT_EQ(spawner->liveCount(), 2);
}

TEST_F(NpcSpawnerTest, DeathsReachTheWaveManagerOnlyWhileItIsEnabled) {
    auto* manager = GameObject::Create("Waves")->AddComponent<TestWaveManager>();
    spawner->setWaveManager(manager);
    spawner->maxActiveNpcs = 3;
    spawner->NpcCount = 3;
    spawner->spawnDelay = 0;
    // With no delay, four frames are enough for all three agents.
    StepFrames(4);
    ASSERT_EQ(Spawned().size(), 3u);
    Kill(Spawned()[0]);
    EXPECT_EQ(manager->reports.size(), 1u);
    manager->setEnabled(false);
    // The first agent has left the list, so index 0 is now a different, living one.
    Kill(Spawned()[0]);
    EXPECT_EQ(manager->reports.size(), 1u);
    // The pointer in manager must not be used after this. The last kill checks that a death is
    // still counted once the manager is gone.
    Destroy(manager->gameObject());
    Step();
    Kill(Spawned()[0]);
    EXPECT_EQ(spawner->liveCount(), 0);
}

}  // namespace
}  // namespace fps::test
