/*
 * Keeps the coin text in step with the saved balance and opens the shop. showCoins is the one
 * place that writes the text; it runs from Start, from AddCoin and from the coinsChanged event,
 * and reads the balance afresh each time.
 */
#include "menus/SharedMenuController.h"

#include "ads/AdsCall.h"
#include "core/DataController.h"
#include "menus/MainMenuController.h"

namespace fps {

void SharedMenuController::OnEnable() { DataController::coinsChanged.Subscribe(this, &SharedMenuController::showCoins); }

// Must name the same object and method as OnEnable, so the event does not keep calling a disabled
// header.
void SharedMenuController::OnDisable() {
    DataController::coinsChanged.Unsubscribe(this, &SharedMenuController::showCoins);
}

void SharedMenuController::Start() {
    _dataController = DataController::instance();
    _mainMenuController = MainMenuController::instance();
    // The event reports later changes only, so the starting balance is written here.
    showCoins();
}

DataController* SharedMenuController::Data() {
    if (!_dataController) _dataController = DataController::instance();
    return _dataController.get();
}
MainMenuController* SharedMenuController::Menu() {
    if (!_mainMenuController) _mainMenuController = MainMenuController::instance();
    return _mainMenuController.get();
}

void SharedMenuController::ShopBtnClick() {
    if (containerGO && containerGO->enabled()) return;
    if (MainMenuController* menu = Menu()) menu->AddPanelToStackAndLoad(MainMenuController::kShopPanel);
    if (AdsCall* ads = AdsCall::Instance()) {
        ads->ShowSmallBanner();
        ads->HideLargeBanner();
    }
}

void SharedMenuController::AddCoin(int coins) {
    if (DataController* data = Data()) data->AddCoins(coins);
    // Refreshes directly, so the text is right even while the header is disabled and not
    // subscribed.
    showCoins();
}

void SharedMenuController::showCoins() {
    DataController* data = Data();
    if (data && _CoinText) _CoinText->text = std::to_string(data->coins());
}

}  // namespace fps
