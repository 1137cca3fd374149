#pragma once
/// The game's side of the kit's NPC hooks (kit/NpcHooks.h). InstallNpcGameHooks
/// fills every hook slot that is still empty, so hooks a test installed first
/// stay: enemy guns hold still while GameController's status is PAUSED or
/// GAMEOVER, and every NPC death is counted by the in-match HUD
/// (EnemyDeathCount). Every NPC agent calls it when it wakes.

namespace fps {

void InstallNpcGameHooks();

}  // namespace fps
