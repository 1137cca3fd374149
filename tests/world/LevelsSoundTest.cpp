// The forty shipped levels are sound places: each one's world is built and
// its nav mesh baked, then every point a match uses (the start, every spawn,
// patrol point, friend, wave entry and spawner) is sampled on the mesh within
// the distance an agent is placed from (0.5 m across, 1 m up or down). The
// per-level rules of each mode are checked too, and the bake time of every
// level is printed (a figure, not a limit).

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>

#include "kit/Layers.h"
#include "levels/LevelLibrary.h"
#include "platform/engine/Debug.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/Physics.h"
#include "support/EngineFixture.h"
#include "world/WorldBuilder.h"
#include "support/CaseName.h"

namespace fps::test {
namespace {

std::vector<std::string> ShippedTemplates() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(DefaultContentDir() / "enemies")) {
        if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
    }
    return names;
}

LevelLibrary& Library() {
    static LevelLibrary lib(DefaultContentDir(), ShippedTemplates());
    return lib;
}

struct LevelId {
    GameMode mode;
    int level;
    friend void PrintTo(const LevelId& c, std::ostream* os) {
        *os << ToString(c.mode) + "_level" + std::to_string(c.level);
    }
};

std::vector<LevelId> AllLevels() {
    std::vector<LevelId> out;
    for (int m = 0; m < kModeCount; ++m) {
        for (int l = 0; l < kLevelsPerMode; ++l) out.push_back({static_cast<GameMode>(m), l});
    }
    return out;
}

// A point the match places something at, with the name it has in the file.
struct Place {
    std::string field;
    Vector3 position;
    bool agent;  // an NPC is placed here (agent tolerances), or the player
};

std::vector<Place> PlacesOf(const LevelDefinition& d) {
    std::vector<Place> out{{"start", d.start.position, false}};
    auto entries = [&](const std::vector<LevelEnemyEntry>& list, const char* name) {
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string at = std::string(name) + "[" + std::to_string(i) + "]";
            out.push_back({at + ".spawn", list[i].spawn.position, true});
            for (size_t k = 0; k < list[i].route.size(); ++k) {
                out.push_back({at + ".route[" + std::to_string(k) + "]", list[i].route[k], true});
            }
        }
    };
    entries(d.enemies, "enemies");
    entries(d.friends, "friends");
    for (size_t w = 0; w < d.zombieWaves.waves.size(); ++w) {
        const auto& list = d.zombieWaves.waves[w].enemies;
        for (size_t k = 0; k < list.size(); ++k) {
            out.push_back({"zombieWaves.waves[" + std::to_string(w) + "].enemies[" + std::to_string(k) + "]",
                           list[k].spawn.position, true});
        }
    }
    for (size_t s = 0; s < d.survivalWaves.spawners.size(); ++s) {
        out.push_back({"survivalWaves.spawners[" + std::to_string(s) + "]", d.survivalWaves.spawners[s].spawn.position,
                       true});
    }
    return out;
}

class ShippedLevel : public EngineFixture, public ::testing::WithParamInterface<LevelId> {
protected:
    void SetUp() override {
        Debug::SetEcho(false);
        engine.MakeCurrent();
    }
};

TEST_P(ShippedLevel, IsAPlaceWhereEveryPointStandsOnTheNavMesh) {
    const LevelId id = GetParam();
    const std::string name = ToString(id.mode) + "/level" + std::to_string(id.level);
    const LevelLoadResult& r = Library().Get(id.mode, id.level);
    ASSERT_TRUE(r.ok()) << r.error;
    const LevelDefinition& d = r.level;
    ASSERT_FALSE(d.world.empty()) << name << " has no geometry";
    EXPECT_GE(d.enemies.size(), 1u) << name << ": no counted enemy, no way to win";

    const auto t0 = std::chrono::steady_clock::now();
    BuiltWorld built = BuildLevelWorld(d.world, nullptr);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ASSERT_NE(built.surface, nullptr);
    const NavMesh* mesh = built.surface->navMesh();
    ASSERT_NE(mesh, nullptr) << name << ": the bake failed";
    std::printf("[ bake     ] %-18s %6.3f s build+bake, %5zu pieces, %5d colliders, %7d triangles, cell %.2f m\n",
                name.c_str(), seconds, d.world.pieces.size(), built.surface->colliderCount(),
                built.surface->triangleCount(), d.world.nav.build.cellSize);

    for (const Place& p : PlacesOf(d)) {
        const NavMeshHit hit = mesh->SamplePosition(p.position, 2.0f);
        ASSERT_TRUE(hit.hit) << name << ": " << p.field << " is not near walkable ground";
        const float across = std::hypot(hit.position.x - p.position.x, hit.position.z - p.position.z);
        const float up = std::fabs(hit.position.y - p.position.y);
        EXPECT_LE(across, p.agent ? 0.5f : 1.0f) << name << ": " << p.field << " stands off the mesh";
        EXPECT_LE(up, 1.0f) << name << ": " << p.field << " is " << up << " m above or below the mesh";
    }

    // Patrols can walk their routes.
    for (size_t i = 0; i < d.enemies.size(); ++i) {
        Vector3 from = d.enemies[i].spawn.position;
        for (const Vector3& to : d.enemies[i].route) {
            EXPECT_EQ(mesh->CalculatePath(from, to).status, NavPathStatus::Complete)
                << name << ": enemies[" << i << "] cannot walk its route";
            from = to;
        }
    }

    const Vector3 start = d.start.position;
    const std::set<std::string> soldiers{"soldier", "heavy", "sniper"};
    const std::set<std::string> zombies{"zombie", "runner_zombie"};
    switch (id.mode) {
        case GameMode::compaign:
            for (const auto& e : d.enemies) EXPECT_TRUE(soldiers.count(e.templateName)) << name << ": " << e.templateName;
            for (const auto& f : d.friends) EXPECT_EQ(f.templateName, "friendly") << name;
            break;
        case GameMode::sniper:
            EXPECT_GE(start.y, 3.0f) << name << ": the start is not raised";
            for (size_t i = 0; i < d.enemies.size(); ++i) {
                const Vector3 target = d.enemies[i].spawn.position;
                const float dist = Vector3::Distance(target, start);
                EXPECT_TRUE(d.enemies[i].bulletTimeTarget) << name << ": enemies[" << i << "]";
                EXPECT_GE(dist, 90.0f) << name << ": enemies[" << i << "] too close";
                EXPECT_LE(dist, 400.0f) << name << ": enemies[" << i << "] too far";
                // The shot is there to take: a clear line from the eye (a step
                // towards the target, at the start's edge) to the chest.
                Vector3 step(target.x - start.x, 0, target.z - start.z);
                step = step.normalized() * 1.5f;
                Hit hit;
                EXPECT_FALSE(Physics::Linecast(start + step + Vector3(0, 1.6f, 0), target + Vector3(0, 1.2f, 0), hit,
                                               kPlayerShotMask))
                    << name << ": enemies[" << i << "] is hidden from the start behind " << hit.gameObject()->name();
            }
            break;
        case GameMode::zombie:
            EXPECT_FALSE(d.zombieWaves.empty()) << name;
            for (const auto& e : d.enemies) EXPECT_TRUE(zombies.count(e.templateName)) << name << ": " << e.templateName;
            break;
        case GameMode::survival: EXPECT_FALSE(d.survivalWaves.empty()) << name; break;
    }

    // Outside sniper mode the player fights on foot: every enemy on the ground,
    // every wave entry and spawner can be walked to from the start.
    if (id.mode != GameMode::sniper) {
        for (const Place& p : PlacesOf(d)) {
            if (!p.agent || p.position.y > start.y + 0.5f) continue;
            const NavMeshPath path = mesh->CalculatePath(start, p.position);
            EXPECT_EQ(path.status, NavPathStatus::Complete) << name << ": " << p.field << " cannot be reached";
            if (id.level == 0 && p.field.rfind("enemies", 0) == 0) {
                EXPECT_LE(path.Length(), 40.0f) << name << ": level 0 keeps its enemies close";
            }
        }
    }
}

// A Gameplay scene holds every level, inactive but the one played: building
// all forty worlds under inactive parents bakes nothing and puts no body in
// the collision world until a level is activated; then only its mesh is made.
TEST(ShippedLevels, AllFortyWorldsBuildIdleUntilTheirLevelIsActivated) {
    Debug::SetEcho(false);
    ManualClock clock;
    Engine engine(&clock);
    engine.MakeCurrent();
    std::vector<std::pair<GameObject*, BuiltWorld>> levels;
    const auto t0 = std::chrono::steady_clock::now();
    for (const LevelId& id : AllLevels()) {
        const LevelLoadResult& r = Library().Get(id.mode, id.level);
        ASSERT_TRUE(r.ok()) << r.error;
        GameObject* level = GameObject::Create("level");
        level->SetActive(false);
        levels.push_back({level, BuildLevelWorld(r.level.world, level->transform())});
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    int objects = 0;
    for (auto& [level, built] : levels) {
        objects += built.objectCount;
        EXPECT_EQ(built.surface->navMesh(), nullptr);
    }
    std::printf("[ build    ] all 40 worlds, inactive: %.3f s, %d objects\n", seconds, objects);
    Hit hit;
    EXPECT_FALSE(Physics::Raycast({0, 50, 0}, Vector3::down, hit, 200.0f)) << "no collider of an inactive level";

    auto& [chosen, built] = levels[13];  // sniper level 3
    chosen->SetActive(true);
    EXPECT_NE(built.surface->navMesh(), nullptr);
    EXPECT_TRUE(Physics::Raycast({0, 50, 0}, Vector3::down, hit, 200.0f)) << "its floor is there";
    int baked = 0;
    for (auto& [level, b] : levels) baked += b.surface->navMesh() ? 1 : 0;
    EXPECT_EQ(baked, 1);
}

INSTANTIATE_TEST_SUITE_P(AllModes, ShippedLevel, ::testing::ValuesIn(AllLevels()),
                         PrintedCaseName());

}  // namespace
}  // namespace fps::test
