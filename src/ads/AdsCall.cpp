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

}  // namespace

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
    if (IsOnline() && AdsAllowed()) Controller();
}

void AdsCall::ShowLargeBanner() {
    if (IsOnline() && AdsAllowed()) Controller();
}

void AdsCall::HideSmallBanner() {
    if (IsOnline()) Controller();
}

void AdsCall::HideLargeBanner() {
    if (IsOnline()) Controller();
}

void AdsCall::ShowShuffleVantor_AdmobInterstitial() {
    if (!IsOnline() || !AdsAllowed()) return;
    if (AdsController* c = Controller()) c->ShowVantorAdmobAlternateInterstitialAds();
}

void AdsCall::ShowAdmobeInterstitialMainMenu() {
    if (!IsOnline() || !AdsAllowed()) return;
    if (AdsController* c = Controller()) c->Show_Admob_InterstitialMain();
}

void AdsCall::ShowAdmobeInterstitialAdGamePlay() {
    if (!IsOnline() || !AdsAllowed()) return;
    if (AdsController* c = Controller()) c->Show_Admob_InterstitialGame();
}

void AdsCall::ShowVantorVideo() {
    if (!IsOnline() || !AdsAllowed()) return;
    if (AdsController* c = Controller()) c->ShowVantorVideo();
}

void AdsCall::ShowAdmob_VantorRewarded() {
    if (!IsOnline()) return;
    if (AdsController* c = Controller()) c->ShowVantorAdmobRewarded();
}

void AdsCall::ShowAppOpenAd() {
    if (!IsOnline()) return;
    if (AdsController* c = Controller()) c->ShowOpenAppAdIfAvailable();
}

void AdsCall::ShowAdmobRewardedAd() { (void)IsOnline(); }
void AdsCall::ShowAdmobRewardedInterstitialAd() { (void)IsOnline(); }
void AdsCall::ShowVantorRewardedAd() { (void)IsOnline(); }

void AdsCall::OnCompleteRewarded() {
    switch (static_cast<RewardTriggers>(ApplicationController::_RewardTriggerValue)) {
        case RewardTriggers::FreeCash:
            if (DataController* data = DataController::instance()) {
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
