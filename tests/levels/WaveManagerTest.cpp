// WaveManager: the wave table applied to the spawners, the warm-up countdown
// and its texts, the release with the start sound, the end effects, and
// cycling back to wave 1 after the last.

#include "core/GameController.h"
#include "kit/NpcHealth.h"
#include "kit/NpcSpawner.h"
#include "kit/NpcTestAgent.h"
#include "kit/NpcTestPlayer.h"
#include "levels/WaveManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/EngineFixture.h"

namespace fps::test {
namespace {

// Runs a WaveManager over two spawners in fixed 1/30 s frames and watches the wave number,
// spawners, texts and the player's recorded slow motion. The constructor wires everything while
// the manager's object is inactive, so a test can still change fields or the game status before
// Start() switches it on and runs one frame. From there time moves only through the step calls,
// and ClearWave() pairs them with KillAll() until the wave number changes. Killing a wave's last
// NPC moves the manager on within that same call, so its state can be checked without another
// frame.
class WaveManagerTest : public EngineFixture {
protected:
    // Deadlines are checked some frames to either side: with the frame run by Start(), 0.9 s of
    // steps falls short of the 1 s warm-up and 1.1 s passes it.
    static constexpr double kFrame = 1.0 / 30.0;

    WaveManagerTest() {
        Debug::SetEcho(false);
        GameController::setGameStatus(GameStatus::INGAME);
        player = NpcTestPlayer::Create({0, 1, 0});
        for (int i = 0; i < 2; ++i) {
            GameObject* go = GameObject::Create("Spawner" + std::to_string(i));
            go->transform()->setPosition({static_cast<float>(i) * 10, 0, 10});
            spawners.push_back(go->AddComponent<NpcSpawner>());
        }
        GameObject* go = GameObject::Create("Waves");
        // Kept inactive so the manager does not begin its first wave before the spawners, waves,
        // sounds and texts below are set.
        go->SetActive(false);
        manager = go->AddComponent<WaveManager>();
        // The order in this list decides which entry of each wave a spawner gets: index 0 takes
        // the "A" prefabs, index 1 takes "B".
        for (NpcSpawner* s : spawners) manager->NpcSpawners.emplace_back(s);
        // Wave n: spawner 0 makes n grunts, spawner 1 makes one, one at a time each.
        for (int n = 1; n <= 3; ++n)
            manager->waves.push_back({{n, 1}, {1, 1}, {0.1f, 0.2f}, {Grunt("A" + std::to_string(n)), Grunt("B")}});
        manager->warmupTime = 1.0f;
        manager->waveStartFx = Clip("start");
        manager->waveEndFx = Clip("end");
        // Half transparent, yet the first test expects text1 at alpha 1 after Start(), so that
        // opacity does not come from this colour's own alpha.
        manager->tempColor = Color(1, 0.8f, 0.2f, 0.5f);
        manager->tempColor2 = Color::white;
        text1 = Label("Warmup1", {0, 100});
        text2 = Label("Warmup2", {0, 60});
        manager->WarmupUIText1 = text1;
        manager->WarmupUIText2 = text2;
    }

    // The lambda builds the components of each spawned object. Ten hit points lie far below the
    // 100 damage the tests deal, so one hit kills.
    static Prefab Grunt(std::string name) {
        return Prefab{std::move(name), [](GameObject& g) {
                          g.AddComponent<NpcTestAgent>();
                          g.AddComponent<NpcHealth>()->hitPoints = 10;
                      }};
    }
    // One second of sound outlasts the roughly 0.1 s between the release and the check that the
    // start sound is playing.
    static AudioClip Clip(const char* name) {
        return AudioClip::FromFloat(name, std::vector<float>(44100, 0.2f), 1, 44100);  // 1 s
    }
    static Text* Label(const char* name, Vector2 at) {
        auto* t = GameObject::Create(name)->AddComponent<Text>();
        t->rectTransform()->anchoredPosition = at;
        return t;
    }
    // Call it after the last change to the manager's setup. The single frame lets the first wave
    // show its texts before a test looks at them.
    void Start() {
        manager->gameObject()->SetActive(true);
        Step(kFrame);
    }
    // Kills every live NPC of every spawner; returns how many.
    int KillAll() {
        int n = 0;
        for (NpcSpawner* s : spawners) {
            for (NpcAgent* a : s->spawnedNpcs()) {
                // The last kill of a wave starts the next wave inside this call, so waveNumber may
                // already have changed when the loop goes on.
                a->agentComponent().GetComponent<NpcHealth>()->ApplyDamage(100, {}, {}, nullptr, true, false);
                ++n;
            }
        }
        return n;
    }
    // Plays the current wave to its end: waits for spawns and kills them.
    void ClearWave() {
        // Remembered up front because the kills below change waveNumber, and that change is what
        // ends the loop.
        const int wave = manager->waveNumber;
        // Spawners keep one NPC alive at a time, so wave 3 needs three rounds of spawn and kill on
        // spawner 0. The bound of 600 frames is 20 s, ample for the 1 s warm-up and those spawns.
        for (int i = 0; i < 600 && manager->waveNumber == wave; ++i) {
            Step(kFrame);
            KillAll();
        }
        // A fatal assertion in a helper leaves just the helper; the calling test carries on with
        // its own checks.
        ASSERT_NE(manager->waveNumber, wave) << "wave " << wave << " never ended";
    }

    NpcTestPlayer* player = nullptr;
    std::vector<NpcSpawner*> spawners;
    WaveManager* manager = nullptr;
    Text* text1 = nullptr;
    Text* text2 = nullptr;
};

TEST_F(WaveManagerTest, TheFirstWaveConfiguresEverySpawnerPausedAndHunting) {
    Start();
    EXPECT_EQ(manager->waveNumber, 1);
    // The sum over both spawners: 1 + 1 in wave 1, where wave 3 would give 3 + 1 = 4.
    EXPECT_EQ(manager->NpcsToSpawn, 2);
    for (size_t i = 0; i < spawners.size(); ++i) {
        const NpcSpawner* s = spawners[i];
        EXPECT_TRUE(s->pauseSpawning);
        EXPECT_TRUE(s->huntPlayer);
        EXPECT_FALSE(s->unlimitedSpawning);
        EXPECT_EQ(s->spawnedNpcAmt, 0);
        EXPECT_EQ(s->NpcCount, 1);
        EXPECT_EQ(s->NPCPrefab.name, i == 0 ? "A1" : "B");
        EXPECT_EQ(s->waveManager(), manager);
    }
    EXPECT_FLOAT_EQ(spawners[1]->spawnDelay, 0.2f);
    EXPECT_TRUE(player->bulletTimes.empty()) << "no end effects before the first wave";
    EXPECT_EQ(text1->text, "WAVE 1");
    EXPECT_EQ(text2->text, "GET READY: 1");
    EXPECT_FLOAT_EQ(text1->color.a, 1.0f) << "both texts at full alpha";
}

TEST_F(WaveManagerTest, TheCountdownReleasesTheSpawnersOnceAndTheTextsFadeAway) {
    Start();
    // About 0.93 s have passed with the frame from Start(), still inside the 1 s warm-up. The next
    // 0.2 s cross zero.
    StepFor(0.9, kFrame);
    EXPECT_GT(manager->countDown, 0.0f);
    EXPECT_TRUE(spawners[0]->pauseSpawning);
    StepFor(0.2, kFrame);
    EXPECT_LE(manager->countDown, 0.0f);
    EXPECT_FALSE(spawners[0]->pauseSpawning);
    EXPECT_TRUE(manager->fxPlayed);
    EXPECT_TRUE(manager->asource->isPlaying()) << "the start sound";
    EXPECT_EQ(text2->text, manager->releaseText);

    // The countdown keeps falling after the release: it is now near -2.6 s, short of the -2.75 s
    // at which the texts begin to leave. The following 0.4 s take it to about -3 s.
    StepFor(2.5, kFrame);
    EXPECT_TRUE(text1->enabled()) << "the texts stay until -2.75 s";
    EXPECT_EQ(text1->rectTransform()->anchoredPosition, Vector2(0, 100));
    StepFor(0.4, kFrame);
    EXPECT_FALSE(manager->warmingUp());
    EXPECT_FALSE(manager->fxPlayed);
    StepFor(1.2, kFrame);
    EXPECT_FALSE(text1->enabled());
    EXPECT_FALSE(text2->enabled());
    // The one-second fade moves a text down by 9 units, so 100 ends near 91. The tolerance covers
    // the frame in which the fade stops.
    EXPECT_NEAR(text1->rectTransform()->anchoredPosition.y, 100 - 9.0f, 0.5f);
    EXPECT_NEAR(text2->rectTransform()->anchoredPosition.y, 60 - 9.0f, 0.5f);
}

TEST_F(WaveManagerTest, TheTextsFadeOutOverOneSecondOfGameTime) {
    Start();
    ASSERT_TRUE(StepUntil([&] { return !manager->warmingUp(); }, 300, kFrame));
    // Slowed down only after the warm-up has ended, so the scale affects the fade alone. One
    // second of steps is then 0.5 s of game time: alpha 0.5 and a drop of 4.5 units.
    Time::setTimeScale(0.5f);
    const double fadeStart = Time::timeAsDouble();
    StepFor(1.0, kFrame);  // half a second of game time
    EXPECT_NEAR(text1->color.a, 0.5f, 0.04f) << "from full alpha at one per second of game time";
    EXPECT_NEAR(text1->rectTransform()->anchoredPosition.y, 100 - 4.5f, 0.4f);
    ASSERT_TRUE(StepUntil([&] { return !text1->enabled(); }, 300, kFrame));
    // timeAsDouble counts scaled time, so the fade measures 1 s here although about 2 s were
    // stepped.
    EXPECT_NEAR(Time::timeAsDouble() - fadeStart, 1.0, 0.04);
    Time::setTimeScale(1);
}

TEST_F(WaveManagerTest, WithoutAStartSoundTheSpawnersStayPaused) {
    // The release depends on this clip: with an empty one the spawners stay paused however long
    // the countdown has been over.
    manager->waveStartFx = AudioClip();
    Start();
    StepFor(5.0, kFrame);
    EXPECT_TRUE(spawners[0]->pauseSpawning);
    EXPECT_EQ(spawners[0]->spawnedNpcAmt, 0);
}

TEST_F(WaveManagerTest, WavesCycleAndEveryClearedWaveEndsWithSlowMotion) {
    Start();
    std::vector<int> order{manager->waveNumber};
    for (int w = 0; w < 3; ++w) {
        ClearWave();
        order.push_back(manager->waveNumber);
        // Exactly one slow motion is added per cleared wave, so the size is 1, 2 and then 3.
        EXPECT_EQ(player->bulletTimes.size(), static_cast<size_t>(w + 1));
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 1}));
    for (float d : player->bulletTimes) EXPECT_FLOAT_EQ(d, 1.0f);
    // This count tells the waves apart: spawner 0 has 2 in wave 2 and 3 in wave 3.
    EXPECT_EQ(spawners[0]->NpcCount, 1) << "wave 1 again";
    EXPECT_GT(manager->startTime, 0.0f);
}

TEST_F(WaveManagerTest, TheLastKillOfAWaveStartsTheNextOnTheSpawnersObject) {
    Start();
    StepFor(1.2, kFrame);
    ASSERT_EQ(spawners[0]->liveCount(), 1);
    ASSERT_EQ(spawners[1]->liveCount(), 1);
    auto kill = [](NpcSpawner* s) {
        s->spawnedNpcs()[0]->agentComponent().GetComponent<NpcHealth>()->ApplyDamage(100, {}, {}, nullptr, true, false);
    };
    kill(spawners[0]);
    EXPECT_EQ(manager->killedNpcs, 1);
    EXPECT_EQ(manager->waveNumber, 1);
    // Taken between the two kills, so the rise checked below can only come from the kill that ends
    // the wave.
    const int before = spawners[1]->RunningRoutineCount();
    kill(spawners[1]);
    EXPECT_EQ(manager->waveNumber, 2);
    EXPECT_EQ(manager->killedNpcs, 0);
    EXPECT_EQ(spawners[1]->RunningRoutineCount(), before + 1) << "the next wave runs on the reporting spawner";
    EXPECT_EQ(spawners[0]->RunningRoutineCount(), 0);
}

// Wave 1 cleared half a second after its release, while its texts still
// show: its warm-up ends there, and wave 2's countdown alone runs and
// releases the spawners when it reaches 0.
TEST_F(WaveManagerTest, AWaveClearedQuicklyLeavesOneWarmUpThatReleasesOnTime) {
    Start();
    StepFor(1.1, kFrame);
    ASSERT_FALSE(spawners[0]->pauseSpawning);
    StepFor(0.3, kFrame);
    ASSERT_EQ(KillAll(), 2);
    ASSERT_EQ(manager->waveNumber, 2);
    // Puts wave 2 about 0.2 s into its own 1 s countdown, time enough for wave 1's routine on the
    // manager to notice the new wave and stop.
    StepFor(0.2, kFrame);
    EXPECT_EQ(manager->RunningRoutineCount(), 0) << "wave 1's warm-up ended";
    EXPECT_TRUE(spawners[0]->pauseSpawning) << "wave 2 counts down";
    // The 0.8 s left of the countdown plus two frames of slack. A leftover warm-up from wave 1
    // would upset this timing.
    StepFor(manager->warmupTime - 0.2 + 2 * kFrame, kFrame);
    EXPECT_FALSE(spawners[0]->pauseSpawning) << "released when its countdown ran out";
    // Summed over all three objects because a warm-up runs on whichever one started the wave: the
    // manager for wave 1, the reporting spawner later. One is still running since the texts
    // outlast the release.
    EXPECT_EQ(manager->RunningRoutineCount() + spawners[0]->RunningRoutineCount() +
                  spawners[1]->RunningRoutineCount(),
              1)
        << "one warm-up";
}

// The countdown waits while the match starts up or is paused; the held-back
// objects come in with the first release and stay.
TEST_F(WaveManagerTest, TheCountdownWaitsForPlayAndHeldObjectsComeWithTheFirstRelease) {
    GameObject* held = GameObject::Create("HeldEnemy");
    held->SetActive(false);
    manager->holdUntilRelease.emplace_back(held);
    // Set before Start(), so even the first frame takes nothing off the countdown and it can be
    // compared with the full warmupTime.
    GameController::setGameStatus(GameStatus::STARTING);
    Start();
    StepFor(2.0, kFrame);
    EXPECT_FLOAT_EQ(manager->countDown, manager->warmupTime) << "no countdown during the start-up";
    GameController::setGameStatus(GameStatus::PAUSED);
    StepFor(1.0, kFrame);
    EXPECT_FLOAT_EQ(manager->countDown, manager->warmupTime) << "nor while paused";
    GameController::setGameStatus(GameStatus::INGAME);
    StepFor(0.9, kFrame);
    EXPECT_FALSE(held->activeSelf()) << "held until the release";
    StepFor(0.2, kFrame);
    EXPECT_FALSE(spawners[0]->pauseSpawning);
    EXPECT_TRUE(held->activeSelf());
    ClearWave();
    // Long enough for wave 2's 1 s warm-up and release, which must leave the object switched on.
    StepFor(2.0, kFrame);
    EXPECT_TRUE(held->activeSelf());
}

}  // namespace
}  // namespace fps::test
