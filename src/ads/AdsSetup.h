#pragma once
/// Putting the ads into the game's scenes.
///
///   Splash scene:  AddAdsController(LoadAdsSetup().setup)   (once; it survives scene loads)
///   every scene that makes ad calls or may see a reward complete:
///                  AddAdsCall()   (AdsCallObject.h)
/// The game does both through its scene builders: the splash makes the
/// controller from SplashSceneOptions::ads (core/CoreScenes.h), which the
/// executable fills; every scene adds its AdsCall.
///
/// The configuration comes from content/ads/Ad_Ids.json and the simulated
/// networks' behaviour from content/ads/AdSimulation.json, then the command
/// line (ParseAdsOptions, AdsOptions.h) on top. Main thread only.

#include <filesystem>
#include <string>
#include <vector>

#include "ads/Ad_Ids.h"
#include "ads/AdsCallObject.h"
#include "ads/AdSimSettings.h"
#include "ads/AdSimulation.h"

namespace fps {

class AdsCall;
class AdsController;

struct AdsSetup {
    Ad_Ids ids;
    AdSimSettings simulation;
    /// Writes the whole ad vocabulary to the log.
    bool showDebugs = false;
};

struct AdsSetupLoadResult {
    AdsSetup setup;
    /// One "<file>: <field>: <problem>" per bad file; that file's defaults are used.
    std::vector<std::string> errors;
};

/// Reads both ad files of `contentDir`.
AdsSetupLoadResult LoadAdsSetup(const std::filesystem::path& contentDir = AdsContentDir());

/// The persistent "AdsController" object with `setup`, over `networks` when
/// given, else over simulated networks made from setup.simulation (the
/// Vantor rewarded placement of the ids pays rewards). When a controller is
/// registered already, nothing is made and that one is returned.
AdsController* AddAdsController(const AdsSetup& setup, AdNetworks networks = {});


}  // namespace fps
