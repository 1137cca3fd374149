#include "levels/SetPlayer.h"

#include "core/ApplicationController.h"
#include "levels/PlayerPlacement.h"

namespace fps {

void SetPlayer::SetPlayerPosition() {
    PlacePlayerAtStart(ApplicationController::_GameMode(), playerTransform, PlayerBody, PlayerCamera);
}

}  // namespace fps
