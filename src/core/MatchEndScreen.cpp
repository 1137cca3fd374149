/*
 * Shows and hides an end-of-match canvas, and pairs the gameEnded subscription with enabling and
 * disabling, so a disabled screen is not left subscribed.
 */
#include "core/MatchEndScreen.h"

#include "core/GameController.h"

namespace fps {

void MatchEndScreen::display() {
    if (containerGO) containerGO->setEnabled(true);
}

void MatchEndScreen::hide() {
    if (containerGO) containerGO->setEnabled(false);
}

void MatchEndScreen::OnEnable() { GameController::gameEnded.Subscribe(this, &MatchEndScreen::endedClicked); }

void MatchEndScreen::OnDisable() { GameController::gameEnded.Unsubscribe(this, &MatchEndScreen::endedClicked); }

}  // namespace fps
