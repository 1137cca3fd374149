// The app leaving the screen and coming back, headless, in the real game:
// the campaign's first level is played until the match is under way, then
// the window's and the phone's life events are sent through the input layer
// as the window sends them. Going away pauses the match with its pause
// screen, folds the saved progress into its file and holds the sound; coming
// back lets the sound go on and leaves the match paused; low memory frees
// the uploads of meshes that are no longer drawn.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AppLifecycle.h"
#include "ai/EnemyTemplate.h"
#include "bot/RealGameFixture.h"
#include "core/ApplicationController.h"
#include "core/DataController.h"
#include "core/GameController.h"
#include "core/GameTypes.h"
#include "levels/GameScenes.h"
#include "levels/LevelLibrary.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/device/PlayerPrefs.h"
#include "platform/device/PrefsStore.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UI.h"

namespace fps {
namespace {

using E = InputEventType;

class AppLifecycleTest : public test::RealGameFixture {
protected:
    AppLifecycleTest() : ui(engine) {
        engine.MakeCurrent();
        input = &engine.Service<InputSystem>();
        audio = &engine.Service<AudioEngine>().system();
        lifecycle = std::make_unique<AppLifecycle>(engine);
    }
    ~AppLifecycleTest() override {
        lifecycle.reset();
        GameController::setGameStatus(GameStatus::INGAME);
    }

    /// The campaign's level 0 from the real content, played until the match
    /// is under way (past the start-up's countdown).
    void PlayMatch() {
        GameSceneConfig config;
        config.enemyTemplates = LoadEnemyPrefabs(config.contentDir);
        library = RegisterGameScenes(engine, config);
        GameObject* state = GameObject::Create("State");
        state->AddComponent<ApplicationController>();
        state->AddComponent<DataController>();
        DataController::setLastSelectedGameMode(static_cast<int>(GameMode::compaign));
        ApplicationController::SelectedLevel = 0;
        engine.LoadSceneNow(static_cast<int>(Scenes::Gameplay));
        ASSERT_TRUE(StepUntil([] { return GameController::gameStatus() == GameStatus::INGAME; }, 600))
            << "the match never got under way";
        Step();
    }

    void Send(std::initializer_list<E> events) {
        for (E e : events) input->Queue(InputEvent::Life(e));
        Step();
    }

    static bool PauseScreenShown() {
        GameObject* go = GameObject::Find("PauseScreen");
        Canvas* c = go ? go->GetComponent<Canvas>() : nullptr;
        return c && c->enabled();
    }

    UiSystem ui;
    InputSystem* input = nullptr;
    AudioSystem* audio = nullptr;
    std::unique_ptr<AppLifecycle> lifecycle;
    std::shared_ptr<LevelLibrary> library;
};

struct AwayCase {
    const char* name;
    std::vector<E> away;
    std::vector<E> back;
    bool background;
};

class AppGoesAway : public AppLifecycleTest, public ::testing::WithParamInterface<AwayCase> {};

TEST_P(AppGoesAway, PausesTheMatchHoldsTheSoundAndComesBackPaused) {
    const AwayCase& c = GetParam();
    PlayMatch();
    ASSERT_FALSE(PauseScreenShown());
    ASSERT_FALSE(audio->suspended());
    const int checkpointsBefore = lifecycle->checkpoints();

    for (E e : c.away) input->Queue(InputEvent::Life(e));
    Step();
    EXPECT_EQ(GameController::gameStatus(), GameStatus::PAUSED);
    EXPECT_TRUE(PauseScreenShown());
    EXPECT_TRUE(audio->suspended());
    EXPECT_EQ(lifecycle->checkpoints(), checkpointsBefore + 1) << "one checkpoint however many events";
    EXPECT_EQ(lifecycle->pauses(), 1);
    EXPECT_EQ(lifecycle->inBackground(), c.background);

    // A few frames away change nothing.
    for (int i = 0; i < 30; ++i) Step();
    EXPECT_EQ(GameController::gameStatus(), GameStatus::PAUSED);

    for (E e : c.back) input->Queue(InputEvent::Life(e));
    Step();
    EXPECT_FALSE(audio->suspended());
    EXPECT_FALSE(lifecycle->inBackground());
    EXPECT_EQ(GameController::gameStatus(), GameStatus::PAUSED) << "the player resumes, not the system";
    EXPECT_TRUE(PauseScreenShown());

    // The player's resume brings the match back.
    GameController::instance()->GameResumed();
    Step();
    EXPECT_EQ(GameController::gameStatus(), GameStatus::INGAME);
    EXPECT_FALSE(PauseScreenShown());
}

INSTANTIATE_TEST_SUITE_P(
    Events, AppGoesAway,
    ::testing::Values(AwayCase{"PhoneBackground", {E::WillEnterBackground, E::DidEnterBackground},
                               {E::WillEnterForeground, E::DidEnterForeground}, true},
                      AwayCase{"DidEnterBackgroundAlone", {E::DidEnterBackground}, {E::DidEnterForeground}, true},
                      AwayCase{"WillEnterBackgroundAlone", {E::WillEnterBackground}, {E::WillEnterForeground}, false},
                      AwayCase{"DesktopFocus", {E::FocusLost}, {E::FocusGained}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppLifecycleTest, AwayFromTheMenuHoldsTheSoundButPausesNothing) {
    GameController::setGameStatus(GameStatus::GAMEOVER);  // an end screen: nothing to pause
    Send({E::DidEnterBackground});
    EXPECT_TRUE(audio->suspended());
    EXPECT_EQ(GameController::gameStatus(), GameStatus::GAMEOVER);
    EXPECT_EQ(lifecycle->pauses(), 0);
    Send({E::DidEnterForeground});
    EXPECT_FALSE(audio->suspended());
}

TEST_F(AppLifecycleTest, FocusBackWhileStillInTheBackgroundKeepsTheSoundHeld) {
    Send({E::DidEnterBackground});
    Send({E::FocusLost, E::FocusGained});
    EXPECT_TRUE(audio->suspended()) << "the app is still off screen";
    Send({E::DidEnterForeground});
    EXPECT_FALSE(audio->suspended());
}

TEST_F(AppLifecycleTest, GoingAwayFoldsUnsavedProgressIntoTheFile) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("fps-lifecycle-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const std::filesystem::path file = dir / "prefs.db";
    PrefsStore::OpenResult opened = PrefsStore::Open(file);
    ASSERT_TRUE(opened.store) << "could not open a store in " << dir;
    PlayerPrefs::Install(std::move(opened.store));
    PlayerPrefs::SetInt("Coins", 4321);

    Send({E::WillEnterBackground, E::DidEnterBackground});
    ASSERT_EQ(lifecycle->checkpoints(), 1);

    // The main file alone (as a killed app leaves it, without its log) holds the coins.
    const std::filesystem::path copy = dir / "copy.db";
    std::filesystem::copy_file(file, copy);
    PrefsStore::OpenResult reread = PrefsStore::Open(copy);
    ASSERT_TRUE(reread.store);
    EXPECT_EQ(reread.store->GetInt("Coins", 0), 4321);
    reread.store.reset();
    PlayerPrefs::Install(nullptr);
    std::filesystem::remove_all(dir);
}

TEST_F(AppLifecycleTest, LowMemoryFreesMeshesNoLongerDrawnAndTheViewIsDrawnAgain) {
    PlayMatch();
    RenderSystem& render = engine.Service<RenderSystem>();
    const int itemsInView = static_cast<int>(render.lastFrame().items.size());
    ASSERT_GT(itemsInView, 0);
    // Meshes made for nothing in view (a level left behind) are what the system can give back.
    render.MeshFor(MeshDesc::Box(Vector3(123.0f, 1.0f, 1.0f)));
    const int cached = render.cachedMeshCount();
    const unsigned generation = render.generation();

    Send({E::LowMemory});
    EXPECT_NE(render.generation(), generation) << "models that keep mesh ids (one hidden now, say) look them up again";
    EXPECT_GE(lifecycle->meshesDropped(), 1);
    EXPECT_LT(render.cachedMeshCount(), cached);
    // What is in view is still drawn: the next frames name only live meshes
    // (a freed one would be skipped and counted) and still show the place.
    for (int i = 0; i < 3; ++i) {
        Step();
        EXPECT_EQ(render.renderer().Stats().invalidItems, 0) << "frame " << i;
        EXPECT_GT(static_cast<int>(render.lastFrame().items.size()), itemsInView / 2) << "frame " << i;
    }
    EXPECT_EQ(GameController::gameStatus(), GameStatus::INGAME) << "low memory alone pauses nothing";
}

}  // namespace
}  // namespace fps
