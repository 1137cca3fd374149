/*
 * Compares the saved mode with survival to switch the survival body; with none assigned, nothing
 * happens.
 */
#include "levels/PlayerController.h"

#include "core/DataController.h"
#include "core/GameTypes.h"

namespace fps {

void PlayerController::Initialize() {
    if (!SurvivalTPSPlayer) return;
    const bool survival = DataController::lastSelectedGameMode() == static_cast<int>(GameMode::survival);
    SurvivalTPSPlayer->SetActive(survival);
}

}  // namespace fps
