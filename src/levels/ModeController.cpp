/*
 * Uses the saved mode number as an index into LevelManagers and enables that group, whose OnEnable
 * then activates the selected level, so SelectedLevel must be set before Start runs.
 */
#include "levels/ModeController.h"

#include "core/DataController.h"
#include "levels/LevelManager.h"

namespace fps {

void ModeController::Start() {
    const int mode = DataController::lastSelectedGameMode();
    Debug::Log(std::to_string(mode) + " = Game Mode");
    if (mode >= 0 && mode < static_cast<int>(LevelManagers.size())) {
        _currentLevelManager = LevelManagers[static_cast<size_t>(mode)];
    } else {
        _currentLevelManager = nullptr;
    }
    if (_currentLevelManager) {
        _currentLevelManager->setEnabled(true);
    } else {
        Debug::Log("Nothing..............");
    }
}

}  // namespace fps
