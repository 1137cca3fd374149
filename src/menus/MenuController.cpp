/*
 * Handles the main menu's buttons and the two rewards earned by watching videos: unlocking
 * everything and removing ads. Clicks push panels through the main menu controller and ask AdsCall
 * for banners or full-screen ads, skipping whichever of them is absent. Progress lives in
 * PlayerPrefs as a counter and a final flag per reward. Start turns that saved state into labels
 * or hidden buttons, and the two Watched methods advance it and update the same widgets.
 */
#include "menus/MenuController.h"

#include "ads/AdsCall.h"
#include "ads/InAppHandler.h"
#include "core/GameTypes.h"
#include "menus/InventoryController.h"
#include "menus/LevelMenuController.h"
#include "menus/MainMenuController.h"
#include "menus/ModeSelectController.h"
#include "platform/device/PlayerPrefs.h"

namespace fps {

namespace {
// Saved under these exact strings: renaming a key or the value would make existing players'
// unlocks read as not unlocked.
constexpr const char* kUnlocked = "Unlocked";
constexpr const char* kUnlockAllFlag = "_UnlockAllGame";
constexpr const char* kNoAdsFlag = "DoNotShowAds";

void Hide(GameObject* go) {
    if (go) go->SetActive(false);
}
void Hide(const Ref<Text>& label) {
    if (label) label->gameObject()->SetActive(false);
}
void Write(const Ref<Text>& label, const std::string& text) {
    if (label) label->text = text;
}
// The trigger's name is the PlayerPrefs key; a counter never saved reads as 0.
int Counter(RewardTriggers trigger) { return PlayerPrefs::GetInt(ToString(trigger), 0); }
// Needs a non-null pointer; callers check the instance first.
void HideBothBanners(AdsCall* ads) {
    ads->HideSmallBanner();
    ads->HideLargeBanner();
}
}  // namespace

std::string RewardCounterText(int count, int needed) { return std::to_string(count) + " / " + std::to_string(needed); }

// Looks the controller up again while the cached reference is empty, so a click also works before
// Start has filled it. Returns null when there is no instance, which callers must check; the two
// getters below work the same way.
MainMenuController* MenuController::Menu() {
    if (!_mainMenuController) _mainMenuController = MainMenuController::instance();
    return _mainMenuController.get();
}
InventoryController* MenuController::Inventory() {
    if (!_inventoryController) _inventoryController = InventoryController::instance();
    return _inventoryController.get();
}
ModeSelectController* MenuController::ModeSelect() {
    if (!_modeSelectController) _modeSelectController = ModeSelectController::instance();
    return _modeSelectController.get();
}

void MenuController::Start() {
    _mainMenuController = MainMenuController::instance();
    _inventoryController = InventoryController::instance();
    _modeSelectController = ModeSelectController::instance();
    if (AdsCall* ads = AdsCall::Instance()) {
        ads->ShowSmallBanner();
        ads->HideLargeBanner();
    }

    // The two flags are independent: this branch does not return, so the remove-ads state below is
    // still applied when everything is unlocked.
    if (PlayerPrefs::GetString(kUnlockAllFlag) == kUnlocked) {
        HideUnlockEverything();
    } else {
        std::string text = RewardCounterText(Counter(RewardTriggers::UnlockAllGame), maxUnlockAllGameAd);
        Write(UnlockAllGameAd, text);
        Write(UnlockAllGameInventoryAd, text);
    }
    if (PlayerPrefs::GetString(kNoAdsFlag) == kUnlocked) {
        HideRemoveAds();
        return;
    }
    Write(RemoveAdAd, RewardCounterText(Counter(RewardTriggers::RemoveAd), maxRemoveAd));
}

// Also takes away the remove-ads button, so it is gone even if the separate no-ads flag was never
// set.
void MenuController::HideUnlockEverything() {
    Hide(UnlockAllGame.get());
    Hide(UnlockAllGameInventoryBtn.get());
    Hide(RemoveAdBtn.get());
    Hide(UnlockAllGameAd);
    Hide(UnlockAllGameInventoryAd);
}

void MenuController::HideRemoveAds() {
    Hide(RemoveAdBtn.get());
    Hide(RemoveAdAd);
}

void MenuController::PlayBtnClick() {
    if (MainMenuController* menu = Menu()) menu->AddPanelToStackAndLoad(MainMenuController::kModePanel);
    if (ModeSelectController* modes = ModeSelect()) modes->SelectedMode();
}

void MenuController::SettingBtnClick() {
    if (MainMenuController* menu = Menu()) menu->AddPanelToStackAndLoad(MainMenuController::kSettingsPanel);
    if (AdsCall* ads = AdsCall::Instance()) {
        ads->ShowSmallBanner();
        ads->ShowLargeBanner();
    }
}

// Unlike the other panel buttons, this one pushes no panel and requests no ad itself; it leaves
// everything to Display.
void MenuController::InventoryBtnClick() {
    if (InventoryController* inv = Inventory()) inv->Display();
}

void MenuController::ShopBtnClick() {
    if (MainMenuController* menu = Menu()) menu->AddPanelToStackAndLoad(MainMenuController::kShopPanel);
    if (AdsCall* ads = AdsCall::Instance()) {
        ads->ShowSmallBanner();
        ads->ShowShuffleVantor_AdmobInterstitial();
    }
}

// Pushes the exit panel rather than popping the current one.
void MenuController::BackBtnClick() {
    if (MainMenuController* menu = Menu()) menu->AddPanelToStackAndLoad(MainMenuController::kExitPanel);
    if (AdsCall* ads = AdsCall::Instance()) {
        ads->ShowSmallBanner();
        ads->ShowLargeBanner();
        ads->ShowVantorVideo();
    }
}

// Does not save the unlock flag; UnlockAllGameWatched writes it before calling this. A missing
// controller skips only its own part.
void MenuController::UnlockAllAssets() {
    if (LevelMenuController* levels = LevelMenuController::instance()) levels->UnlockAllLevels();
    if (InventoryController* inv = Inventory()) inv->UnlockAllItems();
    if (AdsCall* ads = AdsCall::Instance()) HideBothBanners(ads);
}

// Without a handler in the scene the trigger is still written, as the handler would.
void MenuController::RemoveAds() {
    // Neither branch changes the counter or flag here; that happens in RemoveAdWatched.
    // RequestRewarded is static, so it needs no handler instance.
    if (InAppHandler* iap = InAppHandler::Instance()) {
        iap->BuyRemoveAds();
    } else {
        InAppHandler::RequestRewarded(RewardTriggers::RemoveAd);
    }
}

void MenuController::BuyAllGame() {
    if (InAppHandler* iap = InAppHandler::Instance()) {
        iap->BuyAllGame();
    } else {
        InAppHandler::RequestRewarded(RewardTriggers::UnlockAllGame);
    }
}

void MenuController::UnlockAllGameWatched() {
    int c = Counter(RewardTriggers::UnlockAllGame);
    int n = maxUnlockAllGameAd;
    // The last video sets the flag instead of raising the counter. With n = 5, the counter goes
    // from 0 to 4 over four videos, showing "4 / 5", and the fifth falls through to the unlock.
    // The stored counter stays at n - 1, and with n of 1 or less the first video unlocks at once.
    if (c < n - 1) {
        PlayerPrefs::SetInt(ToString(RewardTriggers::UnlockAllGame), c + 1);
        std::string text = RewardCounterText(c + 1, n);
        Write(UnlockAllGameAd, text);
        Write(UnlockAllGameInventoryAd, text);
        return;
    }
    PlayerPrefs::SetString(kUnlockAllFlag, kUnlocked);
    UnlockAllAssets();
    // Reading the flag back hides the buttons only if it was really stored, so the screen agrees
    // with what Start will find next time.
    if (PlayerPrefs::GetString(kUnlockAllFlag) == kUnlocked) HideUnlockEverything();
}

// Counts like UnlockAllGameWatched, with its own key and limit: when n is 3, two videos move the
// counter to 2 and the third sets the no-ads flag. Banners already on screen are hidden at that
// moment.
void MenuController::RemoveAdWatched() {
    int c = Counter(RewardTriggers::RemoveAd);
    int n = maxRemoveAd;
    if (c < n - 1) {
        PlayerPrefs::SetInt(ToString(RewardTriggers::RemoveAd), c + 1);
        Write(RemoveAdAd, RewardCounterText(c + 1, n));
        return;
    }
    PlayerPrefs::SetString(kNoAdsFlag, kUnlocked);
    if (AdsCall* ads = AdsCall::Instance()) HideBothBanners(ads);
    if (PlayerPrefs::GetString(kNoAdsFlag) == kUnlocked) HideRemoveAds();
}

}  // namespace fps
