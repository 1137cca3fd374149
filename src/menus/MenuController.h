#pragma once
/// The buttons of the main menu (play, settings, inventory, shop, back,
/// unlock everything, remove ads) and the two rewards that take several
/// watched videos.
///
/// First frame: with "_UnlockAllGame" = "Unlocked" the unlock-everything
/// buttons, their counters and the remove-ads button are hidden; otherwise
/// both unlock counters read "<watched> / <maxUnlockAllGameAd>". Then, on its
/// own: with "DoNotShowAds" = "Unlocked" (the string; the int 1 the ad set-up
/// writes does not count) the remove-ads button and its counter are hidden,
/// otherwise the counter reads "<watched> / <maxRemoveAd>".
///
/// RemoveAds and BuyAllGame go through InAppHandler: they write the reward
/// for the next completed rewarded video
/// (ApplicationController::_RewardTriggerValue) and ask AdsCall for one; the
/// video's completion calls the matching handler, RemoveAdWatched or
/// UnlockAllGameWatched. The buttons' ad requests go through AdsCall, each
/// only while AdsCall::Instance() is set.

#include "platform/engine/Scene.h"
#include "platform/ui/Text.h"

namespace fps {

class InventoryController;
class MainMenuController;
class ModeSelectController;

class MenuController : public Behaviour {
public:
    static MenuController* instance() { return _instance.Get(); }

    /// Unlock-everything counter on the main menu and on the inventory panel.
    Ref<Text> UnlockAllGameAd;
    Ref<Text> UnlockAllGameInventoryAd;
    /// Remove-ads counter.
    Ref<Text> RemoveAdAd;
    /// Watched videos that remove ads / unlock everything (>= 1 in practice;
    /// 1 or less grants on the first video).
    int maxRemoveAd = 3;
    int maxUnlockAllGameAd = 5;
    Ref<GameObject> RemoveAdBtn;
    /// The unlock-everything button of the main menu and of the inventory panel.
    Ref<GameObject> UnlockAllGame;
    Ref<GameObject> UnlockAllGameInventoryBtn;

    /// Opens the mode panel and highlights the stored mode.
    void PlayBtnClick();
    void SettingBtnClick();
    void InventoryBtnClick();
    void ShopBtnClick();
    /// Opens the exit confirmation.
    void BackBtnClick();
    /// Every level of modes 0..2 and every weapon card unlocked.
    void UnlockAllAssets();
    /// Offers the remove-ads reward for the next rewarded video.
    void RemoveAds();
    /// Offers the unlock-everything reward for the next rewarded video.
    void BuyAllGame();

    /// One more unlock-everything video watched; the maxUnlockAllGameAd-th unlocks everything.
    void UnlockAllGameWatched();
    /// One more remove-ads video watched; the maxRemoveAd-th switches ads off.
    void RemoveAdWatched();

    static inline InstanceSlot<MenuController> _instance;

protected:
    void Awake() override { _instance.Register(this); }
    void Start() override;

private:
    MainMenuController* Menu();
    InventoryController* Inventory();
    ModeSelectController* ModeSelect();
    void HideUnlockEverything();
    void HideRemoveAds();

    Ref<MainMenuController> _mainMenuController;
    Ref<InventoryController> _inventoryController;
    Ref<ModeSelectController> _modeSelectController;
};

/// "<count> / <needed>", the counter text of the rewards.
std::string RewardCounterText(int count, int needed);

}  // namespace fps
