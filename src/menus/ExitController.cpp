/*
 * Answers the exit prompt, either by asking the application to quit or by popping the top panel of
 * the main menu.
 */
#include "menus/ExitController.h"

#include "menus/MainMenuController.h"
#include "platform/device/Application.h"

namespace fps {

void ExitController::Start() { _mainMenuController = MainMenuController::instance(); }

void ExitController::Yes() { Application::Quit(); }

void ExitController::No() {
    // Covers a menu that was not yet registered when Start ran.
    if (!_mainMenuController) _mainMenuController = MainMenuController::instance();
    if (_mainMenuController) _mainMenuController->RemoveLastPanelFormStack();
}

}  // namespace fps
