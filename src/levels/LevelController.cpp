#include "levels/LevelController.h"

#include "core/DataController.h"
#include "levels/InGameController.h"
#include "levels/PlayerPlacement.h"

namespace fps {

void LevelController::Start() {
    SetPlayerPosition();
    SetLevel();
}

void LevelController::SetPlayerPosition() {
    PlacePlayerAtStart(DataController::lastSelectedGameMode(), playerTransform, PlayerBody, PlayerCamera);
}

void LevelController::SetLevel() {
    for (const EnemiesTransform& e : Enemies) {
        if (!e.EnemyPosition) continue;
        GameObject* copy = Instantiate(e.Enemy, e.EnemyPosition);
        if (copy) copy->transform()->setLocalPosition(Vector3::zero);
    }
    if (InGameController* hud = InGameController::instance()) {
        hud->TotalEnemies = static_cast<int>(Enemies.size());
        hud->CurrentEnemies = static_cast<int>(Enemies.size());
        hud->DisplayEnemiesCount();
    }
}

void LevelController::ApplyTemplateToAll() {
    for (EnemiesTransform& e : Enemies) e.Enemy = TemplateToAdd;
}

}  // namespace fps
