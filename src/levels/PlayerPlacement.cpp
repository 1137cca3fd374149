#include "levels/PlayerPlacement.h"

#include "core/GameTypes.h"

namespace fps {

void PlacePlayerAtStart(int gameMode, const Transform* start, Transform* body, Transform* camera) {
    if (!start) return;
    if (body) body->setPosition(start->position());
    const auto mode = static_cast<GameMode>(gameMode);
    if (mode == GameMode::sniper || mode == GameMode::survival) {
        if (camera) camera->setLocalEulerAngles(start->localEulerAngles());
    }
    // compaign and zombie turn the player's look reference to start->rotation();
    // that is done by the player once it exists.
}

}  // namespace fps
