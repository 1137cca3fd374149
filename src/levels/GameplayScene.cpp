#include "levels/GameplayScene.h"

#include "audio/GameAudio.h"

#include "core/ApplicationController.h"
#include "core/CoreScenes.h"
#include "core/DataController.h"
#include "core/GameController.h"
#include "core/GameOverController.h"
#include "core/GameWinController.h"
#include "core/LoadingController.h"
#include "core/SceneMngmtController.h"
#include "core/UiBuild.h"
#include "levels/InGameController.h"
#include "levels/LevelController.h"
#include "levels/LevelLibrary.h"
#include "levels/LevelManager.h"
#include "levels/ModeController.h"
#include "levels/PauseController.h"
#include "levels/PlayerController.h"
#include "platform/engine/Scene.h"
#include "platform/ui/UI.h"

namespace fps {

namespace {

// Painting order of the screens: the win screen over the game-over screen
// when both endings happen in one match, the loading screen over everything.
constexpr int kHudOrder = 0;
constexpr int kPauseOrder = 10;
constexpr int kGameOverOrder = 20;
constexpr int kGameWinOrder = 21;

// Setting ranges on the pause screen.
constexpr float kVolumeMin = 0.0f;
constexpr float kVolumeMax = 1.0f;
constexpr float kSensitivityMin = 0.1f;
constexpr float kSensitivityMax = 2.0f;

const Vector2 kTopCentre{0.5f, 1};
const Vector2 kTopRight{1, 1};
const Vector2 kCentre{0.5f, 0.5f};

struct Player {
    Transform* body;
    Transform* camera;
};

Player BuildPlayer() {
    GameObject* body = GameObject::Create("Player");
    GameObject* camera = GameObject::Create("PlayerCamera", body->transform());
    camera->transform()->setLocalPosition({0, 1.6f, 0});
    GameObject* survivalBody = GameObject::Create("SurvivalTPSPlayer");
    auto* players = GameObject::Create("PlayerController")->AddComponent<PlayerController>();
    players->SurvivalTPSPlayer = survivalBody;
    players->FPSPlayer = body;
    return {body->transform(), camera->transform()};
}

template <class F>
Button* OnClick(Button* button, F&& action) {
    button->onClick.Subscribe(button, std::forward<F>(action));
    return button;
}

InGameController* BuildHud(GameController* game) {
    Canvas* canvas = MakeScreenCanvas("HUD", kHudOrder, true);
    auto* hud = canvas->gameObject()->AddComponent<InGameController>();

    hud->TimerText = MakeLabel(canvas, "TimerText", {kTopCentre, kTopCentre, {0, -16}, {220, 56}}, "00:00", 40);
    hud->MessageText = MakeLabel(canvas, "MessageText", {kTopCentre, kTopCentre, {0, -76}, {900, 44}}, "", 26);

    // Enemies "current / total" top right, left of the pause button.
    hud->CurrentEnemyCountText = MakeLabel(canvas, "CurrentEnemyCountText",
                                           {kTopRight, kTopRight, {-196, -20}, {70, 48}}, "0", 34,
                                           TextAnchor::MiddleRight);
    MakeLabel(canvas, "EnemyCountSeparator", {kTopRight, kTopRight, {-166, -20}, {30, 48}}, "/", 34);
    hud->TotalEnemyCountText = MakeLabel(canvas, "TotalEnemyCountText", {kTopRight, kTopRight, {-96, -20}, {70, 48}},
                                         "0", 34, TextAnchor::MiddleLeft);
    OnClick(MakeButton(canvas, "PauseButton", {kTopRight, kTopRight, {-16, -16}, {64, 64}}, "II"),
            [game] { game->GamePaused(); });

    // The overlay lets touches through: the pause button works during start-up.
    UIImage* start = MakeBackdrop(canvas, "GameStartScreen");
    start->raycastTarget = false;
    MakeLabel(start, "Text", {kCentre, kCentre, {}, {800, 100}}, "GET READY", 56);
    hud->GameStartScreen = start->gameObject();
    return hud;
}

void BuildPauseScreen(GameController* game) {
    Canvas* canvas = MakeScreenCanvas("PauseScreen", kPauseOrder, false);
    auto* pause = canvas->gameObject()->AddComponent<PauseController>();
    pause->containerGO = canvas;
    MakeBackdrop(canvas, "Backdrop");
    MakeLabel(canvas, "Title", {kTopCentre, kTopCentre, {0, -40}, {600, 80}}, "PAUSED", 56);

    struct Row {
        const char* name;
        const char* caption;
        float min, max;
        Ref<Slider> PauseController::*field;
    };
    const Row rows[] = {
        {"Sound", "EFFECTS", kVolumeMin, kVolumeMax, &PauseController::SoundSlider},
        {"Music", "MUSIC", kVolumeMin, kVolumeMax, &PauseController::MusicSlider},
        {"Sensitivity", "SENSITIVITY", kSensitivityMin, kSensitivityMax, &PauseController::SensitivitySlider},
    };
    float y = 120;
    for (const Row& row : rows) {
        const std::string n = row.name;
        MakeLabel(canvas, n + "Label", {kCentre, {1, 0.5f}, {-250, y}, {260, 56}}, row.caption, 28,
                  TextAnchor::MiddleRight);
        Slider* slider = MakeSlider(canvas, n + "Slider", {kCentre, kCentre, {60, y}, {300, 32}}, row.min, row.max);
        pause->*row.field = slider;
        slider->onValueChanged.Subscribe(pause, [pause, slider](float) { pause->SliderValueChange(slider); });
        OnClick(MakeButton(canvas, n + "Decrease", {kCentre, kCentre, {-140, y}, {56, 56}}, "-"),
                [pause, slider] { pause->DecreaseValue(slider); });
        OnClick(MakeButton(canvas, n + "Increase", {kCentre, kCentre, {260, y}, {56, 56}}, "+"),
                [pause, slider] { pause->IncreaseValue(slider); });
        y -= 80;
    }

    OnClick(MakeButton(canvas, "ResumeButton", {kCentre, kCentre, {-240, -200}, {220, 72}}, "RESUME"),
            [game] { game->GameResumed(); });
    OnClick(MakeButton(canvas, "RestartButton", {kCentre, kCentre, {0, -200}, {220, 72}}, "RESTART"),
            [game] { game->GameRestart(); });
    OnClick(MakeButton(canvas, "HomeButton", {kCentre, kCentre, {240, -200}, {220, 72}}, "HOME"),
            [game] { game->Home(); });
}

struct EndLabels {
    Text* reward;
    Text* time;
};

template <class Screen>
EndLabels BuildEndScreen(GameController* game, const char* name, int order, const char* title, bool withNext) {
    Canvas* canvas = MakeScreenCanvas(name, order, false);
    auto* screen = canvas->gameObject()->AddComponent<Screen>();
    screen->containerGO = canvas;
    MakeBackdrop(canvas, "Backdrop");
    MakeLabel(canvas, "Title", {kTopCentre, kTopCentre, {0, -60}, {900, 90}}, title, 60);
    MakeLabel(canvas, "RewardCaption", {kCentre, kCentre, {-120, 80}, {220, 56}}, "REWARD", 30, TextAnchor::MiddleRight);
    Text* reward = MakeLabel(canvas, "Reward", {kCentre, kCentre, {120, 80}, {220, 56}}, "0", 34, TextAnchor::MiddleLeft);
    MakeLabel(canvas, "TimeCaption", {kCentre, kCentre, {-120, 10}, {220, 56}}, "TIME", 30, TextAnchor::MiddleRight);
    Text* time = MakeLabel(canvas, "Time", {kCentre, kCentre, {120, 10}, {220, 56}}, "00:00", 34, TextAnchor::MiddleLeft);

    const float x0 = withNext ? -240.0f : -120.0f;
    OnClick(MakeButton(canvas, "RestartButton", {kCentre, kCentre, {x0, -160}, {220, 72}}, "RESTART"),
            [game] { game->GameRestart(); });
    OnClick(MakeButton(canvas, "HomeButton", {kCentre, kCentre, {x0 + 240, -160}, {220, 72}}, "HOME"),
            [game] { game->Home(); });
    if (withNext) {
        OnClick(MakeButton(canvas, "NextButton", {kCentre, kCentre, {x0 + 480, -160}, {220, 72}}, "NEXT"),
                [game] { game->Next(); });
    }
    return {reward, time};
}

void BuildLevel(LevelManager* manager, GameMode mode, int index, LevelLibrary& library,
                const EnemyTemplateMap& templates, const Player& player) {
    GameObject* levelGo = GameObject::Create("level" + std::to_string(index), manager->transform());
    levelGo->SetActive(false);
    manager->Levels.push_back(levelGo);

    const LevelLoadResult& loaded = library.Get(mode, index);
    if (!loaded.ok()) {
        Debug::LogError(loaded.error);
        return;
    }
    const LevelDefinition& def = loaded.level;

    GameObject* start = GameObject::Create("StartPoint", levelGo->transform());
    start->transform()->setLocalPosition(def.start.position);
    start->transform()->setLocalEulerAngles(def.start.euler);

    auto* level = levelGo->AddComponent<LevelController>();
    level->playerTransform = start->transform();
    level->PlayerBody = player.body;
    level->PlayerCamera = player.camera;
    for (size_t i = 0; i < def.enemies.size(); ++i) {
        const LevelEnemyEntry& entry = def.enemies[i];
        GameObject* spawn = GameObject::Create("Spawn" + std::to_string(i), levelGo->transform());
        spawn->transform()->setLocalPosition(entry.spawn.position);
        spawn->transform()->setLocalEulerAngles(entry.spawn.euler);
        auto it = templates.find(entry.templateName);
        // The library checked the names against these templates.
        level->Enemies.push_back({it != templates.end() ? it->second : Prefab{}, spawn->transform()});
    }
}

void BuildLevels(LevelLibrary& library, const EnemyTemplateMap& templates, const Player& player) {
    GameObject* root = GameObject::Create("ModeController");
    auto* modes = root->AddComponent<ModeController>();
    for (int m = 0; m < kModeCount; ++m) {
        const auto mode = static_cast<GameMode>(m);
        GameObject* group = GameObject::Create(ToString(mode), root->transform());
        auto* manager = group->AddComponent<LevelManager>();
        manager->setEnabled(false);
        modes->LevelManagers.push_back(manager);
        for (int l = 0; l < kLevelsPerMode; ++l) BuildLevel(manager, mode, l, library, templates, player);
    }
}

}  // namespace

void BuildGameplayScene(LevelLibrary& library, const EnemyTemplateMap& templates) {
    AddGameState();

    const int mode = DataController::lastSelectedGameMode();
    const LevelLoadResult& selected = library.Get(static_cast<GameMode>(mode), ApplicationController::SelectedLevel);
    if (!selected.ok()) {
        Debug::LogError(selected.error);
        AddLoadingScreen()->containerGO->setEnabled(true);
        if (SceneMngmtController* loader = SceneMngmtController::instance()) {
            loader->LoadScene(Scenes::Mainmenu);
        } else {
            SceneManager::LoadScene(static_cast<int>(Scenes::Mainmenu));
        }
        return;
    }

    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    auto* game = GameObject::Create("GameController")->AddComponent<GameController>();
    const Player player = BuildPlayer();

    InGameController* hud = BuildHud(game);
    BuildPauseScreen(game);
    EndLabels fail = BuildEndScreen<GameOverController>(game, "GameOverScreen", kGameOverOrder, "MISSION FAILED", false);
    EndLabels won = BuildEndScreen<GameWinController>(game, "GameWinScreen", kGameWinOrder, "MISSION COMPLETE", true);
    hud->RewardGameFailEnd = fail.reward;
    hud->TimerGameFailEnd = fail.time;
    hud->RewardGameCompleteEnd = won.reward;
    hud->TimerGameCompleteEnd = won.time;
    AddLoadingScreen();
    AddGameplaySound();
    BuildLevels(library, templates, player);
}

}  // namespace fps
