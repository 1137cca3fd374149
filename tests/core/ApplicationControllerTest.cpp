// The class-level selection state and its forwarding properties.

#include <gtest/gtest.h>

#include "CoreFixture.h"

namespace fps::test {
namespace {

// Checks that selections written through ApplicationController's static functions end up in
// DataController and the saved preferences, and which ones deliberately do not. Values are written
// on one side and read on the other, so a broken link shows up.
class Selection : public CoreFixture {};

TEST_F(Selection, ForwardingPropertiesReadAndWriteTheSavedSelection) {
    ApplicationController::setSelectedGameMode(1);
    EXPECT_EQ(DataController::lastSelectedGameMode(), 1);
    // The game mode set above is part of the key: mode 1 stores the level under a name starting
    // with M1, so the mode must be set first.
    ApplicationController::setLastSelectedLevel(6);
    EXPECT_EQ(PlayerPrefs::GetInt("M1lastSelectedLevel"), 6);
    EXPECT_EQ(ApplicationController::LastSelectedLevel(), 6);
    ApplicationController::setSelectedInventoryItem(4);
    EXPECT_EQ(DataController::lastSelectedInventoryItem(), 4);
    ApplicationController::setSelectedWeaponIndex(3);
    EXPECT_EQ(DataController::lastSelectedWeaponIndex(), 3);
    ApplicationController::setTempInventoryItem(2);
    EXPECT_EQ(DataController::lastTempSelectedInventoryItem(), 2);
}

TEST_F(Selection, WritingGameModeThroughTheReadOnlyPropertyIsIgnored) {
    DataController::setLastSelectedGameMode(2);
    ApplicationController::set_GameMode(3);
    EXPECT_EQ(ApplicationController::_GameMode(), 2);
}

TEST_F(Selection, SelectedLevelIsNotSavedAndSurvivesSceneLoads) {
    // The scene is empty but must be registered so that LoadScene has something to load.
    engine.RegisterScene(1, "Mainmenu", [] {});
    ApplicationController::SelectedLevel = 5;
    engine.LoadScene(1);
    Step();
    EXPECT_EQ(ApplicationController::SelectedLevel, 5);
    EXPECT_FALSE(PlayerPrefs::HasKey("SelectedLevel"));
}

TEST_F(Selection, RewardTriggerOnlyStoresTheValue) {
    app->RewardTrigger(RewardTriggers::Gold2);
    // Gold2 has the value 4; the coin check shows that storing it pays nothing out.
    EXPECT_EQ(ApplicationController::_RewardTriggerValue, 4);
    EXPECT_EQ(data->coins(), 0);
}

TEST(GameTypes, NamesAreTheMemberNames) {
    EXPECT_EQ(ToString(Scenes::Gameplay), "Gameplay");
    EXPECT_EQ(ToString(RewardTriggers::UnlockAllGame), "UnlockAllGame");
    // The spelling is the enum member's own, so correcting it in one place breaks this match.
    EXPECT_EQ(ToString(GameMode::compaign), "compaign");
    EXPECT_EQ(static_cast<int>(RewardTriggers::DoubleReward), 8);
}

}  // namespace
}  // namespace fps::test
