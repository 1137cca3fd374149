// The level panel: the unlock scan with its focus and scroll, level taps by
// mode ending in the Gameplay scene, and the bulk unlocks.

#include <gtest/gtest.h>

#include "menus/MenuFixture.h"

namespace fps::test {
namespace {

// Level keys carry both mode and level, so the tests below can unlock a level in one mode without
// touching the others.
std::string Key(int mode, int level) { return DataController::LevelUnlockedKey(mode, level); }

// One saved state and what the panel must make of it. Level 0 is left out of `unlocked` in each
// case, because the menu itself has to open it.
struct ScanCase {
    const char* label;
    int mode;
    std::vector<int> unlocked;  // keys written before the menu opens
    std::vector<int> interactable;
    int furthest;
    friend void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.label; }
};

class LevelScan : public MenuFixture, public ::testing::WithParamInterface<ScanCase> {};

// The stored level 7 is a decoy: none of the cases has 7 as its furthest level, so a scan that
// trusted the saved value instead of the unlock keys would fail here.
TEST_P(LevelScan, ShowsTheSavedUnlocksAndFocusesTheFurthest) {
    const ScanCase& c = GetParam();
    PlayerPrefs::SetInt("lastSelectedGameMode", c.mode);
    PlayerPrefs::SetInt(DataController::LastSelectedLevelKey(c.mode), 7);
    for (int level : c.unlocked) PlayerPrefs::SetInt(Key(c.mode, level), 1);
    Open();
    OpenLevels();
    // The ASSERTs inside OpenLevels only leave that helper, so this check is what ends the test
    // body if a panel did not open.
    ASSERT_EQ(Stack(), (std::vector<int>{0, 1, 2}));

    for (int level = 0; level < kMenuLevelsPerMode; ++level) {
        bool open = std::find(c.interactable.begin(), c.interactable.end(), level) != c.interactable.end();
        std::string name = "Level" + std::to_string(level);
        EXPECT_EQ(Get<Button>("LevelSelectPanel", name)->interactable, open) << name;
        // Lock and Label are opposites: a locked card shows the lock and hides its label, an open
        // card the reverse.
        EXPECT_EQ(Obj("LevelSelectPanel", name)->transform()->Find("Lock")->gameObject()->activeSelf(),
                  !open)
            << name;
        EXPECT_EQ(Obj("LevelSelectPanel", name)->transform()->Find("Label")->gameObject()->activeSelf(), open) << name;
    }
    EXPECT_TRUE(PlayerPrefs::HasKey(Key(c.mode, 0))) << "asking for level 0 unlocks it";
    // The default of -1 keeps a missing key apart from a saved level 0, which is the right answer
    // in two of the cases.
    EXPECT_EQ(PlayerPrefs::GetInt(DataController::LastSelectedLevelKey(c.mode), -1), c.furthest);
    EXPECT_EQ(ApplicationController::SelectedLevel, c.furthest);
    EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(),
              Obj("LevelSelectPanel", "Level" + std::to_string(c.furthest)));
    LevelMenuController* levels = LevelMenuController::instance();
    // The scroll value is the level over 10, so level 4 gives 0.4 and the last card, 9, gives 0.9
    // rather than 1. The field and the scroll view are checked apart, since the value could be
    // computed without being applied.
    EXPECT_FLOAT_EQ(levels->tempSlidervalue, static_cast<float>(c.furthest) / 10.0f);
    EXPECT_NEAR(levels->scrollRect->horizontalNormalizedPosition(), static_cast<float>(c.furthest) / 10.0f, 1e-4f)
        << "the scroll view really moved";
}

// In the gap case the keys for 1 and 4 are written and the menu adds 0. Levels 2 and 3 stay locked
// although a later level is open, focus goes to 4 and the scroll to 0.4.
INSTANTIATE_TEST_SUITE_P(
    Levels, LevelScan,
    ::testing::Values(ScanCase{"FreshInstallSniperHasLevelZeroOnly", 1, {}, {0}, 0},
                      ScanCase{"GapsBelowTheFurthestStayLocked", 0, {1, 4}, {0, 1, 4}, 4},
                      ScanCase{"EveryLevelOfSurvival", 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 9},
                      ScanCase{"OtherModesDoNotCount", 2, {}, {0}, 0}),
    [](const auto& info) { return std::string(info.param.label); });

// Level 5 is unlocked in mode 0 while mode 1 is chosen, so a scan that ignored the mode part of
// the key would open the card.
TEST_F(MenuFixture, OtherModesUnlocksDoNotShow) {
    PlayerPrefs::SetInt("lastSelectedGameMode", 1);
    PlayerPrefs::SetInt(Key(0, 5), 1);
    Open();
    OpenLevels();
    EXPECT_FALSE(Get<Button>("LevelSelectPanel", "Level5")->interactable);
}

struct TapCase {
    const char* label;
    int mode;
    int weapon;  // expected lastSelectedWeaponIndex (campaign: the inventory saves its owned highlight, card 0)
    bool loadsMatch;
    friend void PrintTo(const TapCase& c, std::ostream* os) { *os << c.label; }
};

class LevelTap : public MenuFixture, public ::testing::WithParamInterface<TapCase> {};

// Levels 2 and 3 are both open, so the scan focuses 3 and the tap on 2 can be told from it. The
// stored weapon 5 is not an expected result in any case, which makes a tap that fails to write the
// weapon show up.
TEST_P(LevelTap, SetsTheWeaponAndStartsTheMatchOrOpensTheInventory) {
    const TapCase& c = GetParam();
    PlayerPrefs::SetInt("lastSelectedGameMode", c.mode);
    PlayerPrefs::SetInt("lastSelectedWeaponIndex", 5);
    PlayerPrefs::SetInt(Key(c.mode, 2), 1);
    PlayerPrefs::SetInt(Key(c.mode, 3), 1);
    Open();
    OpenLevels();
    ASSERT_EQ(ApplicationController::SelectedLevel, 3);
    // The capture starts once the panel is open and just before the tap, so that the first entry
    // read below is the tap's own message and not one from building the menu.
    Debug::Capture log;

    ASSERT_TRUE(Click("LevelSelectPanel", "Level2"));
    EXPECT_EQ(ApplicationController::SelectedLevel, 2);
    EXPECT_EQ(DataController::lastSelectedWeaponIndex(), c.weapon);
    EXPECT_EQ(PlayerPrefs::GetInt(DataController::LastSelectedLevelKey(c.mode)), 3) << "a tap does not save the level";
    // Checked before any frame runs: the loading canvas comes on within the tap itself, while the
    // scene only has to change by the end of the Step below.
    EXPECT_EQ(GameObject::Find("LoadingScreen")->GetComponent<Canvas>()->enabled(), c.loadsMatch);
    if (c.mode == 2) {
        EXPECT_EQ(log.Count(LogType::Log), 2) << "zombie logs the weapon, the loader the scene";
        EXPECT_EQ(log.entries().at(0).message, "0");
    }
    if (!c.loadsMatch) {
        EXPECT_EQ(Stack(), (std::vector<int>{0, 1, 2, 3})) << "campaign picks the weapon first";
    }
    Step();
    EXPECT_EQ(engine.activeSceneIndex(), c.loadsMatch ? kGameplay : kMenu);
    // The marker is created by the Gameplay scene's builder, so finding it proves that the scene
    // was built and not merely that the index changed.
    EXPECT_EQ(GameObject::Find("GameplayMarker") != nullptr, c.loadsMatch);
    if (c.loadsMatch) {
        EXPECT_TRUE(log.Contains("Gameplay")) << "the loader names the scene";
        EXPECT_EQ(ApplicationController::SelectedLevel, 2) << "the level is carried into the match";
    }
}

// The campaign's 3 is the weapon index of the fixture's first card, not a card number; the fixture
// keeps the two different so that a mix-up fails here.
INSTANTIATE_TEST_SUITE_P(Levels, LevelTap,
                         ::testing::Values(TapCase{"Campaign", 0, 3, false}, TapCase{"Sniper", 1, 6, true},
                                           TapCase{"Zombie", 2, 0, true}, TapCase{"Survival", 3, 4, true}),
                         [](const auto& info) { return std::string(info.param.label); });

// Only level 6 is written, so the scan focuses it across the locked 1 to 5, and PLAY has to start
// it without any card being tapped.
TEST_F(MenuFixture, PlayButtonPlaysTheFocusedLevel) {
    PlayerPrefs::SetInt("lastSelectedGameMode", 3);
    PlayerPrefs::SetInt(Key(3, 6), 1);
    Open();
    OpenLevels();
    ASSERT_TRUE(Click("LevelSelectPanel", "PlayButton"));
    Step();
    EXPECT_EQ(engine.activeSceneIndex(), kGameplay);
    EXPECT_EQ(ApplicationController::SelectedLevel, 6);
    EXPECT_EQ(DataController::lastSelectedWeaponIndex(), LevelMenuController::kSurvivalWeapon);
}

TEST_F(MenuFixture, LockedLevelCannotBeTapped) {
    PlayerPrefs::SetInt("lastSelectedGameMode", 1);
    Open();
    OpenLevels();
    // The result of the click is not asserted; what counts is that neither the scene nor the level
    // chosen by the scan changes.
    Click("LevelSelectPanel", "Level4");
    Step();
    EXPECT_EQ(engine.activeSceneIndex(), kMenu);
    EXPECT_EQ(ApplicationController::SelectedLevel, 0);
}

// Mode 7 is stored after Open, so the menu is built with a valid mode, and the handler is called
// directly, past the card's interactable state. The level is still recorded as 1, but no panel
// opens and no scene loads.
TEST_F(MenuFixture, UnknownModeMakesATapDoNothing) {
    Open();
    PlayerPrefs::SetInt("lastSelectedGameMode", 7);
    LevelMenuController::instance()->OnClickSelectLevel(1);
    Step();
    EXPECT_EQ(engine.activeSceneIndex(), kMenu);
    EXPECT_EQ(Stack(), std::vector<int>{0});
    EXPECT_EQ(ApplicationController::SelectedLevel, 1);
}

// The unlock moves the stored mode from 3 to 2 and ends with a scan there, which is why mode 2
// gains a key for level 0 and mode 0 does not. Mode 3 was stored during Open and still has no
// level 0 key, so opening the menu alone does not run the scan.
TEST_F(MenuFixture, UnlockAllLevelsCoversModesZeroToTwoOnly) {
    PlayerPrefs::SetInt("lastSelectedGameMode", 3);
    Open();
    LevelMenuController::instance()->UnlockAllLevels();
    for (int mode = 0; mode <= 2; ++mode) {
        for (int level = 1; level <= kMenuLevelsPerMode; ++level) EXPECT_TRUE(PlayerPrefs::HasKey(Key(mode, level)));
    }
    EXPECT_TRUE(PlayerPrefs::HasKey(Key(2, 0))) << "the closing scan asks for level 0 of the stored mode";
    EXPECT_FALSE(PlayerPrefs::HasKey(Key(0, 0)));
    for (int level = 0; level <= kMenuLevelsPerMode; ++level) EXPECT_FALSE(PlayerPrefs::HasKey(Key(3, level)));
    EXPECT_EQ(DataController::lastSelectedGameMode(), 2);
    EXPECT_TRUE(Get<Button>("LevelSelectPanel", "Level9")->interactable) << "the panel is refreshed";
}

// A count of 5 writes keys 1 to 5: each counted level, 0 to 4, unlocks the one after it. Level 0
// gets no key, so unlike UnlockAllLevels this leaves no trace of a scan in the chosen mode.
TEST_F(MenuFixture, CustomLevelUnlockingUnlocksTheLevelsAfterEachCountedOne) {
    Open();
    LevelMenuController* levels = LevelMenuController::instance();
    levels->customMode = 3;
    levels->customLevelUnlock = 5;
    levels->CustomLevelUnlocking();
    EXPECT_EQ(DataController::lastSelectedGameMode(), 3);
    for (int level = 1; level <= 5; ++level) EXPECT_TRUE(PlayerPrefs::HasKey(Key(3, level)));
    EXPECT_FALSE(PlayerPrefs::HasKey(Key(3, 0)));
    EXPECT_FALSE(PlayerPrefs::HasKey(Key(3, 6)));
}

TEST_F(MenuFixture, AnimateLevelSelectionWaitsHalfASecondOfRealTime) {
    Open();
    LevelMenuController* levels = LevelMenuController::instance();
    // With the time scale at zero, scaled time stands still and a wait measured in it would never
    // end. The checks bracket the end between the fourth and the sixth frame instead of pinning it
    // to one.
    Time::setTimeScale(0);
    levels->AnimateLevelSelection();
    EXPECT_EQ(levels->RunningRoutineCount(), 1);
    StepFrames(4);
    EXPECT_EQ(levels->RunningRoutineCount(), 1);
    StepFrames(2);
    EXPECT_EQ(levels->RunningRoutineCount(), 0) << "real time passes while the game is paused";
    // The time scale is static state that MenuFixture's own teardown does not restore, so the test
    // puts it back.
    Time::setTimeScale(1);
}

}  // namespace
}  // namespace fps::test

namespace fps::test {
namespace {

// The level row is masked: a card past the end of its view, though partly
// on screen, cannot be pressed there until it is scrolled in. The shop's
// pack list carries the same mask.
TEST_F(MenuFixture, LevelCardsPastTheViewTakeNoPresses) {
    Screen::SetResolution(1280, 720, true);
    Open();
    for (int k = 0; k < 6; ++k) PlayerPrefs::SetInt(DataController::LevelUnlockedKey(0, k), 1);
    OpenLevels();
    EXPECT_NE(Get<RectMask>("ShopPanel", "PackScroll"), nullptr);
    auto* scroll = Get<ScrollRect>("LevelSelectPanel", "LevelScroll");
    auto* mask = scroll->GetComponent<RectMask>();
    ASSERT_NE(mask, nullptr);
    // The scan has just focused level 5 and scrolled towards it; going back to the start pushes
    // that card past the right edge of the view.
    scroll->setHorizontalNormalizedPosition(0);
    GameObject* item = Obj("LevelSelectPanel", "Level5");
    const Rect view = scroll->GetComponent<RectTransform>()->screenRect();
    const Rect r = item->GetComponent<RectTransform>()->screenRect();
    ASSERT_GT(r.xMax(), view.xMax()) << "the card runs past the view";
    ASSERT_LT(view.xMax() + 4, Screen::width()) << "and there is screen beside the view";
    // A point 4 pixels right of whichever is further right, the card's left edge or the view's
    // right edge. With a card from 1150 and a view ending at 1200 it would lie at 1204: on the
    // card, outside the view.
    const Vector2 beside{std::max(r.xMin(), view.xMax()) + 4, r.center().y};
    ASSERT_TRUE(r.Contains(beside));
    // A ray may land on a graphic inside the card, so a hit counts when it belongs to the card's
    // hierarchy.
    auto hits = [&](Vector2 at) {
        GameObject* hit = EventSystem::current()->Raycast(at);
        return hit && hit->transform()->IsChildOf(item->transform());
    };
    EXPECT_FALSE(hits(beside)) << "the masked part of the card";
    // The counter-check: with the mask off the same point must hit, which shows that the mask
    // caused the miss and not a wrong point or another object on top.
    mask->setEnabled(false);
    EXPECT_TRUE(hits(beside)) << "without the mask the press would land";
    mask->setEnabled(true);
    scroll->setHorizontalNormalizedPosition(1);
    // The rectangle is read again because scrolling moved the card; `r` still holds its old place.
    EXPECT_TRUE(hits(item->GetComponent<RectTransform>()->screenRect().center())) << "scrolled into view";
}

// The card that PLAY starts carries the gold frame, and only that one.
TEST_F(MenuFixture, TheLevelPlayStartsIsFramed) {
    for (int k : {1, 2, 4}) PlayerPrefs::SetInt(DataController::LevelUnlockedKey(0, k), 1);
    Open();
    OpenLevels();
    Step();
    // Returns all framed cards rather than the first, so comparing with a single-element list also
    // proves that no other card has the frame.
    auto framed = [] {
        std::vector<int> out;
        for (int k = 0; k < kMenuLevelsPerMode; ++k) {
            if (Obj("LevelSelectPanel", "Level" + std::to_string(k))->transform()->Find("Focus")->gameObject()->activeSelf())
                out.push_back(k);
        }
        return out;
    };
    EXPECT_EQ(framed(), std::vector<int>{4}) << "the furthest unlocked level";
    // The level is set directly, with no tap or scan, so the frame has to pick up the change by
    // itself within one frame.
    ApplicationController::SelectedLevel = 1;
    Step();
    EXPECT_EQ(framed(), std::vector<int>{1});
}

// The scroll position of a level is its number / 10; the focused card is whole in view for every level.
TEST_F(MenuFixture, TheFocusedLevelCardIsWholeInView) {
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{2340, 1080}}) {
        Screen::SetResolution(w, h, true);
        Open();
        OpenLevels();
        // Each pass loads the menu anew, so the controller and the view are fetched again instead
        // of being kept from the previous screen size.
        auto* levels = LevelMenuController::instance();
        const Rect view = levels->scrollRect->GetComponent<RectTransform>()->screenRect();
        for (int k = 0; k < kMenuLevelsPerMode; ++k) {
            // Setting the level by hand bypasses the scan, so locked cards are covered too. Level
            // 9 is the tight one: it scrolls to 0.9, short of the end, and must still be whole.
            levels->lastSelectedLevel = k;
            levels->setSlider();
            const Rect r = Get<RectTransform>("LevelSelectPanel", "Level" + std::to_string(k))->screenRect();
            EXPECT_TRUE(r.xMin() >= view.xMin() - 0.5f && r.xMax() <= view.xMax() + 0.5f)
                << w << "x" << h << " level " << k << ": " << r.xMin() << ".." << r.xMax() << " in " << view.xMin()
                << ".." << view.xMax();
        }
    }
}

}  // namespace
}  // namespace fps::test
