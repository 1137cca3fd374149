/*
 * Writes the mode to the store but the level only to memory, in Awake, ahead of Start methods that
 * read the mode.
 */
#include "core/SetModeLevel.h"

#include "core/ApplicationController.h"
#include "core/DataController.h"

namespace fps {

void SetModeLevel::Awake() {
    DataController::setLastSelectedGameMode(static_cast<int>(gameMode));
    ApplicationController::SelectedLevel = level;
}

}  // namespace fps
