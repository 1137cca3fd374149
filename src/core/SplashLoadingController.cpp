/*
 * Waits on the splash scene through a delayed call by name, then opens the main menu and asks for
 * the small banner.
 */
#include "core/SplashLoadingController.h"

#include "ads/AdsCall.h"
#include "core/GameTypes.h"
#include "core/SceneMngmtController.h"

namespace fps {

SplashLoadingController::SplashLoadingController() { Bind("LoadScene", &SplashLoadingController::LoadScene); }

void SplashLoadingController::Start() {
    _sceneMngmtController = SceneMngmtController::instance();
    Invoke("LoadScene", static_cast<float>(TimeToLoad));
}

void SplashLoadingController::LoadScene() {
    // Without a loader the splash stays up and no banner is requested.
    if (!_sceneMngmtController) {
        Debug::LogError("SplashLoadingController: the splash scene has no SceneMngmtController");
        return;
    }
    _sceneMngmtController->LoadScene(Scenes::Mainmenu);
    // The load request returns at once, so this still runs in the splash scene.
    if (AdsCall* ads = AdsCall::Instance()) ads->ShowSmallBanner();
}

}  // namespace fps
