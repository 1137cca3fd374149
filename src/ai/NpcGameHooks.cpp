/*
 * Plugs the pause state and the HUD death count into the kit's hook slots; the match hook is a
 * function-local static, so the stored pointer outlives the call.
 */
#include "ai/NpcGameHooks.h"

#include "core/GameController.h"
#include "kit/NpcHooks.h"
#include "levels/EnemyDeathCount.h"

namespace fps {

namespace {

class MatchStatusHook final : public NpcMatchHook {
public:
    bool EnemyGunsIdle() const override {
        const GameStatus s = GameController::gameStatus();
        return s == GameStatus::PAUSED || s == GameStatus::GAMEOVER;
    }
};

}  // namespace

void InstallNpcGameHooks() {
    static MatchStatusHook match;
    if (!NpcHooks::match) NpcHooks::match = &match;
    if (!NpcHooks::death) EnemyDeathCount::Install();
}

}  // namespace fps
