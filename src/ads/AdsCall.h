#pragma once
/// The game's only door to the ads: guarded entry points that forward to
/// the AdsController, and the reward dispatch that turns a completed rewarded
/// video into the grant named by ApplicationController::_RewardTriggerValue.
///
/// Guards. Online: the device reports internet reachability (carrier data or
/// local network). Ads allowed: the key "DoNotShowAds" does not exist
/// (whatever its value). Rewarded videos and the app-open ad are not blocked
/// by "DoNotShowAds", so the reward buttons keep working after ads were
/// removed.
///
///   entry point                            guard               when it passes
///   ShowSmallBanner, ShowLargeBanner       online, ads allowed  fetch the controller only
///   HideSmallBanner, HideLargeBanner       online               fetch the controller only
///   ShowShuffleVantor_AdmobInterstitial    online, ads allowed  the interstitial choice
///   ShowAdmobeInterstitialMainMenu         online, ads allowed  Show_Admob_InterstitialMain
///   ShowAdmobeInterstitialAdGamePlay       online, ads allowed  Show_Admob_InterstitialGame
///   ShowVantorVideo                        online, ads allowed  ShowVantorVideo
///   ShowAdmob_VantorRewarded               online               the rewarded choice
///   ShowAppOpenAd                          online               ShowOpenAppAdIfAvailable
///   ShowAdmobRewardedAd, ShowAdmobRewardedInterstitialAd, ShowVantorRewardedAd
///                                          none                 read the reachability, nothing else
/// "Fetch" means: when the cached controller is unset, take AdsController::Instance().
/// While the controller's showDebugs is set, each entry point whose guard
/// passed and that found a controller writes "AdsCall <entry point>" to the
/// log before it forwards (the ad moments a run reached, in order).
///
/// Dispatch (OnCompleteRewarded, called by the controller on the main loop),
/// of the reward the game's RewardHook says was offered (ads/RewardHooks.h;
/// the game keeps it in ApplicationController::_RewardTriggerValue):
///   FreeCash       hook AddCoins(250)             the saved balance (DataController)
///   UnlockAllGame  hook UnlockAllGameWatched()    MenuController
///   RemoveAd       hook RemoveAdWatched()         MenuController
///   Gold1..Gold4   hook GoldPackWatched(1..4)     ShopController Gold1AdWatched .. Gold4AdWatched
///   anything else  nothing, silently (so does a game without its hook)
/// When the component a grant needs is not loaded (a menu reward completed
/// during a match), "ERROR " and the reason ("ERROR MenuController is not
/// loaded") go to the debug log and nothing is granted: the reward is lost.
///
/// Instance() names the last AdsCall created while it lives; callers test it
/// and skip their ad calls when it is null. Main thread only.

#include "platform/engine/Scene.h"

namespace fps {

class AdsController;

class AdsCall : public Behaviour {
public:
    /// Coins of the FreeCash reward.
    static constexpr int kFreeCashCoins = 250;

    /// The last AdsCall created, while it lives; null otherwise (no lookup).
    static AdsCall* Instance() { return _instance.Peek(); }

    /// The cached controller (may be null until an entry point fetches it).
    AdsController* adsController() const { return _adsController.get(); }

    void ShowSmallBanner();
    void ShowLargeBanner();
    void HideSmallBanner();
    void HideLargeBanner();
    void ShowShuffleVantor_AdmobInterstitial();
    void ShowAdmobeInterstitialMainMenu();
    void ShowAdmobeInterstitialAdGamePlay();
    void ShowVantorVideo();
    void ShowAdmob_VantorRewarded();
    void ShowAppOpenAd();
    void ShowAdmobRewardedAd();
    void ShowAdmobRewardedInterstitialAd();
    void ShowVantorRewardedAd();

    /// Grants the offered reward (table above).
    void OnCompleteRewarded();

    static bool IsOnline();
    static bool AdsAllowed();

protected:
    void Awake() override;
    void OnEnable() override;

private:
    /// Fetches the controller when unset; returns it (may be null).
    AdsController* Controller();

    Ref<AdsController> _adsController;

    static inline InstanceSlot<AdsCall> _instance;
};

}  // namespace fps
