// The menu shell: the panel stack, the shared coin header, the first-frame
// state of the main menu's reward buttons and the mode panel.

#include <gtest/gtest.h>

#include "menus/MenuFixture.h"
#include "core/SceneMngmtController.h"
#include "menus/ModeSelectController.h"

namespace fps::test {
namespace {

using Presses = std::vector<std::pair<const char*, const char*>>;

// The stored selection is set to 2 before Open, so the 0 read at the end proves a reset during
// opening and can't be mistaken for the value of an empty store.
TEST_F(MenuFixture, FirstFrameShowsOnlyTheMainPanelAndOwnsTheFreeCards) {
    PlayerPrefs::SetInt("lastSelectedInventoryItem", 2);
    Open();
    // Stack() gives the indices of the open panels, bottom first, while Shown() gives those that
    // are visible. Later tests rely on the difference: a stack of {0, 4, 6} shows just {6}.
    EXPECT_EQ(Stack(), std::vector<int>{0});
    EXPECT_EQ(Shown(), std::vector<int>{0});
    EXPECT_TRUE(PlayerPrefs::HasKey("InventoryItemUnlocked1")) << "a card priced 0 is saved as owned";
    EXPECT_FALSE(PlayerPrefs::HasKey("InventoryItemUnlocked2"));
    EXPECT_FALSE(PlayerPrefs::HasKey("InventoryItemUnlocked3"));
    EXPECT_TRUE(Data()->GetUnlockInventoryItem(0)) << "item 0 is always owned";
    EXPECT_EQ(DataController::lastSelectedInventoryItem(), 0) << "the level panel resets the selection each visit";
    EXPECT_NE(SceneMngmtController::instance(), nullptr) << "opened without the splash, the menu makes the loader";
}

// One sequence of presses and the stack it must end in. Each press is a pair of panel root and
// button name, applied in order. The expected stack lists panel indices bottom first and must not
// be empty, because the test reads its last element.
struct StackCase {
    const char* label;
    Presses presses;
    std::vector<int> stack;
    // GoogleTest finds this function by argument-dependent lookup and prints the label when a case
    // fails, instead of the raw bytes of the struct.
    friend void PrintTo(const StackCase& c, std::ostream* os) { *os << c.label; }
};

class PanelStack : public MenuFixture, public ::testing::WithParamInterface<StackCase> {};

TEST_P(PanelStack, PressesLeaveTheExpectedStack) {
    Open();
    // Nothing is checked between presses, so a case states only where the whole sequence ends. A
    // press that is meant to be ignored shows up as a stack that did not grow.
    for (const auto& [root, button] : GetParam().presses) Click(root, button);
    EXPECT_EQ(Stack(), GetParam().stack);
    // The braces build a vector holding the one index. With parentheses the same number would be
    // taken as a length.
    EXPECT_EQ(Shown(), std::vector<int>{GetParam().stack.back()}) << "only the top panel is shown";
}

// In HeaderShopOverSettings, Settings pushes 4 and the header then pushes 6, giving {0, 4, 6}. In
// HeaderShopIsIgnoredWhileTheShopIsOpen the second press finds 6 on top and the stack stays {0,
// 6}, not {0, 6, 6}. The labels become test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Menu, PanelStack,
    ::testing::Values(
        StackCase{"BackThenNoReturnsToTheMainPanel", {{"MainMenuPanel", "ExitButton"}, {"ExitPanel", "NoButton"}}, {0}},
        StackCase{"ExitConfirmationStaysOpenUntilAnswered", {{"MainMenuPanel", "ExitButton"}}, {0, 5}},
        StackCase{"SettingsThenSave", {{"MainMenuPanel", "SettingsButton"}, {"SettingsPanel", "SaveButton"}}, {0}},
        StackCase{"PlayOpensTheModes", {{"MainMenuPanel", "PlayButton"}}, {0, 1}},
        StackCase{"ModesLevelsAndBackTwice",
                  {{"MainMenuPanel", "PlayButton"},
                   {"ModeSelectPanel", "PlayButton"},
                   {"LevelSelectPanel", "BackButton"},
                   {"ModeSelectPanel", "BackButton"}},
                  {0}},
        StackCase{"ShopFromTheMainPanel", {{"MainMenuPanel", "ShopButton"}}, {0, 6}},
        StackCase{"HeaderShopIsIgnoredWhileTheShopIsOpen", {{"Header", "ShopButton"}, {"Header", "ShopButton"}}, {0, 6}},
        StackCase{"MainShopThenHeaderShopIsIgnored", {{"MainMenuPanel", "ShopButton"}, {"Header", "CoinBadge"}}, {0, 6}},
        StackCase{"HeaderShopOverSettings", {{"MainMenuPanel", "SettingsButton"}, {"Header", "ShopButton"}}, {0, 4, 6}},
        StackCase{"CoinBadgeOpensTheShop", {{"Header", "CoinBadge"}, {"ShopPanel", "BackButton"}}, {0}},
        StackCase{"InventoryAndBack", {{"MainMenuPanel", "InventoryButton"}, {"InventoryPanel", "BackButton"}}, {0}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(MenuFixture, ExitYesQuitsTheGame) {
    Open();
    Click("MainMenuPanel", "ExitButton");
    // The exit button only opens the confirmation. The quit request must not be raised until Yes
    // is pressed.
    EXPECT_FALSE(Application::quitRequested());
    Click("ExitPanel", "YesButton");
    EXPECT_TRUE(Application::quitRequested());
}

TEST_F(MenuFixture, BottomPanelCannotBePopped) {
    Open();
    // The capture is created after Open, so the count below covers the refused pop and not
    // messages logged while the menu was opening.
    Debug::Capture log;
    Main()->RemoveLastPanelFormStack();
    EXPECT_EQ(Stack(), std::vector<int>{0});
    EXPECT_EQ(Shown(), std::vector<int>{0});
    EXPECT_EQ(log.Count(LogType::Warning), 1);
}

TEST_F(MenuFixture, PanelIndexOutsideTheListChangesNothing) {
    Open();
    Debug::Capture log;
    // The two indices probe both ends of the range, one past the panels and one negative. Each
    // call must log its own error, hence the count of 2, and leave the stack as it was.
    Main()->AddPanelToStackAndLoad(9);
    Main()->AddPanelToStackAndLoad(-1);
    EXPECT_EQ(Stack(), std::vector<int>{0});
    EXPECT_EQ(log.Count(LogType::Error), 2);
}

// AddPanelToStackAndLoad accepts a panel that is already on top, unlike the header's shop button,
// which ignores a second press. One pop turns {0, 4, 4} into {0, 4}, so panel 4 must still be
// visible after it was removed once.
TEST_F(MenuFixture, PushingAnOpenPanelAgainStacksItTwice) {
    Open();
    Main()->AddPanelToStackAndLoad(4);
    Main()->AddPanelToStackAndLoad(4);
    EXPECT_EQ(Stack(), (std::vector<int>{0, 4, 4}));
    Main()->RemoveLastPanelFormStack();
    EXPECT_EQ(Shown(), std::vector<int>{4});
}

TEST_F(MenuFixture, WeaponPreviewIsShownOnlyWhileTheInventoryIsOnTop) {
    Open();
    Click("MainMenuPanel", "InventoryButton");
    // An assertion that ends the test, since the preview checks below mean nothing unless the
    // inventory (3) is on top.
    ASSERT_EQ(Stack(), (std::vector<int>{0, 3}));
    EXPECT_TRUE(Obj("InventoryPanel", "Preview0")->activeSelf());
    // The header can be pressed over any panel used here, so the shop lands above the inventory
    // without closing it. The Back press then uncovers the inventory again.
    Click("Header", "ShopButton");
    EXPECT_FALSE(Obj("InventoryPanel", "Preview0")->activeSelf()) << "another panel over the inventory hides it";
    Click("ShopPanel", "BackButton");
    EXPECT_TRUE(Obj("InventoryPanel", "Preview0")->activeSelf()) << "back on top, the preview returns";
    // Preview0 is the one that was switched on, so coming back to the inventory must not turn on
    // the previews of the other cards.
    for (int k = 1; k < 4; ++k) EXPECT_FALSE(Obj("InventoryPanel", "Preview" + std::to_string(k))->activeSelf());
}

TEST_F(MenuFixture, SettingsAndExitReachingOrLeavingTheTopAreLogged) {
    Open();
    Debug::Capture log;
    Click("MainMenuPanel", "SettingsButton");
    EXPECT_EQ(log.Count("here"), 1);
    Click("SettingsPanel", "SaveButton");
    EXPECT_EQ(log.Count("here"), 2) << "leaving the top counts once, before the pop";
    Click("MainMenuPanel", "ShopButton");
    // The shop going on top of the main panel involves neither settings nor exit, so the count
    // stays at the 2 reached by one arrival and one departure.
    EXPECT_EQ(log.Count("here"), 2);
}

TEST_F(MenuFixture, CoinHeaderShowsTheBalanceAndFollowsEveryChange) {
    PlayerPrefs::SetInt("coins", 1200);
    Open();
    EXPECT_EQ(TextOf("Header", "CoinText"), "1200");
    // The balance is changed by two routes, the data controller here and the shop controller
    // below, and both must reach the same label: 1200 + 250 = 1450, then 1450 - 450 = 1000. A
    // negative amount is how coins are taken away.
    Data()->AddCoins(250);
    EXPECT_EQ(TextOf("Header", "CoinText"), "1450") << "a grant updates the header at once";
    ShopController::instance()->AddCoin(-450);
    EXPECT_EQ(TextOf("Header", "CoinText"), "1000");
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 1000);
}

TEST_F(MenuFixture, InactiveHeaderNoLongerFollowsTheBalance) {
    Open();
    GameObject::Find("Header")->SetActive(false);
    Data()->AddCoins(300);
    GameObject* header = nullptr;
    // The header is inactive at this point, so it is picked by name from the engine's whole object
    // list instead of through GameObject::Find as above.
    for (const auto& go : engine.objects()) {
        if (go->name() == "Header") header = go.get();
    }
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(FindIn(header->transform(), "CoinText")->GetComponent<Text>()->text, "0");
    header->SetActive(true);
    // The header must show the full balance, 300 + 1 = 301, so coins granted while it was inactive
    // are not lost from the display.
    Data()->AddCoins(1);
    EXPECT_EQ(FindIn(header->transform(), "CoinText")->GetComponent<Text>()->text, "301");
}

// ---------------------------------------------------------------- reward buttons at the first frame

struct RewardButtonsCase {
    const char* label;
    int unlockWatched;     // -1: absent
    bool everythingUnlocked;
    int removeWatched;     // -1: absent
    int noAdsKind;         // 0 absent, 1 the int 1, 2 the string "Unlocked"
    // The number of videos needed to remove ads. It is copied into the options before the menu
    // opens and becomes the right-hand number of removeCounter.
    int maxRemove;
    bool unlockShown;
    // Compared only when unlockShown is true, so cases with a hidden button leave it empty. The
    // same holds for removeCounter and removeShown.
    std::string unlockCounter;
    bool removeShown;
    std::string removeCounter;
    friend void PrintTo(const RewardButtonsCase& c, std::ostream* os) { *os << c.label; }
};

class RewardButtons : public MenuFixture, public ::testing::WithParamInterface<RewardButtonsCase> {};

TEST_P(RewardButtons, FirstFrameShowsCountersOrHidesTheButtons) {
    const RewardButtonsCase& c = GetParam();
    // Two keys differ only by the leading underscore: "UnlockAllGame" holds the watched count as
    // an int, and "_UnlockAllGame" holds the string that marks the reward as granted. Mixing them
    // up would turn a counter into a grant.
    if (c.unlockWatched >= 0) PlayerPrefs::SetInt("UnlockAllGame", c.unlockWatched);
    if (c.everythingUnlocked) PlayerPrefs::SetString("_UnlockAllGame", "Unlocked");
    if (c.removeWatched >= 0) PlayerPrefs::SetInt("RemoveAd", c.removeWatched);
    // The same key can hold two kinds of value. Only the string "Unlocked" means that the player
    // earned the removal; the int 1 must leave the button on offer.
    if (c.noAdsKind == 1) PlayerPrefs::SetInt("DoNotShowAds", 1);
    if (c.noAdsKind == 2) PlayerPrefs::SetString("DoNotShowAds", "Unlocked");
    options.maxRemoveAd = c.maxRemove;
    Open();

    EXPECT_EQ(Active("MainMenuPanel", "UnlockAllButton"), c.unlockShown);
    // The inventory panel is closed on the first frame, so the button's own active flag is read
    // here. Its visibility would be false in every case.
    EXPECT_EQ(Obj("InventoryPanel", "UnlockAllButton")->activeSelf(), c.unlockShown);
    EXPECT_EQ(Obj("MainMenuPanel", "UnlockAllButton")->transform()->Find("Counter")->gameObject()->activeSelf(),
              c.unlockShown);
    MenuController* menu = MenuController::instance();
    EXPECT_EQ(menu->UnlockAllGameInventoryAd->gameObject()->activeSelf(), c.unlockShown);
    if (c.unlockShown) {
        EXPECT_EQ(menu->UnlockAllGameAd->text, c.unlockCounter);
        EXPECT_EQ(menu->UnlockAllGameInventoryAd->text, c.unlockCounter);
    }
    EXPECT_EQ(Active("MainMenuPanel", "RemoveAdsButton"), c.removeShown);
    EXPECT_EQ(menu->RemoveAdAd->gameObject()->activeInHierarchy(), c.removeShown);
    if (c.removeShown) {
        EXPECT_EQ(menu->RemoveAdAd->text, c.removeCounter);
    }
}

// In CountersReadWatchedOverNeeded, 3 watched videos give "3 / 5", while the absent RemoveAd
// counter reads as 0 against maxRemove 4 and gives "0 / 4". A granted unlock hides both offers,
// but a granted ad removal hides just its own.
INSTANTIATE_TEST_SUITE_P(
    Menu, RewardButtons,
    ::testing::Values(
        RewardButtonsCase{"FreshInstall", -1, false, -1, 0, 3, true, "0 / 5", true, "0 / 3"},
        RewardButtonsCase{"CountersReadWatchedOverNeeded", 3, false, -1, 0, 4, true, "3 / 5", true, "0 / 4"},
        RewardButtonsCase{"EverythingUnlockedHidesRemoveAdsToo", 4, true, 1, 0, 3, false, "", false, ""},
        RewardButtonsCase{"EverythingUnlockedWhateverTheAdsFlag", 4, true, 1, 2, 3, false, "", false, ""},
        RewardButtonsCase{"AdsRemovedHidesOnlyRemoveAds", 2, false, 2, 2, 3, true, "2 / 5", false, ""},
        RewardButtonsCase{"AdsOffByConfigurationIsNotARemoval", -1, false, 1, 1, 3, true, "0 / 5", true, "1 / 3"}),
    [](const auto& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------- mode panel

class ModeClicks : public MenuFixture, public ::testing::WithParamInterface<int> {};

TEST_P(ModeClicks, StoreTheModeAndGrowItsButton) {
    int m = GetParam();
    Open();
    Click("MainMenuPanel", "PlayButton");
    StepFor(1.2);
    ASSERT_TRUE(Click("ModeSelectPanel", "Mode" + std::to_string(m)));
    EXPECT_EQ(DataController::lastSelectedGameMode(), m);
    // The scales are read after time has been stepped, so the test pins the size a button ends at
    // and not how it gets there.
    StepFor(1.2);
    for (int k = 0; k < 4; ++k) {
        // The other three buttons must be at 1.0, so a press may leave only one button enlarged.
        float expected = k == m ? 1.1f : 1.0f;
        EXPECT_NEAR(Obj("ModeSelectPanel", "Mode" + std::to_string(k))->transform()->localScale().x, expected, 1e-5f)
            << "mode " << k;
    }
}

// Indexed by the mode number, so the Zombie entry must stay even though mode 2 is not among the
// values below; without it, index 3 would run past the end. Mode 2 has its own test because it
// can't be chosen.
constexpr const char* kModeNames[] = {"Campaign", "Sniper", "Zombie", "Survival"};
INSTANTIATE_TEST_SUITE_P(Menu, ModeClicks, ::testing::Values(0, 1, 3),
                         [](const auto& info) { return std::string(kModeNames[info.param]); });

TEST_F(MenuFixture, ZombieModeCannotBeChosen) {
    // Starting from mode 1 makes an ignored press visible: a 2 would mean the press went through,
    // and a 0 that the choice was reset.
    PlayerPrefs::SetInt("lastSelectedGameMode", 1);
    Open();
    Click("MainMenuPanel", "PlayButton");
    auto* zombie = Get<Button>("ModeSelectPanel", "Mode2");
    ASSERT_NE(zombie, nullptr);
    EXPECT_FALSE(zombie->interactable);
    Click("ModeSelectPanel", "Mode2");
    EXPECT_EQ(DataController::lastSelectedGameMode(), 1);
}

TEST_F(MenuFixture, PlayHighlightsTheStoredModeOnly) {
    PlayerPrefs::SetInt("lastSelectedGameMode", 3);
    Open();
    Click("MainMenuPanel", "PlayButton");
    // The selection is checked straight after the press, the scale only after stepping, because
    // the growth is allowed to take time.
    EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), Obj("ModeSelectPanel", "Mode3"));
    StepFor(1.2);
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(Obj("ModeSelectPanel", "Mode" + std::to_string(k))->transform()->localScale().x,
                    k == 3 ? 1.1f : 1.0f, 1e-5f);
    }
}

// A mode that can't be pressed can still be the stored one: unlocking everything leaves mode 2
// stored, as the rewards tests check. The highlight therefore has to follow the stored number and
// not whether the button can be pressed.
TEST_F(MenuFixture, StoredZombieModeIsStillHighlighted) {
    PlayerPrefs::SetInt("lastSelectedGameMode", 2);
    Open();
    Click("MainMenuPanel", "PlayButton");
    EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), Obj("ModeSelectPanel", "Mode2"));
}

}  // namespace
}  // namespace fps::test
