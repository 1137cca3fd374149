/*
 * Connects completed reward videos to the menus through the RewardHook interface.
 * InstallRewardGrants publishes one shared object; the ads side then stores an offer through it
 * and later calls a grant. Receivers are looked up at each call, so the object holds no pointer
 * into a scene.
 */
#include "menus/RewardGrants.h"

#include "ads/RewardHooks.h"
#include "core/ApplicationController.h"
#include "core/DataController.h"
#include "menus/MenuController.h"
#include "menus/ShopController.h"

namespace fps {

namespace {

class MenuRewardGrants final : public RewardHook {
public:
    int OfferedReward() const override { return ApplicationController::_RewardTriggerValue; }
    void OfferReward(int trigger) override { ApplicationController::_RewardTriggerValue = trigger; }
    // The result tells whether there was a receiver: false means no DataController existed and no
    // coins were added.
    bool AddCoins(int coins) override {
        DataController* data = DataController::instance();
        if (data) data->AddCoins(coins);
        return data != nullptr;
    }
    bool UnlockAllGameWatched() override {
        MenuController* menu = MenuController::instance();
        if (menu) menu->UnlockAllGameWatched();
        return menu != nullptr;
    }
    bool RemoveAdWatched() override {
        MenuController* menu = MenuController::instance();
        if (menu) menu->RemoveAdWatched();
        return menu != nullptr;
    }
    bool GoldPackWatched(int pack) override {
        ShopController* shop = ShopController::instance();
        if (!shop) return false;
        switch (pack) {
            case 1: shop->Gold1AdWatched(); break;
            case 2: shop->Gold2AdWatched(); break;
            case 3: shop->Gold3AdWatched(); break;
            case 4: shop->Gold4AdWatched(); break;
            default: break;
        }
        // True means a shop was present. A pack outside 1..4 also gives true, with no handler
        // called.
        return true;
    }
};

}  // namespace

void InstallRewardGrants() {
    // Static storage keeps the object alive after this function returns, as the hook keeps only
    // its address.
    static MenuRewardGrants grants;
    RewardHooks::rewards = &grants;
}

}  // namespace fps
