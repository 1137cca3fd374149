/*
 * Runs the weapon panel: it highlights a card, shows its stats and price, and records purchases
 * and upgrades. Ownership, coins and upgrade levels live in DataController and are asked for when
 * needed. SelectInventoryItem sets tempSelectedItem, and buying, upgrading and the preview methods
 * then act on that card. Display should open the panel, because its ownership scan also sets the
 * card count that highlighting relies on.
 */
#include "menus/InventoryController.h"

#include "ads/AdsCall.h"
#include "core/DataController.h"
#include "core/LoadingController.h"
#include "menus/MainMenuController.h"
#include "menus/WeaponUpgrade.h"

namespace fps {

namespace {
void SetActive(GameObject* go, bool value) {
    if (go) go->SetActive(value);
}
// A component is switched through its game object, so hiding a button or text hides the whole
// object it sits on.
template <class T>
void SetActive(const Ref<T>& c, bool value) {
    if (c) c->gameObject()->SetActive(value);
}
}  // namespace

void InventoryController::Start() {
    _mainMenuController = MainMenuController::instance();
    _dataController = DataController::instance();
    _loadingController = LoadingController::instance();
}

// Retries the lookup while the cached reference is empty, which covers calls made before Start.
// The result can still be null, so callers test it; Menu and Loading work the same way.
DataController* InventoryController::Data() {
    if (!_dataController) _dataController = DataController::instance();
    return _dataController.get();
}
MainMenuController* InventoryController::Menu() {
    if (!_mainMenuController) _mainMenuController = MainMenuController::instance();
    return _mainMenuController.get();
}
LoadingController* InventoryController::Loading() {
    if (!_loadingController) _loadingController = LoadingController::instance();
    return _loadingController.get();
}

bool InventoryController::ValidCard(int index) const {
    if (index >= 0 && index < static_cast<int>(InventoryItems.size())) return true;
    Debug::LogError("InventoryController: there is no weapon card " + std::to_string(index));
    return false;
}

// Unlike ValidCard this ignores a bad index silently, since Items is a separate list and may be
// shorter than InventoryItems.
void InventoryController::SetPreview(int index, bool active) {
    if (index >= 0 && index < static_cast<int>(Items.size())) SetActive(Items[static_cast<size_t>(index)].get(), active);
}

void InventoryController::Display() {
    // Must come before the selection, which uses the count set here to clear old highlight frames.
    UnlockingInventoryItem();
    SelectInventoryItem(DataController::lastSelectedInventoryItem());
    if (MainMenuController* menu = Menu()) menu->AddPanelToStackAndLoad(MainMenuController::kInventoryPanel);
}

void InventoryController::SelectInventoryItem(int index) {
    if (!ValidCard(index)) return;
    DataController* data = Data();
    if (!data) return;

    itemsLength = static_cast<int>(Items.size());
    // Clears every preview rather than just the previous one, so a preview left on by other means
    // also goes away.
    for (j = 0; j < itemsLength; ++j) SetPreview(j, false);
    tempSelectedItem = index;
    SetPreview(index, true);

    // The count comes from the last ownership scan and is 0 before the first one, in which case no
    // frame is cleared. The minimum keeps the loop inside a list that has since become shorter.
    int frames = std::min(inventoryItemButtonsLength, static_cast<int>(InventoryItems.size()));
    for (int k = 0; k < frames; ++k) SetActive(InventoryItems[static_cast<size_t>(k)].selectedImage.get(), false);
    const InventoryItem& card = InventoryItems[static_cast<size_t>(index)];
    SetActive(card.selectedImage.get(), true);

    if (data->GetUnlockInventoryItem(index)) {
        // Both values are saved together because a card's position and its weapon can differ: card
        // 2 with WeaponIndex 5 saves 2 and 5.
        DataController::setLastSelectedInventoryItem(index);
        DataController::setLastSelectedWeaponIndex(card.WeaponIndex);
        SetActive(Buy, false);
        SetActive(PriceText, false);
        ShowUpgrade(true);
    } else {
        SetActive(Buy, true);
        SetActive(PriceText, true);
        if (PriceText) PriceText->text = std::to_string(card.price);
        ShowUpgrade(false);
    }
    Stats(index);
}

void InventoryController::Stats(int index) {
    if (!ValidCard(index)) return;
    const InventoryItem& card = InventoryItems[static_cast<size_t>(index)];
    if (NameofWeapon) NameofWeapon->text = card.nameOfInventory;
    DataController* data = Data();
    // Without a DataController the stats are shown as for level 1. Only damage and accuracy pass
    // through the multipliers; the other three bars show the card's own numbers.
    const UpgradeEffect up = UpgradeFor(data ? data->GetLastUpgradeLevel(index) : 1);
    if (Damage) Damage->setValue(static_cast<float>(UpgradedStat(card.Damage, up.damageMultiplier)));
    if (Accuracy) Accuracy->setValue(static_cast<float>(UpgradedStat(card.Accuracy, up.accuracyMultiplier)));
    if (Handling) Handling->setValue(static_cast<float>(card.Handling));
    if (Range) Range->setValue(static_cast<float>(card.Range));
    if (RateOfFire) RateOfFire->setValue(static_cast<float>(card.RateOfFire));
}

void InventoryController::cancelInventoryItem() { SelectInventoryItem(DataController::lastSelectedInventoryItem()); }

void InventoryController::BuyInventoryItem() {
    if (!ValidCard(tempSelectedItem)) return;
    DataController* data = Data();
    if (!data) return;
    // Having exactly the price is enough: 500 coins buy a card costing 500, while 499 open the
    // panel and change nothing.
    if (data->coins() < InventoryItems[static_cast<size_t>(tempSelectedItem)].price) {
        if (MainMenuController* menu = Menu()) menu->AddPanelToStackAndLoad(MainMenuController::kNotEnoughCoinsPanel);
        return;
    }
    UnlockInventoryItem();
    SetActive(Buy, false);
}

// Takes the price without looking at the balance, which BuyInventoryItem has compared beforehand.
void InventoryController::UnlockInventoryItem() {
    if (!ValidCard(tempSelectedItem)) return;
    DataController* data = Data();
    if (!data) return;
    const InventoryItem& card = InventoryItems[static_cast<size_t>(tempSelectedItem)];
    data->SetUnlockInventoryItem(tempSelectedItem);
    data->RemoveCoins(card.price);
    Debug::Log(std::to_string(card.price));
    SetActive(card.inventoryItemlockButtons.get(), false);
    // The purchase does not pass through SelectInventoryItem again, so the new weapon is made the
    // saved choice here.
    DataController::setLastSelectedInventoryItem(tempSelectedItem);
    DataController::setLastSelectedWeaponIndex(card.WeaponIndex);
    ShowUpgrade(true);
}

void InventoryController::UnlockingInventoryItem() {
    DataController* data = Data();
    if (!data) return;
    inventoryItemButtonsLength = static_cast<int>(InventoryItems.size());
    for (i = 0; i < inventoryItemButtonsLength; ++i) {
        const InventoryItem& card = InventoryItems[static_cast<size_t>(i)];
        SetActive(card.inventoryItemlockButtons.get(), !data->GetUnlockInventoryItem(i));
    }
}

void InventoryController::ShowItem() {
    Debug::Log(std::to_string(tempSelectedItem));
    SetPreview(tempSelectedItem, true);
}

void InventoryController::HideItem() {
    SetPreview(tempSelectedItem, false);
    // The highlighted card may be a locked one that was never saved. With card 3 highlighted and
    // card 1 saved, both previews are switched off.
    int saved = DataController::lastSelectedInventoryItem();
    Debug::Log(std::to_string(saved));
    SetPreview(saved, false);
}

void InventoryController::SetInventoryItemUnlockByDefault() {
    DataController* data = Data();
    if (!data) return;
    for (size_t k = 0; k < InventoryItems.size(); ++k) {
        const InventoryItem& card = InventoryItems[k];
        if (card.unlockByDefault || card.price <= 0) data->SetUnlockInventoryItem(static_cast<int>(k));
    }
}

void InventoryController::Play() {
    HideItem();
    if (LoadingController* loading = Loading()) {
        loading->display(Scenes::Gameplay);
    } else {
        // A missing loader is only logged; the ad calls below still run.
        Debug::LogError("InventoryController: no LoadingController is loaded; the match cannot start");
    }
    if (AdsCall* ads = AdsCall::Instance()) {
        ads->ShowSmallBanner();
        ads->ShowLargeBanner();
        ads->ShowShuffleVantor_AdmobInterstitial();
    }
}

void InventoryController::UnlockAllItems() {
    DataController* data = Data();
    if (!data) return;
    // Grants ownership without touching coins, unlike UnlockInventoryItem.
    for (i = 0; i < static_cast<int>(InventoryItems.size()); ++i) data->SetUnlockInventoryItem(i);
    SetActive(Buy, false);
    // Runs after the loop has ended, because the scan counts with the same member `i`.
    UnlockingInventoryItem();
    ShowUpgrade(true);
}

void InventoryController::setInventoryItemUpgrade(int itemID) {
    DataController* data = Data();
    if (!data) return;
    // The level must be raised before UpgradedValue reads it: going from level 1 to 2 passes on
    // 20, not 10.
    data->SetLastUpgradeLevel(itemID);
    data->SetLastUpgradeValue(UpgradedValue(itemID));
    // The bars and label belong to the highlighted card, so upgrading another card leaves them
    // alone.
    if (itemID == tempSelectedItem && itemID >= 0 && itemID < static_cast<int>(InventoryItems.size())) {
        Stats(itemID);
        ShowUpgrade(data->GetUnlockInventoryItem(itemID));
    }
}

void InventoryController::UpgradeSelected() {
    DataController* data = Data();
    // The null test comes first because the ownership test uses `data`.
    if (!data || !ValidCard(tempSelectedItem) || !data->GetUnlockInventoryItem(tempSelectedItem)) return;
    setInventoryItemUpgrade(tempSelectedItem);
}

void InventoryController::ShowUpgrade(bool owned) {
    SetActive(Upgrade, owned);
    if (!UpgradeLevelText) return;
    SetActive(UpgradeLevelText, owned);
    DataController* data = Data();
    const int level = data ? data->GetLastUpgradeLevel(tempSelectedItem) : 1;
    // The saved level can pass the maximum, so the label uses the effective one: a saved level of
    // 7 reads "LEVEL 5 / 5 MAX".
    const UpgradeEffect up = UpgradeFor(level);
    std::string label = "LEVEL " + std::to_string(up.effectiveLevel) + " / " + std::to_string(kMaxUpgradeEffectLevel);
    if (up.effectiveLevel >= kMaxUpgradeEffectLevel) label += " MAX";
    UpgradeLevelText->text = label;
}

int InventoryController::UpgradedValue(int itemID) {
    DataController* data = Data();
    return data ? 10 * data->GetLastUpgradeLevel(itemID) : 0;
}

}  // namespace fps
