#include "levels/GameplayScene.h"

#include <algorithm>

#include "audio/ButtonSound.h"
#include "audio/GameAudio.h"
#include "ballistics/BulletTimeTarget.h"

#include "core/ApplicationController.h"
#include "core/CountUpText.h"
#include "core/CoreScenes.h"
#include "core/DataController.h"
#include "core/GameController.h"
#include "core/GameOverController.h"
#include "core/GameWinController.h"
#include "core/LoadingController.h"
#include "core/MatchRefusal.h"
#include "core/SceneMngmtController.h"
#include "core/UiBuild.h"
#include "kit/NpcAgent.h"
#include "kit/NpcRegistry.h"
#include "kit/NpcSpawner.h"
#include "kit/PatrolRoute.h"
#include "kit/PlayerHooks.h"
#include "kit/WeaponFile.h"
#include "kit/WeaponInventory.h"
#include "levels/AdMatchPause.h"
#include "levels/AmmoReadout.h"
#include "levels/GameplayPlayer.h"
#include "levels/InGameController.h"
#include "levels/LevelController.h"
#include "levels/LevelLibrary.h"
#include "levels/LevelManager.h"
#include "levels/ModeController.h"
#include "levels/PauseController.h"
#include "levels/PlayerController.h"
#include "levels/WaveManager.h"
#include "levels/WaveSystem.h"
#include "levels/WaveZombieRelease.h"
#include "menus/BulletCamSetting.h"
#include "menus/CanvasFit.h"
#include "menus/ControlsManager.h"
#include "menus/MenuArt.h"
#include "menus/MenuWidgets.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Scene.h"
#include "platform/input/TouchControls.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/Collider.h"
#include "platform/ui/UI.h"
#include "player/FPSPlayer.h"
#include "world/WorldBuilder.h"

namespace fps {

namespace {

// Painting order of the screens: the win screen over the game-over screen
// when both endings happen in one match, the loading screen over everything.
constexpr int kHudOrder = 0;
// Above the scope picture (3) and the touch controls (5), so the pause screen covers both.
constexpr int kPauseOrder = 10;
constexpr int kGameOverOrder = 20;
constexpr int kGameWinOrder = 21;

// Setting ranges on the pause screen.
constexpr float kVolumeMin = 0.0f;
constexpr float kVolumeMax = 1.0f;
// Kept above zero so the slider cannot switch looking around off altogether.
constexpr float kSensitivityMin = 0.1f;
constexpr float kSensitivityMax = 2.0f;

const Vector2 kTopCentre{0.5f, 1};
const Vector2 kTopRight{1, 1};
const Vector2 kTopLeft{0, 1};
const Vector2 kCentre{0.5f, 0.5f};

// The two player transforms that every LevelController is given.
struct Player {
    Transform* body;
    Transform* camera;
};

// The two warm-up lines of a survival match, on the HUD.
struct SurvivalTexts {
    Text* first = nullptr;
    Text* second = nullptr;
};

// A button of the match's screens: its operation and the click the menus' buttons make.
template <class F>
Button* OnClick(Button* button, F&& action) {
    button->onClick.Subscribe(button, std::forward<F>(action));
    if (auto* sound = button->GetComponent<ButtonSound>()) {
        sound->Gameplay = true;  // a menu card brings its own
    } else {
        button->gameObject()->AddComponent<ButtonSound>(AudioLibrary::ButtonClick, true);
    }
    return button;
}

InGameController* BuildHud(GameController* game, GameMode mode) {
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

    // The ammunition under the health bar's caption, clear of the radar below
    // the bar (the radar is drawn in screen pixels, not canvas units, so on
    // large screens it reaches further down than this canvas's units say) and
    // below the clock's row; the prompt and the reload bar below the crosshair.
    auto* ammo = canvas->gameObject()->AddComponent<AmmoReadout>();
    ammo->AmmoText = MakeLabel(canvas, "AmmoText", {kTopLeft, kTopLeft, {286, -76}, {180, 40}}, "", 32,
                               TextAnchor::MiddleLeft);
    ammo->ReloadPrompt = MakeLabel(canvas, "ReloadPrompt", {kCentre, kCentre, {0, -80}, {400, 44}},
                                   AmmoReadout::kReloadPrompt, 30);
    Slider* reload = MakeSlider(canvas, "ReloadBar", {kCentre, kCentre, {0, -116}, {220, 14}}, 0, 1);
    reload->interactable = false;
    if (reload->handleRect) reload->handleRect->gameObject()->SetActive(false);
    ammo->ReloadBar = reload;
    ammo->ReloadPrompt->gameObject()->SetActive(false);
    reload->gameObject()->SetActive(false);

    // The overlay lets touches through: the pause button works during start-up.
    UIImage* start = MakeBackdrop(canvas, "GameStartScreen");
    start->raycastTarget = false;
    // In survival the first wave's countdown says it, from the start.
    MakeLabel(start, "Text", {kCentre, kCentre, {}, {800, 100}}, mode == GameMode::survival ? "" : "GET READY", 56);
    hud->GameStartScreen = start->gameObject();
    return hud;
}

// The pause and end screens wear the main menu's look: the match dimmed
// behind them, a card in the middle with a strong title over a header band,
// and buttons like the menu's cards. Everything a test or a controller finds
// by name sits directly under the screen's canvas.
namespace ui = menu_ui;
namespace art = menu_art;

constexpr float kScreenButtonHeight = 96;  // the menu's touch height
constexpr float kScreenHeaderHeight = 110;
constexpr Color kFailedTitle{0.96f, 0.38f, 0.32f, 1};
constexpr Color kRowStripe{0.22f, 0.27f, 0.32f, 0.55f};
constexpr Color kRewardStripe{0.95f, 0.72f, 0.15f, 0.12f};
constexpr Color kCardShadow{0, 0, 0, 0.45f};

struct ScreenLook {
    Vector2 cardSize;
    float cardTop;  // canvas units above the centre
    Color accent;
    Color titleColor;
    const char* title;
    const char* subtitle;
};

Canvas* MakeMatchScreen(const char* name, int order, const ScreenLook& look) {
    Canvas* canvas = MakeScreenCanvas(name, order, false);
    // Like the menu's panels: 720 units tall on a wide phone, so the card fits.
    canvas->gameObject()->AddComponent<CanvasFit>();
    UIImage* dim = ui::MakeImage(canvas, "Backdrop", ui::Inset(0, 0, 0, 0), Color::white, art::Vignette());
    dim->rectTransform()->bleedsIntoSafeMargin = true;

    const Vector2 centre{0, look.cardTop - look.cardSize.y / 2};
    ui::MakeImage(canvas, "CardShadow", ui::At(kCentre, centre + Vector2{8, -10}, look.cardSize), kCardShadow)
        ->raycastTarget = false;
    UIImage* card = ui::MakeImage(canvas, "Panel", ui::At(kCentre, centre, look.cardSize), art::kCard);
    card->raycastTarget = false;
    ui::MakeImage(card, "Header", ui::At({0.5f, 1}, {}, {look.cardSize.x, kScreenHeaderHeight}), art::kHeader)
        ->raycastTarget = false;
    ui::MakeImage(card, "Accent", ui::At({0.5f, 1}, {0, -kScreenHeaderHeight}, {look.cardSize.x, 6}), look.accent)
        ->raycastTarget = false;
    ui::MakeFrame(card, "Frame", 2, art::kCardAccent);

    ui::MakeText(canvas, "Title", ui::At(kCentre, {0, look.cardTop - 50}, {look.cardSize.x - 40, 76}), look.title, 54,
                 TextAnchor::MiddleCenter, look.titleColor, true);
    ui::MakeText(canvas, "Subtitle", ui::At(kCentre, {0, look.cardTop - 94}, {look.cardSize.x - 40, 26}),
                 look.subtitle, 18, TextAnchor::MiddleCenter, art::kMuted)
        ->outline = false;
    return canvas;
}

Button* MakeScreenButton(Canvas* canvas, const char* name, float x, float y, float width, const char* caption,
                         Color face) {
    return ui::MakeCard(canvas, name, ui::At(kCentre, {x, y}, {width, kScreenButtonHeight}), caption, "", face, 30);
}

void MakeStripe(Canvas* canvas, const std::string& name, float y, Vector2 size, Color color) {
    ui::MakeImage(canvas, name, ui::At(kCentre, {0, y}, size), color)->raycastTarget = false;
}

void BuildPauseScreen(GameController* game) {
    const ScreenLook look{{880, 590}, 300, art::kGold, Color::white, "PAUSED", "THE MATCH IS ON HOLD"};
    Canvas* canvas = MakeMatchScreen("PauseScreen", kPauseOrder, look);
    auto* pause = canvas->gameObject()->AddComponent<PauseController>();
    pause->containerGO = canvas;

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
    const Vector2 step{kScreenButtonHeight, kScreenButtonHeight};  // the - and + buttons
    float y = 120;
    bool stripe = true;
    for (const Row& row : rows) {
        const std::string n = row.name;
        if (stripe) MakeStripe(canvas, n + "Row", y, {840, 100}, kRowStripe);
        stripe = !stripe;
        ui::MakeText(canvas, n + "Label", ui::At(kCentre, {-286, y}, {240, 56}), row.caption, 26,
                     TextAnchor::MiddleLeft, Color::white, true);
        Slider* slider = ui::MakeTouchSlider(canvas, n + "Slider", ui::At(kCentre, {118, y}, {380, 88}), row.min,
                                             row.max);
        pause->*row.field = slider;
        slider->onValueChanged.Subscribe(pause, [pause, slider](float) { pause->SliderValueChange(slider); });
        OnClick(ui::MakeCard(canvas, n + "Decrease", ui::At(kCentre, {-128, y}, step), "-", "", art::kNeutral, 40),
                [pause, slider] { pause->DecreaseValue(slider); });
        OnClick(ui::MakeCard(canvas, n + "Increase", ui::At(kCentre, {364, y}, step), "+", "", art::kNeutral, 40),
                [pause, slider] { pause->IncreaseValue(slider); });
        y -= 104;
    }

    constexpr float kButtonsY = -220;
    OnClick(MakeScreenButton(canvas, "ResumeButton", -272, kButtonsY, 248, "RESUME", art::kGo),
            [game] { game->GameResumed(); });
    OnClick(MakeScreenButton(canvas, "RestartButton", 0, kButtonsY, 248, "RESTART", art::kNeutral),
            [game] { game->GameRestart(); });
    OnClick(MakeScreenButton(canvas, "HomeButton", 272, kButtonsY, 248, "HOME", art::kDanger),
            [game] { game->Home(); });
}

struct EndLabels {
    Text* kills;
    Text* accuracy;
    Text* time;
    Text* reward;
};

template <class Screen>
EndLabels BuildEndScreen(GameController* game, const char* name, int order, const char* title, bool withNext) {
    const ScreenLook look{{800, 570},
                          300,
                          withNext ? art::kGold : art::kDanger,
                          withNext ? art::kGold : kFailedTitle,
                          title,
                          withNext ? "ALL HOSTILES DOWN" : "REGROUP AND TRY AGAIN"};
    Canvas* canvas = MakeMatchScreen(name, order, look);
    auto* screen = canvas->gameObject()->AddComponent<Screen>();
    screen->containerGO = canvas;
    // The match in a table of four rows, captions left and values right, the
    // coins last under a rule with their icon; they count up when the screen opens.
    struct Row {
        const char* name;
        const char* caption;
        const char* start;
    };
    const Row rows[] = {{"Kills", "KILLS", "0"}, {"Accuracy", "ACCURACY", "0 %"}, {"Time", "TIME", "00:00"},
                        {"Reward", "COINS", "0"}};
    constexpr float kTableWidth = 620, kRowHeight = 60, kLeft = -kTableWidth / 2, kIcon = 44;
    Text* values[4] = {};
    float y = 108;
    for (int i = 0; i < 4; ++i) {
        const std::string n = rows[i].name;
        const bool reward = i == 3;
        if (reward) {
            y -= 8;  // room for the rule
            MakeStripe(canvas, "RewardRule", y + kRowHeight / 2 + 2, {kTableWidth, 2}, art::kGold);
            MakeStripe(canvas, n + "Row", y, {kTableWidth, kRowHeight - 4}, kRewardStripe);
        } else if (i % 2 == 0) {
            MakeStripe(canvas, n + "Row", y, {kTableWidth, kRowHeight - 4}, kRowStripe);
        }
        ui::MakeText(canvas, n + "Caption", ui::At(kCentre, {kLeft + 20 + 150, y}, {300, 52}), rows[i].caption, 26,
                     TextAnchor::MiddleLeft, art::kMuted, true);
        // Every value's right edge lines up left of the icon column.
        const float right = -kLeft - 20 - kIcon - 12;
        values[i] = ui::MakeText(canvas, n, ui::At(kCentre, {right - 140, y}, {280, 52}), rows[i].start, 34,
                                 TextAnchor::MiddleRight, reward ? art::kGold : Color::white, true);
        if (reward) {
            ui::MakeImage(canvas, "RewardIcon", ui::At(kCentre, {-kLeft - 20 - kIcon / 2, y}, {kIcon, kIcon}),
                          Color::white, art::Coin())
                ->raycastTarget = false;
        }
        y -= kRowHeight;
    }
    auto* count = values[3]->gameObject()->AddComponent<CountUpText>();
    count->label = values[3];

    constexpr float kButtonsY = -204, kWidth = 236, kPitch = 256;
    const float x0 = withNext ? -kPitch : -kPitch / 2;
    // The way on is the bright button: NEXT after a win, RESTART after a loss.
    OnClick(MakeScreenButton(canvas, "RestartButton", x0, kButtonsY, kWidth, "RESTART",
                             withNext ? art::kNeutral : art::kGo),
            [game] { game->GameRestart(); });
    OnClick(MakeScreenButton(canvas, "HomeButton", x0 + kPitch, kButtonsY, kWidth, "HOME", art::kNeutral),
            [game] { game->Home(); });
    if (withNext) {
        OnClick(MakeScreenButton(canvas, "NextButton", x0 + 2 * kPitch, kButtonsY, kWidth, "NEXT", art::kGo),
                [game] { game->Next(); });
    }
    return {values[0], values[1], values[2], values[3]};
}

// The on-screen controls, per mode through ControlsManager: the sniper
// stays put behind the scope, survival keeps to its third-person body.
void BuildControls() {
    // Saved input settings go into the layout before the controls are built from it.
    TouchLayout layout;
    layout.settings = InputSettings::Load();
    layout.pauseButton = false;  // the HUD has one
    const TouchControls touch = BuildTouchControls(layout);
    auto* controls = GameObject::Create("ControlsManager")->AddComponent<ControlsManager>();
    // Shown once play begins.
    controls->Gameplay = touch.controlsCanvas->gameObject();
    // Only the canvas object is switched off; ControlsManager keeps a reference to it in Gameplay
    // and can turn it on later.
    touch.controlsCanvas->gameObject()->SetActive(false);
    controls->ReloadButton = touch.reload;
    controls->ZoomButton = touch.zoom;
    for (GameObject* b : touch.buttons()) controls->FullControlsShow.push_back(b);
    // The stick is added on its own after the loop over the buttons, so the full set includes
    // movement.
    controls->FullControlsShow.push_back(touch.moveStick);
    // The show and hide lists of a mode together name the same nine controls, each exactly once. A
    // new control belongs in one list of each mode, or it keeps whatever state it had before.
    controls->SniperControlsShow = {touch.fire, touch.zoom, touch.reload, touch.camera, touch.bulletTime};
    controls->SniperControlsHide = {touch.moveStick, touch.jump, touch.crouch, touch.use};
    controls->SurvivalControlsShow = {touch.fire, touch.moveStick, touch.reload, touch.jump, touch.crouch, touch.zoom};
    controls->SurvivalControlsHide = {touch.use, touch.camera, touch.bulletTime};
}

Prefab FindTemplate(const EnemyTemplateMap& templates, const std::string& name) {
    auto it = templates.find(name);
    // The library checked the names against these templates.
    return it != templates.end() ? it->second : Prefab{};
}

// A level's copy of a template: the same enemy, plus its patrol route and
// its bullet-time marker (on every collider, so any hit on it counts).
Prefab PlacedEnemy(const Prefab& base, const LevelEnemyEntry& entry, Transform* level) {
    // An empty template, or an entry with neither route nor marker, is returned as it came, with
    // no wrapper around its build function.
    if (!base || (entry.route.empty() && !entry.bulletTimeTarget)) return base;
    Prefab placed = base;
    // The builder may run long after this call, so it holds its own copies of the template and the
    // route and only a Ref to the level. It captures base rather than placed, whose build function
    // is this very lambda.
    placed.build = [base, route = entry.route, target = entry.bulletTimeTarget, level = Ref<Transform>(level)](
                       GameObject& root) {
        // Has to run first: the colliders and the agent looked up below are created by the
        // template.
        base.build(root);
        if (target) {
            for (Collider* c : root.GetComponentsInChildren<Collider>(true)) {
                // An object with several colliders comes up once for each of them, and this test
                // keeps it to one marker.
                if (!c->gameObject()->GetComponent<BulletTimeTarget>()) c->gameObject()->AddComponent<BulletTimeTarget>();
            }
        }
        if (!route.empty()) {
            // A template without an agent simply goes without its route.
            if (NpcAgent* agent = AgentOf(&root)) {
                agent->AssignPatrolRoute(PatrolRoute::Create(root.name() + " Route", route, level.get()));
            }
        }
    };
    return placed;
}

// Position and angles are local, so the point moves with its parent. Level parts are placed
// relative to their level object this way.
GameObject* Point(const std::string& name, const LevelSpawn& at, Transform* parent) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->setLocalPosition(at.position);
    go->transform()->setLocalEulerAngles(at.euler);
    return go;
}

void BuildZombieWaves(const LevelZombieWaves& def, const EnemyTemplateMap& templates, Transform* level) {
    GameObject* go = GameObject::Create("WaveSystem", level);
    auto* waves = go->AddComponent<WaveSystem>();
    // The pools hold spawners: each placement releases a zombie that stays and hunts.
    waves->EnemyA = WaveZombieRelease::PooledSpawner(FindTemplate(templates, def.enemyA));
    waves->EnemyB = WaveZombieRelease::PooledSpawner(FindTemplate(templates, def.enemyB));
    waves->EnemyC = WaveZombieRelease::PooledSpawner(FindTemplate(templates, def.enemyC));
    waves->maxCountEnemyType = def.poolSize;
    for (size_t w = 0; w < def.waves.size(); ++w) {
        Wave wave;
        wave.nextwaveTime = def.waves[w].nextwaveTime;
        for (size_t e = 0; e < def.waves[w].enemies.size(); ++e) {
            const LevelZombieWaveEntry& entry = def.waves[w].enemies[e];
            GameObject* at = Point("Wave" + std::to_string(w) + "Point" + std::to_string(e), entry.spawn, go->transform());
            wave.EnemiesDetails.push_back({static_cast<EnemyType>(static_cast<int>(entry.kind)), at->transform()});
        }
        waves->Waves.push_back(std::move(wave));
    }
}

WaveManager* BuildSurvivalWaves(const LevelSurvivalWaves& def, const EnemyTemplateMap& templates, Transform* level,
                                const SurvivalTexts& texts) {
    GameObject* go = GameObject::Create("WaveManager", level);
    auto* manager = go->AddComponent<WaveManager>();
    for (size_t i = 0; i < def.spawners.size(); ++i) {
        GameObject* at = Point("Spawner" + std::to_string(i), def.spawners[i].spawn, go->transform());
        auto* spawner = at->AddComponent<NpcSpawner>();
        spawner->huntPlayer = true;
        spawner->pauseSpawning = true;
        manager->NpcSpawners.push_back(spawner);
    }
    for (const LevelSurvivalWave& row : def.waves) {
        MultiDimensionalInt wave;
        wave.NpcCounts = row.counts;
        wave.NpcLoads = row.loads;
        wave.NpcDelay = row.delays;
        for (const std::string& name : row.templates) wave.NpcTypes.push_back(FindTemplate(templates, name));
        manager->waves.push_back(std::move(wave));
    }
    manager->warmupTime = def.warmupTime;
    const SoundBank& bank = AudioEngine::bank();
    manager->waveStartFx = bank.Get(sounds::kUiConfirm);
    manager->waveEndFx = bank.Get(sounds::kBulletTimeOut);
    auto* source = go->AddComponent<AudioSource>();
    source->spatialBlend = 0;
    manager->asource = source;
    manager->WarmupUIText1 = texts.first;
    manager->WarmupUIText2 = texts.second;
    return manager;
}

// The agents the level can have on its nav mesh at once: its enemies and
// friends, every zombie its waves release (they stay until killed, while the
// waves move on), and what each survival spawner may have alive at once in
// its busiest wave (a wave starts only when the last one is cleared).
int CrowdRoom(const LevelDefinition& def, GameMode mode) {
    std::size_t room = def.enemies.size() + def.friends.size();
    if (mode == GameMode::zombie) {
        for (const LevelZombieWave& wave : def.zombieWaves.waves) room += wave.enemies.size();
    }
    if (mode == GameMode::survival) {
        for (std::size_t i = 0; i < def.survivalWaves.spawners.size(); ++i) {
            int most = 0;
            for (const LevelSurvivalWave& wave : def.survivalWaves.waves) {
                if (i < wave.counts.size() && i < wave.loads.size())
                    most = std::max(most, std::min(wave.counts[i], wave.loads[i]));
            }
            room += static_cast<std::size_t>(most);
        }
    }
    return static_cast<int>(std::clamp<std::size_t>(room, 1, 0xFFFF));
}

// What only the level being played needs: its place (first, so its nav mesh
// exists before anything on it wakes), its squad and its waves. Returns the
// survival waves, if any.
WaveManager* BuildLevelContent(GameObject* levelGo, GameMode mode, const LevelDefinition& def,
                               const EnemyTemplateMap& templates, const SurvivalTexts& texts) {
    const BuiltWorld world = BuildLevelWorld(def.world, levelGo->transform());
    // The level is still inactive: the crowd is made with these when it wakes.
    world.surface->crowdSettings.maxAgents = CrowdRoom(def, mode);
    world.surface->crowdSettings.name = def.name.empty() ? ToString(mode) + " " + levelGo->name() : def.name;
    for (size_t i = 0; i < def.friends.size(); ++i) {
        const LevelEnemyEntry& entry = def.friends[i];
        GameObject* at = Point("Friend" + std::to_string(i), entry.spawn, levelGo->transform());
        // Built under its spot: there, facing its way.
        Instantiate(PlacedEnemy(FindTemplate(templates, entry.templateName), entry, levelGo->transform()),
                    at->transform());
    }
    if (mode == GameMode::zombie && !def.zombieWaves.empty()) {
        BuildZombieWaves(def.zombieWaves, templates, levelGo->transform());
    }
    if (mode == GameMode::survival && !def.survivalWaves.empty()) {
        return BuildSurvivalWaves(def.survivalWaves, templates, levelGo->transform(), texts);
    }
    return nullptr;
}

void BuildLevel(LevelManager* manager, GameMode mode, int index, bool selected, LevelLibrary& library,
                const EnemyTemplateMap& templates, const Player& player, const SurvivalTexts& texts) {
    GameObject* levelGo = GameObject::Create("level" + std::to_string(index), manager->transform());
    levelGo->SetActive(false);
    manager->Levels.push_back(levelGo);

    const LevelLoadResult& loaded = library.Get(mode, index);
    if (!loaded.ok()) {
        if (library.FirstReport(mode, index)) Debug::LogError(loaded.error);
        return;
    }
    const LevelDefinition& def = loaded.level;
    WaveManager* survival = selected ? BuildLevelContent(levelGo, mode, def, templates, texts) : nullptr;

    GameObject* start = Point("StartPoint", def.start, levelGo->transform());
    auto* level = levelGo->AddComponent<LevelController>();
    level->playerTransform = start->transform();
    level->PlayerBody = player.body;
    level->PlayerCamera = player.camera;
    for (size_t i = 0; i < def.enemies.size(); ++i) {
        const LevelEnemyEntry& entry = def.enemies[i];
        GameObject* spawn = Point("Spawn" + std::to_string(i), entry.spawn, levelGo->transform());
        if (survival) {
            // The fixed enemies come in with the first wave: its countdown is the player's to prepare.
            spawn->SetActive(false);
            survival->holdUntilRelease.emplace_back(spawn);
        }
        const Prefab enemy = PlacedEnemy(FindTemplate(templates, entry.templateName), entry, levelGo->transform());
        level->Enemies.push_back({enemy, spawn->transform()});
    }
}

void BuildLevels(LevelLibrary& library, const EnemyTemplateMap& templates, const Player& player,
                 const SurvivalTexts& texts) {
    GameObject* root = GameObject::Create("ModeController");
    auto* modes = root->AddComponent<ModeController>();
    const int selectedMode = DataController::lastSelectedGameMode();
    // Modes are added in numeric order, so a manager's position in LevelManagers equals its
    // GameMode value.
    for (int m = 0; m < kModeCount; ++m) {
        const auto mode = static_cast<GameMode>(m);
        GameObject* group = GameObject::Create(ToString(mode), root->transform());
        auto* manager = group->AddComponent<LevelManager>();
        // Disabled for every mode, the selected one included, so no manager starts running just by
        // being built.
        manager->setEnabled(false);
        modes->LevelManagers.push_back(manager);
        for (int l = 0; l < kLevelsPerMode; ++l) {
            // Mode and level must both match, so at most one level in the scene is built in full.
            const bool selected = m == selectedMode && l == ApplicationController::SelectedLevel;
            BuildLevel(manager, mode, l, selected, library, templates, player, texts);
        }
    }
}

// The match cannot start: the player goes back to the main menu, which
// shows `message` (already in the log).
void RefuseMatch(const std::string& message) {
    MatchRefusal::Set(message);
    AddLoadingScreen()->containerGO->setEnabled(true);
    if (SceneMngmtController* loader = SceneMngmtController::instance()) {
        loader->LoadScene(Scenes::Mainmenu);
    } else {
        SceneManager::LoadScene(static_cast<int>(Scenes::Mainmenu));
    }
}

}  // namespace

void BuildGameplayScene(LevelLibrary& library, const EnemyTemplateMap& templates) {
    AddGameState();

    const auto mode = static_cast<GameMode>(DataController::lastSelectedGameMode());
    const int levelIndex = ApplicationController::SelectedLevel;
    const LevelLoadResult& selected = library.Get(mode, levelIndex);
    if (!selected.ok()) {
        if (library.FirstReport(mode, levelIndex)) Debug::LogError(selected.error);
        RefuseMatch(selected.error);
        return;
    }
    if (templates.empty()) {
        // The level file can only check names against the templates there
        // are; with none, not one enemy of any level could be built.
        const std::string message = (library.contentDir() / "enemies").generic_string() +
                                    ": (folder): no enemy template could be read (the folder is missing or has no "
                                    "usable file), so no level can be played";
        Debug::LogError(message);
        RefuseMatch(message);
        return;
    }

    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    AddAdsCall();
    GameObject::Create("AdMatchPause")->AddComponent<AdMatchPause>();
    auto* game = GameObject::Create("GameController")->AddComponent<GameController>();
    GameObject::Create(NpcRegistry::kObjectName)->AddComponent<NpcRegistry>();
    const GameplayPlayer built = BuildGameplayPlayer(BulletCamEnabled());
    if (built.rig.fps) built.rig.fps->UseMatchRegeneration();
    // The mode's starting weapon (the kit asks the same hook when it wakes).
    const int firstWeapon = KitHooks::startingWeapon ? KitHooks::startingWeapon->StartingWeaponIndex() : 0;
    if (!built.rig.inventory || !built.rig.inventory->Weapon(firstWeapon)) {
        const std::string message = DefaultWeaponFolder().generic_string() + ": index: no weapon " +
                                    std::to_string(firstWeapon) + " to start this " + ToString(mode) +
                                    " match with (its file is missing or bad)";
        Debug::LogError(message);
        RefuseMatch(message);
        return;
    }
    const Player player{built.rig.player->transform(), built.rig.pivot};
    BuildControls();

    InGameController* hud = BuildHud(game, static_cast<GameMode>(mode));
    BuildPauseScreen(game);
    EndLabels fail = BuildEndScreen<GameOverController>(game, "GameOverScreen", kGameOverOrder, "MISSION FAILED", false);
    EndLabels won = BuildEndScreen<GameWinController>(game, "GameWinScreen", kGameWinOrder, "MISSION COMPLETE", true);
    hud->RewardGameFailEnd = fail.reward;
    hud->TimerGameFailEnd = fail.time;
    hud->KillsGameFailEnd = fail.kills;
    hud->AccuracyGameFailEnd = fail.accuracy;
    hud->RewardGameCompleteEnd = won.reward;
    hud->TimerGameCompleteEnd = won.time;
    hud->KillsGameCompleteEnd = won.kills;
    hud->AccuracyGameCompleteEnd = won.accuracy;
    AddLoadingScreen();
    AddGameplaySound();
    SurvivalTexts texts;
    texts.first = MakeLabel(hud, "WarmupText1", {kCentre, kCentre, {0, 160}, {900, 70}}, "", 54);
    texts.second = MakeLabel(hud, "WarmupText2", {kCentre, kCentre, {0, 100}, {900, 56}}, "", 40);
    BuildLevels(library, templates, player, texts);
}

}  // namespace fps
