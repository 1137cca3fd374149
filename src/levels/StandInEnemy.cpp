/*
 * Turns lost hit points into a single death, reported to the HUD if one is loaded before the
 * object is destroyed, and builds one template per enemy name.
 */
#include "levels/StandInEnemy.h"

#include "levels/InGameController.h"

namespace fps {

void StandInEnemy::ApplyDamage(float amount) {
    if (dead_ || amount <= 0) return;
    health -= amount;
    if (health <= 0) Die();
}

void StandInEnemy::Die() {
    if (dead_) return;
    // Set before the HUD call, so a nested Die returns at once.
    dead_ = true;
    health = 0;
    if (InGameController* hud = InGameController::instance()) hud->CheckEnemies();
    Destroy(gameObject());
}

EnemyTemplateMap StandInEnemyTemplates() {
    struct Kind {
        const char* name;
        float health;
    };
    const Kind kinds[] = {{"soldier", 100}, {"heavy", 200},  {"sniper", 60},
                          {"zombie", 150},  {"runner_zombie", 80}, {"friendly", 100}};
    EnemyTemplateMap map;
    for (const Kind& k : kinds) {
        // Captured by value, since the table is gone when a template is instantiated.
        const float health = k.health;
        map[k.name] = Prefab{k.name, [health](GameObject& root) {
                                 root.AddComponent<StandInEnemy>()->health = health;
                             }};
    }
    return map;
}

}  // namespace fps
