#pragma once
/// The in-match kill count as the kit's NPC death hook: every NPC death calls
/// InGameController::CheckEnemies when a HUD exists in the scene.

#include "kit/NpcHooks.h"

namespace fps {

class EnemyDeathCount final : public NpcDeathHook {
public:
    void OnNpcKilled(NpcHealth& npc) override;
    /// Makes the process-wide count the kit's death hook.
    static void Install();
};

}  // namespace fps
