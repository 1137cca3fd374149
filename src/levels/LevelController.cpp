#include "levels/LevelController.h"

#include "core/DataController.h"
#include "core/GameTypes.h"
#include "kit/MouseLook.h"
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
    // sniper and survival turn the camera holder to the start angles. The
    // look control (and the third-person camera, from the look's angles)
    // rewrites that holder's rotation every frame, so the look takes the
    // same angles, or the view would snap back to the world's axes.
    if ((mode == GameMode::sniper || mode == GameMode::survival) && PlayerCamera) {
        if (auto* look = PlayerCamera->GetComponent<MouseLook>()) {
            const Vector3 e = PlayerCamera->localEulerAngles();
            look->SetReferenceRotation(Quaternion::identity);
            look->yaw = e.y;
            look->pitch = Mathf::Clamp(-Mathf::DeltaAngle(0, e.x), look->minimumPitch, look->maximumPitch);
            look->ApplyRotation();
        }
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
