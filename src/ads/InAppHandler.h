#pragma once
/// The reward buttons' side of the ads. Nothing is ever bought: every "buy"
/// offers its reward through the game's RewardHook (which keeps it in
/// ApplicationController::_RewardTriggerValue) and then, when an AdsCall
/// exists, asks it for a rewarded video. The
/// trigger is written even when no video can show (offline, nothing loaded,
/// one already on screen); the grant comes from AdsCall::OnCompleteRewarded
/// when a video completes.
/// Main thread only.

#include "core/GameTypes.h"
#include "platform/engine/Scene.h"

namespace fps {

class InAppHandler : public Behaviour {
public:
    /// The registered handler, else the first live one in the loaded scenes (may be null).
    static InAppHandler* Instance() { return _instance.Get(); }

    void BuyRemoveAds();
    void BuyAllGame();
    void BuyCash1();
    void BuyCash2();
    void BuyCash3();
    void BuyCash4();

    /// Offers `trigger` and asks AdsCall for a rewarded video.
    static void RequestRewarded(RewardTriggers trigger);

    static inline InstanceSlot<InAppHandler> _instance;

protected:
    void Awake() override { _instance.Register(this); }
};

}  // namespace fps
