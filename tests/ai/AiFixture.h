#pragma once
// NPC scenes for the agent tests: a level of box colliders under "Level"
// whose nav mesh is baked for real when it is built, the "NPC Manager"
// registry, an optional test player, and NPCs made from enemy templates.
// Frames are 1/30 s of a manual clock; random numbers are seeded; the game
// hooks are the test's own (death count, match status).

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "ai/AI.h"
#include "ai/EnemyTemplate.h"
#include "kit/NpcHealth.h"
#include "kit/NpcHooks.h"
#include "kit/NpcRegistry.h"
#include "kit/NpcTestPlayer.h"
#include "kit/NpcWeapon.h"
#include "kit/PatrolRoute.h"
#include "kit/PlayerHooks.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/math/Random.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/Collider.h"
#include "support/EngineFixture.h"

namespace fps::test {

inline constexpr double kFrame = 1.0 / 30.0;

struct CountingDeaths final : NpcDeathHook {
    int deaths = 0;
    void OnNpcKilled(NpcHealth&) override { ++deaths; }
};

struct TestMatch final : NpcMatchHook {
    bool idle = false;
    bool EnemyGunsIdle() const override { return idle; }
};

struct Box {
    Vector3 centre;
    Vector3 size;
};

class AiFixture : public EngineFixture {
protected:
    AiFixture() {
        Debug::SetEcho(false);
        Random::InitState(20240611);
        NpcHooks::Reset();
        KitHooks::Reset();
        NpcHooks::death = &deaths;
        NpcHooks::match = &match;
        registry = GameObject::Create(NpcRegistry::kObjectName)->AddComponent<NpcRegistry>();
        // Let the level settle past its first second (the attack loop waits for it).
        StepFor(1.0, kFrame);
    }
    ~AiFixture() override { NpcHooks::Reset(); }

    /// A floor 2 x half wide with its top at y = 0, plus `walls`, baked.
    void BuildLevel(const std::vector<Box>& walls = {}, float half = 20.0f) {
        GameObject* level = GameObject::Create("Level");
        level->SetActive(false);
        GameObject* floor = GameObject::Create("Floor", level->transform());
        floor->transform()->setPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->setSize({2 * half, 1, 2 * half});
        for (const Box& b : walls) {
            GameObject* w = GameObject::Create("Wall", level->transform());
            w->transform()->setPosition(b.centre);
            w->AddComponent<BoxCollider>()->setSize(b.size);
        }
        surface = level->AddComponent<NavMeshSurface>();
        level->SetActive(true);
        ASSERT_TRUE(surface->navMesh());
    }

    NpcTestPlayer* AddPlayer(Vector3 feet) {
        player = NpcTestPlayer::Create(feet + Vector3(0, 1, 0));
        return player;
    }
    void MovePlayer(Vector3 feet) { player->transform()->setPosition(feet + Vector3(0, 1, 0)); }

    /// A soldier-like template with quick, exact numbers (no inaccuracy).
    static EnemyTemplate Soldier(int faction = 2) {
        EnemyTemplate t;
        t.name = "soldier";
        t.faction = faction;
        t.walkSpeed = 2.0f;
        t.runSpeed = 5.0f;
        t.weapon.inaccuracy = 0.0f;
        t.weapon.fireInterval = 0.1f;
        t.voice.taunts.clear();
        t.voice.alerts.clear();
        return t;
    }

    /// An NPC of `t` standing at `at`, facing `yaw` degrees (0 = +Z).
    AI* Spawn(const EnemyTemplate& t, Vector3 at, float yaw = 0.0f) {
        GameObject* go = Instantiate(BuildEnemyPrefab(t), at, Quaternion::Euler(0, yaw, 0));
        return go ? go->GetComponent<AI>() : nullptr;
    }

    void Run(double seconds) { StepFor(seconds, kFrame); }
    /// Steps until `done` holds, for at most `seconds`; returns whether it held.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        return StepUntil(done, static_cast<int>(seconds / kFrame + 0.5), kFrame);
    }
    /// Steps until the NPC is through its spawn routine.
    bool RunUntilPlaced(AI* npc) {
        return RunUntil([&] { return npc->behaviour() != "SpawnNPC" && !npc->behaviour().empty(); }, 2.0);
    }

    static float Flat(Vector3 a, Vector3 b) { return Vector3::Distance({a.x, 0, a.z}, {b.x, 0, b.z}); }
    static int AnimState(AI* npc) { return npc->AnimatorComponent ? npc->AnimatorComponent->GetInteger("AnimState") : -1; }

    Debug::Capture log;
    CountingDeaths deaths;
    TestMatch match;
    NpcRegistry* registry = nullptr;
    NavMeshSurface* surface = nullptr;
    NpcTestPlayer* player = nullptr;
};

}  // namespace fps::test
