/*
 * Passes the chosen mode between steps as a number held by DataController: a mode click stores it,
 * and SelectedMode reads it back to focus and enlarge the matching image. PlayBtnClick takes no
 * mode itself; it opens the level panel, has the level menu run its unlocking, then asks for an
 * interstitial. The two menu controllers are looked up in Start and again on use while a reference
 * is still empty.
 */
#include "menus/ModeSelectController.h"

#include "ads/AdsCall.h"
#include "core/DataController.h"
#include "core/GameTypes.h"
#include "menus/LevelMenuController.h"
#include "menus/MainMenuController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Tween.h"

namespace fps {

void ModeSelectController::Start() {
    _mainMenuController = MainMenuController::instance();
    _levelMenuController = LevelMenuController::instance();
    auto zombie = static_cast<size_t>(GameMode::zombie);
    if (zombie < ModeImages.size() && ModeImages[zombie]) {
        if (auto* button = ModeImages[zombie]->GetComponent<Button>()) button->interactable = false;
    }
}

MainMenuController* ModeSelectController::Menu() {
    if (!_mainMenuController) _mainMenuController = MainMenuController::instance();
    return _mainMenuController.get();
}
LevelMenuController* ModeSelectController::Levels() {
    if (!_levelMenuController) _levelMenuController = LevelMenuController::instance();
    return _levelMenuController.get();
}

void ModeSelectController::ModeSelectOnBtnClick(int n) { DataController::setLastSelectedGameMode(n); }

void ModeSelectController::SelectedMode() {
    int m = DataController::lastSelectedGameMode();
    // The negative test comes before the cast to size_t, which would turn -1 into a huge index. An
    // empty slot is reported like an out-of-range mode.
    if (m < 0 || m >= static_cast<int>(ModeImages.size()) || !ModeImages[static_cast<size_t>(m)]) {
        Debug::LogError("ModeSelectController: there is no image for mode " + std::to_string(m));
        return;
    }
    UIImage* image = ModeImages[static_cast<size_t>(m)].get();
    if (auto* selectable = image->GetComponent<Selectable>()) selectable->Select();
    Tween::Scale(image->gameObject(), kHighlightScale, kHighlightSeconds);
}

void ModeSelectController::PlayBtnClick() {
    if (MainMenuController* menu = Menu()) menu->AddPanelToStackAndLoad(MainMenuController::kLevelPanel);
    if (LevelMenuController* levels = Levels()) levels->UnlockingLevel();
    if (AdsCall* ads = AdsCall::Instance()) ads->ShowShuffleVantor_AdmobInterstitial();
}

}  // namespace fps
