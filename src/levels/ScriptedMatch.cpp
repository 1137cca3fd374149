/*
 * Plays one match from splash to win screen without a person, on simulated time. Each pass of the
 * loop advances the manual clock one frame, runs the engine, then reacts to what it sees: a new
 * scene, a menu panel to press, a changed game status, an enemy due to fall. A Phase value carries
 * the progress between frames. The run ends well when Next leads to another loaded level or to the
 * main menu; otherwise it ends with an error, at the latest when the time limit is reached.
 */
#include "levels/ScriptedMatch.h"

#include <iostream>
#include <optional>

#include "core/ApplicationController.h"
#include "core/DataController.h"
#include "core/GameController.h"
#include "core/GameWinController.h"
#include "levels/GameScenes.h"
#include "levels/InGameController.h"
#include "levels/LevelController.h"
#include "levels/StandInEnemy.h"
#include "platform/device/PlayerPrefs.h"
#include "platform/engine/Scene.h"
#include "platform/ui/UI.h"

namespace fps {

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr double kKillInterval = 0.5;
constexpr double kNextDelay = 1.0;
constexpr double kTimeLimit = 120.0;
constexpr int kSplashSeconds = 1;

// Splash becomes Menu when the main menu loads, Match when Gameplay loads, Won at a won game over,
// and Leaving once Next is pressed.
enum class Phase { Splash, Menu, Match, Won, Leaving };

// A descendant by name at any depth, active ones only.
Transform* FindDeep(Transform* root, std::string_view name) {
    // Depth first: a child's whole subtree is searched before its next sibling. An inactive child
    // hides everything below it, so buttons on closed panels are not found.
    for (Transform* c : root->children()) {
        if (!c->gameObject()->activeSelf()) continue;
        if (c->gameObject()->name() == name) return c;
        if (Transform* t = FindDeep(c, name)) return t;
    }
    return nullptr;
}

StandInEnemy* NextLiveEnemy() {
    for (StandInEnemy* e : FindObjectsOfType<StandInEnemy>()) {
        if (!e->isDead()) return e;
    }
    return nullptr;
}

}  // namespace

// A null screen means the button is looked up by name in the whole scene. False covers a missing
// event system, panel or button as well as a refused click, so the menu loop can simply try again.
bool PressButton(const char* screen, const char* button) {
    EventSystem* events = EventSystem::current();
    GameObject* root = screen ? GameObject::Find(screen) : nullptr;
    Transform* t = root ? FindDeep(root->transform(), button) : nullptr;
    GameObject* target = screen ? (t ? t->gameObject() : nullptr) : GameObject::Find(button);
    return events && target && events->ClickObject(target);
}

// Mode panel, level panel, and in the campaign the weapon cards' play button.
std::vector<std::pair<const char*, std::string>> MenuPresses(GameMode mode, int level) {
    std::vector<std::pair<const char*, std::string>> presses = {
        {"MainMenuPanel", "PlayButton"},
        {"ModeSelectPanel", "PlayButton"},
        {"LevelSelectPanel", "Level" + std::to_string(level)},
    };
    if (mode == GameMode::compaign) presses.push_back({"InventoryPanel", "PlayButton"});
    return presses;
}

ScriptedMatchResult RunScriptedMatch(Engine& engine, GameMode mode, int level, std::ostream& out,
                                     const std::filesystem::path& contentDir) {
    ScriptedMatchResult result;
    // Returns a copy of the result, so coins counted before the failure are still reported.
    auto fail = [&](const std::string& why) {
        result.ok = false;
        result.error = why;
        out << "error: " << why << "\n";
        return result;
    };

    // The loop moves time forward itself, which needs a ManualClock; with another clock the run
    // stops before anything is registered.
    auto* clock = dynamic_cast<ManualClock*>(&engine.clock());
    if (!clock) return fail("the scripted match needs an engine on a manual clock");

    GameSceneConfig config;
    config.contentDir = contentDir;
    config.splash.timeToLoad = kSplashSeconds;
    config.menu.selection = MatchSelection{mode, level};
    std::shared_ptr<LevelLibrary> library = RegisterGameScenes(engine, config);
    const LevelLoadResult& chosen = library->Get(mode, level);
    if (!chosen.ok()) return fail(chosen.error);
    if (chosen.level.enemies.empty()) return fail("the level has no fixed enemies to defeat");

    std::optional<UiSystem> ui;
    // Created only when no UiSystem is current, and then destroyed when this function returns.
    if (!UiSystem::Current()) ui.emplace(engine);

    Phase phase = Phase::Splash;
    // No load count equals -1, so the first pass already reports the splash scene.
    int seenLoads = -1;
    int lastStatus = -1;  // none seen in this scene yet
    double nextKillAt = 0;
    double wonAt = 0;
    bool menuPressed = false;
    std::vector<std::pair<const char*, std::string>> presses = MenuPresses(mode, level);
    size_t nextPress = 0;
    int pressWait = 0;
    // The demo plays the chosen level even on a fresh store: unlock the
    // levels up to it the way won matches would have.
    for (int i = 0; i <= level; ++i) {
        // Level 3 unlocks 0, 1, 2 and 3. This writes to PlayerPrefs and comes before the first
        // scene load.
        PlayerPrefs::SetInt(DataController::LevelUnlockedKey(static_cast<int>(mode), i), 1);
    }
    // 120 s at 60 frames a second is about 7200 passes, counted in game time however fast the host
    // runs.
    const int maxFrames = static_cast<int>(kTimeLimit / kFrameSeconds);

    engine.LoadSceneNow(static_cast<int>(Scenes::Splash));
    for (int frame = 0; frame <= maxFrames; ++frame) {
        if (frame > 0) {
            clock->Advance(kFrameSeconds);
            engine.Frame();
        }
        const double now = Time::timeAsDouble();

        // Compares the number of loads rather than the scene index, so loading Gameplay again for
        // the next level is noticed too.
        if (engine.sceneLoads() != seenLoads) {
            seenLoads = engine.sceneLoads();
            const auto scene = static_cast<Scenes>(engine.activeSceneIndex());
            out << "scene " << engine.sceneName(engine.activeSceneIndex()) << "\n";
            lastStatus = -1;
            if (scene == Scenes::Mainmenu) {
                // Reaching the main menu after Next is also a success; nextLevel -1 says that no
                // level followed.
                if (phase == Phase::Leaving) {
                    result.ok = true;
                    result.nextLevel = -1;
                    return result;
                }
                if (phase == Phase::Match) return fail("the Gameplay scene sent the game back to the main menu");
                phase = Phase::Menu;
                menuPressed = false;
                nextPress = 0;
            } else if (scene == Scenes::Gameplay && phase == Phase::Menu) {
                phase = Phase::Match;
            }
            continue;  // components start on the next frame
        }

        if (phase == Phase::Menu && !menuPressed) {
            // One press a frame; a panel may take a few frames to come up.
            const auto& [screen, button] = presses[nextPress];
            if (PressButton(screen, button.c_str())) {
                pressWait = 0;
                // A successful press resets the wait, so each button gets its own 120 failed
                // tries, about two seconds; the 121st in a row ends the run.
                if (++nextPress == presses.size()) menuPressed = true;
            } else if (++pressWait > 120) {
                return fail(std::string("the menu has no ") + screen + "/" + button);
            }
            continue;
        }
        if (phase != Phase::Match && phase != Phase::Won && phase != Phase::Leaving) continue;
        if (engine.activeSceneIndex() != static_cast<int>(Scenes::Gameplay)) continue;

        const GameStatus status = GameController::gameStatus();
        if (lastStatus != static_cast<int>(status)) {
            lastStatus = static_cast<int>(status);
            out << "status " << ToString(status);
            if (status == GameStatus::GAMEOVER) {
                GameWinController* win = GameWinController::instance();
                // GAMEOVER stands for both a win and a loss; the enabled win screen tells them
                // apart.
                const bool won = win && win->containerGO && win->containerGO->enabled();
                out << (won ? " (won)" : " (lost)") << "\n";
                if (!won) return fail("the match was lost");
                if (DataController* data = DataController::instance(); data && level < GameController::kLastLevel &&
                                                                       data->GetUnlockLevel(level + 1)) {
                    out << "next level unlocked: " << level + 1 << "\n";
                } else if (level >= GameController::kLastLevel) {
                    out << "last level of the mode won\n";
                }
                phase = Phase::Won;
                wonAt = now;
            } else {
                out << "\n";
            }
            if (status == GameStatus::INGAME && phase == Phase::Match) nextKillAt = now + kKillInterval;
            // After Next, a new Gameplay scene in STARTING proves the change of level. The loaded
            // object's name must match the selection, such as "level4" for level 4.
            if (status == GameStatus::STARTING && phase == Phase::Leaving) {
                LevelController* loaded = LevelController::instance.get();
                result.nextLevel = ApplicationController::SelectedLevel;
                const std::string expected = "level" + std::to_string(result.nextLevel);
                if (!loaded || loaded->gameObject()->name() != expected) {
                    return fail("level " + std::to_string(result.nextLevel) + " did not load");
                }
                out << "level " << result.nextLevel << " loaded\n";
                result.ok = true;
                return result;
            }
        }

        // Summed steps of 1/60 s can land a hair under the due time; the small tolerance keeps a
        // kill from slipping one frame.
        if (phase == Phase::Match && status == GameStatus::INGAME && now + 1e-9 >= nextKillAt) {
            StandInEnemy* enemy = NextLiveEnemy();
            InGameController* hud = InGameController::instance();
            DataController* data = DataController::instance();
            // Once the count is down the match is won; wave enemies still about are left alone.
            if (enemy && hud && data && hud->CurrentEnemies > 0) {
                // Read before Die so that the difference afterwards is what this one kill paid.
                const int before = data->coins();
                enemy->Die();
                out << "enemy down " << hud->TotalEnemies - hud->CurrentEnemies << "/" << hud->TotalEnemies << "\n";
                const int paid = data->coins() - before;
                if (paid != 0) {
                    out << "coins +" << paid << "\n";
                    result.coinsPaid += paid;
                }
            }
            // Moves on even when no enemy was found, so the next try is again half a second away.
            nextKillAt = now + kKillInterval;
        }

        // The win screen stays up for one second of game time before Next is pressed.
        if (phase == Phase::Won && now >= wonAt + kNextDelay) {
            if (!PressButton("GameWinScreen", "NextButton")) return fail("the win screen has no next button");
            phase = Phase::Leaving;
        }
    }
    return fail("the match did not end within " + std::to_string(static_cast<int>(kTimeLimit)) + " s");
}

// Same run, reporting to standard output and using the default content folder.
ScriptedMatchResult RunScriptedMatch(Engine& engine, GameMode mode, int level) {
    return RunScriptedMatch(engine, mode, level, std::cout, DefaultContentDir());
}

}  // namespace fps
