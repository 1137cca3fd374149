// The whole game flow headless, on the shipped content: splash, menu, a
// sniper match on level 3 won by killing every enemy, the reward, the win
// screen, the unlock, and Next into level 4. Then the scripted run that the
// game offers for demos prints the same story.

#include <gtest/gtest.h>

#include <functional>

#include "core/DataController.h"
#include "platform/device/PlayerPrefs.h"

#include <sstream>

#include "LevelsFixture.h"
#include "core/CountUpText.h"
#include "levels/ScriptedMatch.h"

namespace fps::test {
namespace {

// Plays whole matches on a manually stepped engine and checks what they leave behind: the active
// scene, the match status, the HUD texts, the saved preferences and the log. The first test clicks
// through the real menu and kills the enemies itself; the others hand the engine to
// RunScriptedMatch and check its printed lines and result. Preferences, screen, log echo, selected
// level and status are static state, so the constructor sets them before each test.
class MatchFlow : public EngineFixture {
protected:
    MatchFlow() : ui(engine) {
        PlayerPrefs::Install(nullptr);
        Screen::ResetForTests();
        Debug::SetEcho(false);
        ApplicationController::SelectedLevel = 0;
        GameController::setGameStatus(GameStatus::INGAME);
    }
    ~MatchFlow() override {
        Debug::SetEcho(true);
        Screen::ResetForTests();
        PlayerPrefs::Install(nullptr);
    }
    /// Fixed enemies of a shipped level (the counts change with the content).
    static int ShippedEnemies(GameMode mode, int level) {
        std::vector<std::string> names;
        for (const auto& [name, prefab] : StandInEnemyTemplates()) names.push_back(name);
        LevelLibrary library(DefaultContentDir(), names);
        return static_cast<int>(library.Get(mode, level).level.enemies.size());
    }
    UiSystem ui;
    Debug::Capture log;
};

TEST_F(MatchFlow, FromSplashThroughAWonSniperMatchToTheNextLevel) {
    GameSceneConfig config;
    config.splash.timeToLoad = 2;
    // No click below picks a mode, so sniper has to be preset here; the level is clicked all the
    // same.
    config.menu.selection = MatchSelection{GameMode::sniper, 3};
    RegisterGameScenes(engine, config);

    engine.LoadSceneNow(static_cast<int>(Scenes::Splash));
    ASSERT_TRUE(StepUntil([&] { return engine.activeSceneIndex() == static_cast<int>(Scenes::Mainmenu); }, 40));
    EXPECT_EQ(log.Count("Mainmenu"), 1);
    Step();

    // Through the menu as a player goes: play, the mode panel's play, then
    // level 3 (unlocked as won matches would have), which starts the match
    // the way every start goes: LoadingController.display(Gameplay).
    for (int i = 0; i <= 3; ++i) PlayerPrefs::SetInt(DataController::LevelUnlockedKey(1, i), 1);
    // Finds the button by name at any depth under the panel, clicks it and steps once so that the
    // click can take effect before the next press. A missing panel or button gives false instead
    // of a crash, and the ASSERT at the call reports it.
    auto press = [&](const char* panel, const char* button) {
        std::function<GameObject*(Transform*)> find = [&](Transform* t) -> GameObject* {
            for (Transform* c : t->children()) {
                if (c->gameObject()->name() == button) return c->gameObject();
                if (GameObject* g = find(c)) return g;
            }
            return nullptr;
        };
        GameObject* root = GameObject::Find(panel);
        GameObject* target = root ? find(root->transform()) : nullptr;
        bool clicked = target && EventSystem::current()->ClickObject(target);
        Step();
        return clicked;
    };
    ASSERT_TRUE(press("MainMenuPanel", "PlayButton"));
    ASSERT_TRUE(press("ModeSelectPanel", "PlayButton"));
    GameObject* levelButton = nullptr;
    if (GameObject* panel = GameObject::Find("LevelSelectPanel")) {
        // There is no break, so the last object named Level3 would win; a missing panel leaves
        // levelButton null for the ASSERT below.
        for (Transform* t : panel->transform()->GetComponentsInChildren<Transform>()) {
            if (t->gameObject()->name() == "Level3") levelButton = t->gameObject();
        }
    }
    ASSERT_NE(levelButton, nullptr);
    ASSERT_TRUE(EventSystem::current()->ClickObject(levelButton));
    // Checked before stepping: the click itself shows the loading screen, and the scene changes in
    // the step that follows.
    EXPECT_TRUE(LoadingController::instance()->containerGO->enabled());
    Step();
    ASSERT_EQ(engine.activeSceneIndex(), static_cast<int>(Scenes::Gameplay));
    EXPECT_EQ(log.Count("Gameplay"), 1);
    EXPECT_EQ(GameController::gameStatus(), GameStatus::STARTING);
    Step();
    EXPECT_EQ(log.Count("1 = Game Mode"), 1);
    EXPECT_EQ(LevelController::instance->gameObject()->name(), "level3");
    InGameController* hud = InGameController::instance();
    EXPECT_EQ(hud->CurrentEnemyCountText->text, "3");
    EXPECT_EQ(hud->TotalEnemyCountText->text, "3");

    StepFor(2.1);
    EXPECT_EQ(GameController::gameStatus(), GameStatus::STARTING);
    // The step before the HUD checks, the wait and this step add up: 0.1 + 2.1 + 0.1 = 2.3 s. At
    // 2.2 s the match was still starting.
    Step();  // 2.3 s after the scene opened
    ASSERT_EQ(GameController::gameStatus(), GameStatus::INGAME);

    std::vector<StandInEnemy*> enemies = FindObjectsOfType<StandInEnemy>();
    ASSERT_EQ(enemies.size(), 3u);
    enemies[0]->ApplyDamage(30);
    enemies[0]->ApplyDamage(30);  // a sniper has 60 hit points
    Step();
    // Searched again because the first list still holds the dead enemy; from here enemies[0] and
    // enemies[1] are the two survivors.
    enemies = FindObjectsOfType<StandInEnemy>();
    ASSERT_EQ(enemies.size(), 2u) << "the dead one is gone";
    EXPECT_EQ(hud->CurrentEnemyCountText->text, "2");
    enemies[0]->Die();
    StepFor(1.0);
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 0);
    enemies[1]->Die();
    // Three enemies at 100 coins each, paid inside the last Die() call, as no step lies between. A
    // second after the death before it there was still nothing.
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 300) << "coins at the last death";
    EXPECT_EQ(hud->CurrentEnemyCountText->text, "0");

    // The win is held back for three seconds after the last death: at 2.9 s the match is still in
    // play, one 0.1 s step later it is over.
    StepFor(2.9);
    EXPECT_EQ(GameController::gameStatus(), GameStatus::INGAME);
    Step();
    EXPECT_EQ(GameController::gameStatus(), GameStatus::GAMEOVER);
    EXPECT_TRUE(GameWinController::instance()->containerGO->enabled());
    EXPECT_FALSE(GameOverController::instance()->containerGO->enabled());
    StepFor(CountUpText::kDuration + 0.05);  // the coins count up
    EXPECT_EQ(hud->RewardGameCompleteEnd->text, "300");
    EXPECT_TRUE(PlayerPrefs::HasKey("M1levelUnlocked4"));

    GameObject* next = GameObject::Find("GameWinScreen")->transform()->Find("NextButton")->gameObject();
    ASSERT_TRUE(EventSystem::current()->ClickObject(next));
    EXPECT_EQ(ApplicationController::SelectedLevel, 4);
    EXPECT_EQ(PlayerPrefs::GetInt("M1lastSelectedLevel"), 4);
    Step();
    ASSERT_EQ(engine.activeSceneIndex(), static_cast<int>(Scenes::Gameplay));
    // The scene index was Gameplay before the click too, so the change from GAMEOVER to STARTING
    // is what shows that a new match was opened.
    EXPECT_EQ(GameController::gameStatus(), GameStatus::STARTING);
    Step();
    EXPECT_EQ(LevelController::instance->gameObject()->name(), "level4");
    EXPECT_EQ(InGameController::instance()->TotalEnemyCountText->text,
              std::to_string(ShippedEnemies(GameMode::sniper, 4)));
    EXPECT_EQ(InGameController::instance()->timer(), 0) << "a fresh match";
    EXPECT_EQ(log.Count(LogType::Error), 0);
}

TEST_F(MatchFlow, TheScriptedRunPrintsEveryTransition) {
    std::ostringstream out;
    // Sniper level 3 has three enemies, hence the count up to 3/3, the 300 coins and 3 + 1 = 4 as
    // the next level. The whole text is compared, so a line added, dropped or moved in the
    // script's output fails here.
    ScriptedMatchResult r = RunScriptedMatch(engine, GameMode::sniper, 3, out, DefaultContentDir());
    ASSERT_TRUE(r.ok) << r.error << "\n" << out.str();
    EXPECT_EQ(out.str(),
              "scene Splash\n"
              "scene Mainmenu\n"
              "scene Gameplay\n"
              "status STARTING\n"
              "status INGAME\n"
              "enemy down 1/3\n"
              "enemy down 2/3\n"
              "enemy down 3/3\n"
              "coins +300\n"
              "status GAMEOVER (won)\n"
              "next level unlocked: 4\n"
              "scene Gameplay\n"
              "status STARTING\n"
              "level 4 loaded\n");
    EXPECT_EQ(r.coinsPaid, 300);
    EXPECT_EQ(r.nextLevel, 4);
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 300);
}

TEST_F(MatchFlow, TheScriptedRunOnTheLastLevelEndsInTheMenu) {
    std::ostringstream out;
    ScriptedMatchResult r = RunScriptedMatch(engine, GameMode::zombie, 9, out, DefaultContentDir());
    ASSERT_TRUE(r.ok) << r.error << "\n" << out.str();
    EXPECT_EQ(r.nextLevel, -1);
    const std::string text = out.str();
    const std::string coins = "coins +" + std::to_string(100 * ShippedEnemies(GameMode::zombie, 9));
    EXPECT_NE(text.find(coins + "\nstatus GAMEOVER (won)\nlast level of the mode won\nscene Mainmenu\n"),
              std::string::npos)
        << text;
    // The stored selection still moves on by one, 9 + 1 = 10, although level 9 is the last.
    EXPECT_EQ(PlayerPrefs::GetInt("M2lastSelectedLevel"), 10);
}

TEST_F(MatchFlow, TheScriptedRunStopsWithTheMessageOfABadLevel) {
    TempFolder content;
    std::ostringstream out;
    ScriptedMatchResult r = RunScriptedMatch(engine, GameMode::survival, 2, out, content.path());
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("level2.json: (file): does not exist"), std::string::npos) << r.error;
    // The error line is the entire output: the run gives up before it prints even the Splash
    // scene.
    EXPECT_EQ(out.str(), "error: " + r.error + "\n");

    {
        Engine wallClock;  // no manual clock: the script cannot step it
        r = RunScriptedMatch(wallClock, GameMode::sniper, 3, out, DefaultContentDir());
    }
    // A second engine was built and destroyed above, so the fixture's own is made current again
    // for whatever runs after the test body.
    engine.MakeCurrent();
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("manual clock"), std::string::npos);
}

}  // namespace
}  // namespace fps::test
