// The Gameplay scene built from a level's whole content with the real enemy
// agents: its place (floor, nav mesh, look), patrol routes, bullet-time
// markers, the friendly squad (not counted), the zombie pools and the
// survival spawners with their warm-up texts. Only the level being played
// is built.

#include <gtest/gtest.h>

#include "ai/AI.h"
#include "ai/EnemyTemplate.h"
#include "ballistics/BulletTimeFastForward.h"
#include "ballistics/BulletTimeTarget.h"
#include "ballistics/SniperAndBallisticsSystem.h"
#include "kit/NpcHooks.h"
#include "kit/WeaponController.h"
#include "kit/WeaponFile.h"
#include "kit/WeaponInventory.h"
#include "menus/BulletCamSetting.h"
#include "menus/InventoryCards.h"
#include "menus/WeaponUpgrade.h"
#include "kit/PatrolRoute.h"
#include "kit/PlayerHooks.h"
#include "kit/NpcSpawner.h"
#include "levels/LevelsFixture.h"
#include "levels/WaveManager.h"
#include "levels/WaveSystem.h"
#include "platform/math/Random.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "player/FPSPlayer.h"
#include "player/PlayerRig.h"

namespace fps::test {
namespace {

constexpr const char* kWorld = R"("world": { "bounds": {"min": [-40, -10, -40], "max": [40, 30, 40]},
    "pieces": [ {"type": "box", "position": [0, -0.5, 0], "size": [80, 0.5, 80], "material": "concrete"},
                {"type": "box", "position": [0, 0, 10], "size": [6, 2, 1]} ] })";

std::string Level(const std::string& extra) {
    return std::string(R"({ "format": 1, "start": {"position": [0, 0, -20], "euler": [0, 30, 0]},
      "enemies": [
        {"template": "soldier", "spawn": {"position": [-5, 0, 20]},
         "route": [[-5, 0, 20], [5, 0, 20], [5, 0, 30]]},
        {"template": "sniper", "spawn": {"position": [10, 0, 25]}, "bulletTimeTarget": true} ],
      "friends": [ {"template": "friendly", "spawn": {"position": [2, 0, -18]}} ],)") +
           extra + kWorld + "}";
}

// A marked target 100 m straight ahead of the start on a long floor.
constexpr const char* kShootingRange = R"({ "format": 1, "start": {"position": [0, 0, -50], "euler": [0, 0, 0]},
      "enemies": [ {"template": "sniper", "spawn": {"position": [0, 0, 50], "euler": [0, 180, 0]},
                    "bulletTimeTarget": true} ],
      "world": { "bounds": {"min": [-20, -10, -70], "max": [20, 30, 70]},
        "pieces": [ {"type": "box", "position": [0, -0.5, 0], "size": [40, 0.5, 140]} ] } })";

class LevelContent : public LevelsFixture {
protected:
    LevelContent() {
        Random::InitState(7);
        NpcHooks::Reset();
        KitHooks::Reset();
    }
    ~LevelContent() override {
        NpcHooks::Reset();
        KitHooks::Reset();
    }
    void Open(GameMode mode, const std::string& extra = "") {
        WriteLevel(mode, 1, Level(extra));
        GameSceneConfig config;
        config.contentDir = content.path();
        config.enemyTemplates = LoadEnemyPrefabs(DefaultContentDir());
        library = RegisterGameScenes(engine, config);
        OpenGameplay(mode, 1);
        Step();
    }
    std::string Errors() const {
        std::string out;
        for (const LogEntry& e : log.entries()) {
            if (e.type == LogType::Error) out += e.message + "\n";
        }
        return out;
    }
    /// The shooting range in campaign level 1, with the scoped .338 in hand.
    void OpenShootingRange() {
        ApplicationController::setSelectedWeaponIndex(3);
        WriteLevel(GameMode::compaign, 1, kShootingRange);
        GameSceneConfig config;
        config.contentDir = content.path();
        config.enemyTemplates = LoadEnemyPrefabs(DefaultContentDir());
        library = RegisterGameScenes(engine, config);
        OpenGameplay(GameMode::compaign, 1);
    }
    static AI* EnemyAt(const char* spawn) {
        Transform* s = LevelController::instance->transform()->Find(spawn);
        return s && s->childCount() > 0 ? s->GetChild(0)->GetComponent<AI>() : nullptr;
    }
};

TEST_F(LevelContent, TheLevelIsAPlaceWithAgentsOnItsNavMesh) {
    Open(GameMode::compaign);
    ASSERT_EQ(log.Count(LogType::Error), 0) << Errors();
    Transform* level = LevelController::instance->transform();
    ASSERT_NE(level->Find("World"), nullptr) << "the played level is built";
    auto* surface = FindObjectOfType<NavMeshSurface>();
    ASSERT_NE(surface, nullptr);
    EXPECT_TRUE(surface->navMesh());
    for (Transform* other : level->parent()->children()) {
        if (other == level) continue;
        EXPECT_EQ(other->Find("World"), nullptr) << other->gameObject()->name() << " is not built";
    }

    // The soldier patrols its route, the sniper carries the marker on every collider.
    AI* soldier = EnemyAt("Spawn0");
    ASSERT_NE(soldier, nullptr);
    ASSERT_NE(soldier->waypointGroup.get(), nullptr);
    EXPECT_EQ(soldier->waypointGroup->count(), 3);
    EXPECT_FALSE(soldier->standWatch);
    AI* sniper = EnemyAt("Spawn1");
    ASSERT_NE(sniper, nullptr);
    EXPECT_EQ(sniper->waypointGroup.get(), nullptr);
    const auto colliders = sniper->GetComponentsInChildren<Collider>(true);
    ASSERT_FALSE(colliders.empty());
    for (Collider* c : colliders) EXPECT_NE(c->gameObject()->GetComponent<BulletTimeTarget>(), nullptr);
    EXPECT_EQ(soldier->GetComponentInChildren<BulletTimeTarget>(true), nullptr);

    // The friend stands by, uncounted.
    Transform* friendSpot = level->Find("Friend0");
    ASSERT_NE(friendSpot, nullptr);
    ASSERT_EQ(friendSpot->childCount(), 1);
    EXPECT_EQ(friendSpot->GetChild(0)->GetComponent<AI>()->faction(), 1);
    EXPECT_LT(Vector3::Distance(friendSpot->GetChild(0)->position(), Vector3(2, 0, -18)), 0.5f) << "at its spot";
    EXPECT_EQ(hud()->TotalEnemyCountText->text, "2");

    // A second on, the player stands on the floor instead of falling.
    StepFor(1.0);
    EXPECT_NEAR(LevelController::instance->PlayerBody->position().y, 0.0f, 0.1f);
}

TEST_F(LevelContent, ZombieLevelsFillTheirPools) {
    Open(GameMode::zombie, R"("zombieWaves": {"enemyA": "zombie", "enemyB": "runner_zombie", "enemyC": "zombie",
        "poolSize": 2, "waves": [ {"nextwaveTime": 3, "enemies": [
          {"kind": "A", "position": [0, 0, 30]}, {"kind": "B", "position": [4, 0, 30]} ]} ]},)");
    ASSERT_EQ(log.Count(LogType::Error), 0) << Errors();
    WaveSystem* waves = WaveSystem::instance();
    ASSERT_NE(waves, nullptr);
    EXPECT_EQ(waves->EnemiesA.size(), 2u);
    EXPECT_EQ(waves->EnemiesB.size(), 2u);
    ASSERT_EQ(waves->Waves.size(), 1u);
    EXPECT_EQ(waves->Waves[0].EnemiesDetails.size(), 2u);
}

TEST_F(LevelContent, SurvivalLevelsConfigureTheirSpawnersAndWarmUpTexts) {
    Open(GameMode::survival, R"("survivalWaves": {"warmupTime": 5, "spawners": [{"position": [0, 0, 30]}],
        "waves": [ {"spawners": [{"template": "zombie", "count": 3, "load": 2, "delay": 1}]} ]},)");
    ASSERT_EQ(log.Count(LogType::Error), 0) << Errors();
    auto* manager = FindObjectOfType<WaveManager>();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->NpcSpawners.size(), 1u);
    EXPECT_FLOAT_EQ(manager->warmupTime, 5);
    ASSERT_NE(manager->WarmupUIText1.get(), nullptr);
    StepFor(0.5);
    EXPECT_EQ(manager->WarmupUIText1->text, "WAVE 1");
    EXPECT_EQ(manager->NpcSpawners[0]->NpcCount, 3);
}

// The whole kill-shot chain in the scene: a scoped ballistic rifle, a marked
// target 100 m ahead (its zero distance), a shot: the check flight finds the
// marker, the world slows, the bullet cam takes over, a tap hurries it, and
// the target dies for the count.
TEST_F(LevelContent, AShotAtAMarkedTargetPlaysTheBulletCam) {
    OpenShootingRange();
    ASSERT_NE(FPSPlayer::instance(), nullptr);
    // Automatic fire (every mode but sniper) takes the shot once the target
    // is under the crosshair.
    SniperAndBallisticsSystem* ballistics = SniperAndBallisticsSystem::instance();
    ASSERT_NE(ballistics, nullptr);
    ASSERT_TRUE(StepUntil([&] { return ballistics->BulletTimeRunning(); }, 150, 1.0 / 30)) << Errors();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.01f) << "the world at a hundredth of its speed";
    GameObject* btCamera = GameObject::Find("BulletTimeCamera");
    ASSERT_NE(btCamera, nullptr);
    EXPECT_TRUE(btCamera->GetComponent<Camera>()->enabled()) << "the bullet cam films the shot";

    auto* fastForward = FindObjectOfType<BulletTimeFastForward>();
    ASSERT_NE(fastForward, nullptr);
    // Automatic fire holds the button while the target is under the
    // crosshair, so here it is a tap that hurries the replay (what the
    // window's input does on any tap or click).
    EXPECT_TRUE(fastForward->OnFirePressed());
    EXPECT_TRUE(fastForward->FastForwarding());
    ASSERT_TRUE(StepUntil([&] { return !ballistics->BulletTimeRunning(); }, 30 * 20, 1.0 / 30));
    // The kill's own slow motion may follow; then the world runs at full speed.
    EXPECT_TRUE(StepUntil([&] { return Time::timeScale() == 1.0f; }, 30 * 10, 1.0 / 30)) << Time::timeScale();
    EXPECT_EQ(hud()->CurrentEnemies, 0) << "the marked target died of the shot";
}

// With the bullet cam switched off in the settings the same shot flies as a
// normal bullet: the world never slows, the target still dies.
TEST_F(LevelContent, WithTheBulletCamOffTheShotFliesNormally) {
    SetBulletCamEnabled(false);
    OpenShootingRange();
    SniperAndBallisticsSystem* ballistics = SniperAndBallisticsSystem::instance();
    ASSERT_NE(ballistics, nullptr);
    EXPECT_FALSE(ballistics->UseBulletTime());
    bool slowed = false;
    ASSERT_TRUE(StepUntil([&] {
        slowed = slowed || ballistics->BulletTimeRunning();
        return hud()->CurrentEnemies == 0;
    }, 30 * 10, 1.0 / 30)) << Errors();
    EXPECT_FALSE(slowed);
}

// Upgrades reach the match: each weapon's damage and spread follow its
// card's level, capped at level 5.
TEST_F(LevelContent, CardUpgradesScaleTheirWeapons) {
    const InventoryCardsResult cards = LoadInventoryCards(DefaultInventoryCardsPath());
    const int rifleCard = CardForWeapon(cards.cards, 1);
    const int sniperCard = CardForWeapon(cards.cards, 3);
    ASSERT_GE(rifleCard, 0);
    ASSERT_GE(sniperCard, 0);
    PlayerPrefs::SetInt("Item" + std::to_string(rifleCard) + "UpgradedLevel", 3);
    PlayerPrefs::SetInt("Item" + std::to_string(sniperCard) + "UpgradedLevel", 12);
    const WeaponSet base = LoadWeaponFolder(DefaultWeaponFolder());
    Open(GameMode::compaign);
    FPSPlayer* player = FPSPlayer::instance();
    ASSERT_NE(player, nullptr);
    const auto& weapons = player->PlayerWeaponsComponent->weapons;
    ASSERT_GT(weapons.size(), 3u);
    auto baseOf = [&](int index) -> const WeaponDefinition& {
        for (const WeaponDefinition& d : base.weapons) {
            if (d.index == index) return d;
        }
        return base.weapons.front();
    };
    EXPECT_NEAR(weapons[1]->damage, baseOf(1).damage * 1.2f, 1e-3f);
    EXPECT_NEAR(weapons[1]->shotSpread, baseOf(1).spread / 1.12f, 1e-3f);
    EXPECT_NEAR(weapons[3]->damage, baseOf(3).damage * 1.4f, 1e-3f) << "level 12 counts as 5";
    EXPECT_NEAR(weapons[0]->damage, baseOf(0).damage * UpgradeFor(1).damageMultiplier, 1e-3f);
}

}  // namespace
}  // namespace fps::test
