/*
 * Assembles the splash scene from named GameObjects, attaching components and setting their public
 * fields directly. AddGameState and AddLoadingScreen are separate pieces for scene builders to
 * call. BuildSplashScene uses the first, adds the ads objects, and draws its own canvas in place
 * of the loading screen.
 */
#include "core/CoreScenes.h"

#include "ads/AdsSetup.h"
#include "core/ApplicationController.h"
#include "core/DataController.h"
#include "core/LoadingController.h"
#include "core/SceneMngmtController.h"
#include "core/ScreenResolution.h"
#include "core/SplashLoadingController.h"
#include "core/UiBuild.h"
#include "platform/engine/Scene.h"
#include "platform/ui/UI.h"

namespace fps {

namespace {
constexpr int kLoadingOrder = 100;
}  // namespace

void AddGameState() {
    GameObject* go = GameObject::Create("GameState");
    go->AddComponent<ApplicationController>();
    go->AddComponent<DataController>();
}

LoadingController* AddLoadingScreen() {
    Canvas* canvas = MakeScreenCanvas("LoadingScreen", kLoadingOrder, false);
    MakeBackdrop(canvas, "Backdrop");
    MakeLabel(canvas, "Text", {{0.5f, 0.5f}, {0.5f, 0.5f}, {}, {600, 80}}, "Loading...", 40);
    auto* loading = canvas->gameObject()->AddComponent<LoadingController>();
    // The controller sits on the canvas's own object but reaches the screen through this
    // reference, so it has to be set here.
    loading->containerGO = canvas;
    return loading;
}

void BuildSplashScene(const SplashSceneOptions& options) {
    AddGameState();
    GameObject::Create("ScreenResolution")->AddComponent<ScreenResolution>();
    GameObject::Create("SceneMngmtController")->AddComponent<SceneMngmtController>();
    auto* splash = GameObject::Create("SplashLoadingController")->AddComponent<SplashLoadingController>();
    // A negative wait becomes 0: -2 gives 0, while 3 stays 3.
    splash->TimeToLoad = options.timeToLoad < 0 ? 0 : options.timeToLoad;
    // Without ads options no AdsController is made, but the AdsCall below is still added.
    if (options.ads) AddAdsController(*options.ads);
    AddAdsCall();

    Canvas* canvas = MakeScreenCanvas("SplashScreen", 0, true);
    MakeBackdrop(canvas, "Backdrop");
    MakeLabel(canvas, "Title", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {900, 120}}, "FRONTLINE", 72);
}

}  // namespace fps
