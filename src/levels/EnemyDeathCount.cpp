/*
 * Passes NPC deaths to the HUD.
 */
#include "levels/EnemyDeathCount.h"

#include "levels/InGameController.h"

namespace fps {

void EnemyDeathCount::OnNpcKilled(NpcHealth& /*npc*/) {
    if (InGameController* hud = InGameController::instance()) hud->CheckEnemies();
}

void EnemyDeathCount::Install() {
    static EnemyDeathCount count;
    // Static storage keeps this pointer valid across scene changes.
    NpcHooks::death = &count;
}

}  // namespace fps
