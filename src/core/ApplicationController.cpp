/*
 * Passes the saved selection through to DataController. Each read asks it again and nothing is
 * cached here, so a value changed directly in DataController shows up at once.
 */
#include "core/ApplicationController.h"

#include "core/DataController.h"

namespace fps {

int ApplicationController::SelectedGameMode() { return DataController::lastSelectedGameMode(); }
void ApplicationController::setSelectedGameMode(int v) { DataController::setLastSelectedGameMode(v); }
// Separate from the static SelectedLevel: setting either one leaves the other as it was.
int ApplicationController::LastSelectedLevel() { return DataController::lastSelectedLevel(); }
void ApplicationController::setLastSelectedLevel(int v) { DataController::setLastSelectedLevel(v); }
int ApplicationController::SelectedInventoryItem() { return DataController::lastSelectedInventoryItem(); }
void ApplicationController::setSelectedInventoryItem(int v) { DataController::setLastSelectedInventoryItem(v); }
int ApplicationController::SelectedWeaponIndex() { return DataController::lastSelectedWeaponIndex(); }
void ApplicationController::setSelectedWeaponIndex(int v) { DataController::setLastSelectedWeaponIndex(v); }
int ApplicationController::TempInventoryItem() { return DataController::lastTempSelectedInventoryItem(); }
void ApplicationController::setTempInventoryItem(int v) { DataController::setLastTempSelectedInventoryItem(v); }
// Reads the same stored value as SelectedGameMode, so a change made through setSelectedGameMode is
// seen here, while set_GameMode has no effect on it.
int ApplicationController::_GameMode() { return DataController::lastSelectedGameMode(); }

}  // namespace fps
