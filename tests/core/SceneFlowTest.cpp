// Scene flow: splash to menu, the loader's log, the loading screen, the
// fixed selection and the game's own menu starting a match.

#include <gtest/gtest.h>

#include "MatchFixture.h"
#include "core/ScreenResolution.h"
#include "core/SetModeLevel.h"
#include "core/SplashLoadingController.h"
#include "menus/MainMenuScene.h"
#include "platform/device/SystemInfo.h"

namespace fps::test {
namespace {

// The real splash and menu builders; the Gameplay scene of the match fixture.
class SceneFlow : public MatchFixture {
protected:
    // The base constructor has already registered marker scenes under 0 and 1, so registering here
    // puts the real builders in their place and leaves Gameplay as it was. 4096 MB lies above the
    // 2048 MB limit below which ScreenResolution shrinks the screen. Clearing Instance keeps one
    // left by an earlier test from making the splash scene's new component remove itself as a
    // later copy.
    SceneFlow() {
        SystemInfo::SetSystemMemorySizeOverride(4096);
        ScreenResolution::Instance = nullptr;
        engine.RegisterScene(0, "Splash", [] { BuildSplashScene({2}); });
        // The lambda captures this and reads menu when the scene is built, so a test can still
        // change the options up to the moment it loads scene 1.
        engine.RegisterScene(1, "Mainmenu", [this] { BuildMainMenuScene(menu); });
    }
    // The override is global state and would otherwise carry over into later tests.
    ~SceneFlow() override { SystemInfo::SetSystemMemorySizeOverride(std::nullopt); }

    /// Presses the button `name` under the root object `root`.
    static bool Click(const char* root, const char* name) {
        // The search starts from a named root because several menu panels have a button called
        // PlayButton. A missing root or button gives false, the same as a click that is not taken.
        GameObject* r = GameObject::Find(root);
        Transform* t = r ? FindUnder(r->transform(), name) : nullptr;
        return t && EventSystem::current()->ClickObject(t->gameObject());
    }
    // Depth-first search below t, which is itself not compared. A child's name is checked before
    // its own subtree, and the first match wins, so with duplicate names the result depends on the
    // child order.
    static Transform* FindUnder(Transform* t, const std::string& name) {
        for (Transform* c : t->children()) {
            if (c->gameObject()->name() == name) return c;
            if (Transform* found = FindUnder(c, name)) return found;
        }
        return nullptr;
    }

    // Left at its defaults unless a test sets a selection before loading the menu.
    MenuSceneOptions menu;
};

// The splash is built with a time to load of 2 seconds: at 1.9 s it must still be active, and at
// 2.1 s the menu must have replaced it.
TEST_F(SceneFlow, SplashOpensTheMenuAfterTimeToLoadAndItsServicesStay) {
    engine.LoadSceneNow(0);
    StepFor(1.9);
    EXPECT_EQ(engine.activeSceneIndex(), 0);
    StepFor(0.2);
    EXPECT_EQ(engine.activeSceneIndex(), 1);
    EXPECT_EQ(log.Count("Mainmenu"), 1);
    EXPECT_EQ(Screen::targetFrameRate(), 60);
    ASSERT_NE(ScreenResolution::Instance.get(), nullptr);
    // Scene index -1 marks an object that belongs to no loaded scene, so replacing the splash
    // scene does not destroy it.
    EXPECT_EQ(ScreenResolution::Instance->gameObject()->scene(), -1) << "survives scene loads";
    ASSERT_NE(SceneMngmtController::instance(), nullptr);
    EXPECT_EQ(FindObjectsOfType<SceneMngmtController>().size(), 2u)
        << "the fixture's loader and the splash scene's one both persist";
    EXPECT_EQ(SplashLoadingController::instance(), nullptr) << "went with the splash scene";
}

// The scene name has to be the first entry, ahead of whatever the new scene logs while Step loads
// it. The enum values double as the registered scene indexes.
TEST_F(SceneFlow, LoadSceneLogsTheSceneNameExactly) {
    for (Scenes s : {Scenes::Splash, Scenes::Mainmenu, Scenes::Gameplay}) {
        log.Clear();
        SceneMngmtController::instance()->LoadScene(s);
        Step();
        ASSERT_GE(log.entries().size(), 1u);  // the scenes themselves may log too
        EXPECT_EQ(log.Count(ToString(s)), 1);
        EXPECT_EQ(log.entries()[0].message, ToString(s));
        EXPECT_EQ(engine.activeSceneIndex(), static_cast<int>(s));
    }
}

// The load is deferred: display shows the loading screen and logs at once, while the Gameplay
// scene lives on until the next Step. That gap is what lets the test see the screen enabled.
TEST_F(SceneFlow, DisplayMainmenuFromGameplayShowsTheLoadingScreenAndReplacesTheScene) {
    StartMatch();
    GameObject* gameplayObject = GameObject::Find("GameController");
    ASSERT_NE(gameplayObject, nullptr);
    // A Ref turns false once its object is destroyed, so it can be tested after the scene change,
    // where the raw pointer would dangle.
    Ref<GameObject> kept = gameplayObject;
    log.Clear();
    LoadingController::instance()->display(Scenes::Mainmenu);
    EXPECT_TRUE(LoadingShown());
    EXPECT_EQ(log.Count("Mainmenu"), 1);
    Step();
    EXPECT_EQ(engine.activeSceneIndex(), 1);
    EXPECT_FALSE(kept) << "the Gameplay scene is gone";
    // instance() must be asked again here, because the controller used above went with the
    // Gameplay scene.
    EXPECT_FALSE(LoadingController::instance()->containerGO->enabled()) << "the menu's own loading screen";
}

// LoadScene requests the scene but leaves the container alone, unlike display. hide switches the
// container off without cancelling the pending load, so the next Step still arrives at the menu.
TEST_F(SceneFlow, LoadSceneWithoutTheLoadingScreenAndHide) {
    StartMatch();
    LoadingController* loading = LoadingController::instance();
    loading->LoadScene(Scenes::Mainmenu);
    EXPECT_FALSE(LoadingShown());
    loading->containerGO->setEnabled(true);
    loading->hide();
    EXPECT_FALSE(LoadingShown());
    Step();
    EXPECT_EQ(engine.activeSceneIndex(), 1);
}

// The match is started first because the LoadingController lives in the Gameplay scene. Three
// different values make a swapped order visible.
TEST_F(SceneFlow, PrintIndexesLogsLevelModeAndItemOnePerLine) {
    StartMatch();
    ApplicationController::SelectedLevel = 7;
    DataController::setLastSelectedGameMode(3);
    DataController::setLastSelectedInventoryItem(5);
    log.Clear();
    LoadingController::instance()->PrintIndexes();
    ASSERT_EQ(log.entries().size(), 3u);
    EXPECT_EQ(log.entries()[0].message, "7");
    EXPECT_EQ(log.entries()[1].message, "3");
    EXPECT_EQ(log.entries()[2].message, "5");
}

// No Step follows the creation, so the component has to write both values while it is being added,
// before its first frame. Survival is stored as mode 3.
TEST_F(SceneFlow, SetModeLevelOverridesTheCarriedSelectionWhenCreated) {
    ApplicationController::SelectedLevel = 2;
    DataController::setLastSelectedGameMode(0);
    GameObject::Create("Fixed")->AddComponent<SetModeLevel>(GameMode::survival, 6);
    EXPECT_EQ(DataController::lastSelectedGameMode(), 3);
    EXPECT_EQ(ApplicationController::SelectedLevel, 6);
}

// Walks the three panels in menu order. The preferences mark level 3 of mode 1 (sniper) as last
// selected and unlocked before the menu is built, and the fixed selection names the same pair.
TEST_F(SceneFlow, TheMenuStartsTheFixedSelectionThroughTheLoadingScreen) {
    PlayerPrefs::SetInt(DataController::LastSelectedLevelKey(1), 3);
    PlayerPrefs::SetInt("M1levelUnlocked3", 1);
    menu.selection = MatchSelection{GameMode::sniper, 3};
    engine.LoadSceneNow(1);
    Step();
    EXPECT_EQ(DataController::lastSelectedGameMode(), 1);
    EXPECT_EQ(ApplicationController::SelectedLevel, 3);
    ASSERT_TRUE(Click("MainMenuPanel", "PlayButton"));
    ASSERT_TRUE(Click("ModeSelectPanel", "PlayButton"));
    // Dropping what the earlier clicks logged ties the single "Gameplay" entry to the last click.
    log.Clear();
    ASSERT_TRUE(Click("LevelSelectPanel", "PlayButton"));
    EXPECT_TRUE(LoadingShown());
    EXPECT_EQ(log.Count("Gameplay"), 1);
    Step();
    EXPECT_EQ(engine.activeSceneIndex(), 2);
    EXPECT_EQ(ApplicationController::SelectedLevel, 3);
    EXPECT_EQ(DataController::lastSelectedGameMode(), 1);
    // The fixture set the status to INGAME, so STARTING shows that it was set anew on the way into
    // the match.
    EXPECT_EQ(GameController::gameStatus(), GameStatus::STARTING);
}

// The selection lives in static state outside the scenes. With no selection in the options,
// building the menu must leave level 5 and mode 3 as they were.
TEST_F(SceneFlow, TheMenuWithoutASelectionKeepsTheCarriedOne) {
    ApplicationController::SelectedLevel = 5;
    DataController::setLastSelectedGameMode(3);
    engine.LoadSceneNow(1);
    Step();
    ASSERT_NE(GameObject::Find("MainMenuPanel"), nullptr) << "the game's own menu";
    EXPECT_EQ(ApplicationController::SelectedLevel, 5);
    EXPECT_EQ(DataController::lastSelectedGameMode(), 3);
}

}  // namespace
}  // namespace fps::test
