/*
 * Checks each ad request against the reachability and ads-allowed guards, then hands it to the ads
 * controller. The controller is cached on Awake and OnEnable and looked up again by Controller()
 * while it is unset, so requests work in whichever order the two objects are created. The way back
 * is OnCompleteRewarded: the controller calls it once a rewarded ad is complete, and it routes the
 * grant to the coin data, the menu or the shop.
 */
#include "ads/AdsCall.h"

#include "ads/AdsController.h"
#include "core/ApplicationController.h"
#include "core/DataController.h"
#include "core/GameTypes.h"
#include "menus/MenuController.h"
#include "menus/ShopController.h"
#include "platform/device/Application.h"
#include "platform/device/PlayerPrefs.h"

namespace fps {

namespace {

// The grant needs a component of the menu scene (or the saved state) that
// is not loaded: the reward is lost, and the log says why.
void Lost(const char* component) { Debug::Log(std::string("ERROR ") + component + " is not loaded"); }

// Logs the lost reward before returning null, so a caller only has to skip its grant.
MenuController* Menu() {
    MenuController* m = MenuController::instance();
    if (!m) Lost("MenuController");
    return m;
}

ShopController* Shop() {
    ShopController* s = ShopController::instance();
    if (!s) Lost("ShopController");
    return s;
}

// With the controller's debug messages on, every request that passed its
// guard is named in the log, so a run shows which ad moments were reached.
AdsController* Note(const char* entryPoint, AdsController* c) {
    // A null controller passes through without a log entry, so the entry points need a single test
    // on the returned pointer.
    if (c && c->showDebugs) Debug::Log(std::string("AdsCall ") + entryPoint);
    return c;
}

}  // namespace

// The lookup may give null when no controller exists yet; Controller() tries again at the next
// request.
void AdsCall::Awake() {
    _instance.Register(this);
    _adsController = AdsController::Instance();
}

void AdsCall::OnEnable() { _adsController = AdsController::Instance(); }

AdsController* AdsCall::Controller() {
    if (!_adsController) _adsController = AdsController::Instance();
    return _adsController.get();
}

bool AdsCall::IsOnline() { return Application::internetReachability() != Reachability::NotReachable; }

bool AdsCall::AdsAllowed() { return !PlayerPrefs::HasKey("DoNotShowAds"); }

void AdsCall::ShowSmallBanner() {
    // The fetch has a lasting effect: AdsController::Instance() registers a controller it finds in
    // the scene and keeps it across scene loads.
    if (IsOnline() && AdsAllowed()) Note("ShowSmallBanner", Controller());
}

void AdsCall::ShowLargeBanner() {
    if (IsOnline() && AdsAllowed()) Note("ShowLargeBanner", Controller());
}

void AdsCall::HideSmallBanner() {
    if (IsOnline()) Note("HideSmallBanner", Controller());
}

void AdsCall::HideLargeBanner() {
    if (IsOnline()) Note("HideLargeBanner", Controller());
}

void AdsCall::ShowShuffleVantor_AdmobInterstitial() {
    if (!IsOnline() || !AdsAllowed()) return;
    if (AdsController* c = Note("ShowShuffleVantor_AdmobInterstitial", Controller())) {
        c->ShowVantorAdmobAlternateInterstitialAds();
    }
}

void AdsCall::ShowAdmobeInterstitialMainMenu() {
    if (!IsOnline() || !AdsAllowed()) return;
    if (AdsController* c = Note("ShowAdmobeInterstitialMainMenu", Controller())) c->Show_Admob_InterstitialMain();
}

void AdsCall::ShowAdmobeInterstitialAdGamePlay() {
    if (!IsOnline() || !AdsAllowed()) return;
    if (AdsController* c = Note("ShowAdmobeInterstitialAdGamePlay", Controller())) c->Show_Admob_InterstitialGame();
}

void AdsCall::ShowVantorVideo() {
    if (!IsOnline() || !AdsAllowed()) return;
    if (AdsController* c = Note("ShowVantorVideo", Controller())) c->ShowVantorVideo();
}

void AdsCall::ShowAdmob_VantorRewarded() {
    if (!IsOnline()) return;
    if (AdsController* c = Note("ShowAdmob_VantorRewarded", Controller())) c->ShowVantorAdmobRewarded();
}

void AdsCall::ShowAppOpenAd() {
    if (!IsOnline()) return;
    if (AdsController* c = Note("ShowAppOpenAd", Controller())) c->ShowOpenAppAdIfAvailable();
}

void AdsCall::ShowAdmobRewardedAd() { (void)IsOnline(); }
void AdsCall::ShowAdmobRewardedInterstitialAd() { (void)IsOnline(); }
void AdsCall::ShowVantorRewardedAd() { (void)IsOnline(); }

void AdsCall::OnCompleteRewarded() {
    // The trigger is read when the video has completed, not when it was requested, so it must
    // still hold the number written by the button that started the video.
    switch (static_cast<RewardTriggers>(ApplicationController::_RewardTriggerValue)) {
        case RewardTriggers::FreeCash:
            if (DataController* data = DataController::instance()) {
                // Coins go straight to the saved data, so this grant needs neither the menu nor
                // the shop to be loaded.
                data->AddCoins(kFreeCashCoins);
            } else {
                Lost("DataController");
            }
            break;
        case RewardTriggers::UnlockAllGame:
            if (MenuController* m = Menu()) m->UnlockAllGameWatched();
            break;
        case RewardTriggers::RemoveAd:
            if (MenuController* m = Menu()) m->RemoveAdWatched();
            break;
        case RewardTriggers::Gold1:
            if (ShopController* s = Shop()) s->Gold1AdWatched();
            break;
        case RewardTriggers::Gold2:
            if (ShopController* s = Shop()) s->Gold2AdWatched();
            break;
        case RewardTriggers::Gold3:
            if (ShopController* s = Shop()) s->Gold3AdWatched();
            break;
        case RewardTriggers::Gold4:
            if (ShopController* s = Shop()) s->Gold4AdWatched();
            break;
        default:
            // Upgrade, DoubleReward and numbers no button writes grant nothing.
            break;
    }
}

}  // namespace fps
