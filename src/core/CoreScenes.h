#pragma once
/// The splash scene's builder and the pieces every scene carries (run them
/// inside Engine::RegisterScene builders). The main menu is built by the
/// menus code, the Gameplay scene by the levels code, which also registers
/// all three scenes.

#include <memory>
#include <optional>

#include "ads/AdsCallObject.h"  // AddAdsCall, for every scene builder
#include "core/GameTypes.h"

namespace fps {

class LoadingController;
struct AdsSetup;

/// A mode and a 0-based level of it.
struct MatchSelection {
    GameMode mode = GameMode::compaign;
    int level = 0;
};

struct SplashSceneOptions {
    /// Whole seconds before the main menu opens (>= 0).
    int timeToLoad = 3;
    /// The ads of the run: the splash makes the persistent AdsController with
    /// it (the game's files and command line). Null: no ads in this run.
    std::shared_ptr<const AdsSetup> ads;
};

struct MenuSceneOptions {
    /// When set, the menu fixes this selection as it opens (SetModeLevel);
    /// otherwise the saved mode and the carried SelectedLevel stay.
    std::optional<MatchSelection> selection;
};

/// "GameState": the DataController and ApplicationController every scene carries.
void AddGameState();
/// ScreenResolution, SceneMngmtController (both survive scene loads), the
/// SplashLoadingController that opens the main menu, an AdsCall and, when
/// options.ads is set, the AdsController (it survives scene loads too).
void BuildSplashScene(const SplashSceneOptions& options);
/// The loading screen ("LoadingScreen", hidden) with its LoadingController.
LoadingController* AddLoadingScreen();

}  // namespace fps
