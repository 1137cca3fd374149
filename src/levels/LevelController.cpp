#include "levels/LevelController.h"

#include "core/DataController.h"
#include "core/GameTypes.h"
#include "levels/InGameController.h"
#include "levels/PlayerPlacement.h"
#include "player/FPSPlayer.h"

namespace fps {

void LevelController::Start() {
    SetPlayerPosition();
    SetLevel();
}

void LevelController::SetPlayerPosition() {
    PlacePlayerAtStart(DataController::lastSelectedGameMode(), playerTransform, PlayerBody, PlayerCamera);
    // compaign and zombie: the player's look applies from the start point's rotation.
    const auto mode = static_cast<GameMode>(DataController::lastSelectedGameMode());
    if ((mode == GameMode::compaign || mode == GameMode::zombie) && playerTransform) {
        FPSPlayer::SetLookReference(playerTransform->rotation());
    }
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
