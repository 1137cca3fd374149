// The upgrade effect: the multipliers per saved level with their cap, the
// stats the card's bars show, and the inventory's upgrade button (owned
// cards only, bars and level label following, the counter going on past
// the cap).

#include <gtest/gtest.h>

#include "menus/MenuFixture.h"
#include "menus/WeaponUpgrade.h"

namespace fps::test {
namespace {

// One row of the table: the level as saved, the level that counts after clamping, and the two
// multipliers expected from it. The label becomes the test's name, so it must be unique and hold
// only letters, digits or underscores.
struct LevelCase {
    const char* label;
    int level;
    int effective;
    float damage;
    float accuracy;
    friend void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.label; }
};

class UpgradeLevels : public ::testing::TestWithParam<LevelCase> {};

TEST_P(UpgradeLevels, StepsUpToLevelFiveThenStay) {
    const LevelCase& c = GetParam();
    const UpgradeEffect e = UpgradeFor(c.level);
    EXPECT_EQ(e.effectiveLevel, c.effective);
    EXPECT_FLOAT_EQ(e.damageMultiplier, c.damage);
    EXPECT_FLOAT_EQ(e.accuracyMultiplier, c.accuracy);
    // Spread is checked as the reciprocal of accuracy, so the table needs no column for it. At
    // level 5 that is 1 / 1.24, about 0.81.
    EXPECT_FLOAT_EQ(e.spreadMultiplier, 1.0f / c.accuracy) << "a more accurate weapon spreads less";
}

// Each level above the first adds 0.1 to damage and 0.06 to accuracy. Level 5 is four steps up: 1
// + 4 x 0.1 = 1.4 and 1 + 4 x 0.06 = 1.24. Saved levels outside 1 to 5 are pulled to the nearer
// end, so 9 acts as 5 and -4 as 1.
INSTANTIATE_TEST_SUITE_P(Upgrade, UpgradeLevels,
                         ::testing::Values(LevelCase{"NeverUpgraded", 1, 1, 1.0f, 1.0f},
                                           LevelCase{"OneUpgrade", 2, 2, 1.1f, 1.06f},
                                           LevelCase{"AtTheCap", 5, 5, 1.4f, 1.24f},
                                           LevelCase{"PastTheCapChangesNothing", 9, 5, 1.4f, 1.24f},
                                           LevelCase{"BelowOneReadsAsOne", 0, 1, 1.0f, 1.0f},
                                           LevelCase{"NegativeReadsAsOne", -4, 1, 1.0f, 1.0f}),
                         [](const auto& info) { return std::string(info.param.label); });

// The result is a whole number for a bar that ends at 100: 95 x 1.4 = 133 is cut to 100, while 30
// x 1.1 gives 33.
TEST(UpgradedStat, RoundsAndStaysOnTheBar) {
    EXPECT_EQ(UpgradedStat(30, 1.0f), 30);
    EXPECT_EQ(UpgradedStat(30, 1.1f), 33);
    EXPECT_EQ(UpgradedStat(55, 1.06f), 58) << "58.3 rounds down";
    EXPECT_EQ(UpgradedStat(95, 1.4f), 100) << "a full bar stays full";
    EXPECT_EQ(UpgradedStat(0, 1.4f), 0);
}

TEST(CardForWeapon, FindsTheCardGivingAWeapon) {
    const std::vector<InventoryCard> cards = {TestCard("Sidearm", 0, 3), TestCard("Blade", 0, 4),
                                              TestCard("Rifle", 0, 6)};
    // The result is a position in the list, so weapon 6 gives 2 because its card is third. A
    // weapon that no card gives, or an empty list, yields -1.
    EXPECT_EQ(CardForWeapon(cards, 3), 0);
    EXPECT_EQ(CardForWeapon(cards, 6), 2) << "the card number, not the weapon number";
    EXPECT_EQ(CardForWeapon(cards, 1), -1) << "no card gives weapon 1";
    EXPECT_EQ(CardForWeapon({}, 0), -1);
}

class UpgradeButton : public MenuFixture {
protected:
    // Leaves the inventory open with Card1 selected, which the upgrade tests take as their
    // starting point. An ASSERT here ends only this helper, not the test that called it.
    void OpenInventory() {
        // Card 1 ("Blade", free) has damage 14 and accuracy 24.
        Open();
        ASSERT_TRUE(Click("MainMenuPanel", "InventoryButton"));
        ASSERT_TRUE(Click("InventoryPanel", "Card1"));
    }
    // Reads the value from the slider itself, so the tests check what the player sees and not only
    // the calculation behind it.
    static float Bar(const char* name) { return Get<Slider>("InventoryPanel", name)->value(); }
};

TEST_F(UpgradeButton, OnlyAnOwnedCardCanBeUpgraded) {
    OpenInventory();
    EXPECT_TRUE(Active("InventoryPanel", "UpgradeButton"));
    EXPECT_EQ(TextOf("InventoryPanel", "UpgradeLevelText"), "LEVEL 1 / 5");
    ASSERT_TRUE(Click("InventoryPanel", "Card2"));  // locked
    EXPECT_FALSE(Active("InventoryPanel", "UpgradeButton"));
    EXPECT_FALSE(Active("InventoryPanel", "UpgradeLevelText"));
    EXPECT_TRUE(Active("InventoryPanel", "BuyButton"));
    // The button is hidden for a locked card, so the method is called directly to show that it
    // refuses by itself. The level then still reads 1, the value of a card never upgraded.
    Inventory()->UpgradeSelected();
    EXPECT_EQ(Data()->GetLastUpgradeLevel(2), 1) << "a locked card is not upgraded";

    // The coins come first so that the purchase can go through. Card2 stays selected, and its
    // buttons must swap without another click on the card.
    Data()->AddCoins(1200);
    ASSERT_TRUE(Click("InventoryPanel", "BuyButton"));
    EXPECT_TRUE(Active("InventoryPanel", "UpgradeButton")) << "bought: it can be upgraded at once";
    EXPECT_FALSE(Active("InventoryPanel", "BuyButton"));
}

TEST_F(UpgradeButton, UpgradesMoveTheDamageAndAccuracyBarsUntilTheCap) {
    OpenInventory();
    EXPECT_FLOAT_EQ(Bar("DamageBar"), 14);
    EXPECT_FLOAT_EQ(Bar("AccuracyBar"), 24);
    ASSERT_TRUE(Click("InventoryPanel", "UpgradeButton"));
    EXPECT_EQ(Data()->GetLastUpgradeLevel(1), 2);
    EXPECT_FLOAT_EQ(Bar("DamageBar"), 15) << "14 x 1.1 = 15.4";
    EXPECT_FLOAT_EQ(Bar("AccuracyBar"), 25) << "24 x 1.06 = 25.4";
    EXPECT_FLOAT_EQ(Bar("HandlingBar"), 34) << "other stats do not change";
    EXPECT_EQ(TextOf("InventoryPanel", "UpgradeLevelText"), "LEVEL 2 / 5");

    // One upgrade has already brought the card to level 2, so seven more save level 9. The bars
    // and the label stop at 5, which keeps the saved count and the effect apart.
    for (int k = 0; k < 7; ++k) ASSERT_TRUE(Click("InventoryPanel", "UpgradeButton"));
    EXPECT_EQ(Data()->GetLastUpgradeLevel(1), 9) << "the saved counter has no maximum";
    EXPECT_FLOAT_EQ(Bar("DamageBar"), 20) << "14 x 1.4 = 19.6";
    EXPECT_FLOAT_EQ(Bar("AccuracyBar"), 30) << "24 x 1.24 = 29.8";
    EXPECT_EQ(TextOf("InventoryPanel", "UpgradeLevelText"), "LEVEL 5 / 5 MAX");
    EXPECT_TRUE(Active("InventoryPanel", "UpgradeButton")) << "further upgrades still count";

    // Another card shows its own level; coming back shows the upgraded bars again.
    ASSERT_TRUE(Click("InventoryPanel", "Card0"));
    EXPECT_FLOAT_EQ(Bar("DamageBar"), 13);
    EXPECT_EQ(TextOf("InventoryPanel", "UpgradeLevelText"), "LEVEL 1 / 5");
    ASSERT_TRUE(Click("InventoryPanel", "Card1"));
    EXPECT_FLOAT_EQ(Bar("DamageBar"), 20);
}

TEST_F(UpgradeButton, SavedUpgradesShowWhenTheMenuOpens) {
    // The level is written before the menu opens, so the bars can only get it from the saved
    // preferences. The number in the key is the card's index. Card 0 is shown without a click on
    // any card, and level 3 is two steps up: 1 + 2 x 0.1 = 1.2 for damage and 1 + 2 x 0.06 = 1.12
    // for accuracy.
    PlayerPrefs::SetInt("Item0UpgradedLevel", 3);
    Open();
    ASSERT_TRUE(Click("MainMenuPanel", "InventoryButton"));
    EXPECT_FLOAT_EQ(Bar("DamageBar"), 16) << "card 0: 13 x 1.2 = 15.6";
    EXPECT_FLOAT_EQ(Bar("AccuracyBar"), 26) << "23 x 1.12 = 25.8";
    EXPECT_EQ(TextOf("InventoryPanel", "UpgradeLevelText"), "LEVEL 3 / 5");
}

}  // namespace
}  // namespace fps::test
