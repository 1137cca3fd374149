#pragma once
// What the simulated AdMob and Vantor backends share. Internal to src/ads.

#include <memory>
#include <string>

#include "ads/AdSimQueue.h"
#include "ads/AdSimulation.h"

namespace fps {

/// Fixed at creation and read by every thread.
struct SimContext {
    std::shared_ptr<AdSimQueue> queue;
    /// Locked on the main thread only (it owns UI objects).
    std::weak_ptr<AdSimulation> simulation;
    AdNetworkSimSettings network;
    AdmobReward reward;
    std::vector<std::string> rewardedPlacements;
};

/// Decides a finished load on lane `lane` (its thread): the forced failure,
/// a malformed AdMob unit identifier, or the fill draw. False with `error` set when it fails.
bool SimLoadOutcome(const SimContext& context, int lane, const std::string& id, bool admobUnit, AdError& error);
/// ca-app-pub-<digits>/<digits>.
bool IsAdmobUnitId(const std::string& id);

std::shared_ptr<AdmobSdk> MakeSimulatedAdmob(const std::shared_ptr<AdSimulation>& simulation);
std::shared_ptr<VantorSdk> MakeSimulatedVantor(const std::shared_ptr<AdSimulation>& simulation);

}  // namespace fps
