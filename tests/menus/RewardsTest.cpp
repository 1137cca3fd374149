// The reward handlers of the menu and the shop: watch counters, thresholds,
// the grants, and the buttons that offer each reward.

#include <gtest/gtest.h>

#include "menus/MenuFixture.h"
#include "support/CaseName.h"

namespace fps::test {
namespace {

TEST_F(MenuFixture, RemoveAdsAfterTheThirdVideo) {
    options.maxRemoveAd = 3;
    Open();
    MenuController* menu = MenuController::instance();
    // The handler is called directly, standing for one completed video, so no ad has to play.
    menu->RemoveAdWatched();
    EXPECT_EQ(menu->RemoveAdAd->text, "1 / 3");
    EXPECT_EQ(PlayerPrefs::GetInt("RemoveAd"), 1);
    menu->RemoveAdWatched();
    EXPECT_EQ(menu->RemoveAdAd->text, "2 / 3");
    EXPECT_TRUE(Active("MainMenuPanel", "RemoveAdsButton"));
    menu->RemoveAdWatched();
    EXPECT_EQ(PlayerPrefs::GetString("DoNotShowAds"), "Unlocked");
    EXPECT_FALSE(Active("MainMenuPanel", "RemoveAdsButton"));
    EXPECT_FALSE(menu->RemoveAdAd->gameObject()->activeSelf());
    // The first two videos store 1 and 2. The third reaches the threshold of 3 and writes the
    // "Unlocked" string instead of a new count, so the key still reads 2.
    EXPECT_EQ(PlayerPrefs::GetInt("RemoveAd"), 2) << "the counter is not advanced by the granting video";
    EXPECT_TRUE(Active("MainMenuPanel", "UnlockAllButton"));
}

TEST_F(MenuFixture, UnlockEverythingAfterTheThirdVideo) {
    options.maxUnlockAllGameAd = 3;
    // Mode 3 is stored first so that the 2 expected after the grant can only come from the grant
    // itself.
    PlayerPrefs::SetInt("lastSelectedGameMode", 3);
    Open();
    MenuController* menu = MenuController::instance();
    menu->UnlockAllGameWatched();
    EXPECT_EQ(menu->UnlockAllGameAd->text, "1 / 3");
    EXPECT_EQ(menu->UnlockAllGameInventoryAd->text, "1 / 3");
    menu->UnlockAllGameWatched();
    EXPECT_EQ(menu->UnlockAllGameAd->text, "2 / 3");
    // Two of three videos must leave no trace of the grant, not even an empty value, because the
    // key itself is looked for.
    EXPECT_FALSE(PlayerPrefs::HasKey("_UnlockAllGame"));
    menu->UnlockAllGameWatched();

    EXPECT_EQ(PlayerPrefs::GetString("_UnlockAllGame"), "Unlocked");
    for (int mode = 0; mode <= 2; ++mode) {
        // Levels are numbered from 1 while modes are numbered from 0, so the upper bound is
        // included.
        for (int level = 1; level <= kMenuLevelsPerMode; ++level) {
            EXPECT_TRUE(PlayerPrefs::HasKey(DataController::LevelUnlockedKey(mode, level))) << mode << "/" << level;
        }
    }
    EXPECT_FALSE(PlayerPrefs::HasKey(DataController::LevelUnlockedKey(3, 1))) << "survival is not unlocked";
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(PlayerPrefs::HasKey("InventoryItemUnlocked" + std::to_string(k)));
    EXPECT_EQ(DataController::lastSelectedGameMode(), 2);
    EXPECT_FALSE(Active("MainMenuPanel", "UnlockAllButton"));
    EXPECT_FALSE(Obj("InventoryPanel", "UnlockAllButton")->activeSelf());
    // The offer to remove ads disappears along with the unlock, yet the ads key below stays
    // absent. The button is therefore hidden by the unlock and not by a removal of ads.
    EXPECT_FALSE(Active("MainMenuPanel", "RemoveAdsButton"));
    EXPECT_FALSE(menu->UnlockAllGameAd->gameObject()->activeSelf());
    EXPECT_FALSE(menu->UnlockAllGameInventoryAd->gameObject()->activeSelf());
    EXPECT_FALSE(PlayerPrefs::HasKey("DoNotShowAds")) << "ads stay on";
    EXPECT_EQ(PlayerPrefs::GetInt("UnlockAllGame"), 2);
}

TEST_F(MenuFixture, ThresholdOfOneGrantsOnTheFirstVideo) {
    options.maxRemoveAd = 1;
    // With a threshold of 0 the first video brings the count to 1, already past the limit. The
    // grant must accept a count at or above the threshold, since a test for equality would never
    // be met.
    options.maxUnlockAllGameAd = 0;
    Open();
    MenuController::instance()->RemoveAdWatched();
    EXPECT_EQ(PlayerPrefs::GetString("DoNotShowAds"), "Unlocked");
    MenuController::instance()->UnlockAllGameWatched();
    EXPECT_EQ(PlayerPrefs::GetString("_UnlockAllGame"), "Unlocked");
}

// One coin pack and its rule. The pack number runs from 1 to 4 because it selects a handler at
// pack - 1, and needed must be at least 1 because the test divides by it.
struct PackCase {
    const char* label;
    int pack;
    int needed;
    int amount;
    friend void PrintTo(const PackCase& c, std::ostream* os) { *os << c.label; }
};

class CoinPacks : public MenuFixture, public ::testing::WithParamInterface<PackCase> {
protected:
    // Picks the handler of the pack under test through a table of member pointers, so one test
    // body serves all four. The order of the table must match the pack numbers.
    void Watch() {
        ShopController* shop = ShopController::instance();
        void (ShopController::*handlers[4])() = {&ShopController::Gold1AdWatched, &ShopController::Gold2AdWatched,
                                                 &ShopController::Gold3AdWatched, &ShopController::Gold4AdWatched};
        (shop->*handlers[GetParam().pack - 1])();
    }
    // Reads the counter from the pack's own button in the scene and not through the controller's
    // field, so a label wired to the wrong pack would show.
    std::string Label() {
        return Obj("ShopPanel", "Pack" + std::to_string(GetParam().pack))
            ->transform()
            ->Find("Counter")
            ->gameObject()
            ->GetComponent<Text>()
            ->text;
    }
};

TEST_P(CoinPacks, PayEveryNthVideoAndCountAgain) {
    const PackCase& c = GetParam();
    options.maxGoldAd = {2, 2, 2, 2};
    // Only the pack under test gets the case's threshold; the others keep 2.
    options.maxGoldAd[static_cast<size_t>(c.pack - 1)] = c.needed;
    Open();
    std::string key = "Gold" + std::to_string(c.pack);
    int paid = 0;
    // Runs through two full rounds and one video more, so the restart after a payment is covered
    // twice. With needed 3 and amount 550 the videos go from 1 to 7, payments fall on 3 and 6, and
    // the seventh shows "1 / 3" with 1100 coins.
    for (int video = 1; video <= 2 * c.needed + 1; ++video) {
        Watch();
        if (video % c.needed == 0) {
            paid += c.amount;
            // Right after a payment the label has no space behind the slash, as in "0 /3", while
            // the counting label has one on both sides. The exact text is compared, so the two
            // forms must stay different.
            EXPECT_EQ(Label(), "0 /" + std::to_string(c.needed)) << "video " << video;
            // The fallback of -1 tells a stored 0 apart from a missing key: a payment must write
            // the 0, not delete the counter.
            EXPECT_EQ(PlayerPrefs::GetInt(key, -1), 0);
        } else {
            EXPECT_EQ(Label(), std::to_string(video % c.needed) + " / " + std::to_string(c.needed)) << "video " << video;
        }
        EXPECT_EQ(Data()->coins(), paid) << "video " << video;
    }
    EXPECT_EQ(TextOf("Header", "CoinText"), std::to_string(paid));
}

INSTANTIATE_TEST_SUITE_P(Shop, CoinPacks,
                         ::testing::Values(PackCase{"Pack1", 1, 3, 550}, PackCase{"Pack2PaysOnTheSecond", 2, 2, 1100},
                                           PackCase{"Pack3", 3, 4, 1650}, PackCase{"Pack4", 4, 5, 2200},
                                           PackCase{"ThresholdOnePaysEveryVideo", 3, 1, 1650}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(MenuFixture, ShopLabelsStartFromTheSavedCounters) {
    // Four different thresholds, so a label that reads another pack's limit can't pass by chance.
    // Only Gold3 has a saved counter; the rest must start from 0.
    options.maxGoldAd = {3, 4, 5, 6};
    PlayerPrefs::SetInt("Gold3", 2);
    Open();
    ShopController* shop = ShopController::instance();
    EXPECT_EQ(shop->Gold1Ad->text, "0 / 3");
    EXPECT_EQ(shop->Gold2Ad->text, "0 / 4");
    EXPECT_EQ(shop->Gold3Ad->text, "2 / 5");
    EXPECT_EQ(shop->Gold4Ad->text, "0 / 6");
}

TEST_F(MenuFixture, PaidPackReadsZeroOverNeededOnTheNextVisit) {
    options.maxGoldAd = {2, 2, 3, 2};
    PlayerPrefs::SetInt("Gold3", 2);
    Open();
    ShopController::instance()->Gold3AdWatched();
    EXPECT_EQ(ShopController::instance()->Gold3Ad->text, "0 /3");
    EXPECT_EQ(Data()->coins(), 1650);
    // Loading the scene again rebuilds the label from the stored 0, which gives the evenly spaced
    // "0 / 3". The controller is fetched again afterwards, so no pointer is kept across the load.
    engine.LoadSceneNow(kMenu);
    Step();
    EXPECT_EQ(ShopController::instance()->Gold3Ad->text, "0 / 3");
}

struct OfferCase {
    const char* root;
    const char* button;
    RewardTriggers trigger;
    // The root is part of the printed text because UnlockAllButton exists on two panels, and the
    // button alone would not tell those cases apart.
    friend void PrintTo(const OfferCase& c, std::ostream* os) { *os << std::string(c.root) + c.button; }
};

class RewardOffers : public MenuFixture, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(RewardOffers, ButtonsWriteTheirRewardForTheNextVideo) {
    Open();
    // A button on the shop or the inventory can only be pressed once its panel is open. The main
    // panel's buttons need no step before them.
    if (std::string(GetParam().root) == "ShopPanel") Click("MainMenuPanel", "ShopButton");
    if (std::string(GetParam().root) == "InventoryPanel") Click("MainMenuPanel", "InventoryButton");
    ApplicationController::_RewardTriggerValue = -1;  // no trigger written yet (FreeCash is 0)
    ASSERT_TRUE(Click(GetParam().root, GetParam().button));
    EXPECT_EQ(ApplicationController::_RewardTriggerValue, static_cast<int>(GetParam().trigger));
    EXPECT_EQ(Data()->coins(), 0) << "nothing is granted before a video completes";
}

INSTANTIATE_TEST_SUITE_P(Rewards, RewardOffers,
                         ::testing::Values(OfferCase{"ShopPanel", "FreeCoins", RewardTriggers::FreeCash},
                                           OfferCase{"ShopPanel", "Pack1", RewardTriggers::Gold1},
                                           OfferCase{"ShopPanel", "Pack2", RewardTriggers::Gold2},
                                           OfferCase{"ShopPanel", "Pack3", RewardTriggers::Gold3},
                                           OfferCase{"ShopPanel", "Pack4", RewardTriggers::Gold4},
                                           OfferCase{"MainMenuPanel", "RemoveAdsButton", RewardTriggers::RemoveAd},
                                           OfferCase{"MainMenuPanel", "UnlockAllButton", RewardTriggers::UnlockAllGame},
                                           OfferCase{"InventoryPanel", "UnlockAllButton",
                                                     RewardTriggers::UnlockAllGame}),
                         PrintedCaseName());

TEST_F(MenuFixture, ShopSliderScrollsThePackList) {
    Open();
    Click("MainMenuPanel", "ShopButton");
    ShopController* shop = ShopController::instance();
    // One call has to move both the slider and the list: the slider reads 1 and the list stands at
    // its far end.
    shop->setShopSlider(1.0f);
    EXPECT_FLOAT_EQ(shop->_Shopslider->value(), 1.0f);
    auto* scroll = Get<ScrollRect>("ShopPanel", "PackScroll");
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 1.0f, 1e-4f) << "the pack list is wider than the screen";
}

}  // namespace
}  // namespace fps::test
