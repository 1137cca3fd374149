/*
 * Sends a click, from the pointer or from code, to the controller that the Gameplay flag selects,
 * looked up afresh at each press.
 */
#include "audio/ButtonSound.h"

#include "audio/GameplaySoundController.h"
#include "audio/MenuSoundController.h"

namespace fps {

void ButtonSound::OnPointerClick(PointerEventData& /*eventData*/) { Play(); }

void ButtonSound::Play() {
    if (Gameplay) {
        if (GameplaySoundController* c = GameplaySoundController::instance()) c->playFromPool(Type);
    } else {
        if (MenuSoundController* c = MenuSoundController::instance()) c->playFromPool(Type);
    }
}

}  // namespace fps
