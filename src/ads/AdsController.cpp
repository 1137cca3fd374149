/*
 * Runs the AdMob and Vantor networks side by side: it sets them up, keeps ads loaded, picks which
 * one to show and turns a watched rewarded ad into a grant. Start schedules InitializeAdsSdk,
 * which chooses the networks from adIds and the saved preference keys and issues the first loads.
 * SDK callbacks then record what is loaded in flags and ad slots, and the show methods read these
 * to choose an ad and request its replacement. A finished rewarded ad sets complete, which Update
 * takes on the main loop and passes through GrantReward to AdsCall.
 */
#include "ads/AdsController.h"

#include "ads/AdsCall.h"
#include "platform/device/Application.h"
#include "platform/device/PlayerPrefs.h"

namespace fps {

namespace {

// Only the presence of these keys is tested here, not their value. InitializeAdsSdk writes them
// and nothing in this class deletes them, so a key once saved keeps steering the show methods.
constexpr const char* kDoNotShowAds = "DoNotShowAds";
constexpr const char* kOnlyVantorADs = "OnlyVantorADs";
constexpr const char* kAdmobAdsOnly = "AdmobAdsOnly";

bool Has(const char* key) { return PlayerPrefs::HasKey(key); }

// "{0}" of the log's format strings.
std::string Fill(const std::string& format, const std::string& a, const std::string& b = {}) {
    // Replaces the first occurrence of each marker and leaves a format without it unchanged. With
    // a = "no fill", "(reason: {0})" becomes "(reason: no fill)".
    std::string out = format;
    if (auto i = out.find("{0}"); i != std::string::npos) out.replace(i, 3, a);
    if (auto i = out.find("{1}"); i != std::string::npos) out.replace(i, 3, b);
    return out;
}

}  // namespace

AdsController::AdsController() {
    // The show and set-up calls are delayed by name, so these strings must match the ones given to
    // Invoke in Start and AdmobADsInitialization.
    Bind("InitializeAdsSdk", &AdsController::InitializeAdsSdk);
    Bind("ShowOpenAppAdIfAvailable", &AdsController::ShowOpenAppAdIfAvailable);
}

AdsController::~AdsController() = default;

// Falls back to a scene search when nothing is registered, which covers a caller that runs before
// the controller's own Awake. Returns null when the scene has none.
AdsController* AdsController::Instance() {
    if (AdsController* c = _instance.Peek()) return c;
    AdsController* found = FindObjectOfType<AdsController>();
    if (found) {
        _instance.Register(found);
        DontDestroyOnLoad(found->gameObject());
    }
    return found;
}

// Has to run before Start to take effect in place of the simulated networks, because Start fills
// networks_ only when it is still empty.
void AdsController::SetNetworks(AdNetworks networks) { networks_ = std::move(networks); }

void AdsController::Say(const std::string& message) const {
    if (showDebugs) Debug::Log(message);
}

// The handler's parameter types must equal the event's, for example const AdError& on both sides,
// or the template arguments do not deduce. The callable holds a bare this, so the controller has
// to outlive the callbacks; OnDestroy sees to that by shutting the SDKs down.
template <class... A>
void AdsController::Hook(Event<A...>& event, void (AdsController::*handler)(A...)) {
    // A plain callable under this controller's key: the SDK threads raise
    // these events, and engine handles (Ref) must stay on the main thread.
    event.Subscribe(static_cast<const void*>(this), std::function<void(A...)>([this, handler](A... a) {
                        (this->*handler)(a...);
                    }));
}

// ---------------------------------------------------------------- lifecycle

void AdsController::Awake() {
    // There are three cases: nothing registered, so this one takes the slot; this one already
    // registered by Instance(), so nothing is left to do; another one registered, so this
    // duplicate removes its whole game object.
    AdsController* registered = _instance.Peek();
    if (!registered) {
        _instance.Register(this);
        DontDestroyOnLoad(gameObject());
    } else if (registered != this) {
        Destroy(gameObject());
    }
}

void AdsController::Start() {
    // A duplicate that still gets here before it is destroyed must not set up networks. Its owner_
    // stays false, which also keeps its OnDestroy from shutting anything down.
    if (_instance.Peek() != this) return;
    owner_ = true;
    if (!networks_) {
        AdSimSettings sim;
        // The simulation has to know which placement pays a reward, so it is given the same
        // identifier that the rewarded load and show calls use.
        sim.vantorRewardedPlacements = {adIds.vantorRewardedString};
        networks_ = MakeSimulatedNetworks(std::move(sim));
    }
    Time::setTimeScale(1);
    // Reachability is tested once. A start without it schedules no set-up, and a network is then
    // first initialized by a show method that finds it or its ads missing.
    if (Application::internetReachability() != Reachability::NotReachable) Invoke("InitializeAdsSdk", kSetUpDelay);
}

void AdsController::Update() {
    // Each flag is taken in one atomic step: a reward earned on an SDK thread
    // while this frame runs stays pending for the next frame instead of being
    // cleared with the flags of this one.
    const bool earned = complete.exchange(false);
    // The closed flag is cleared without being acted on: closing a video grants nothing by itself,
    // only complete does.
    skip.exchange(false);
    if (earned) GrantReward();
}

void AdsController::OnDestroy() {
    // Only the controller that passed Start shuts the networks down. AdMob's Shutdown returns once
    // no callback is running, so none can reach this object through its captured pointer
    // afterwards.
    if (!owner_) return;
    if (networks_.admob) networks_.admob->Shutdown();
    if (networks_.vantor) networks_.vantor->Shutdown();
}

// ---------------------------------------------------------------- set-up

void AdsController::InitializeAdsSdk() {
    // The order of the tests decides the set-up. VantorOnly returns before the DoNotShowAds key is
    // looked at. A choice of DoNotShowAds writes its key first, so the Has test below already sees
    // it and only rewarded AdMob ads are prepared. AdmobeOnly skips Vantor, and the remaining
    // choice starts both networks.
    const Ad_Ids::AdsNetwork choice = adIds.chooseAdsNetwork;
    if (choice == Ad_Ids::AdsNetwork::DoNotShowAds) PlayerPrefs::SetInt(kDoNotShowAds, 1);
    if (choice == Ad_Ids::AdsNetwork::VantorOnly) {
        PlayerPrefs::SetInt(kOnlyVantorADs, 1);
        VantorADsInitialization();
        return;
    }
    if (Has(kDoNotShowAds)) {
        IntializeAdmobRewardedOnly();
        return;
    }
    if (choice == Ad_Ids::AdsNetwork::AdmobeOnly) {
        PlayerPrefs::SetInt(kAdmobAdsOnly, 1);
    } else {
        VantorADsInitialization();
    }
    AdmobADsInitialization();
}

// A good result means only that the initialization was accepted. Its outcome arrives later in
// OnInitializationComplete or OnInitializationFailed, as this object is passed as the listener.
SdkResult AdsController::InitializeVantor() {
    if (!networks_.vantor) return SdkResult::Fail("no Vantor SDK");
    return networks_.vantor->Initialize(adIds.vantorId, adIds.isVantorTestADs, this);
}

void AdsController::VantorADsInitialization() {
    if (SdkResult r = InitializeVantor(); !r) {
        Say("<color=green> Vantor Ads Initialization Fail </color>" + r.message);
        return;
    }
    Say("<color=green> Vantor Ads Initializing </color>");
}

void AdsController::AdmobADsInitialization() {
    // The flag is shared with IntializeAdmobRewardedOnly, so whichever set-up runs first is the
    // only one. After the rewarded-only set-up, a later call returns here and creates no
    // interstitial or banner. This also makes it cheap for the show methods to call it whenever an
    // ad is missing.
    if (_isAdsInitialized) return;
    _isAdsInitialized = true;
    if (!networks_.admob) return;
    if (SdkResult r = networks_.admob->Initialize([this] { Say("<color=green> Admob Ads Initialized </color>"); }); !r) {
        Say("<color=green> Admobe Ads Initialization Fail </color>" + r.message);
        return;
    }
    // The app-open ad is requested first and shown only after kAppOpenDelay, which gives the load
    // time to finish. If it has not arrived by then, ShowOpenAppAdIfAvailable just logs that and
    // returns.
    if (adIds.AdmobOpenAppAD) LoadOpenAppAd();
    CreateInterstitialMain();
    RequestLargeBanner();
    if (adIds.AdmobOpenAppAD) Invoke("ShowOpenAppAdIfAvailable", kAppOpenDelay);
    CreateInterstitialGame();
    InitializeAdMobRewardedVideo();
    RequestInterstitialMainRewarded();
}

void AdsController::IntializeAdmobRewardedOnly() {
    if (_isAdsInitialized) return;
    _isAdsInitialized = true;
    if (!networks_.admob) return;
    if (SdkResult r = networks_.admob->Initialize([this] { Say("<color=green> Admob Ads Initialized </color>"); }); !r) {
        Say("<color=green> Admobe Ads Initialization Fail </color>" + r.message);
        return;
    }
    // Prepares just the two AdMob ads that ShowVantorAdmobRewarded can show. The interstitials and
    // the large banner stay null, and the methods that use them test for that.
    InitializeAdMobRewardedVideo();
    RequestInterstitialMainRewarded();
}

// ---------------------------------------------------------------- loading

void AdsController::LoadOpenAppAd() {
    // Runs on the main thread during set-up and on an SDK thread from the app-open handlers, so it
    // must do no more than start a load.
    if (!networks_.admob) return;
    (void)networks_.admob->LoadAppOpenAd(adIds.admobAppOpenId, ScreenOrientation::AutoRotation, NewRequest(),
                                         [this](std::shared_ptr<AdmobAppOpenAd> loaded, const AdError* error) {
                                             OnAppOpenAdLoaded(std::move(loaded), error);
                                         });
}

void AdsController::OnAppOpenAdLoaded(std::shared_ptr<AdmobAppOpenAd> loaded, const AdError* error) {
    // A failed load leaves the ad slot as it was. The reason in the log is empty when there is
    // neither an ad nor an error.
    if (error || !loaded) {
        Debug::Log(Fill("Failed to load the ad. (reason: {0})", error ? error->GetMessage() : std::string()));
        return;
    }
    // The text is taken before the move, since loaded is null once the slot has it.
    const std::string form = loaded->ToString();
    ad.store(std::move(loaded));
    Debug::Log(form + "adddddddddddd");
}

void AdsController::CreateInterstitialMain() {
    if (!networks_.admob) return;
    interstitialMain = networks_.admob->CreateInterstitialAd(adIds.interstitialMainId);
    // The handlers are attached before the request at the end, because the loaded event may be
    // raised on an SDK thread as soon as the load has started.
    Hook(interstitialMain->OnAdLoaded, &AdsController::HandleInterstitialMainLoaded);
    Hook(interstitialMain->OnAdFailedToLoad, &AdsController::HandleInterstitialMainFailedToLoad);
    Hook(interstitialMain->OnAdOpening, &AdsController::HandleInterstitialMainOpened);
    Hook(interstitialMain->OnAdClosed, &AdsController::HandleInterstitialMainClosed);
    RequestInterstitialMain();
}

void AdsController::CreateInterstitialGame() {
    if (!networks_.admob) return;
    // Destroying the previous ad before replacing it lets the method be called again without
    // leaving the old one behind.
    if (_interstitialGame) _interstitialGame->Destroy();
    _interstitialGame = networks_.admob->CreateInterstitialAd(adIds.interstitialGameId);
    Hook(_interstitialGame->OnAdLoaded, &AdsController::HandleInterstitialGameLoaded);
    Hook(_interstitialGame->OnAdFailedToLoad, &AdsController::HandleInterstitialGameFailedToLoad);
    Hook(_interstitialGame->OnAdOpening, &AdsController::HandleInterstitialGameOpened);
    Hook(_interstitialGame->OnAdClosed, &AdsController::HandleInterstitialGameClosed);
    RequestInterstitialGame();
}

void AdsController::RequestInterstitialMain() {
    if (!interstitialMain) return;
    Say("<color=green>Calling :- Request interstitial  </color>");
    // An ad that is still loaded is kept. After a show IsLoaded() is false, so the same call then
    // fetches the replacement.
    if (!interstitialMain->IsLoaded()) (void)interstitialMain->LoadAd(NewRequest());
}

// Unlike RequestInterstitialMain this loads without asking IsLoaded(), and the new load replaces
// the one before it. Callers use it right after a show or when an ad is wanted for the next call.
void AdsController::RequestInterstitialGame() {
    if (!_interstitialGame) return;
    (void)_interstitialGame->LoadAd(NewRequest());
}

void AdsController::InitializeAdMobRewardedVideo() {
    if (!networks_.admob) return;
    rewardBasedVideo = networks_.admob->CreateRewardedAd(adIds.admobRewardedVideoId);
    Hook(rewardBasedVideo->OnAdLoaded, &AdsController::HandleRewardBasedVideoLoaded);
    Hook(rewardBasedVideo->OnAdOpening, &AdsController::HandleRewardBasedVideoOpened);
    Hook(rewardBasedVideo->OnUserEarnedReward, &AdsController::HandleRewardBasedVideoRewarded);
    Hook(rewardBasedVideo->OnAdClosed, &AdsController::HandleRewardBasedVideoClosed);
    // Comes after the hooks, so a video that loads at once still reaches its handlers.
    RequestRewardBasedVideo();
}

void AdsController::RequestRewardBasedVideo() {
    Say("<color=green> Request Admob Rewarded </color>");
    // A missing video becomes a failed result instead of a null access. GrantReward relies on
    // this, because it requests a video even when only Vantor was set up and rewardBasedVideo was
    // never created.
    SdkResult r = rewardBasedVideo ? rewardBasedVideo->LoadAd(NewRequest())
                                   : SdkResult::Fail("the rewarded video has not been created");
    if (!r) Say("<color=green> Request Admob Rewarded Exception </color>" + r.message);
}

void AdsController::RequestInterstitialMainRewarded() {
    // Empties the slot before loading, because a rewarded interstitial can be shown only once.
    // Until AdLoadCallback stores the next one, ShowVantorAdmobRewarded passes over this kind of
    // ad.
    interstitialMainRewarded.store(nullptr);
    if (!networks_.admob) return;
    Say("<color=green>Calling :-  Interstitial Rewarded Load Request   </color>");
    (void)networks_.admob->LoadRewardedInterstitialAd(
        adIds.interstitialRewardedId, NewRequest(),
        [this](std::shared_ptr<AdmobRewardedInterstitialAd> loaded, const AdError* error) {
            AdLoadCallback(std::move(loaded), error);
        });
}

std::shared_ptr<AdmobBannerView> AdsController::MakeLargeBanner(AdPosition position) {
    // Both callers have checked networks_.admob, which is used here without a test. The old view
    // is destroyed first, so it raises no more events into the flags of the new one.
    if (largebannerView) largebannerView->Destroy();
    largebannerView = networks_.admob->CreateBannerView(adIds.admobLargeBannerId, AdSize::MediumRectangle, position);
    Hook(largebannerView->OnBannerAdLoaded, &AdsController::LargeBannerHandleLargeAdLoaded);
    Hook(largebannerView->OnBannerAdLoadFailed, &AdsController::LargeBannerHandleLargeAdFailedToLoad);
    Hook(largebannerView->OnAdFullScreenContentOpened, &AdsController::LargeBannerHandleLargeAdOpened);
    Hook(largebannerView->OnAdFullScreenContentClosed, &AdsController::LargeBannerHandleLargeAdClosed);
    (void)largebannerView->LoadAd(NewRequest());
    return largebannerView;
}

void AdsController::RequestLargeBanner() {
    if (!networks_.admob) return;
    // A banner appears by itself once loaded unless it is hidden. Hiding it right after the
    // request keeps it loaded but off the screen until ShowLargeBanner.
    MakeLargeBanner(adIds.largeBannerPosition)->Hide();
}

void AdsController::RequestShowCustomeLargeBanner(int customPosition) {
    if (!networks_.admob) return;
    // Accepts 0 (Top) to 6 (Center) in the order of AdPosition: 3 gives TopRight, while -1 and 7
    // fall back to Bottom. The view is not hidden here, so it appears as soon as it has loaded.
    const bool known = customPosition >= 0 && customPosition <= static_cast<int>(AdPosition::Center);
    MakeLargeBanner(known ? static_cast<AdPosition>(customPosition) : AdPosition::Bottom);
}

void AdsController::RequestSmallBanner1() {
    if (!networks_.admob) return;
    // The small banner is rebuilt for each request, so the previous view has to go first or two
    // would share the same place.
    if (bannerView1) bannerView1->Destroy();
    bannerView1 = networks_.admob->CreateBannerView(adIds.admobBannerId, AdSize::Banner, adIds.smallBannerPosition1);
    Hook(bannerView1->OnBannerAdLoaded, &AdsController::SmallBanner1HandleAdLoaded);
    Hook(bannerView1->OnBannerAdLoadFailed, &AdsController::HandleAdFailedToLoad);
    Hook(bannerView1->OnAdFullScreenContentOpened, &AdsController::HandleAdOpened);
    Hook(bannerView1->OnAdFullScreenContentClosed, &AdsController::HandleAdClosed);
    (void)bannerView1->LoadAd(NewRequest());
}

void AdsController::LoadAd() {
    if (!networks_.vantor) return;
    // The rewarded placement is requested only when the interstitial one was accepted, and the
    // logged message belongs to whichever was refused.
    SdkResult r = networks_.vantor->Load(adIds.vantorInterstitialVideoString, this);
    if (r) r = networks_.vantor->Load(adIds.vantorRewardedString, this);
    if (!r) Say("<color=green> ERROR </color>" + r.message);
}

// Besides storing the value, this starts a new load of the interstitial placement. The load
// callbacks assign the field directly for that reason: going through here would make each finished
// load start another.
void AdsController::setIsVantorVideoLoaded(bool value) {
    Say("<color=green> Vantor Video Loading </color>");
    if (networks_.vantor) (void)networks_.vantor->Load(adIds.vantorInterstitialVideoString, this);
    _isVantorVideoLoaded = value;
}

// ---------------------------------------------------------------- showing

void AdsController::ShowVantorAdmobAlternateInterstitialAds() {
    if (Has(kOnlyVantorADs)) {
        ShowVantorVideo();
        return;
    }
    // When either interstitial is missing, this call only starts the set-up and shows nothing; the
    // ads it creates serve later calls.
    if (!interstitialMain || !_interstitialGame) {
        AdmobADsInitialization();
        return;
    }
    // With AdMob alone the order is the game interstitial, then the main one, with no Vantor
    // fallback.
    if (Has(kAdmobAdsOnly)) {
        if (isInterstitialGameLoaded) {
            _interstitialGame->Show();
            isInterstitialGameLoaded = false;
            RequestInterstitialGame();
        } else {
            Show_Admob_InterstitialMain();
            RequestInterstitialMain();
        }
        Say("<color=green>Calling :- Show AdMob Interstitial Only </color>");
        return;
    }
    // The order here is game, main, Vantor. If both AdMob ads are loaded, the first call shows the
    // game one and requests another. A second call that comes before that load has finished shows
    // the main one, and a third with neither ready turns to Vantor.
    if (isInterstitialGameLoaded) {
        _interstitialGame->Show();
        // Cleared before the new request, not after it: the loaded handler may set the flag from
        // an SDK thread at once, and a later clear would wipe out that fresh ad.
        isInterstitialGameLoaded = false;
        RequestInterstitialGame();
    } else {
        if (isInterstitialMainLoaded) {
            interstitialMain->Show();
            isInterstitialMainLoaded = false;
        } else {
            ShowVantorVideo();
        }
        RequestInterstitialMain();
    }
    Say("<color=green>Calling :- Show Interstitial Shuffle </color>");
}

void AdsController::Show_Admob_InterstitialMain() {
    if (Has(kOnlyVantorADs)) {
        ShowVantorVideo();
        return;
    }
    if (isInterstitialMainLoaded && interstitialMain) {
        interstitialMain->Show();
        isInterstitialMainLoaded = false;
        Say("<color=green>Calling :- Show AdMob Interstitial </color>");
    }
    // Requested whether or not an ad was shown, so a call that found nothing prepares the next
    // one.
    RequestInterstitialMain();
}

void AdsController::Show_Admob_InterstitialGame() {
    if (Has(kOnlyVantorADs)) {
        ShowVantorVideo();
        return;
    }
    if (!_interstitialGame) return;
    // Asks the ad itself instead of isInterstitialGameLoaded. The flag still follows, since the
    // opened event clears it.
    if (_interstitialGame->IsLoaded()) _interstitialGame->Show();
    RequestInterstitialGame();
    Say("<color=green>Calling :- Show AdMob Interstitial </color>");
}

void AdsController::ShowVantorVideo() {
    // Each call takes one step: start the initialization, show the loaded video, or request one.
    // From a cold start the first call only initializes; OnInitializationComplete then loads, and
    // a call made after the loaded callback shows the video.
    if (Has(kAdmobAdsOnly) || !networks_.vantor) return;
    if (!networks_.vantor->IsInitialized()) {
        (void)InitializeVantor();
    } else if (_isVantorVideoLoaded) {
        networks_.vantor->Show(adIds.vantorInterstitialVideoString, this);
    } else {
        (void)networks_.vantor->Load(adIds.vantorInterstitialVideoString, this);
    }
    Say("<color=green> ShowVantorVideo </color>");
}

void AdsController::ShowVantorAdmobRewarded() {
    if (Has(kOnlyVantorADs)) {
        ShowVantorRewarded();
        return;
    }
    // Without a rewarded video this call only starts the AdMob set-up; the player sees an ad on a
    // later request at the earliest.
    if (!rewardBasedVideo) {
        AdmobADsInitialization();
        return;
    }
    // The choice falls through in order: AdMob rewarded video, held rewarded interstitial, then
    // Vantor unless AdMob is the only network. With the video not loaded and no interstitial held,
    // an AdMob-only player gets no ad from this call.
    const bool admobOnly = Has(kAdmobAdsOnly);
    if (rewardBasedVideo->IsLoaded()) {
        rewardBasedVideo->Show();
        RequestRewardBasedVideo();
        Say(admobOnly ? "<color=green>Calling :- Show AdMob Rewarded </color>"
                      : "<color=green>Calling :- Show AdMob Rewarded  </color>");
    } else if (auto held = interstitialMainRewarded.load()) {
        // The local held pointer keeps the ad alive after the next line empties the shared slot.
        // The reward arrives later through the callback, so nothing is granted here.
        held->Show([this](const AdmobReward& reward) { UserEarnedRewardCallback(reward); });
        RequestInterstitialMainRewarded();
        Say(admobOnly ? "<color=green>Calling :- Show AdMob Rewarded Interstitial  </color>"
                      : "<color=green>Calling :- Show AdMob Rewarded Interstitial </color>");
    } else if (!admobOnly) {
        ShowVantorRewarded();
        // Vantor was used because no AdMob ad was ready, so the AdMob video is requested again for
        // the next time.
        RequestRewardBasedVideo();
        Say("<color=green>Calling :- Vantor Rewarded Video </color>");
    }
    Say(admobOnly ? "<color=green>Calling :- Rewarded Admob Only   </color>"
                  : "<color=green>Calling :-  Vantor + Admob Rewarded  </color>");
}

void AdsController::ShowVantorRewarded() {
    if (!networks_.vantor) return;
    // Follows the same steps as ShowVantorVideo, with the rewarded placement and its own loaded
    // flag. A completed show reports back through OnVantorAdsShowComplete.
    if (!networks_.vantor->IsInitialized()) {
        (void)InitializeVantor();
    } else if (_isVantorRewardedLoaded) {
        networks_.vantor->Show(adIds.vantorRewardedString, this);
    } else {
        (void)networks_.vantor->Load(adIds.vantorRewardedString, this);
    }
    Say("<color=green>Calling :- VantorRewardedVideo </color>");
}

void AdsController::ShowRewardedInterstitialAd() {
    if (auto held = interstitialMainRewarded.load()) {
        held->Show([this](const AdmobReward& reward) { UserEarnedRewardCallback(reward); });
        Say("<color=green>Calling :- Show AdMob Rewarded Interstitial </color>");
    }
}

void AdsController::ShowAdmobRewardedVideo() {
    if (Application::internetReachability() == Reachability::NotReachable) return;
    if (rewardBasedVideo && rewardBasedVideo->IsLoaded()) rewardBasedVideo->Show();
    // Requested after the show, because showing uses the loaded video up; if none was loaded, this
    // prepares the next call.
    RequestRewardBasedVideo();
}

void AdsController::ShowOpenAppAdIfAvailable() {
    // Works on one copy of the pointer, since an SDK thread may empty or replace the slot while
    // this method runs.
    std::shared_ptr<AdmobAppOpenAd> current = ad.load();
    Debug::Log(std::string(current ? "True" : "False") + " IsAdAvailable");
    if (!current || isShowingAd) return;
    // The app-open events are hooked here, before Show, so the presented and dismissed handlers
    // see this ad from its first event.
    Hook(current->OnAdDidDismissFullScreenContent, &AdsController::HandleAdDidDismissFullScreenContent);
    Hook(current->OnAdFailedToPresentFullScreenContent, &AdsController::HandleAdFailedToPresentFullScreenContent);
    Hook(current->OnAdDidPresentFullScreenContent, &AdsController::HandleAdDidPresentFullScreenContent);
    Hook(current->OnAdDidRecordImpression, &AdsController::HandleAdDidRecordImpression);
    Hook(current->OnPaidEvent, &AdsController::HandlePaidEvent);
    current->Show();
    Debug::Log("showingggg");
}

void AdsController::ShowSmallBanner1() {
    // No Show() call is needed: the new view is not hidden and appears when its load completes.
    RequestSmallBanner1();
    Say("<color=green>Calling :- Show Small Banner 1 </color>");
}

void AdsController::HideSmallBanner1() {
    if (!bannerView1) return;
    bannerView1->Hide();
    Say("<color=green>Calling :- Hide Small Banner 1 </color>");
}

void AdsController::ShowLargeBanner() {
    if (Has(kOnlyVantorADs)) return;
    // The set-up creates the large banner hidden, so a call that finds none shows nothing, and the
    // banner needs another call to appear.
    if (!largebannerView) {
        AdmobADsInitialization();
        return;
    }
    largebannerView->Show();
    Say("<color=green>Calling :- Show Large Banner </color>");
}

void AdsController::HideLargeBanner() {
    if (Has(kOnlyVantorADs)) return;
    if (!largebannerView) {
        AdmobADsInitialization();
        return;
    }
    largebannerView->Hide();
    Say("<color=green>Calling :- HideAdMobBannerLarge </color>");
}

void AdsController::ShowVantorBanner() {
    if (Has(kDoNotShowAds) || !networks_.vantor) return;
    // Before Vantor is ready this only starts the initialization. OnInitializationComplete loads
    // the video placements and shows no banner, so the banner needs a further call.
    if (networks_.vantor->IsInitialized()) {
        networks_.vantor->SetBannerPosition(adIds.vantorSmallBannerPosition);
        networks_.vantor->ShowBanner(adIds.vantorBannerString);
    } else {
        (void)InitializeVantor();
    }
    Say("<color=green> ShowVantor Banner </color>");
}

void AdsController::HideVantorBanner() {
    if (Has(kDoNotShowAds) || !networks_.vantor) return;
    networks_.vantor->HideBanner(false);
    Say("<color=green> ShowVantor Banner </color>");
}

// ---------------------------------------------------------------- rewards

void AdsController::OnCompleteRewarded() {
    // Takes the pending flag down first, so the next Update does not grant the same reward a
    // second time.
    complete = false;
    GrantReward();
}

// Belongs on the main thread, where Update calls it, because the grant reaches scene components
// through AdsCall. The next ads are requested before the grant, and without a living AdsCall the
// loads still go out but nothing is granted.
void AdsController::GrantReward() {
    RequestRewardBasedVideo();
    const Ad_Ids::AdsNetwork choice = adIds.chooseAdsNetwork;
    const bool vantorInUse = choice == Ad_Ids::AdsNetwork::BothAdmobVantor || choice == Ad_Ids::AdsNetwork::VantorOnly;
    // Vantor is asked for another video only when none is marked as loaded and the configured
    // choice uses that network. AdmobeOnly and DoNotShowAds therefore never start a Vantor load
    // here.
    if (!_isVantorRewardedLoaded && vantorInUse && networks_.vantor) {
        (void)networks_.vantor->Load(adIds.vantorRewardedString, this);
    }
    if (AdsCall* call = AdsCall::Instance()) call->OnCompleteRewarded();
}

// ---------------------------------------------------------------- AdMob callbacks

void AdsController::SmallBanner1HandleAdLoaded() {
    isSmallBanner1Loaded = true;
    Say("<color=green>Calling :- Small Banner Ad Loaded </color>");
}
void AdsController::HandleAdFailedToLoad(const AdError&) {
    isSmallBanner1Loaded = false;
    Say("<color=green>Calling :- Small Banner Ad Load Fail </color>");
}
void AdsController::HandleAdOpened() { isSmallBanner1Loaded = false; }
void AdsController::HandleAdClosed() { isSmallBanner1Loaded = false; }

void AdsController::LargeBannerHandleLargeAdLoaded() {
    isLargeBannerLoaded = true;
    Say("<color=green>Calling :- Large Banner Ad Loaded </color>");
}
void AdsController::LargeBannerHandleLargeAdFailedToLoad(const AdError&) {
    isLargeBannerLoaded = false;
    Say("<color=green>Calling :- Large Banner Ad Load Fail </color>");
}
void AdsController::LargeBannerHandleLargeAdOpened() { isLargeBannerLoaded = false; }
void AdsController::LargeBannerHandleLargeAdClosed() { isLargeBannerLoaded = false; }

void AdsController::HandleInterstitialMainLoaded() {
    isInterstitialMainLoaded = true;
    Say("<color=green>Calling :- Loaded interstitial Main </color>");
}
void AdsController::HandleInterstitialMainFailedToLoad(const AdError&) {
    isInterstitialMainLoaded = false;
    Say("<color=green>Calling :- FAILED interstitial Main </color>");
}
// An opened ad is used up, so the flag drops at once and the alternating show method does not pick
// it again before the next loaded event.
void AdsController::HandleInterstitialMainOpened() { isInterstitialMainLoaded = false; }
void AdsController::HandleInterstitialMainClosed() { isInterstitialMainLoaded = false; }

void AdsController::HandleInterstitialGameLoaded() {
    isInterstitialGameLoaded = true;
    Say("<color=green>Calling :- Loaded interstitial Game </color>");
}
void AdsController::HandleInterstitialGameFailedToLoad(const AdError&) {
    isInterstitialGameLoaded = false;
    Say("<color=green>Calling :- Fail To Load interstitial Game </color>");
}

// Only logs, because the show methods ask the video's IsLoaded() directly and need no flag for it.
void AdsController::HandleRewardBasedVideoLoaded() { Debug::Log("HandleRewardBasedVideoLoaded event received"); }
void AdsController::HandleRewardBasedVideoOpened() { Debug::Log("HandleRewardBasedVideoOpened event received"); }
void AdsController::HandleRewardBasedVideoRewarded(const AdmobReward& reward) {
    // The grant waits for Update on the main loop, as this runs on an SDK thread and must not
    // touch the menu or shop.
    complete = true;
    Debug::Log("HandleRewardBasedVideoRewarded event received for " + FormatAmount(reward.Amount) + " " + reward.Type);
}
void AdsController::HandleRewardBasedVideoClosed() {
    // Kept apart from complete: a video watched to its end raises both, one closed early raises
    // only this and so grants nothing.
    skip = true;
    Debug::Log("HandleRewardBasedVideoClosed event received");
}

void AdsController::AdLoadCallback(std::shared_ptr<AdmobRewardedInterstitialAd> loaded, const AdError*) {
    // The reward text is read before the pointer is moved into the slot. It stays empty when the
    // ad carries no reward or the load gave no ad.
    std::string item;
    if (loaded) {
        if (const AdmobReward* r = loaded->GetRewardItem()) item = ToString(*r);
    }
    // A failed load stores null, so the show methods see an empty slot and go on to their next
    // choice.
    interstitialMainRewarded.store(std::move(loaded));
    Say("<color=green>Calling :-  Interstitial Rewarded Loaded  </color>" + item);
}

void AdsController::UserEarnedRewardCallback(const AdmobReward&) {
    // Sets the same flag as the rewarded video, so both AdMob formats and Vantor's rewarded ad end
    // in one grant path.
    complete = true;
    Say("<color=green>Calling :-  Interstitial Rewarded Complete   </color>");
}

void AdsController::HandleAdDidDismissFullScreenContent() {
    Say("Closed app open ad");
    // The used ad is dropped before the new load starts. In the other order, a load that finished
    // quickly could store its ad and have it wiped out here.
    ad.store(nullptr);
    isShowingAd = false;
    LoadOpenAppAd();
}

void AdsController::HandleAdFailedToPresentFullScreenContent(const AdError& error) {
    Say(Fill("Failed to present the ad (reason: {0})", error.GetMessage()));
    // An ad that could not be presented is discarded and replaced by a new load, which waits in
    // the slot until ShowOpenAppAdIfAvailable is called again.
    ad.store(nullptr);
    LoadOpenAppAd();
}

void AdsController::HandleAdDidPresentFullScreenContent() {
    Say("Displayed app open ad");
    // Blocks a second app-open show until the dismissed handler lowers the flag.
    isShowingAd = true;
}

void AdsController::HandleAdDidRecordImpression() { Say("Recorded ad impression"); }

void AdsController::HandlePaidEvent(const AdValue& value) {
    // The amount is logged in micros, unconverted: 1500000 with currency USD stands for 1.5
    // dollars.
    Say(Fill("Received paid event. (currency: {0}, value: {1}", value.CurrencyCode, std::to_string(value.Value)));
}

// ---------------------------------------------------------------- Vantor listener

void AdsController::OnInitializationComplete() {
    Say("<color=green> Vantor Ads Initialized </color>");
    // The first Vantor loads start here and not at the Initialize call, so both placements are
    // requested once the SDK has reported itself ready.
    LoadAd();
}

void AdsController::OnInitializationFailed(VantorInitializationError, const std::string&) {
    // Nothing is retried here. While IsInitialized() stays false, the next ShowVantorVideo,
    // ShowVantorRewarded or ShowVantorBanner call starts the initialization again.
    Say("<color=green> Vantor ADs Fail to Initialize </color>");
}

void AdsController::OnVantorAdsAdLoaded(const std::string& placementId) {
    Say("<color=green> Vantor Ads Loaded </color>" + placementId);
    // One callback serves all placements, so the identifier decides which flag is raised. A
    // placement that matches neither, such as a banner's, changes nothing.
    if (placementId == adIds.vantorRewardedString) _isVantorRewardedLoaded = true;
    if (placementId == adIds.vantorInterstitialVideoString) _isVantorVideoLoaded = true;
}

void AdsController::OnVantorAdsFailedToLoad(const std::string& placementId, VantorLoadError, const std::string&) {
    Say("<color=green> Vantor Ads Fail to Load </color>" + placementId);
    // The lowered flag makes the next show call for this placement request a load instead of
    // showing; no new load is started from here.
    if (placementId == adIds.vantorRewardedString) _isVantorRewardedLoaded = false;
    if (placementId == adIds.vantorInterstitialVideoString) _isVantorVideoLoaded = false;
}

void AdsController::OnVantorAdsShowFailure(const std::string& placementId, VantorShowError, const std::string&) {
    Say("<color=green> Vantor Ads Fail To Show </color>" + placementId);
}

void AdsController::OnVantorAdsShowStart(const std::string& placementId) {
    Say("<color=green> Vantor Ad Open </color>" + placementId);
}

void AdsController::OnVantorAdsShowClick(const std::string& placementId) {
    Say("<color=green> Vantor Ads Click </color>" + placementId);
}

void AdsController::OnVantorAdsShowComplete(const std::string& placementId, VantorShowCompletionState state) {
    Say("<color=green> Vantor Ads Completed </color>" + placementId);
    // Both conditions are needed: an interstitial that runs to its end pays nothing, and neither
    // does a rewarded video that ends in another state.
    if (placementId == adIds.vantorRewardedString && state == VantorShowCompletionState::COMPLETED) complete = true;
    // Goes through the setter for its side effect, which requests the next interstitial video.
    if (placementId == adIds.vantorInterstitialVideoString) setIsVantorVideoLoaded(true);
}

}  // namespace fps
