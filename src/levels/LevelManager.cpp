#include "levels/LevelManager.h"

#include "core/ApplicationController.h"

namespace fps {

void LevelManager::OnEnable() {
    if (Levels.empty()) return;
    const int level = ApplicationController::SelectedLevel;
    // The menus only offer levels that exist; anything else is reported, not indexed.
    if (level < 0 || level >= static_cast<int>(Levels.size()) || !Levels[static_cast<size_t>(level)]) {
        Debug::LogError(name() + ": there is no level " + std::to_string(level) + " (levels 0 to " +
                        std::to_string(Levels.size() - 1) + ")");
        return;
    }
    Levels[static_cast<size_t>(level)]->SetActive(true);
}

}  // namespace fps
