/*
 * Shows which levels are open and turns a tap on one into the weapon inventory or a loading match.
 * UnlockingLevel reads the saved flags, sets the buttons and stores the furthest open level in
 * DataController and in ApplicationController::SelectedLevel. Play sends that stored level through
 * the same path as a tap. The stored game mode picks the branch, so it has to be set before a
 * level is chosen.
 */
#include "menus/LevelMenuController.h"

#include "core/ApplicationController.h"
#include "core/DataController.h"
#include "core/GameTypes.h"
#include "core/LoadingController.h"
#include "menus/InventoryController.h"

namespace fps {

namespace {
void SetActive(const Ref<GameObject>& go, bool value) {
    if (go) go->SetActive(value);
}
Routine WaitReal(float seconds) { co_await RealSeconds{seconds}; }
}  // namespace

void LevelMenuController::Start() {
    _inventoryController = InventoryController::instance();
    _dataController = DataController::instance();
    _loadingController = LoadingController::instance();
    DataController::setLastSelectedInventoryItem(DataController::lastTempSelectedInventoryItem());
}

// Repeats the lookup while the cached reference is empty, so a controller that was not there at
// Start is still found later. The result can be null and callers test it. Inventory and Loading
// work the same way.
DataController* LevelMenuController::Data() {
    if (!_dataController) _dataController = DataController::instance();
    return _dataController.get();
}
InventoryController* LevelMenuController::Inventory() {
    if (!_inventoryController) _inventoryController = InventoryController::instance();
    return _inventoryController.get();
}
LoadingController* LevelMenuController::Loading() {
    if (!_loadingController) _loadingController = LoadingController::instance();
    return _loadingController.get();
}

void LevelMenuController::UnlockingLevel() {
    levelButtonsLength = static_cast<int>(levelButtons.size());
    if (levelButtonsLength == 0) return;
    // Tested before the loop, which indexes both lists by level without a bounds check.
    if (static_cast<int>(lockButtons.size()) < levelButtonsLength ||
        static_cast<int>(lockButtonsText.size()) < levelButtonsLength) {
        Debug::LogError("LevelMenuController: every level button needs a lock overlay and a label");
        return;
    }
    DataController* data = Data();
    if (!data) return;

    for (int level = 0; level < levelButtonsLength; ++level) {
        auto k = static_cast<size_t>(level);
        bool unlocked = data->GetUnlockLevel(level);
        if (levelButtons[k]) levelButtons[k]->interactable = unlocked;
        SetActive(lockButtons[k], !unlocked);
        SetActive(lockButtonsText[k], unlocked);
        // Keeps the highest open index even across gaps: with 0, 1 and 3 open it ends at 3. With
        // none open, the value of the previous scan stays, 0 at first.
        if (unlocked) lastSelectedLevel = level;
    }
    DataController::setLastSelectedLevel(lastSelectedLevel);
    ApplicationController::SelectedLevel = DataController::lastSelectedLevel();
    if (Button* focused = levelButtons[static_cast<size_t>(lastSelectedLevel)].get()) focused->Select();
    setSlider();
}

void LevelMenuController::setSlider() {
    // Level 3 gives 3 / 10 = 0.3, however many buttons there are.
    tempSlidervalue = static_cast<float>(lastSelectedLevel) / kScrollLevels;
    if (scrollRect) scrollRect->setHorizontalNormalizedPosition(tempSlidervalue);
}

void LevelMenuController::StartMatch() {
    if (LoadingController* loading = Loading()) {
        loading->display(Scenes::Gameplay);
    } else {
        Debug::LogError("LevelMenuController: no LoadingController is loaded; the match cannot start");
    }
}

void LevelMenuController::OnClickSelectLevel(int index) {
    // Stored ahead of the switch, so the choice is kept in each mode, also when the campaign
    // branch opens the inventory instead of starting a match.
    ApplicationController::SelectedLevel = index;
    switch (static_cast<GameMode>(DataController::lastSelectedGameMode())) {
        case GameMode::compaign:
            if (InventoryController* inv = Inventory()) inv->Display();
            break;
        case GameMode::sniper:
            // The weapon is written before StartMatch so that it is in place when loading begins.
            DataController::setLastSelectedWeaponIndex(kSniperWeapon);
            StartMatch();
            break;
        case GameMode::zombie:
            DataController::setLastSelectedWeaponIndex(kZombieWeapon);
            Debug::Log(std::to_string(DataController::lastSelectedWeaponIndex()));
            StartMatch();
            break;
        case GameMode::survival:
            DataController::setLastSelectedWeaponIndex(kSurvivalWeapon);
            StartMatch();
            break;
        default:
            break;
    }
}

void LevelMenuController::Play() { OnClickSelectLevel(ApplicationController::SelectedLevel); }

void LevelMenuController::UnlockAllLevels() {
    DataController* data = Data();
    if (!data) return;
    // SetUnlockLevel takes a level but no mode, so each pass stores its mode first. The loop
    // relies on zombie being 2 in the enum.
    for (int mode = 0; mode <= static_cast<int>(GameMode::zombie); ++mode) {
        DataController::setLastSelectedGameMode(mode);
        for (i = 0; i < static_cast<int>(levelButtons.size()); ++i) data->SetUnlockLevel(i);
    }
    UnlockingLevel();
}

void LevelMenuController::CustomLevelUnlocking() {
    DataController* data = Data();
    if (!data) return;
    DataController::setLastSelectedGameMode(customMode);
    // Zero-based: a count of 3 opens indices 0, 1 and 2, and a count of 0 opens none.
    for (int level = 0; level < customLevelUnlock; ++level) data->SetUnlockLevel(level);
}

void LevelMenuController::AnimateLevelSelection() { StartRoutine("AnimateLevelSelection", WaitReal(0.5f)); }

}  // namespace fps
