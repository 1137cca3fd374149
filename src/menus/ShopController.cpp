/*
 * Runs the coin shop: pack buttons ask for a rewarded video, and each video that completes moves
 * that pack's saved counter towards a payment. The numbered public methods are thin entries into
 * Offer and Watched, which find a pack's label, goal and counter key through PackOf and TriggerOf.
 * Progress lives in PlayerPrefs, so Start can rebuild the labels from it. Payments go straight to
 * DataController, whereas AddCoin goes through the shared header.
 */
#include "menus/ShopController.h"

#include "ads/InAppHandler.h"
#include "core/DataController.h"
#include "core/GameTypes.h"
#include "menus/MenuController.h"
#include "menus/SharedMenuController.h"
#include "platform/device/PlayerPrefs.h"

namespace fps {

namespace {
// Relies on the four gold triggers being consecutive in RewardTriggers: pack 3 becomes Gold1 + 2.
RewardTriggers TriggerOf(int pack) { return static_cast<RewardTriggers>(static_cast<int>(RewardTriggers::Gold1) + pack - 1); }
}  // namespace

// Returns pointers into this component, so label and goal are read as they stand now. Numbers
// outside 1..3 select pack 4.
ShopController::Pack ShopController::PackOf(int pack) {
    switch (pack) {
        case 1: return {&Gold1Ad, &maxGold1Ad};
        case 2: return {&Gold2Ad, &maxGold2Ad};
        case 3: return {&Gold3Ad, &maxGold3Ad};
        default: return {&Gold4Ad, &maxGold4Ad};
    }
}

void ShopController::Start() {
    _sharedMenuController = SharedMenuController::instance();
    for (int pack = 1; pack <= 4; ++pack) {
        Pack p = PackOf(pack);
        int count = PlayerPrefs::GetInt(ToString(TriggerOf(pack)), 0);
        if (*p.label) (*p.label)->text = RewardCounterText(count, *p.needed);
    }
}

// Without a handler in the scene the trigger is still written, as the handler would.
void ShopController::Offer(int pack) { InAppHandler::RequestRewarded(TriggerOf(pack)); }

void ShopController::BuyCash1() {
    if (InAppHandler* iap = InAppHandler::Instance()) return iap->BuyCash1();
    Offer(1);
}
void ShopController::BuyCash2() {
    if (InAppHandler* iap = InAppHandler::Instance()) return iap->BuyCash2();
    Offer(2);
}
void ShopController::BuyCash3() {
    if (InAppHandler* iap = InAppHandler::Instance()) return iap->BuyCash3();
    Offer(3);
}
void ShopController::BuyCash4() {
    if (InAppHandler* iap = InAppHandler::Instance()) return iap->BuyCash4();
    Offer(4);
}

void ShopController::AddCoin(int amount) {
    // Looked up again here because the header may not have been registered when Start ran.
    if (!_sharedMenuController) _sharedMenuController = SharedMenuController::instance();
    if (_sharedMenuController) _sharedMenuController->AddCoin(amount);
}

void ShopController::setShopSlider(float value) {
    if (_Shopslider) _Shopslider->setValue(value);
}

void ShopController::Watched(int pack) {
    Pack p = PackOf(pack);
    std::string key = ToString(TriggerOf(pack));
    int c = PlayerPrefs::GetInt(key, 0);
    int n = *p.needed;
    // With a goal of 2, a count of 0 is saved as 1; the next video finds 1, fails this test and
    // pays.
    if (c < n - 1) {
        PlayerPrefs::SetInt(key, c + 1);
        if (*p.label) (*p.label)->text = RewardCounterText(c + 1, n);
        return;
    }
    if (*p.label) (*p.label)->text = "0 /" + std::to_string(n);
    PlayerPrefs::SetInt(key, 0);
    if (DataController* data = DataController::instance()) {
        data->AddCoins(kPackCoins[pack - 1]);
    } else {
        Debug::LogError("ShopController: no DataController is loaded; the pack cannot be paid");
    }
}

void ShopController::Gold1AdWatched() { Watched(1); }
void ShopController::Gold2AdWatched() { Watched(2); }
void ShopController::Gold3AdWatched() { Watched(3); }
void ShopController::Gold4AdWatched() { Watched(4); }

}  // namespace fps
