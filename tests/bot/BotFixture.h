#pragma once
// A small arena for the playtest bot: a floor (and walls) on the static
// layer under "Level" with its nav mesh baked, the player as the game builds
// it (BuildPlayerRig) with a PlaytestBot on it, and enemies made from the
// shipped templates (content/enemies). The engine runs at 60 frames a second
// of a manual clock; random numbers are seeded; the saved state is a fresh
// in-memory store; the match status is INGAME throughout.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ai/AI.h"
#include "ai/EnemyTemplate.h"
#include "bot/PlaytestBot.h"
#include "core/ApplicationController.h"
#include "core/DataController.h"
#include "core/GameController.h"
#include "kit/InputState.h"
#include "kit/Layers.h"
#include "kit/MouseLook.h"
#include "kit/NpcHealth.h"
#include "kit/NpcHooks.h"
#include "kit/NpcLayers.h"
#include "kit/NpcRegistry.h"
#include "kit/PlayerHooks.h"
#include "kit/WeaponController.h"
#include "kit/WeaponInventory.h"
#include "levels/LevelLibrary.h"
#include "platform/device/PlayerPrefs.h"
#include "platform/math/Random.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiSystem.h"
#include "player/FPSPlayer.h"
#include "player/PlayerKitHooks.h"
#include "player/PlayerRig.h"
#include "support/EngineFixture.h"

namespace fps::test {

inline constexpr double kBotFrame = 1.0 / 60.0;

struct BotDeaths final : NpcDeathHook {
    int deaths = 0;
    void OnNpcKilled(NpcHealth&) override { ++deaths; }
};

struct WallBox {
    Vector3 centre;
    Vector3 size;
};

class BotFixture : public EngineFixture {
protected:
    BotFixture() : ui(engine) {
        Debug::SetEcho(false);
        PlayerPrefs::Install(nullptr);
        Screen::ResetForTests();
        KitHooks::Reset();
        NpcHooks::Reset();
        NpcHooks::death = &deaths;
        InputState::ResetAxes();
        Random::InitState(20261223);
        ApplicationController::SelectedLevel = 0;
        GameController::setGameStatus(GameStatus::INGAME);
        GameObject* state = GameObject::Create("GameState");
        state->AddComponent<ApplicationController>();
        state->AddComponent<DataController>();
        registry = GameObject::Create(NpcRegistry::kObjectName)->AddComponent<NpcRegistry>();
    }
    ~BotFixture() override {
        PlayerKitHooks::Uninstall();
        KitHooks::Reset();
        NpcHooks::Reset();
        InputState::ResetAxes();
        PlayerPrefs::Install(nullptr);
        Debug::SetEcho(true);
    }

    /// A floor 2 x half wide with its top at y = 0, plus `walls`, baked.
    void BuildLevel(const std::vector<WallBox>& walls = {}, float half = 30.0f) {
        GameObject* level = GameObject::Create("Level");
        level->SetActive(false);
        GameObject* floor = GameObject::Create("Floor", level->transform());
        floor->transform()->setPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->setSize({2 * half, 1, 2 * half});
        for (const WallBox& b : walls) {
            GameObject* w = GameObject::Create("Wall", level->transform());
            w->transform()->setPosition(b.centre);
            w->AddComponent<BoxCollider>()->setSize(b.size);
        }
        surface = level->AddComponent<NavMeshSurface>();
        level->SetActive(true);
        ASSERT_TRUE(surface->navMesh());
    }

    /// The player at `feet` facing `yaw` with weapon `weapon` (campaign), with the bot on it.
    void BuildPlayer(Vector3 feet, float yaw = 0.0f, int weapon = 1, std::uint32_t seed = 7) {
        DataController::setLastSelectedGameMode(static_cast<int>(GameMode::compaign));
        DataController::setLastSelectedWeaponIndex(weapon);
        PlayerRigOptions o;
        o.position = feet;
        o.yaw = yaw;
        o.buildHud = false;
        rig = BuildPlayerRig(o);
        ASSERT_TRUE(rig.fps);
        bot = rig.player->AddComponent<PlaytestBot>();
        bot->settings.seed = seed;
        bot->out = &events;
    }

    /// An enemy of the shipped template `name` standing at `at`, facing `yaw` degrees (0 = +Z).
    AI* Enemy(const std::string& name, Vector3 at, float yaw = 180.0f) {
        static const EnemyTemplateMap prefabs = BuildEnemyPrefabs(LoadEnemyTemplates(DefaultContentDir()).enemies);
        auto it = prefabs.find(name);
        if (it == prefabs.end()) {
            ADD_FAILURE() << "no enemy template " << name;
            return nullptr;
        }
        GameObject* go = Instantiate(it->second, at, Quaternion::Euler(0, yaw, 0));
        return go ? go->GetComponent<AI>() : nullptr;
    }

    void Frame() { Step(kBotFrame); }
    void Run(double seconds) { StepFor(seconds, kBotFrame); }
    /// Steps until `done` holds, for at most `seconds` of game time.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        return StepUntil(done, static_cast<int>(seconds / kBotFrame + 0.5), kBotFrame);
    }

    WeaponController* Weapon() const { return rig.inventory->CurrentWeapon(); }
    Vector3 PlayerFeet() const { return rig.player->transform()->position(); }
    static bool Alive(AI* npc) {
        auto* h = npc ? npc->gameObject()->GetComponent<NpcHealth>() : nullptr;
        return h && h->hitPoints > 0 && !h->isdead;
    }
    /// Whether level geometry lies between two points.
    static bool Blocked(Vector3 a, Vector3 b) {
        Hit hit;
        const LayerMask cover = kPlayerShotMask & ~LayerBit(kLayerNpc) & ~LayerBit(kLayerNpcBody);
        return Physics::Linecast(a, b, hit, cover, QueryTriggerInteraction::Ignore);
    }
    int CountLines(const std::string& event) const {
        std::istringstream in(events.str());
        std::string line;
        int n = 0;
        while (std::getline(in, line)) {
            if (line.size() >= event.size() && line.find(event) != std::string::npos) ++n;
        }
        return n;
    }

    Debug::Capture log;
    UiSystem ui;
    BotDeaths deaths;
    NpcRegistry* registry = nullptr;
    NavMeshSurface* surface = nullptr;
    PlayerRig rig;
    PlaytestBot* bot = nullptr;
    std::ostringstream events;
};

}  // namespace fps::test
