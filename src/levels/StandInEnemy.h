#pragma once
/// The enemy a level places until the NPC agents exist: it only has health,
/// and its death counts for the HUD exactly as an agent's death will
/// (InGameController::CheckEnemies when a HUD is loaded). It dies once; the
/// object is destroyed at the end of that frame.

#include <map>
#include <string>

#include "platform/engine/Scene.h"

namespace fps {

class StandInEnemy : public Behaviour {
public:
    /// Hit points; the enemy dies when they reach 0.
    float health = 100;

    /// Takes `amount` (>= 0) hit points; dies at 0. Nothing once dead.
    void ApplyDamage(float amount);
    /// Dies now, whatever the health. Nothing once dead.
    void Die();
    bool isDead() const { return dead_; }

private:
    bool dead_ = false;
};

/// Enemy templates by the name level files use.
using EnemyTemplateMap = std::map<std::string, Prefab, std::less<>>;

/// Stand-in templates for the names the level files use today ("soldier",
/// "sniper", "zombie"): each a StandInEnemy with its own health.
EnemyTemplateMap StandInEnemyTemplates();

}  // namespace fps
