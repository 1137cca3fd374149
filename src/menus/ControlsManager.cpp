/*
 * Switches groups of control objects on and off according to the saved game mode. CheckControls
 * runs on the gameStarted event and picks one method for the mode, which hands its pair of lists
 * to Apply. Empty references are skipped throughout, so a scene may leave entries unassigned.
 */
#include "menus/ControlsManager.h"

#include "core/DataController.h"
#include "core/GameController.h"
#include "core/GameTypes.h"

namespace fps {

namespace {
void Apply(const std::vector<Ref<GameObject>>& show, const std::vector<Ref<GameObject>>& hide) {
    for (const Ref<GameObject>& go : show) {
        if (go) go->SetActive(true);
    }
    for (const Ref<GameObject>& go : hide) {
        if (go) go->SetActive(false);
    }
}
}  // namespace

void ControlsManager::OnEnable() { GameController::gameStarted.Subscribe(this, &ControlsManager::CheckControls); }

void ControlsManager::OnDisable() { GameController::gameStarted.Unsubscribe(this, &ControlsManager::CheckControls); }

void ControlsManager::CheckControls() {
    // A stored value outside the listed modes leaves the lists alone but still reaches the
    // Gameplay activation below.
    switch (static_cast<GameMode>(DataController::lastSelectedGameMode())) {
        case GameMode::compaign:
        case GameMode::zombie: FullGameControls(); break;
        case GameMode::sniper: SniperGameControls(); break;
        case GameMode::survival: SurvivalGameControls(); break;
        default: break;
    }
    if (Gameplay) Gameplay->SetActive(true);
}

void ControlsManager::FullGameControls() {
    Apply(FullControlsShow, FullControlsHide);
    // Campaign shares this method, so the mode is read again. This must follow Apply, whose show
    // list could otherwise switch the two buttons back on.
    if (DataController::lastSelectedGameMode() == static_cast<int>(GameMode::zombie)) {
        if (ReloadButton) ReloadButton->SetActive(false);
        if (ZoomButton) ZoomButton->SetActive(false);
    }
}

void ControlsManager::SniperGameControls() { Apply(SniperControlsShow, SniperControlsHide); }

void ControlsManager::SurvivalGameControls() { Apply(SurvivalControlsShow, SurvivalControlsHide); }

}  // namespace fps
