#include "levels/SetPlayer.h"

#include "core/ApplicationController.h"
#include "levels/PlayerPlacement.h"
#include "player/FPSPlayer.h"

namespace fps {

void SetPlayer::SetPlayerPosition() {
    PlacePlayerAtStart(ApplicationController::_GameMode(), playerTransform, PlayerBody, PlayerCamera);
    // compaign and zombie: the player's look applies from the start point's rotation.
    const auto mode = static_cast<GameMode>(ApplicationController::_GameMode());
    if ((mode == GameMode::compaign || mode == GameMode::zombie) && playerTransform) {
        FPSPlayer::SetLookReference(playerTransform->rotation());
    }
}

}  // namespace fps
