#pragma once
/// The weapon inventory (panel 3): a row of weapon cards, the preview, name
/// and five stat bars of the highlighted card, a price and a buy button for
/// a locked card, and the play button that starts the match.
///
/// Two selections: tempSelectedItem is the card being looked at; the saved
/// lastSelectedInventoryItem and lastSelectedWeaponIndex are the owned weapon
/// the next match uses. Highlighting an owned card saves it at once; a locked
/// card only shows its price.
///
/// The card index is the item number of the saved keys. Item 0 is always
/// owned (asking creates its key); cards with unlockByDefault or a price of 0
/// or less are saved as owned each time the menu starts. Card numbers outside
/// InventoryItems are refused with an error.
///
/// Upgrades cost nothing and the saved level has no maximum; each level up to
/// 5 raises the damage and accuracy bars of the card (UpgradeFor in
/// WeaponUpgrade.h, for the match to apply to the weapon). Only an owned card
/// shows the upgrade button, in the place of the buy button. The
/// upgrade value (10 x the new level) is handed to
/// DataController::SetLastUpgradeValue as its item number, so the counter that
/// advances is "Item" + value + "UpgradedValue" (the first upgrade of any card
/// advances Item20UpgradedValue); no code reads those counters.

#include <vector>

#include "menus/InventoryItem.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace fps {

class DataController;
class LoadingController;
class MainMenuController;

class InventoryController : public Behaviour {
public:
    static InventoryController* instance() { return _instance.Get(); }

    /// The weapon cards.
    std::vector<InventoryItem> InventoryItems;
    /// Preview object per card, same indices as InventoryItems.
    std::vector<Ref<GameObject>> Items;
    Ref<Text> NameofWeapon;
    // The stat bars; each shows the card's stat as its value.
    Ref<Slider> Damage;
    Ref<Slider> Accuracy;
    Ref<Slider> Handling;
    Ref<Slider> Range;
    Ref<Slider> RateOfFire;
    /// Shown only for a locked card.
    Ref<Button> Buy;
    /// Price of a locked card in coins, plain decimal.
    Ref<Text> PriceText;
    /// Shown only for an owned card: upgrades the highlighted card.
    Ref<Button> Upgrade;
    /// The highlighted card's upgrade level: "LEVEL 2 / 5", "LEVEL 5 / 5 MAX" from level 5 on.
    Ref<Text> UpgradeLevelText;
    int i = 0;
    /// The highlighted card.
    int tempSelectedItem = 0;
    /// Cards at the last ownership scan.
    int inventoryItemButtonsLength = 0;
    int j = 0;
    /// Preview objects at the last highlight.
    int itemsLength = 0;

    /// Ownership scan, highlight of the saved selection, push of panel 3.
    void Display();
    /// Highlights card `index` (owned or not) and shows its stats.
    void SelectInventoryItem(int index);
    /// Name and stat bars of card `index`; damage and accuracy include its upgrades.
    void Stats(int index);
    /// Back to the owned selection.
    void cancelInventoryItem();
    /// Buys the highlighted card, or opens the not-enough-coins panel.
    void BuyInventoryItem();
    /// Records the purchase of the highlighted card.
    void UnlockInventoryItem();
    /// Shows each card's lock overlay exactly while it is not owned.
    void UnlockingInventoryItem();
    void ShowItem();
    void HideItem();
    /// Saves the free cards as owned.
    void SetInventoryItemUnlockByDefault();
    /// Starts the match with the saved selection and SelectedLevel.
    void Play();
    /// Owns every card.
    void UnlockAllItems();
    /// Raises the upgrade level of card `itemID` by one (see above); the bars
    /// follow when it is the highlighted card.
    void setInventoryItemUpgrade(int itemID);
    /// Upgrades the highlighted card when it is owned (the upgrade button).
    void UpgradeSelected();
    /// 10 x the card's upgrade level.
    int UpgradedValue(int itemID);

    static inline InstanceSlot<InventoryController> _instance;

protected:
    void Awake() override { _instance.Register(this); }
    void Start() override;

private:
    bool ValidCard(int index) const;
    void SetPreview(int index, bool active);
    /// Upgrade button and level label for the highlighted card.
    void ShowUpgrade(bool owned);
    DataController* Data();
    MainMenuController* Menu();
    LoadingController* Loading();

    Ref<MainMenuController> _mainMenuController;
    Ref<DataController> _dataController;
    Ref<LoadingController> _loadingController;
};

/// An empty scene component: a marker some scenes carry beside the inventory.
class InventoryHandler : public Behaviour {};

}  // namespace fps
