// The modes' rules as a player meets them in the shipped levels: a friend's
// death is no kill, zombie waves send zombies that hunt the player, the
// survival warm-up is a countdown in peace.

#include <gtest/gtest.h>

#include "core/DataController.h"
#include "kit/NpcSpawner.h"
#include "levels/ShippedLevelsFixture.h"
#include "levels/WaveIndexHandler.h"
#include "levels/WaveManager.h"
#include "levels/WaveSystem.h"
#include "levels/WaveZombieRelease.h"

namespace fps::test {
namespace {

class PlayRules : public ShippedLevelsFixture {};

// Campaign level 4: six enemies and two friends. Four enemies and both
// friends dead leaves two to fight: no win, no pay, the next level locked.
TEST_F(PlayRules, AFriendsDeathNeverCountsTowardsTheWin) {
    OpenShipped(GameMode::compaign, 4);
    ASSERT_NE(player(), nullptr);
    player()->invulnerable = true;
    StepFor(2.5);
    ASSERT_EQ(GameController::gameStatus(), GameStatus::INGAME);
    const int total = hud()->TotalEnemies;
    ASSERT_EQ(total, 6);
    const std::vector<AI*> friends = AgentsOf(1);
    ASSERT_EQ(friends.size(), 2u);
    std::vector<AI*> enemies = AgentsOf(2);
    ASSERT_EQ(enemies.size(), 6u);
    const int coins = DataController::instance()->coins();
    for (size_t i = 0; i < 4; ++i) Kill(enemies[i]);
    for (AI* f : friends) Kill(f);
    StepFor(4.0);
    EXPECT_EQ(hud()->CurrentEnemies, 2) << "only the four enemies count";
    EXPECT_EQ(hud()->CurrentEnemyCountText->text, "2");
    EXPECT_NE(GameController::gameStatus(), GameStatus::GAMEOVER) << "two enemies still stand";
    EXPECT_EQ(DataController::instance()->coins(), coins);
    EXPECT_FALSE(PlayerPrefs::HasKey("M0levelUnlocked5"));
}

// Zombie level 0: the first wave's two pooled objects switch themselves off
// 2 s after they were placed, as the wave handler wants, and the wave ends;
// the zombies they released are still alive 5 s later and closing in.
TEST_F(PlayRules, ZombieWavesReleaseZombiesThatStayAndHuntThePlayer) {
    OpenShipped(GameMode::zombie, 0);
    ASSERT_NE(player(), nullptr);
    player()->invulnerable = true;
    WaveSystem* waves = WaveSystem::instance();
    ASSERT_NE(waves, nullptr);
    ASSERT_FALSE(waves->Waves.empty());
    int wavesEnded = 0;
    waves->Waves[0].OnComplete.AddListener([&] { ++wavesEnded; });
    Step();
    std::vector<WaveZombieRelease*> placed;
    for (const auto* pool : {&waves->EnemiesA, &waves->EnemiesB, &waves->EnemiesC}) {
        for (const Ref<GameObject>& go : *pool) {
            auto* release = go ? go->GetComponent<WaveZombieRelease>() : nullptr;
            if (release && release->released() > 0) placed.push_back(release);
        }
    }
    ASSERT_EQ(placed.size(), waves->Waves[0].EnemiesDetails.size()) << "one zombie per wave entry";
    const Vector3 at = player()->transform()->position();
    std::vector<Ref<GameObject>> zombies;
    std::vector<float> startDistance;
    for (WaveZombieRelease* r : placed) {
        ASSERT_NE(r->lastReleased(), nullptr);
        zombies.emplace_back(r->lastReleased());
        startDistance.push_back(Vector3::Distance(r->lastReleased()->transform()->position(), at));
    }

    StepFor(2.2);
    EXPECT_EQ(wavesEnded, 1) << "the pooled objects reported the wave's end";
    for (WaveZombieRelease* r : placed) EXPECT_FALSE(r->gameObject()->activeSelf()) << "switched off after 2 s";

    StepFor(2.8);  // 5 s after the release
    // A hunter joins faction 2 when it wakes.
    EXPECT_EQ(AgentsOf(2).size() + AgentsOf(3).size(), static_cast<size_t>(hud()->TotalEnemies) + placed.size())
        << "the level's own zombies and the wave's are all in play";
    const Vector3 now = player()->transform()->position();
    for (size_t i = 0; i < zombies.size(); ++i) {
        GameObject* z = zombies[i].get();
        ASSERT_NE(z, nullptr) << "zombie " << i << " is still in play";
        EXPECT_TRUE(z->activeInHierarchy()) << i;
        AI* ai = z->GetComponent<AI>();
        ASSERT_NE(ai, nullptr);
        EXPECT_GT(ai->GetComponent<NpcHealth>()->hitPoints, 0) << i;
        EXPECT_TRUE(ai->huntsPlayer()) << i;
        EXPECT_LT(Vector3::Distance(z->transform()->position(), now), startDistance[i] - 5) << "zombie " << i
                                                                                            << " closes in";
    }
}

// Texts on screen now that say `words`.
int Showing(const std::string& words) {
    int n = 0;
    for (Text* t : FindObjectsOfType<Text>()) {
        Canvas* c = t->GetComponentInParent<Canvas>();
        if (t->enabled() && t->color.a > 0 && (!c || c->enabled()) && t->text.find(words) != std::string::npos) ++n;
    }
    return n;
}

// Survival level 0, the player standing still at the start: "GET READY" is
// on screen once, the countdown runs from the start of play, nobody hurts the
// player before the first wave is released, and the level's fixed enemies
// then come into play.
TEST_F(PlayRules, TheFirstSurvivalCountdownIsACountdownInPeace) {
    OpenShipped(GameMode::survival, 0);
    ASSERT_NE(player(), nullptr);
    auto* waves = FindObjectOfType<WaveManager>();
    ASSERT_NE(waves, nullptr);
    ASSERT_FALSE(waves->NpcSpawners.empty());
    StepFor(1.0);
    EXPECT_EQ(Showing("GET READY"), 1) << "during the start-up";
    EXPECT_FLOAT_EQ(waves->countDown, waves->warmupTime) << "the countdown waits for play";
    StepFor(2.0);
    ASSERT_EQ(GameController::gameStatus(), GameStatus::INGAME);
    EXPECT_EQ(Showing("GET READY"), 1) << "in play";
    ASSERT_TRUE(StepUntil([&] { return !waves->NpcSpawners[0]->pauseSpawning; }, 400, 0.1)) << "released";
    EXPECT_EQ(player()->hitPoints, 200) << "no one fired at the waiting player";
    EXPECT_FALSE(player()->PlayerisDead);
    Step();
    Transform* level = LevelController::instance->transform();
    for (int i = 0; i < hud()->TotalEnemies; ++i) {
        Transform* spawn = level->Find("Spawn" + std::to_string(i));
        ASSERT_NE(spawn, nullptr);
        EXPECT_TRUE(spawn->gameObject()->activeInHierarchy()) << "fixed enemy " << i << " is in play";
        ASSERT_EQ(spawn->childCount(), 1);
        EXPECT_NE(spawn->GetChild(0)->GetComponent<AI>(), nullptr);
    }
}

}  // namespace
}  // namespace fps::test
