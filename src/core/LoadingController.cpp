/*
 * Shows the loading canvas and passes the requested scene to the persistent scene loader, which is
 * looked up in Start and again on demand.
 */
#include "core/LoadingController.h"

#include "core/ApplicationController.h"
#include "core/DataController.h"
#include "core/SceneMngmtController.h"

namespace fps {

void LoadingController::Start() { _sceneMngmtController = SceneMngmtController::instance(); }

void LoadingController::display(Scenes s) {
    // The canvas is optional; without one the load still goes ahead.
    if (containerGO) containerGO->setEnabled(true);
    LoadScene(s);
}

void LoadingController::LoadScene(Scenes s) {
    // A button pressed before this object's first frame still finds the loader.
    if (!_sceneMngmtController) _sceneMngmtController = SceneMngmtController::instance();
    // The second lookup can also come back empty; the request is then logged and dropped, and the
    // present scene stays open.
    if (!_sceneMngmtController) {
        Debug::LogError("LoadingController: no SceneMngmtController is loaded; cannot open " + ToString(s));
        return;
    }
    _sceneMngmtController->LoadScene(s);
}

void LoadingController::hide() {
    if (containerGO) containerGO->setEnabled(false);
}

void LoadingController::PrintIndexes() {
    Debug::Log(std::to_string(ApplicationController::SelectedLevel));
    Debug::Log(std::to_string(DataController::lastSelectedGameMode()));
    Debug::Log(std::to_string(DataController::lastSelectedInventoryItem()));
}

}  // namespace fps
