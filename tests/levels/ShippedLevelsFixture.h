#pragma once
// The Gameplay scene of a shipped level (content/levels) with the real enemy
// agents and the real player, headless: what a player meets in that level.

#include "ai/EnemyTemplate.h"
#include "ai/AI.h"
#include "kit/NpcHealth.h"
#include "kit/NpcHooks.h"
#include "kit/PlayerHooks.h"
#include "levels/LevelsFixture.h"
#include "platform/math/Random.h"
#include "player/FPSPlayer.h"
#include "player/PlayerKitHooks.h"

namespace fps::test {

class ShippedLevelsFixture : public LevelsFixture {
protected:
    ShippedLevelsFixture() {
        Random::InitState(11);
        NpcHooks::Reset();
        KitHooks::Reset();
    }
    ~ShippedLevelsFixture() override {
        PlayerKitHooks::Uninstall();
        NpcHooks::Reset();
        KitHooks::Reset();
    }

    /// Opens the shipped `level` of `mode` and runs its first frames.
    void OpenShipped(GameMode mode, int level) {
        GameSceneConfig config;
        config.contentDir = DefaultContentDir();
        config.enemyTemplates = LoadEnemyPrefabs(DefaultContentDir());
        library = RegisterGameScenes(engine, config);
        OpenGameplay(mode, level);
        Step();
    }

    FPSPlayer* player() { return FPSPlayer::instance(); }

    /// Live agents of `faction`.
    static std::vector<AI*> AgentsOf(int faction) {
        std::vector<AI*> out;
        for (AI* ai : FindObjectsOfType<AI>()) {
            NpcHealth* h = ai->GetComponent<NpcHealth>();
            if (ai->faction() == faction && h && h->hitPoints > 0) out.push_back(ai);
        }
        return out;
    }

    /// Kills `ai` with a shot of the player.
    static void Kill(AI* ai) {
        if (NpcHealth* h = ai->GetComponent<NpcHealth>()) {
            h->ApplyDamage(h->hitPoints + 1000, Vector3::forward, Vector3::zero, nullptr, true, false, nullptr, 0);
        }
    }
};

}  // namespace fps::test
