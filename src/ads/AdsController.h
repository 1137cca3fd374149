#pragma once
/// The one ad controller of the process: it sets up the AdMob and Vantor
/// SDKs shortly after the game starts, loads every ad ahead of time, keeps a
/// loaded flag per ad, shows ads by a fixed priority with fallbacks between
/// the networks, asks for a new ad after each show, and turns a completed
/// rewarded video into one reward dispatch (AdsCall::OnCompleteRewarded) on
/// the main loop. Game code reaches it only through AdsCall.
///
/// Network choice (Ad_Ids::chooseAdsNetwork), remembered in the store as int 1
/// under "DoNotShowAds", "OnlyVantorADs" or "AdmobAdsOnly"; the keys are never
/// removed, so a key written under one configuration stays in force.
///
/// Threads. SDK callbacks arrive on the SDKs' threads. They only set the
/// atomic flags below, store ad objects in the two shared slots
/// (interstitialMainRewarded, ad) or start loads; the grant runs in Update on
/// the main loop. adIds is read by callbacks: set it before the first frame
/// and leave it alone afterwards. Everything else is main-thread only.
///
/// Errors. The SDK calls of each path are guarded: a call the SDK refuses is
/// dropped, the path stops there and, where a message is listed below, it is
/// logged while showDebugs is set. Nothing throws.
///
/// Log. With showDebugs every message of the ad vocabulary is written; these
/// are written always: "HandleRewardBasedVideoLoaded / Opened / Closed event
/// received", "HandleRewardBasedVideoRewarded event received for <amount>
/// <type>", "Failed to load the ad. (reason: <message>)", "<ad>adddddddddddd",
/// "True IsAdAvailable" / "False IsAdAvailable" and "showingggg".
///
/// Lifetime. The first controller created registers itself and survives scene
/// loads; a later one destroys its own object. When the registered one is
/// destroyed it shuts its networks down (no callback runs after that).

#include <atomic>
#include <memory>
#include <string>

#include "ads/Ad_Ids.h"
#include "ads/AdSimulation.h"
#include "ads/AdmobSdk.h"
#include "ads/SharedSlot.h"
#include "ads/VantorSdk.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Text.h"

namespace fps {

class AdsController : public Behaviour,
                      public IVantorInitializationListener,
                      public IVantorLoadListener,
                      public IVantorShowListener {
public:
    /// Seconds of game time from the first frame to the SDK set-up.
    static constexpr float kSetUpDelay = 0.5f;
    /// Seconds of game time from AdMob set-up to the app-open ad.
    static constexpr float kAppOpenDelay = 4.5f;

    AdsController();
    ~AdsController() override;

    /// The registered controller, else the first live one (which is then
    /// registered and kept across scene loads); may be null.
    static AdsController* Instance();
    /// The registered controller only, without looking through the scenes:
    /// for what asks every frame (a controller registers itself when it
    /// wakes, so one that can be showing an ad is always here).
    static AdsController* Registered() { return _instance.Peek(); }

    /// The networks to use; call before the first frame. Without a call,
    /// simulated networks with default settings are made on the first frame.
    void SetNetworks(AdNetworks networks);
    const AdNetworks& networks() const { return networks_; }
    /// A full-screen ad of the simulated networks covers the game now (the
    /// window frees the cursor for its close button). Main thread.
    bool FullScreenAdShowing() const { return networks_.simulation && networks_.simulation->IsShowingFullScreen(); }

    // ---- State, in declaration order of the design ----
    Ad_Ids adIds;
    std::atomic<bool> _isVantorRewardedLoaded{false};
    std::atomic<bool> _isVantorVideoLoaded{false};
    /// AdMob set-up has run (at most once, whichever path ran it).
    bool _isAdsInitialized = false;
    std::shared_ptr<AdmobBannerView> bannerView1;
    /// Never created.
    std::shared_ptr<AdmobBannerView> bannerView2;
    std::shared_ptr<AdmobBannerView> largebannerView;
    std::shared_ptr<AdmobInterstitialAd> interstitialMain;
    std::shared_ptr<AdmobInterstitialAd> _interstitialGame;
    /// The last loaded rewarded interstitial; null while loading. Written by the load callback.
    SharedSlot<AdmobRewardedInterstitialAd> interstitialMainRewarded;
    std::shared_ptr<AdmobRewardedAd> rewardBasedVideo;
    /// The loaded app-open ad; null when none is available. Written by callbacks.
    SharedSlot<AdmobAppOpenAd> ad;
    std::atomic<bool> showDebugs{false};
    /// Not used.
    bool gameplay = false;
    /// A rewarded video has earned its reward and the grant is pending.
    std::atomic<bool> complete{false};
    /// The AdMob rewarded video was closed.
    std::atomic<bool> skip{false};
    std::atomic<bool> isInterstitialMainLoaded{false};
    std::atomic<bool> isInterstitialGameLoaded{false};
    std::atomic<bool> isSmallBanner1Loaded{false};
    std::atomic<bool> isLargeBannerLoaded{false};
    /// The app-open ad is on screen.
    std::atomic<bool> isShowingAd{false};
    /// Not used.
    int _y = 0;
    /// Not used.
    Ref<Text> text;

    bool IsVantorVideoLoaded() const { return _isVantorVideoLoaded; }
    /// Asks Vantor to load the interstitial placement, then stores `value`.
    void setIsVantorVideoLoaded(bool value);
    bool IsAdAvailable() const { return ad.load() != nullptr; }

    // ---- Set-up ----
    /// The network choice; runs kSetUpDelay after the first frame when online.
    void InitializeAdsSdk();
    void VantorADsInitialization();
    /// One-shot: interstitials, the hidden medium rectangle, rewarded ads and
    /// (with AdmobOpenAppAD) the app-open ad, shown kAppOpenDelay later.
    void AdmobADsInitialization();
    /// One-shot (the same guard): the rewarded video and the rewarded interstitial only.
    void IntializeAdmobRewardedOnly();

    // ---- Loading ----
    void LoadOpenAppAd();
    void CreateInterstitialMain();
    void CreateInterstitialGame();
    /// Loads only when the SDK says the current main interstitial is not loaded.
    void RequestInterstitialMain();
    void RequestInterstitialGame();
    void InitializeAdMobRewardedVideo();
    void RequestRewardBasedVideo();
    void RequestInterstitialMainRewarded();
    /// Loads the medium rectangle hidden.
    void RequestLargeBanner();
    void RequestSmallBanner1();
    /// The medium rectangle at a position given as an AdPosition number
    /// (0 Top .. 6 Center; other numbers mean Bottom), left shown.
    void RequestShowCustomeLargeBanner(int customPosition);
    /// Vantor: loads the interstitial placement, then the rewarded one.
    void LoadAd();
    static AdRequest NewRequest() { return AdRequest{}; }

    // ---- Showing ----
    /// The interstitial choice behind every menu and match transition.
    void ShowVantorAdmobAlternateInterstitialAds();
    void Show_Admob_InterstitialMain();
    void Show_Admob_InterstitialGame();
    void ShowVantorVideo();
    /// The rewarded choice behind every reward button.
    void ShowVantorAdmobRewarded();
    void ShowOpenAppAdIfAvailable();
    void ShowVantorRewarded();
    void ShowRewardedInterstitialAd();
    void ShowAdmobRewardedVideo();
    void ShowSmallBanner1();
    void HideSmallBanner1();
    void ShowLargeBanner();
    void HideLargeBanner();
    void ShowVantorBanner();
    void HideVantorBanner();

    // ---- Rewards ----
    /// Clears `complete` and grants the pending reward (Update calls it on
    /// the main loop); nothing is granted when no AdsCall exists.
    void OnCompleteRewarded();
    void Onskip() { skip = false; }

    // ---- AdMob callbacks (SDK threads) ----
    void SmallBanner1HandleAdLoaded();
    void HandleAdFailedToLoad(const AdError& error);
    void HandleAdOpened();
    void HandleAdClosed();
    void LargeBannerHandleLargeAdLoaded();
    void LargeBannerHandleLargeAdFailedToLoad(const AdError& error);
    void LargeBannerHandleLargeAdOpened();
    void LargeBannerHandleLargeAdClosed();
    void HandleInterstitialMainLoaded();
    void HandleInterstitialMainFailedToLoad(const AdError& error);
    void HandleInterstitialMainOpened();
    void HandleInterstitialMainClosed();
    void HandleInterstitialGameLoaded();
    void HandleInterstitialGameFailedToLoad(const AdError& error);
    void HandleInterstitialGameOpened() {}
    void HandleInterstitialGameClosed() {}
    void HandleRewardBasedVideoLoaded();
    void HandleRewardBasedVideoOpened();
    void HandleRewardBasedVideoRewarded(const AdmobReward& reward);
    void HandleRewardBasedVideoClosed();
    void AdLoadCallback(std::shared_ptr<AdmobRewardedInterstitialAd> loaded, const AdError* error);
    void UserEarnedRewardCallback(const AdmobReward& reward);
    void OnAppOpenAdLoaded(std::shared_ptr<AdmobAppOpenAd> loaded, const AdError* error);
    void HandleAdDidDismissFullScreenContent();
    void HandleAdFailedToPresentFullScreenContent(const AdError& error);
    void HandleAdDidPresentFullScreenContent();
    void HandleAdDidRecordImpression();
    void HandlePaidEvent(const AdValue& value);

    // ---- Vantor listener (SDK threads) ----
    void OnInitializationComplete() override;
    void OnInitializationFailed(VantorInitializationError error, const std::string& message) override;
    void OnVantorAdsAdLoaded(const std::string& placementId) override;
    void OnVantorAdsFailedToLoad(const std::string& placementId, VantorLoadError error,
                                 const std::string& message) override;
    void OnVantorAdsShowFailure(const std::string& placementId, VantorShowError error,
                                const std::string& message) override;
    void OnVantorAdsShowStart(const std::string& placementId) override;
    void OnVantorAdsShowClick(const std::string& placementId) override;
    void OnVantorAdsShowComplete(const std::string& placementId, VantorShowCompletionState state) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Say(const std::string& message) const;
    void GrantReward();
    SdkResult InitializeVantor();
    std::shared_ptr<AdmobBannerView> MakeLargeBanner(AdPosition position);
    template <class... A>
    void Hook(Event<A...>& event, void (AdsController::*handler)(A...));

    AdNetworks networks_;
    bool owner_ = false;

    static inline InstanceSlot<AdsController> _instance;
};

}  // namespace fps
