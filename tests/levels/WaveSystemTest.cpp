// WaveSystem: pools of three kinds, waves placed at their spawn points, the
// removals their handlers report, the pauses between waves, and the pool
// and empty-wave edge cases.

#include "levels/WaveIndexHandler.h"
#include "levels/WaveSystem.h"
#include "support/EngineFixture.h"

namespace fps::test {
namespace {

// Runs WaveSystem on small waves built in code and follows each from placement to removal. Make()
// fills the system in while its object is inactive; switching it on places wave 0 at once. Each
// placed enemy's handler switches it off after 2 s and reports through a static delegate, which
// the system and this fixture both hear. Once a wave has as many reports as enemies it completes,
// and the next one follows after its pause. The tests compare the fixture's counters with the
// system's indices at times just before and just after those moments.
class Grunt : public Behaviour {};

class WaveSystemTest : public EngineFixture {
protected:
    WaveSystemTest() {
        Debug::SetEcho(false);
        // The delegate is static and outlives the fixture, so the destructor must unsubscribe;
        // otherwise a later report would call into a destroyed object.
        WaveIndexHandler::_EnemyDieDelegate.Subscribe(this, [this] { ++reports; });
    }
    ~WaveSystemTest() override { WaveIndexHandler::_EnemyDieDelegate.Unsubscribe(this); }

    static Prefab Kind(const char* name) {
        return Prefab{name, [](GameObject& g) { g.AddComponent<Grunt>(); }};
    }
    Transform* Point(Vector3 at, Vector3 euler = {}) {
        GameObject* p = GameObject::Create("Spawn");
        p->transform()->setPosition(at);
        p->transform()->setEulerAngles(euler);
        return p->transform();
    }
    Wave MakeWave(std::vector<EnemyType> kinds, int pause, Vector3 first = {0, 0, 0}) {
        Wave w;
        w.nextwaveTime = pause;
        // Spawn points stand 3 units apart along x and face 90 degrees, so a position tells which
        // entry placed an enemy: the third one is at first.x + 6.
        for (size_t i = 0; i < kinds.size(); ++i)
            w.EnemiesDetails.push_back({kinds[i], Point(first + Vector3(static_cast<float>(i) * 3, 0, 0), {0, 90, 0})});
        return w;
    }
    // Creates the system (inactive while it is filled in, as a level holds it).
    WaveSystem* Make(std::vector<Wave> waves, int poolSize = 3) {
        GameObject* go = GameObject::Create("Waves");
        go->SetActive(false);
        auto* ws = go->AddComponent<WaveSystem>();
        ws->EnemyA = Kind("A");
        ws->EnemyB = Kind("B");
        ws->EnemyC = Kind("C");
        ws->maxCountEnemyType = poolSize;
        ws->Waves = std::move(waves);
        // Added once the waves sit in the system, so the listeners belong to the copies it runs.
        // The index is captured by value to record which wave ended.
        for (size_t i = 0; i < ws->Waves.size(); ++i) ws->Waves[i].OnComplete.AddListener([this, i] { done.push_back(static_cast<int>(i)); });
        // Has to come before SetActive(true): a system without waves completes during that call.
        ws->OnComplete.AddListener([this] { ++finished; });
        go->SetActive(true);
        return ws;
    }
    static int Active(const std::vector<Ref<GameObject>>& pool) {
        int n = 0;
        // An entry whose object has been destroyed counts as inactive instead of being
        // dereferenced.
        for (const auto& g : pool) n += g && g->activeSelf() ? 1 : 0;
        return n;
    }

    // Counts the reports of every handler, including one that belongs to no WaveSystem.
    int reports = 0;
    std::vector<int> done;
    int finished = 0;
};

TEST_F(WaveSystemTest, TwoWavesOfThreeRunWithTheirPausesThenTheSystemCompletes) {
    WaveSystem* ws = Make({MakeWave({EnemyType::A, EnemyType::B, EnemyType::A}, 5, {0, 0, 10}),
                           MakeWave({EnemyType::B, EnemyType::C, EnemyType::C}, 5, {0, 0, 20})});
    EXPECT_EQ(ws->EnemiesA.size(), 3u);
    // The index names the next wave to place, so it is 1 while wave 0 is on the field.
    EXPECT_EQ(ws->currentWaveIndex, 1) << "wave 0 is placed at creation";
    EXPECT_EQ(Active(ws->EnemiesA) + Active(ws->EnemiesB) + Active(ws->EnemiesC), 3);
    GameObject* first = ws->EnemiesA[0].get();
    EXPECT_EQ(first->transform()->position(), Vector3(0, 0, 10));
    EXPECT_NEAR(first->transform()->eulerAngles().y, 90.0f, 1e-3f);

    StepFor(1.9);
    EXPECT_TRUE(done.empty());
    StepFor(0.2);
    EXPECT_EQ(reports, 3) << "the handlers switch their enemies off after 2 s";
    EXPECT_EQ(done, std::vector<int>{0});
    EXPECT_EQ(Active(ws->EnemiesA) + Active(ws->EnemiesB) + Active(ws->EnemiesC), 0);

    // Wave 0 ended at 2 s, so 6.9 s is 4.9 s into its 5 s pause. The next 0.3 s pass the mark at 7
    // s.
    StepFor(4.8);
    EXPECT_EQ(ws->currentWaveIndex, 1);
    StepFor(0.3);
    EXPECT_EQ(ws->currentWaveIndex, 2) << "wave 1 comes 5 s after wave 0 ended";
    EXPECT_EQ(Active(ws->EnemiesC), 2);

    StepFor(2.1);
    EXPECT_EQ(done, (std::vector<int>{0, 1}));
    // The last wave's pause is waited out as well: the wave ends at about 9 s and the system
    // completes at about 14 s.
    EXPECT_EQ(finished, 0);
    StepFor(5.0);
    EXPECT_EQ(finished, 1);
    // Another 5 s show that completion is announced once and not repeated.
    StepFor(5.0);
    EXPECT_EQ(finished, 1);
}

TEST_F(WaveSystemTest, ThePauseBetweenWavesRunsInGameTime) {
    WaveSystem* ws = Make({MakeWave({EnemyType::A}, 5), MakeWave({EnemyType::B}, 5)});
    StepFor(2.1);
    ASSERT_EQ(done, std::vector<int>{0});
    Time::setTimeScale(0.5f);
    StepFor(9.4);  // the pause began at 2 s: 4.8 s of game time so far
    EXPECT_EQ(ws->currentWaveIndex, 1);
    // Adds 0.3 s of game time, which brings the pause to about 5.1 s.
    StepFor(0.6);
    EXPECT_EQ(ws->currentWaveIndex, 2) << "5 s of game time are 10 s at half speed";
    Time::setTimeScale(1);
}

TEST_F(WaveSystemTest, AnEnemySwitchedOffEarlyAndPlacedAgainKeepsItsFullLifetime) {
    GameObject* enemy = GameObject::Create("Enemy");
    auto* handler = enemy->AddComponent<WaveIndexHandler>();
    StepFor(1.5);
    enemy->SetActive(false);  // killed early: reports at once
    EXPECT_EQ(reports, 1);
    StepFor(0.2);
    handler->setEnabled(true);
    enemy->SetActive(true);  // placed anew at 1.7 s: switched off 2 s later, not at 2 s
    // Now at 3.6 s, past the 2 s at which the first placement would have ended and just before 1.7
    // + 2 = 3.7 s.
    StepFor(1.9);
    EXPECT_TRUE(enemy->activeSelf()) << "the earlier placement's switch-off was cancelled";
    EXPECT_EQ(reports, 1);
    StepFor(0.2);
    EXPECT_FALSE(enemy->activeSelf());
    EXPECT_EQ(reports, 2);
}

TEST_F(WaveSystemTest, AWaveBiggerThanItsPoolMovesAPlacedEnemyAndNeverEnds) {
    // Three enemies from a pool of two: the draws use objects 0, 1 and 0 again, which leaves the
    // pool index at 1.
    WaveSystem* ws = Make({MakeWave({EnemyType::A, EnemyType::A, EnemyType::A}, 1)}, 2);
    ASSERT_EQ(ws->EnemiesA.size(), 2u);
    EXPECT_EQ(Active(ws->EnemiesA), 2);
    EXPECT_EQ(ws->EnemiesA[0]->transform()->position(), Vector3(6, 0, 0)) << "object 0 took the third point";
    EXPECT_EQ(ws->currentEnemyAIndex, 1);
    StepFor(5.0);
    EXPECT_EQ(reports, 2);
    // Two objects can give two reports, but the wave waits for three, so it stays open.
    EXPECT_EQ(ws->currentEnemyDieIndex, 2);
    EXPECT_TRUE(done.empty());
}

TEST_F(WaveSystemTest, KindTwoAndUnknownKindsDrawFromPoolC) {
    WaveSystem* ws = Make({MakeWave({EnemyType::C, static_cast<EnemyType>(7)}, 1)});
    EXPECT_EQ(Active(ws->EnemiesC), 2);
    EXPECT_EQ(Active(ws->EnemiesA) + Active(ws->EnemiesB), 0);
    EXPECT_EQ(ws->currentEnemyCIndex, 2);
}

TEST_F(WaveSystemTest, ADestroyedEnemyReportsAtOnceAndOnlyOnce) {
    WaveSystem* ws = Make({MakeWave({EnemyType::A, EnemyType::B}, 1)});
    StepFor(1.0);
    // The following Step() lets the destruction take effect, and with it the report.
    Destroy(ws->EnemiesA[0].get());
    Step();
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(ws->currentEnemyDieIndex, 1);
    // Passes the 2 s lifetime of both enemies. The total of 2 shows that the destroyed one did not
    // report a second time.
    StepFor(1.5);
    EXPECT_EQ(reports, 2);
    EXPECT_EQ(done, std::vector<int>{0});
}

TEST_F(WaveSystemTest, AnEmptyWaveStallsAndEarlyReportsAreIgnored) {
    WaveSystem* ws = Make({Wave{}, MakeWave({EnemyType::A}, 1)});
    EXPECT_EQ(ws->currentWaveIndex, 0);
    // Stands in for an enemy's report while no wave is placed; the system must not count it
    // towards a later wave.
    WaveIndexHandler::_EnemyDieDelegate.Invoke();
    EXPECT_EQ(ws->currentEnemyDieIndex, 0);
    StepFor(5.0);
    EXPECT_EQ(ws->currentWaveIndex, 0);
    EXPECT_EQ(finished, 0);

    // finished was 0 just before, so the completion counted next comes from this system.
    WaveSystem* none = Make({});
    EXPECT_EQ(finished, 1) << "no waves: complete at once";
    (void)none;
}

}  // namespace
}  // namespace fps::test
