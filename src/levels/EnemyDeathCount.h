#pragma once
/// The in-match kill count as the kit's NPC death hook: every NPC death calls
/// InGameController::CheckEnemies when a HUD exists in the scene, except the
/// death of one of the player's own side (a friendly squad member): losing a
/// friend never brings the win closer.

#include "kit/NpcHooks.h"

namespace fps {

class NpcAgent;

class EnemyDeathCount final : public NpcDeathHook {
public:
    /// The faction of the player's side (NpcRegistry).
    static constexpr int kPlayerFaction = 1;

    void OnNpcKilled(NpcHealth& npc) override;
    /// One of the level's fixed enemies could not join the match (the nav
    /// crowd had no room): it leaves the HUD's counts without being a kill,
    /// so the win does not wait for it. Friends are not counted anyway.
    static void OnNpcLeftOut(const NpcAgent& npc);
    /// Makes the process-wide count the kit's death hook.
    static void Install();
};

}  // namespace fps
