// The game on Android: SDL's activity loads this library ("main") and calls
// SDL_main on its own thread. The window fills the screen; content and fonts
// come from the APK's assets and progress lives in the app's files folder.

#include <SDL_main.h>

#include <cstdio>
#include <memory>

#include "GameOptions.h"
#include "WindowGame.h"
#include "ads/AdsSetup.h"
#include "platform/device/Application.h"
#include "platform/device/PlayerPrefs.h"
#include "platform/math/Random.h"

extern "C" int SDL_main(int /*argc*/, char* /*argv*/[]) {
    fps::GameOptions opt;
    opt.fullscreen = true;
    fps::AdsSetupLoadResult ads = fps::LoadAdsSetup();
    for (const std::string& problem : ads.errors) std::fprintf(stderr, "ads: %s (defaults used)\n", problem.c_str());
    opt.ads = std::make_shared<const fps::AdsSetup>(std::move(ads.setup));
    fps::Random::InitState(static_cast<int>(opt.seed));
    if (fps::PlayerPrefs::OpenForPlayer(opt.dataDir) == fps::PrefsOpenStatus::Locked) return fps::kExitCodeStoreLocked;
    const int rc = fps::RunWindowed(opt);
    fps::Application::NotifyQuitting();
    return rc;
}
