/*
 * Passes NPC deaths and left-out agents to the match HUD, unless they are on the player's side or
 * no HUD exists.
 */
#include "levels/EnemyDeathCount.h"

#include "kit/NpcAgent.h"
#include "kit/NpcHealth.h"
#include "levels/InGameController.h"

namespace fps {

void EnemyDeathCount::OnNpcKilled(NpcHealth& npc) {
    // An NPC without an agent still counts as an enemy.
    if (const NpcAgent* agent = npc.agent(); agent && agent->faction() == kPlayerFaction) return;
    if (InGameController* hud = InGameController::instance()) hud->CheckEnemies();
}

void EnemyDeathCount::OnNpcLeftOut(const NpcAgent& npc) {
    if (npc.faction() == kPlayerFaction) return;
    if (InGameController* hud = InGameController::instance()) hud->EnemyLeftOut();
}

void EnemyDeathCount::Install() {
    // Static, so the hook pointer stays valid after Install returns.
    static EnemyDeathCount count;
    NpcHooks::death = &count;
}

}  // namespace fps
