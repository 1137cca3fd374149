// The level's nav crowd in the Gameplay scene with the real enemy templates:
// it is made with room for every agent the level can field at once (its
// enemies and friends, its zombie waves, its survival spawners' loads), and
// an enemy it has no room for is reported once, naming the level, and leaves
// the match instead of standing frozen, so the win does not wait for it.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "ai/AI.h"
#include "ai/EnemyTemplate.h"
#include "crosshair/Crosshair.h"
#include "kit/WeaponController.h"
#include "kit/NpcHealth.h"
#include "kit/NpcHooks.h"
#include "kit/PlayerHooks.h"
#include "levels/LevelsFixture.h"
#include "platform/math/Random.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/NavigationSystem.h"
#include "player/FPSPlayer.h"

namespace fps::test {
namespace {

constexpr const char* kYard = R"("world": { "bounds": {"min": [-60, -10, -60], "max": [60, 30, 60]},
    "pieces": [ {"type": "box", "position": [0, -0.5, 0], "size": [120, 0.5, 120]} ] } })";

std::string Row(int n, const std::string& item) {
    std::string out;
    for (int i = 0; i < n; ++i) out += (i ? ", " : "") + item;
    return out;
}

// `waves` zombie waves of `perWave` zombies (kinds A, B and C by turns) on a row.
std::string ZombieWaves(int waves, int perWave) {
    std::string out = R"("zombieWaves": {"enemyA": "zombie", "enemyB": "runner_zombie", "enemyC": "zombie",
        "poolSize": 64, "waves": [)";
    for (int w = 0; w < waves; ++w) {
        out += w ? ", " : "";
        out += R"({"nextwaveTime": 600, "enemies": [)";
        for (int e = 0; e < perWave; ++e) {
            out += e ? ", " : "";
            out += std::string(R"({"kind": ")") + "ABC"[e % 3] + R"(", "position": [)" +
                   std::to_string(-45 + (e % 30) * 3) + ", 0, " + std::to_string(20 + (e / 30) * 3) + "]}";
        }
        out += "]}";
    }
    return out + "]},";
}

// `spawners` survival spawners, each with `load` alive at once (of `count`).
std::string SurvivalWaves(int spawners, int count, int load) {
    std::string spots;
    for (int i = 0; i < spawners; ++i)
        spots += (i ? ", " : "") + std::string(R"({"position": [)") + std::to_string(-40 + i * 6) + ", 0, 40]}";
    const std::string entry = R"({"template": "zombie", "count": )" + std::to_string(count) + R"(, "load": )" +
                              std::to_string(load) + R"(, "delay": 1})";
    return R"("survivalWaves": {"warmupTime": 600, "spawners": [)" + spots + R"(], "waves": [ {"spawners": [)" +
           Row(spawners, entry) + "]} ]},";
}

std::string Level(const std::string& name, int enemies, const std::string& extra = "") {
    std::string list;
    for (int i = 0; i < enemies; ++i)
        list += (i ? ", " : "") + std::string(R"({"template": "soldier", "spawn": {"position": [)") +
                std::to_string(-20 + i * 10) + R"(, 0, 40], "euler": [0, 180, 0]}})";
    return R"({ "format": 1, "name": ")" + name + R"(", "start": {"position": [0, 0, -50], "euler": [0, 0, 0]},
      "enemies": [)" + list + "], " + extra + kYard;
}

class AiCrowdRoom : public LevelsFixture {
protected:
    AiCrowdRoom() {
        Random::InitState(11);
        NpcHooks::Reset();
        KitHooks::Reset();
    }
    ~AiCrowdRoom() override {
        NpcHooks::Reset();
        KitHooks::Reset();
    }
    // Builds the Gameplay scene on `text` as `mode`'s level 1, without
    // running a frame: the level is still asleep.
    void Load(GameMode mode, const std::string& text) {
        WriteLevel(mode, 1, text);
        GameSceneConfig config;
        config.contentDir = content.path();
        config.enemyTemplates = LoadEnemyPrefabs(DefaultContentDir());
        library = RegisterGameScenes(engine, config);
        DataController::setLastSelectedGameMode(static_cast<int>(mode));
        ApplicationController::SelectedLevel = 1;
        engine.LoadSceneNow(static_cast<int>(Scenes::Gameplay));
    }
    static NavMeshSurface* Surface(GameMode mode) {
        GameObject* modes = GameObject::Find("ModeController");
        Transform* nav = modes ? modes->transform()->Find(ToString(mode) + "/level1/World/Nav") : nullptr;
        return nav ? nav->GetComponent<NavMeshSurface>() : nullptr;
    }
    static int Enemies() {
        int n = 0;
        for (AI* ai : FindObjectsOfType<AI>()) n += ai->factionNum != 1 ? 1 : 0;
        return n;
    }
    std::string Warnings(const std::string& part) const {
        std::string out;
        for (const LogEntry& e : log.entries()) {
            if (e.message.find(part) != std::string::npos) out += e.message + "\n";
        }
        return out;
    }
};

struct RoomCase {
    const char* name;
    GameMode mode;
    std::string extra;
    int room;  // fixed enemies included
};
void PrintTo(const RoomCase& c, std::ostream* os) { *os << c.name; }

class AiCrowdRoomSizes : public AiCrowdRoom, public ::testing::WithParamInterface<RoomCase> {};

// The crowd is made with the room before anything could make it grow: the
// spawners are still warming up, the first zombie wave holds a quarter.
TEST_P(AiCrowdRoomSizes, TheCrowdHasRoomForWhatTheLevelCanRelease) {
    const RoomCase& c = GetParam();
    Load(c.mode, Level("Crowded Yard", 2, c.extra));
    for (int i = 0; i < 5; ++i) Step(1.0 / 30);
    NavigationSystem* nav = NavigationSystem::Current();
    ASSERT_NE(nav, nullptr);
    ASSERT_NE(nav->crowd(), nullptr) << "the level's nav mesh is up";
    EXPECT_GE(nav->crowd()->Capacity(), c.room);
    EXPECT_LT(nav->agentCount(), c.room);
}

INSTANTIATE_TEST_SUITE_P(Levels, AiCrowdRoomSizes,
                         ::testing::Values(RoomCase{"TwelveSurvivalSpawnersOfFifty", GameMode::survival,
                                                    SurvivalWaves(12, 60, 50), 2 + 12 * 50},
                                           RoomCase{"FourZombieWavesOf150", GameMode::zombie, ZombieWaves(4, 150),
                                                    2 + 4 * 150}),
                         [](const ::testing::TestParamInfo<RoomCase>& info) { return std::string(info.param.name); });

// A level whose crowd is held to two agents has three enemies: the third is
// reported once with the level's name, leaves the scene and both counts
// (with no "+100": it pays nothing), and killing the two others wins the level.
TEST_F(AiCrowdRoom, AnEnemyTheCrowdCannotTakeLeavesAndTheLevelIsStillWon) {
    Load(GameMode::compaign, Level("Crowded Yard", 3));
    NavMeshSurface* surface = Surface(GameMode::compaign);
    ASSERT_NE(surface, nullptr);
    surface->crowdSettings.maxAgents = 2;
    surface->crowdSettings.agentLimit = 2;
    StepFor(2.0, 1.0 / 30);

    const std::string reports = Warnings("no room");
    EXPECT_NE(reports.find("Crowded Yard"), std::string::npos) << reports;
    EXPECT_EQ(std::count(reports.begin(), reports.end(), '\n'), 1) << "reported once: " << reports;
    EXPECT_EQ(Warnings("can't find Navmesh"), "");
    EXPECT_EQ(Enemies(), 2) << "the one left out is gone, not frozen in place";
    ASSERT_NE(hud(), nullptr);
    EXPECT_EQ(hud()->TotalEnemies, 2);
    EXPECT_EQ(hud()->CurrentEnemies, 2);
    EXPECT_EQ(hud()->TotalEnemyCountText->text, "2");
    const FPSPlayer* player = FPSPlayer::instance();
    const WeaponController* weapon = player ? player->WeaponBehaviorComponent.get() : nullptr;
    const Crosshair* crosshair = weapon ? weapon->GetComponent<Crosshair>() : nullptr;
    ASSERT_NE(crosshair, nullptr);
    EXPECT_EQ(crosshair->RewardText(), "") << "no coins shown for the enemy left out";

    for (AI* ai : FindObjectsOfType<AI>()) {
        if (ai->factionNum == 1) continue;
        EXPECT_TRUE(ai->agent && ai->agent->isOnNavMesh());
        ai->GetComponent<NpcHealth>()->ApplyDamage(1000, Vector3::forward, Vector3::zero, nullptr, true, false);
    }
    StepFor(4.0, 1.0 / 30);
    EXPECT_EQ(hud()->CurrentEnemies, 0);
    EXPECT_EQ(hud()->kills(), 2);
    EXPECT_EQ(crosshair->RewardText(), "+200") << "the two counted in one frame";
    EXPECT_EQ(GameController::gameStatus(), GameStatus::GAMEOVER);
    EXPECT_TRUE(Shown("GameWinScreen")) << "won without waiting for the enemy that never came";
}

}  // namespace
}  // namespace fps::test
