/*
 * Turns a press on one of the reward buttons into an offer made through the installed hook,
 * followed by a request for a rewarded video.
 */
#include "ads/InAppHandler.h"

#include "ads/AdsCall.h"
#include "ads/RewardHooks.h"

namespace fps {

void InAppHandler::RequestRewarded(RewardTriggers trigger) {
    // The offer is written even when there is no ad call object.
    if (RewardHook* hook = RewardHooks::rewards) hook->OfferReward(static_cast<int>(trigger));
    if (AdsCall* call = AdsCall::Instance()) call->ShowAdmob_VantorRewarded();
}

void InAppHandler::BuyRemoveAds() { RequestRewarded(RewardTriggers::RemoveAd); }
void InAppHandler::BuyAllGame() { RequestRewarded(RewardTriggers::UnlockAllGame); }
void InAppHandler::BuyCash1() { RequestRewarded(RewardTriggers::Gold1); }
void InAppHandler::BuyCash2() { RequestRewarded(RewardTriggers::Gold2); }
void InAppHandler::BuyCash3() { RequestRewarded(RewardTriggers::Gold3); }
void InAppHandler::BuyCash4() { RequestRewarded(RewardTriggers::Gold4); }

}  // namespace fps
