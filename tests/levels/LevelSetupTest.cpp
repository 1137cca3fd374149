// Level and mode set-up: the mode's group, the chosen level, the player's
// start and body, the fixed enemies and the HUD counts.

#include <gtest/gtest.h>

#include "LevelsFixture.h"
#include "levels/LevelManager.h"
#include "levels/ModeController.h"
#include "levels/PlayerController.h"
#include "levels/SetPlayer.h"
#include "support/CaseName.h"

namespace fps::test {
namespace {

// The tests here write level files, open the Gameplay scene on them and then look at the objects,
// the HUD and the log. The fixture has already written a one-soldier file for every level, so a
// test replaces just the ones it cares about. That must happen before OpenGameplay, which picks
// the mode and level, loads the scene and runs one frame; the checks therefore see the state after
// that first frame.
class LevelSetup : public LevelsFixture {};

struct ModeCase {
    GameMode mode;
    bool survivalBodyShown;
    friend void PrintTo(const ModeCase& c, std::ostream* os) { *os << ToString(c.mode); }
};

// LevelsFixture already brings in GoogleTest's Test class, so the parameter comes through
// WithParamInterface. TestWithParam would add Test as a base a second time.
class ModeSetup : public LevelsFixture, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ModeSetup, EnablesTheModeGroupActivatesTheLevelAndPlacesThePlayer) {
    const ModeCase& c = GetParam();
    const int m = static_cast<int>(c.mode);
    // Two enemies, and a start with a different value on each axis, so that neither the fixture's
    // default file nor swapped axes could pass the checks below.
    WriteLevel(c.mode, 3, LevelJson(2, "soldier", {5, 1, -7}, {15, 120, 0}));
    OpenGameplay(c.mode, 3);

    EXPECT_EQ(log.Count(std::to_string(m) + " = Game Mode"), 1);
    GameObject* modes = GameObject::Find("ModeController");
    ASSERT_NE(modes, nullptr);
    for (int i = 0; i < kModeCount; ++i) {
        // Groups are found by child position, so the children of ModeController must stand in the
        // order of the GameMode values.
        auto* group = modes->transform()->GetChild(i)->GetComponent<LevelManager>();
        EXPECT_EQ(group->enabled(), i == m) << "group " << i;
        for (int l = 0; l < kLevelsPerMode; ++l) {
            // Checks all levels of all groups: level 3 of the chosen mode is active, and the level
            // 3 of each other mode must stay off.
            EXPECT_EQ(group->Levels[static_cast<size_t>(l)]->activeSelf(), i == m && l == 3) << i << "/" << l;
        }
    }
    ASSERT_NE(LevelController::instance.get(), nullptr);
    EXPECT_EQ(LevelController::instance->gameObject()->name(), "level3");

    // The fixture's levels have no floor: the body is placed, then falls.
    Transform* body = LevelController::instance->PlayerBody.get();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->gameObject()->name(), "Player");
    EXPECT_FLOAT_EQ(body->position().x, 5);
    EXPECT_FLOAT_EQ(body->position().z, -7);
    // The first frame may already have pulled the body down from its start height of 1, so y has
    // just an upper limit while x and z must match.
    EXPECT_LE(body->position().y, 1.0f);
    Transform* camera = LevelController::instance->PlayerCamera.get();
    ASSERT_NE(camera, nullptr);
    // Every mode ends up looking along the start point: sniper and survival
    // by turning the camera holder, the others through the look reference.
    ExpectNear(camera->localEulerAngles(), Vector3(15, 120, 0));
    ASSERT_NE(PlayerController::instance(), nullptr);
    EXPECT_EQ(PlayerController::instance()->SurvivalTPSPlayer->activeSelf(), c.survivalBodyShown);
    EXPECT_EQ(LiveEnemies().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(LevelSetup, ModeSetup,
                         ::testing::Values(ModeCase{GameMode::compaign, false},
                                           ModeCase{GameMode::sniper, false},
                                           ModeCase{GameMode::zombie, false},
                                           ModeCase{GameMode::survival, true}),
                         PrintedCaseName());

TEST_F(LevelSetup, FiveEnemiesShowFiveOfFiveBeforePlayBegins) {
    WriteLevel(GameMode::compaign, 4, LevelJson(5));
    OpenGameplay(GameMode::compaign, 4);
    // The counts and enemies below are already in place while the match is still STARTING, so the
    // HUD never has to show a zero before play.
    EXPECT_EQ(GameController::gameStatus(), GameStatus::STARTING);
    EXPECT_EQ(hud()->CurrentEnemyCountText->text, "5");
    EXPECT_EQ(hud()->TotalEnemyCountText->text, "5");
    const std::vector<StandInEnemy*> enemies = LiveEnemies();
    ASSERT_EQ(enemies.size(), 5u);
    for (size_t i = 0; i < enemies.size(); ++i) {
        Transform* spawn = enemies[i]->transform()->parent();
        ASSERT_NE(spawn, nullptr);
        EXPECT_EQ(spawn->gameObject()->name(), "Spawn" + std::to_string(i));
        EXPECT_EQ(enemies[i]->transform()->localPosition(), Vector3::zero);
        // LevelJson puts enemy i at x = 2i, so the five stand at 0, 2, 4, 6 and 8. With a zero
        // local position, the place comes entirely from the spawn object, and the order follows
        // the file.
        EXPECT_EQ(enemies[i]->transform()->position(), Vector3(static_cast<float>(i) * 2, 0, 20));
    }
}

// Such a level could never be won (a wave enemy's death only drives the
// count below zero), so it is refused before the match starts.
TEST_F(LevelSetup, AnEmptyFixedListIsRefusedInsteadOfPlayedToATimeout) {
    WriteLevel(GameMode::survival, 0, LevelJson(0));
    OpenGameplay(GameMode::survival, 0);
    EXPECT_EQ(GameController::instance(), nullptr) << "no match starts";
    EXPECT_EQ(log.Count("level0.json: enemies: no counted enemy"), 1);
    // The return to the menu does not happen within the frame that finds the error; it takes one
    // more.
    Step();
    EXPECT_EQ(engine.activeSceneIndex(), static_cast<int>(Scenes::Mainmenu));
}

TEST_F(LevelSetup, TheSelectedLevelsBadFileSendsTheGameBackToTheMenuWithTheMessage) {
    WriteLevel(GameMode::sniper, 6, R"({"format":1,"start":{"position":[0,0],"euler":[0,0,0]},"enemies":[]})");
    // The scene is opened by hand because OpenGameplay ends with a frame. This test has to see the
    // error and the loading screen after the load but before any frame runs.
    library = RegisterGameScenes(engine, GameSceneConfig{content.path()});
    DataController::setLastSelectedGameMode(static_cast<int>(GameMode::sniper));
    ApplicationController::SelectedLevel = 6;
    engine.LoadSceneNow(static_cast<int>(Scenes::Gameplay));
    const std::string file = LevelFilePath(content.path(), GameMode::sniper, 6).string();
    EXPECT_EQ(log.Count(file + ": start.position: expected 3 numbers [x, y, z], got 2"), 1);
    // All other files are the fixture's good ones, so a second error would mean that the same
    // problem was reported twice or that start-up went on without a level.
    EXPECT_EQ(log.Count(LogType::Error), 1);
    EXPECT_EQ(GameController::instance(), nullptr) << "no match starts";
    EXPECT_TRUE(Shown("LoadingScreen"));
    Step();
    EXPECT_EQ(engine.activeSceneIndex(), static_cast<int>(Scenes::Mainmenu));
}

TEST_F(LevelSetup, ABadFileOfAnotherLevelIsReportedAndTheSelectedOnePlays) {
    WriteLevel(GameMode::zombie, 8, "{ not json");
    OpenGameplay(GameMode::zombie, 2);
    // Level 8 is reported although level 2 was chosen, so files are checked beyond the selected
    // one. An error in another level is logged but must not stop the match.
    EXPECT_EQ(log.Count(LogType::Error), 1);
    EXPECT_TRUE(log.Contains("level8.json: (document): not valid JSON"));
    EXPECT_EQ(engine.activeSceneIndex(), static_cast<int>(Scenes::Gameplay));
    EXPECT_EQ(LevelController::instance->gameObject()->name(), "level2");
}

// Hand-built trees for what the game's own scene never contains.
class LevelTree : public LevelsFixture {
protected:
    /// A ModeController whose groups have `levels` levels each (null groups where `missing`).
    ModeController* Build(int levels, int missingMode = -1) {
        engine.BeginBuild();
        auto* modes = GameObject::Create("Modes")->AddComponent<ModeController>();
        for (int m = 0; m < kModeCount; ++m) {
            if (m == missingMode) {
                // The null keeps the list index equal to the mode number; skipping the entry would
                // move later groups down to the wrong mode.
                modes->LevelManagers.push_back(nullptr);
                continue;
            }
            auto* group = GameObject::Create(std::string("Group").append(std::to_string(m)))->AddComponent<LevelManager>();
            // Groups start disabled and levels inactive, so anything found switched on afterwards
            // was switched on by ModeController.
            group->setEnabled(false);
            for (int l = 0; l < levels; ++l) {
                GameObject* level = GameObject::Create(std::string("L").append(std::to_string(l)), group->transform());
                level->SetActive(false);
                group->Levels.push_back(level);
            }
            modes->LevelManagers.push_back(group);
        }
        engine.EndBuild();
        return modes;
    }
};

TEST_F(LevelTree, AModeWithoutAGroupLogsNothingAndActivatesNothing) {
    DataController::setLastSelectedGameMode(2);
    Build(3, 2);
    Step();
    EXPECT_EQ(log.Count("2 = Game Mode"), 1);
    ASSERT_EQ(log.Count("Nothing.............."), 1);
    EXPECT_EQ(log.entries().back().message, "Nothing..............");
    // The groups of the other modes do contain an "L0", but Find passes over inactive objects, so
    // null means that none of them was activated.
    EXPECT_EQ(GameObject::Find("L0"), nullptr);
}

TEST_F(LevelTree, AGroupWithoutLevelsActivatesNothingQuietly) {
    DataController::setLastSelectedGameMode(1);
    // SelectedLevel is 0 from the fixture, which is also past the end of an empty group. That case
    // stays silent, unlike a number too high for a group that has levels.
    Build(0);
    Step();
    EXPECT_EQ(log.Count(LogType::Error), 0);
}

TEST_F(LevelTree, ALevelPastTheGroupIsReportedNotIndexed) {
    DataController::setLastSelectedGameMode(0);
    // Three levels have indexes 0 to 2, so 3 is the first invalid one. It is set before Build so
    // that it is in place when the controller picks its level.
    ApplicationController::SelectedLevel = 3;
    Build(3);
    Step();
    EXPECT_EQ(log.Count(LogType::Error), 1);
    EXPECT_TRUE(log.Contains("there is no level 3 (levels 0 to 2)"));
}

TEST_F(LevelSetup, StartGameAfterTheFirstFrameAddsASecondSetAndResetsTheCounts) {
    WriteLevel(GameMode::compaign, 1, LevelJson(3));
    OpenGameplay(GameMode::compaign, 1);
    StepFor(2.5);
    LiveEnemies().front()->Die();
    EXPECT_EQ(hud()->CurrentEnemies, 2);
    Step();
    LevelController::instance->StartGame();
    // Two survivors plus three new ones make five alive, yet the HUD goes back to 3 of 3:
    // StartGame sets the counts from the level's list and not from who is alive.
    EXPECT_EQ(LiveEnemies().size(), 5u);
    EXPECT_EQ(hud()->CurrentEnemies, 3);
    EXPECT_EQ(hud()->TotalEnemies, 3);
}

TEST_F(LevelSetup, TheEditingOperationGivesEveryEntryTheReplacementTemplate) {
    OpenGameplay(GameMode::compaign, 0);
    LevelController* level = LevelController::instance.get();
    level->TemplateToAdd = StandInEnemyTemplates().at("zombie");
    // The file gives one enemy, so a copy is added to show that the operation reaches past the
    // first entry.
    level->Enemies.push_back(level->Enemies.front());
    level->ApplyTemplateToAll();
    for (const EnemiesTransform& e : level->Enemies) EXPECT_EQ(e.Enemy.name, "zombie");
}

TEST_F(LevelSetup, SetPlayerPlacesByTheSameRulesWithoutALevel) {
    struct Case {
        GameMode mode;
        bool turnsCamera;
    };
    // There is no level here, so SetPlayer's own fields supply the start, body and camera.
    // Survival turns the camera to the start's 45 degrees, while in zombie mode its local angles
    // stay at zero.
    for (Case c : {Case{GameMode::survival, true}, Case{GameMode::zombie, false}}) {
        DataController::setLastSelectedGameMode(static_cast<int>(c.mode));
        engine.BeginBuild();
        GameObject* start = GameObject::Create("Start");
        start->transform()->setPosition({3, 0, 4});
        start->transform()->setEulerAngles({0, 45, 0});
        GameObject* body = GameObject::Create("Body");
        GameObject* camera = GameObject::Create("Camera", body->transform());
        auto* set = GameObject::Create("SetPlayer")->AddComponent<SetPlayer>();
        set->playerTransform = start->transform();
        set->PlayerBody = body->transform();
        set->PlayerCamera = camera->transform();
        // The three references are set before the build ends, so SetPlayer has them when the next
        // frame runs.
        engine.EndBuild();
        Step();
        EXPECT_EQ(body->transform()->position(), Vector3(3, 0, 4)) << ToString(c.mode);
        ExpectNear(camera->transform()->localEulerAngles(), c.turnsCamera ? Vector3(0, 45, 0) : Vector3::zero,
                   ToString(c.mode));
    }
}

}  // namespace
}  // namespace fps::test
