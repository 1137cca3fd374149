// The weapon inventory: ownership, the two selections, purchases with enough
// and too few coins, the bulk unlock, upgrades and the campaign match start.

#include <gtest/gtest.h>

#include "menus/MenuFixture.h"

namespace fps::test {
namespace {

// Drives the inventory panel through button clicks and checks three places together: what the
// panel shows, what the controller holds and what is saved. A highlighted card is a temporary
// selection; it becomes the saved item and weapon only if the card is owned, by default, by
// purchase or by the bulk unlock. Preferences and options have to be set before Open(), which
// builds the menus from them. Stack() lists the open panels from bottom to top, so it shows where
// a click has led.
class InventoryPanel : public MenuFixture {
protected:
    void OpenInventory() {
        Open();
        ASSERT_TRUE(Click("MainMenuPanel", "InventoryButton"));
        // The inventory lies on top of the main menu, which stays in the stack. If this fails,
        // only the helper is left and the test runs on.
        ASSERT_EQ(Stack(), (std::vector<int>{0, 3}));
    }
    // Reads the lock image under the card, so it tells what the player sees and not what is
    // stored.
    static bool Locked(int card) {
        return Obj("InventoryPanel", "Card" + std::to_string(card))->transform()->Find("Lock")->gameObject()->activeSelf();
    }
    static bool Framed(int card) {
        return Obj("InventoryPanel", "Card" + std::to_string(card))
            ->transform()
            ->Find("Selected")
            ->gameObject()
            ->activeSelf();
    }
    // Previews are objects of the panel with their own names, not children of the cards, and are
    // looked up accordingly.
    static bool PreviewShown(int card) { return Obj("InventoryPanel", "Preview" + std::to_string(card))->activeSelf(); }
};

TEST_F(InventoryPanel, FreshInstallOwnsItemZeroAndTheFreeCard) {
    OpenInventory();
    EXPECT_FALSE(Locked(0)) << "item 0 is owned by asking for it";
    EXPECT_FALSE(Locked(1)) << "price 0";
    EXPECT_TRUE(Locked(2));
    EXPECT_TRUE(Locked(3));
    EXPECT_TRUE(Framed(0));
    EXPECT_TRUE(PreviewShown(0));
    EXPECT_FALSE(Active("InventoryPanel", "BuyButton"));
    EXPECT_FALSE(Active("InventoryPanel", "PriceText"));
    EXPECT_EQ(TextOf("InventoryPanel", "WeaponName"), "Sidearm");
    // Card 0 carries weapon 3. Since the two numbers differ, a mix-up of card and weapon index
    // would show.
    EXPECT_EQ(DataController::lastSelectedWeaponIndex(), 3) << "the owned highlight is saved with its weapon";
}

TEST_F(InventoryPanel, HighlightingALockedCardShowsItsPriceAndKeepsTheSavedWeapon) {
    OpenInventory();
    ASSERT_TRUE(Click("InventoryPanel", "Card2"));
    EXPECT_EQ(Inventory()->tempSelectedItem, 2);
    EXPECT_TRUE(Active("InventoryPanel", "BuyButton"));
    EXPECT_TRUE(Active("InventoryPanel", "PriceText"));
    EXPECT_EQ(TextOf("InventoryPanel", "PriceText"), "1200");
    // The item and weapon saved when the panel opened are still there: looking at a locked card
    // changes just tempSelectedItem.
    EXPECT_EQ(DataController::lastSelectedInventoryItem(), 0);
    EXPECT_EQ(DataController::lastSelectedWeaponIndex(), 3);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(Framed(k), k == 2) << "card " << k;
        EXPECT_EQ(PreviewShown(k), k == 2) << "card " << k;
    }
    EXPECT_EQ(TextOf("InventoryPanel", "WeaponName"), "Rifle");
    const struct {
        const char* bar;
        int value;
    } bars[] = {{"DamageBar", 16}, {"AccuracyBar", 26}, {"HandlingBar", 36}, {"RangeBar", 46}, {"RateOfFireBar", 56}};
    // The expected values go up in tens from 16 to 56, so a bar fed with the wrong stat cannot
    // pass.
    for (const auto& b : bars) EXPECT_FLOAT_EQ(Get<Slider>("InventoryPanel", b.bar)->value(), b.value) << b.bar;

    // Goes back from the highlighted card 2 to the saved card 0, and the panel is redrawn to
    // match.
    Inventory()->cancelInventoryItem();
    EXPECT_EQ(Inventory()->tempSelectedItem, 0);
    EXPECT_TRUE(Framed(0));
    EXPECT_FALSE(Framed(2));
    EXPECT_FALSE(Active("InventoryPanel", "BuyButton"));
    EXPECT_EQ(TextOf("InventoryPanel", "WeaponName"), "Sidearm");
}

TEST_F(InventoryPanel, HighlightingAnOwnedCardSavesItAtOnce) {
    OpenInventory();
    Click("InventoryPanel", "Card1");
    EXPECT_EQ(DataController::lastSelectedInventoryItem(), 1);
    EXPECT_EQ(DataController::lastSelectedWeaponIndex(), 4);
}

// Coins at the start and whether they are enough for the card priced 500.
struct BuyCase {
    const char* label;
    int coins;
    bool bought;
    friend void PrintTo(const BuyCase& c, std::ostream* os) { *os << c.label; }
};

class Purchase : public InventoryPanel, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(Purchase, NeedsAtLeastThePrice) {
    const BuyCase& c = GetParam();
    // Written before the panel opens, so the purchase works with this balance.
    PlayerPrefs::SetInt("coins", c.coins);
    OpenInventory();
    Click("InventoryPanel", "Card3");  // priced 500, weapon 1
    // Begins after the highlight, so it holds just the log lines of the purchase.
    Debug::Capture log;
    ASSERT_TRUE(Click("InventoryPanel", "BuyButton"));

    if (c.bought) {
        EXPECT_EQ(Data()->coins(), c.coins - 500);
        // The balance is checked in the running data and again in the saved preferences, because a
        // purchase has to update both.
        EXPECT_EQ(PlayerPrefs::GetInt("coins"), c.coins - 500);
        EXPECT_TRUE(PlayerPrefs::HasKey("InventoryItemUnlocked3"));
        EXPECT_FALSE(Locked(3));
        EXPECT_FALSE(Active("InventoryPanel", "BuyButton"));
        EXPECT_TRUE(Active("InventoryPanel", "PriceText")) << "the price stays until the next highlight";
        EXPECT_EQ(DataController::lastSelectedInventoryItem(), 3);
        EXPECT_EQ(DataController::lastSelectedWeaponIndex(), 1);
        EXPECT_EQ(TextOf("Header", "CoinText"), std::to_string(c.coins - 500)) << "the header follows the purchase";
        EXPECT_TRUE(log.Contains("500"));
        EXPECT_EQ(Stack(), (std::vector<int>{0, 3}));
    } else {
        EXPECT_EQ(Stack(), (std::vector<int>{0, 3, 8})) << "the not-enough-coins panel opens";
        // A refused purchase leaves coins, ownership and the saved selection as they were.
        EXPECT_EQ(Data()->coins(), c.coins);
        EXPECT_FALSE(PlayerPrefs::HasKey("InventoryItemUnlocked3"));
        EXPECT_TRUE(Locked(3));
        EXPECT_EQ(DataController::lastSelectedInventoryItem(), 0);
        EXPECT_EQ(DataController::lastSelectedWeaponIndex(), 3);
        EXPECT_FALSE(PreviewShown(3)) << "the preview hides under the panel";
        Click("NotEnoughCoinsPanel", "OkButton");
        EXPECT_EQ(Stack(), (std::vector<int>{0, 3}));
        // Closing the panel brings back the preview of the card that is still highlighted.
        EXPECT_TRUE(PreviewShown(3));
    }
}

// 500 and 499 sit on either side of the limit: the exact price is enough and leaves 0 coins, one
// coin less is refused.
INSTANTIATE_TEST_SUITE_P(Inventory, Purchase,
                         ::testing::Values(BuyCase{"ExactlyThePrice", 500, true}, BuyCase{"MoreThanThePrice", 1700, true},
                                           BuyCase{"OneCoinShort", 499, false}, BuyCase{"NoCoins", 0, false}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(InventoryPanel, NotEnoughCoinsLeadsToTheShop) {
    OpenInventory();
    Click("InventoryPanel", "Card2");
    Click("InventoryPanel", "BuyButton");
    Click("NotEnoughCoinsPanel", "ShopButton");
    // The shop opens above the not-enough-coins panel, which stays in the stack beneath it.
    EXPECT_EQ(Stack(), (std::vector<int>{0, 3, 8, 6}));
}

TEST_F(InventoryPanel, UnlockAllItemsOwnsEveryCardAtOnce) {
    OpenInventory();
    // A locked card is highlighted first, so the buy button and the price are showing when the
    // bulk unlock runs and its effect on each can be seen.
    Click("InventoryPanel", "Card2");
    Inventory()->UnlockAllItems();
    for (int k = 0; k < 4; ++k) {
        EXPECT_FALSE(Locked(k)) << "card " << k;
        EXPECT_TRUE(PlayerPrefs::HasKey("InventoryItemUnlocked" + std::to_string(k)));
    }
    EXPECT_FALSE(Active("InventoryPanel", "BuyButton"));
    EXPECT_TRUE(Active("InventoryPanel", "PriceText")) << "the price label is left as it was";
    EXPECT_EQ(DataController::lastSelectedInventoryItem(), 0) << "the saved selection is left as it was";
}

TEST_F(InventoryPanel, UpgradesRaiseTheLevelWithoutLimit) {
    Open();
    InventoryController* inv = Inventory();
    // A card that has not been upgraded counts as level 1, so the first upgrade makes it 2.
    EXPECT_EQ(Data()->GetLastUpgradeLevel(2), 1);
    inv->setInventoryItemUpgrade(2);
    EXPECT_EQ(Data()->GetLastUpgradeLevel(2), 2);
    // The new level is 2, so 10 x 2 = 20 goes into the key and the stored value is 1. The second
    // upgrade gives level 3 and the key with 30.
    EXPECT_EQ(PlayerPrefs::GetInt("Item20UpgradedValue"), 1) << "10 x the new level is passed as the record's number";
    inv->setInventoryItemUpgrade(2);
    EXPECT_EQ(Data()->GetLastUpgradeLevel(2), 3);
    EXPECT_EQ(inv->UpgradedValue(2), 30);
    EXPECT_EQ(PlayerPrefs::GetInt("Item30UpgradedValue"), 1);
    EXPECT_EQ(Data()->GetLastUpgradeLevel(1), 1) << "other cards are untouched";
    EXPECT_EQ(Data()->coins(), 0) << "upgrades are free";
}

TEST_F(InventoryPanel, CardNumbersOutsideTheListAreRefused) {
    OpenInventory();
    Debug::Capture log;
    // There are four cards, so 4 is the first number past the end and -1 the first below the
    // start. Each call logs one error and leaves the highlight alone.
    Inventory()->SelectInventoryItem(4);
    Inventory()->SelectInventoryItem(-1);
    EXPECT_EQ(Inventory()->tempSelectedItem, 0);
    EXPECT_TRUE(Framed(0));
    EXPECT_EQ(log.Count(LogType::Error), 2);
}

TEST_F(InventoryPanel, CampaignMatchStartsFromThePlayButtonWithTheOwnedWeapon) {
    // Unlocks level 1 of mode 0 before the menus are built, so that its button can be used.
    PlayerPrefs::SetInt(DataController::LevelUnlockedKey(0, 1), 1);
    Open();
    OpenLevels();
    Click("LevelSelectPanel", "Level1");
    ASSERT_EQ(Stack(), (std::vector<int>{0, 1, 2, 3}));
    Click("InventoryPanel", "Card1");
    Click("InventoryPanel", "Card2");  // locked: looked at, not chosen
    ASSERT_TRUE(Click("InventoryPanel", "PlayButton"));
    EXPECT_FALSE(PreviewShown(2));
    // The loading screen is up as soon as the button is clicked; the scene itself changes in the
    // next frame.
    EXPECT_TRUE(GameObject::Find("LoadingScreen")->GetComponent<Canvas>()->enabled());
    Step();
    EXPECT_EQ(engine.activeSceneIndex(), kGameplay);
    EXPECT_EQ(ApplicationController::SelectedLevel, 1);
    // Card 2 was highlighted last but is locked, so the match starts with card 1, the last owned
    // choice, and its weapon 4.
    EXPECT_EQ(DataController::lastSelectedInventoryItem(), 1);
    EXPECT_EQ(DataController::lastSelectedWeaponIndex(), 4);
}

TEST_F(InventoryPanel, BrokenCardsFileFallsBackToOneFreePistol) {
    // With the fixture's own cards removed, the menus read the file named next.
    options.cards.clear();
    options.cardsFile = "/nonexistent/inventory/cards.json";
    // Has to exist before Open(), because the read error is logged while the menus are built.
    Debug::Capture log;
    Open();
    ASSERT_EQ(Inventory()->InventoryItems.size(), 1u);
    EXPECT_EQ(Inventory()->InventoryItems[0].nameOfInventory, "Pistol");
    EXPECT_EQ(Inventory()->InventoryItems[0].WeaponIndex, 0);
    EXPECT_TRUE(log.Contains("/nonexistent/inventory/cards.json: (file): cannot be read"));
    Click("MainMenuPanel", "InventoryButton");
    // Opening the panel highlights the fallback card, which is owned as item 0, and so saves its
    // weapon.
    EXPECT_EQ(DataController::lastSelectedWeaponIndex(), 0);
}

TEST_F(InventoryPanel, ShippedCardsFillTheArmory) {
    // The file option keeps the fixture's value here, and that leads to the shipped cards.
    options.cards.clear();
    Debug::Capture log;
    Open();
    EXPECT_EQ(log.Count(LogType::Error), 0);
    EXPECT_EQ(Inventory()->InventoryItems.size(), static_cast<size_t>(kWeaponCount));
    // Items and InventoryItems have to stay the same length, one entry for each card.
    EXPECT_EQ(Inventory()->Items.size(), static_cast<size_t>(kWeaponCount));
}

}  // namespace
}  // namespace fps::test
