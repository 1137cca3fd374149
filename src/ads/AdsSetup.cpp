/*
 * Loads the ad configuration and builds the scene objects that use it. The two files are read
 * independently, so one failing leaves the other's values in force. The resulting setup is then
 * handed to the controller, which must be fully configured before its first frame.
 */
#include "ads/AdsSetup.h"

#include <algorithm>

#include "ads/AdsCall.h"
#include "ads/AdsController.h"
#include "ads/InAppHandler.h"
#include "platform/engine/Scene.h"

namespace fps {

AdsSetupLoadResult LoadAdsSetup(const std::filesystem::path& contentDir) {
    AdsSetupLoadResult out;
    AdIdsLoadResult ids = LoadAdIds(contentDir);
    if (ids.ok()) {
        out.setup.ids = std::move(ids.ids);
    } else {
        out.errors.push_back(ids.error);
    }
    AdSimSettingsLoadResult sim = LoadAdSimSettings(contentDir);
    if (sim.ok()) {
        out.setup.simulation = std::move(sim.settings);
    } else {
        out.errors.push_back(sim.error);
    }
    return out;
}

AdsController* AddAdsController(const AdsSetup& setup, AdNetworks networks) {
    // The setup and networks passed in are ignored in this case.
    if (AdsController* existing = AdsController::Instance()) return existing;
    GameObject* go = GameObject::Create("AdsController");
    auto* controller = go->AddComponent<AdsController>();
    controller->adIds = setup.ids;
    controller->showDebugs = setup.showDebugs;
    if (!networks) {
        AdSimSettings sim = setup.simulation;
        auto& rewarded = sim.vantorRewardedPlacements;
        const std::string& placement = setup.ids.vantorRewardedString;
        // Works on a copy of the settings and avoids duplicates: a list of "a" with placement "b"
        // becomes "a", "b", while placement "a" changes nothing.
        if (!placement.empty() && std::find(rewarded.begin(), rewarded.end(), placement) == rewarded.end()) {
            rewarded.push_back(placement);
        }
        networks = MakeSimulatedNetworks(std::move(sim));
    }
    // Must come before the first frame, or the controller makes default simulated networks itself.
    controller->SetNetworks(std::move(networks));
    DontDestroyOnLoad(go);
    return controller;
}

// Makes a new object on each call, with no check for an existing one.
AdsCall* AddAdsCall() {
    GameObject* go = GameObject::Create("AdsCall");
    auto* call = go->AddComponent<AdsCall>();
    go->AddComponent<InAppHandler>();
    return call;
}

}  // namespace fps
