#include "ads/AdsCall.h"

#include "ads/AdsController.h"
#include "ads/RewardHooks.h"
#include "core/GameTypes.h"
#include "platform/device/Application.h"
#include "platform/device/PlayerPrefs.h"

namespace fps {

namespace {

// The grant needs a component of the menu scene (or the saved state) that
// is not loaded: the reward is lost, and the log says why.
void Lost(const char* component) { Debug::Log(std::string("ERROR ") + component + " is not loaded"); }

// Grants through the game's hook; `component` names what was missing when it fails.
void Grant(bool (RewardHook::*grant)(), const char* component) {
    RewardHook* hook = RewardHooks::rewards;
    if (!hook || !(hook->*grant)()) Lost(component);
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
    RewardHook* hook = RewardHooks::rewards;
    const int offered = hook ? hook->OfferedReward() : -1;
    switch (static_cast<RewardTriggers>(offered)) {
        case RewardTriggers::FreeCash:
            if (!hook->AddCoins(kFreeCashCoins)) Lost("DataController");
            break;
        case RewardTriggers::UnlockAllGame:
            Grant(&RewardHook::UnlockAllGameWatched, "MenuController");
            break;
        case RewardTriggers::RemoveAd:
            Grant(&RewardHook::RemoveAdWatched, "MenuController");
            break;
        case RewardTriggers::Gold1:
        case RewardTriggers::Gold2:
        case RewardTriggers::Gold3:
        case RewardTriggers::Gold4:
            if (!hook->GoldPackWatched(offered - static_cast<int>(RewardTriggers::Gold1) + 1)) Lost("ShopController");
            break;
        default:
            // Upgrade, DoubleReward, numbers no button writes and a game
            // without its hook grant nothing.
            break;
    }
}

}  // namespace fps
