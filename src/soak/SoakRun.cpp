/*
 * Drives the whole game from one loop: each pass after the first advances the manual clock, runs
 * one engine frame, then either records a new scene load or lets the current Phase take one step.
 * Phases run Splash, Menu, Loading, Match, Ending, Leaving, and the next load turns Leaving back
 * into Menu or Loading. The mode, level, cause and fromHome variables carry the decision made on
 * an end screen over to the load it brings about, which is checked against them. Figures and
 * failures gather in one SoakResult, printed before each return.
 */
#include "soak/SoakRun.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <ostream>

#include "ads/AdOverlay.h"
#include "ai/EnemyTemplate.h"
#include "bot/PlaytestBot.h"
#include "core/ApplicationController.h"
#include "core/DataController.h"
#include "core/GameController.h"
#include "core/GameOverController.h"
#include "core/GameWinController.h"
#include "levels/GameScenes.h"
#include "levels/InGameController.h"
#include "levels/ScriptedMatch.h"
#include "platform/device/PlayerPrefs.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/UI.h"
#include "player/FPSPlayer.h"

namespace fps {

namespace {

// Both the clock step and the unit of game time; the two must stay the same value, or the time
// limits below would drift from what the engine simulates.
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr int kSplashSeconds = 1;

// The ad networks' own screens (full-screen ads and banners) live across
// scene loads and come and go on the networks' timers, so one load meets
// them and the next may not: they are counted apart from the scenes.
struct AdScreens {
    int objects = 0;
    int components = 0;
};

// Classifies an object by its topmost ancestor, so the children of an ad screen are set apart
// along with the root that carries the overlay component.
AdScreens CountAdScreens(const Engine& engine) {
    AdScreens c;
    for (const auto& go : engine.objects()) {
        GameObject* root = go->transform()->root()->gameObject();
        if (!root->GetComponent<AdOverlay>() && !root->GetComponent<AdBannerOverlay>()) continue;
        ++c.objects;
        c.components += static_cast<int>(go->components().size());
    }
    return c;
}
// Frames a menu button, the player rig, or a requested scene may take to come.
constexpr int kButtonWaitFrames = 120;
constexpr int kPlayerWaitFrames = 120;
// Waits are counted in frames of 1/60 s: 600 frames are 10 s of game time, the 120 above are 2 s.
constexpr int kLoadWaitFrames = 600;
// Error messages quoted in the failures at most; the rest are only counted.
constexpr int kQuotedErrors = 10;

enum class Phase { Splash, Menu, Loading, Match, Ending, Leaving };

double Megabytes(std::uint64_t bytes) { return static_cast<double>(bytes) / (1 << 20); }

// Depth-first search below `root`, which is not tested itself. An inactive object hides its whole
// subtree, so a match is active at each step from `root` down to it.
Transform* FindActive(Transform* root, std::string_view name) {
    for (Transform* c : root->children()) {
        if (!c->gameObject()->activeSelf()) continue;
        if (c->gameObject()->name() == name) return c;
        if (Transform* t = FindActive(c, name)) return t;
    }
    return nullptr;
}

// The mode's card on the mode panel takes presses (the zombie card is locked by design).
bool ModeCardPressable(GameMode mode) {
    // A panel that is not found, a missing card or a card without a Button all end in false, so
    // the caller need not know which of them is absent.
    GameObject* panel = GameObject::Find("ModeSelectPanel");
    Transform* card = panel ? FindActive(panel->transform(), "Mode" + std::to_string(static_cast<int>(mode))) : nullptr;
    Button* button = card ? card->gameObject()->GetComponent<Button>() : nullptr;
    return button && button->interactable;
}

bool ScreenShown(MatchEndScreen* screen) { return screen && screen->containerGO && screen->containerGO->enabled(); }

}  // namespace

void SoakResult::Print(std::ostream& out) const {
    char line[200];
    auto range = [&](const char* name, const SoakRange& r) {
        std::snprintf(line, sizeof line, "%s %d..%d\n", name, r.min, r.max);
        out << line;
    };
    out << "soak summary\n";
    out << "matches " << matches << "\nwon " << won << "\nlost " << lost << " (timeouts " << timeouts << ")\n";
    out << "choices next " << next << " restart " << restart << " home " << home << "\n";
    std::snprintf(line, sizeof line, "game time %.1f s\nreal time %.1f s\n", gameTime, realTime);
    out << line;
    out << "loads " << loads << " (in slow motion " << slowLoads << ")\n";
    range("objects", objects);
    range("components", components);
    range("routines", routines);
    range("invokes", invokes);
    if (warmupBytes > 0) {
        // The growth is subtracted after conversion to double: the byte counts are unsigned, so a
        // run that ends below its warm-up would wrap around instead of printing a negative figure.
        std::snprintf(line, sizeof line, "memory (%s) warm-up %.1f MB end %.1f MB (growth %+.1f MB)\n", WatchedName(), Megabytes(warmupBytes),
                      Megabytes(endBytes), Megabytes(endBytes) - Megabytes(warmupBytes));
    } else {
        std::snprintf(line, sizeof line, "memory (%s) end %.1f MB (the run ended before the warm-up: growth not checked)\n",
                      WatchedName(), Megabytes(endBytes));
    }
    out << line;
    out << "warnings " << warnings << "\nerrors " << errors << "\n";
    out << "failures " << failures.size() << "\n";
    for (const std::string& f : failures) out << "FAIL " << f << "\n";
}

// Setup comes first and returns early on a wrong clock or bad level files; then the loop runs
// until `stopping` is set or a load arrives after the time is up. Both ways out of the loop reach
// the closing checks, so a stopped run still gets its summary.
SoakResult RunSoak(Engine& engine, const SoakOptions& options, std::ostream& out) {
    SoakResult result;
    const auto realStart = std::chrono::steady_clock::now();
    // From the start, so that level files that log while loading are counted too.
    Debug::Capture log;
    // The loop moves time forward by hand, which needs the manual clock's Advance.
    auto* clock = dynamic_cast<ManualClock*>(&engine.clock());
    if (!clock) {
        result.failures.push_back("the soak needs an engine on a manual clock");
        result.Print(out);
        return result;
    }
    // The lower bound of 1 also protects the `% levelsPerMode` that picks the level; the upper
    // bound is a count, hence one more than the last level's zero-based index.
    const int levelsPerMode = std::clamp(options.levelsPerMode, 1, GameController::kLastLevel + 1);

    GameSceneConfig config;
    config.contentDir = options.contentDir.empty() ? DefaultContentDir() : options.contentDir;
    config.splash.timeToLoad = kSplashSeconds;
    config.splash.ads = options.ads;
    config.enemyTemplates = LoadEnemyPrefabs(config.contentDir);
    std::shared_ptr<LevelLibrary> library = RegisterGameScenes(engine, config);
    for (int m = 0; m < 4; ++m) {
        for (int l = 0; l < levelsPerMode; ++l) {
            const LevelLoadResult& level = library->Get(static_cast<GameMode>(m), l);
            if (!level.ok()) {
                result.failures.push_back(ToString(static_cast<GameMode>(m)) + "/" + std::to_string(l) + ": " +
                                          level.error);
            }
            // The rotation plays these from the first lap on, as if won before.
            PlayerPrefs::SetInt(DataController::LevelUnlockedKey(m, l), 1);
        }
    }
    // Checked after the loops rather than inside them, so one run names all the level files that
    // failed to load.
    if (!result.failures.empty()) {
        result.Print(out);
        return result;
    }

    // Created only when no UI system is current, and held here so that it lives until the run
    // returns.
    std::optional<UiSystem> ui;
    if (!UiSystem::Current()) ui.emplace(engine);

    SoakLedger ledger(options.bounds);
    SoakChoiceCycle cycle;
    int quoted = 0;
    // Collects what was logged since the last look.
    auto takeLog = [&] {
        // Clearing at the end keeps an entry from being counted again by the next call.
        for (const LogEntry& e : log.entries()) {
            if (e.type == LogType::Warning) ++result.warnings;
            if (e.type != LogType::Error) continue;
            ++result.errors;
            if (quoted++ < kQuotedErrors) result.failures.push_back("error logged: " + e.message);
        }
        log.Clear();
    };

    // The match being played (or about to be) and how the last one ended.
    GameMode mode = GameMode::survival;  // the first Home-like start moves on to the campaign
    int level = 0;
    // Menu visits per mode, used to pick the starting level. With three levels per mode,
    // successive visits to one mode start at levels 0, 1, 2, 0.
    int visits[4] = {0, 0, 0, 0};
    bool modeDone[4] = {false, false, false, false};
    std::string cause = "start";
    // True at the start because the splash leads to the main menu just as Home does; otherwise the
    // first menu load would be taken for an unexpected one.
    bool fromHome = true;

    Phase phase = Phase::Splash;
    // No load has been seen yet. The first pass therefore skips the clock and the frame, and
    // records the splash load before any time has gone by.
    int seenLoads = -1;
    std::vector<std::pair<const char*, std::string>> presses;
    std::size_t nextPress = 0;
    int waitFrames = 0;
    Ref<Behaviour> botRef;
    double inPlaySince = -1;
    double overAt = -1;
    bool loseThis = false;
    bool fatalSent = false;
    bool timedOut = false;
    bool stopping = false;
    std::uint64_t frames = 0;
    // Derived from the frame count, so slow motion in the game does not stretch or shrink the
    // soak's own limits.
    auto gameNow = [&] { return static_cast<double>(frames) * kFrameSeconds; };
    // Only raises the flag; the caller must still `break` or `continue`, or the rest of the pass
    // would run on.
    auto stopWith = [&](const std::string& why) {
        result.failures.push_back("at " + std::to_string(static_cast<int>(gameNow())) + " s: " + why);
        stopping = true;
    };

    engine.LoadSceneNow(static_cast<int>(Scenes::Splash));
    // The time budget is tested at scene loads, so a match under way may finish first. The
    // defaults give 1800 + 240 + 120 = 2160 s before the run is cut off.
    const double hardStop = options.gameSeconds + options.matchTimeLimit + 120.0;
    while (!stopping) {
        if (seenLoads >= 0) {
            clock->Advance(kFrameSeconds);
            engine.Frame();
            ++frames;
        }
        if (gameNow() > hardStop) {
            stopWith("no scene load came after the soak's time was up");
            break;
        }

        // A changed load counter is the one sign of a new scene; it is handled before the phases,
        // since their waits and checks belong to the scene that has just gone.
        if (engine.sceneLoads() != seenLoads) {
            seenLoads = engine.sceneLoads();
            const auto scene = static_cast<Scenes>(engine.activeSceneIndex());
            // Must come before the load is filled in, so that the mode and level stored with a
            // menu load are the ones about to be played.
            if (scene == Scenes::Mainmenu && fromHome) {
                // On to the next mode, one level further on than its last visit.
                mode = static_cast<GameMode>((static_cast<int>(mode) + 1) % 4);
                level = visits[static_cast<int>(mode)]++ % levelsPerMode;
            }
            SoakLoad load;
            load.number = seenLoads;
            load.scene = scene;
            load.mode = mode;
            load.level = level;
            const AdScreens ads = CountAdScreens(engine);
            load.objects = engine.objectCount() - ads.objects;
            load.components = engine.componentCount() - ads.components;
            load.routines = engine.routineCount();
            load.invokes = engine.pendingInvokeCount();
            load.residentBytes = ResidentBytes();
            load.watchedBytes = WatchedBytes();
            load.cause = cause;
            load.fixedStep = Time::fixedDeltaTime();
            load.timeScale = Time::timeScale();
            if (load.timeScale < 1.0f) ++result.slowLoads;
            char line[280];
            std::snprintf(line, sizeof line, "load %d %s objects %d components %d routines %d invokes %d rss %.1f MB",
                          load.number, SoakLedger::KindOf(load).c_str(), load.objects, load.components, load.routines,
                          load.invokes, Megabytes(load.residentBytes));
            out << line;
            if (ads.objects > 0) out << " (ad screens " << ads.objects << " objects apart)";
            // Compared as a std::string because WatchedName returns a char pointer, and comparing
            // pointers would not compare the text.
            if (std::string(WatchedName()) != "rss") {
                std::snprintf(line, sizeof line, " %s %.1f MB", WatchedName(), Megabytes(load.watchedBytes));
                out << line;
            }
            std::snprintf(line, sizeof line, " step %.2f ms scale %.2f", load.fixedStep * 1000.0, load.timeScale);
            out << line << " after " << cause << "\n";
            out.flush();
            // A load that strays is noted and play goes on; the failures that end the run are
            // those passed to stopWith.
            for (std::string& f : ledger.Add(load)) result.failures.push_back(std::move(f));
            takeLog();
            // Overwritten at each load, so the final figure is taken at a scene load like the
            // warm-up figure, not in the middle of a match.
            result.endBytes = load.watchedBytes;
            // Taken once: after the first assignment the zero test fails. Waiting for all four
            // modes lets data that is loaded on first use settle before growth is measured.
            if (result.warmupBytes == 0 && modeDone[0] && modeDone[1] && modeDone[2] && modeDone[3]) {
                result.warmupBytes = load.watchedBytes;
            }
            // Placed after the recording, so the load that ends the run still counts in the ledger
            // and the memory check.
            if (gameNow() >= options.gameSeconds) break;

            waitFrames = 0;
            if (scene == Scenes::Mainmenu) {
                if (!fromHome) {
                    stopWith("the main menu opened after " + cause);
                    break;
                }
                phase = Phase::Menu;
                // The mode the player picked last time is what the menu shows;
                // a locked card (zombie) is reached that way only.
                DataController::setLastSelectedGameMode(static_cast<int>(mode));
                // Just the first press for now; the rest is appended in the Menu phase, once it
                // can be seen whether the mode's card takes presses.
                presses = {{"MainMenuPanel", "PlayButton"}};
                nextPress = 0;
            } else if (scene == Scenes::Gameplay) {
                // A Gameplay load is expected from the menu or after an end screen's button. From
                // any other phase the game reloaded on its own.
                if (phase != Phase::Leaving && phase != Phase::Menu) {
                    stopWith("the Gameplay scene was loaded again during a match");
                    break;
                }
                // Compares what the game is about to play with what the soak chose; without it, a
                // wrong button target would file the load's counts under the wrong kind.
                if (ApplicationController::SelectedLevel != level ||
                    DataController::lastSelectedGameMode() != static_cast<int>(mode)) {
                    stopWith("the Gameplay scene opened " + ToString(static_cast<GameMode>(DataController::lastSelectedGameMode())) +
                          "/" + std::to_string(ApplicationController::SelectedLevel) + " instead of " +
                          SoakLedger::KindOf(load));
                    break;
                }
                phase = Phase::Loading;
            } else {
                phase = Phase::Splash;
            }
            continue;  // components start on the next frame
        }

        if (phase == Phase::Splash) {
            if (gameNow() > kSplashSeconds + 10.0) stopWith("the splash scene did not open the main menu");
            continue;
        }

        if (phase == Phase::Menu) {
            // Extends the list after the first press has succeeded. The added entries make the
            // size test false, so they are not appended again on later frames.
            if (nextPress == 1 && presses.size() == 1) {
                // The mode panel is up once its first press went through.
                if (ModeCardPressable(mode)) presses.push_back({"ModeSelectPanel", "Mode" + std::to_string(static_cast<int>(mode))});
                // MainMenuPanel entries are left out because that press has already been made.
                for (auto& p : MenuPresses(mode, level)) {
                    if (std::string(p.first) != "MainMenuPanel") presses.push_back(p);
                }
            }
            if (nextPress < presses.size()) {
                const auto& [screen, button] = presses[nextPress];
                // At most one press per frame. A press that fails is tried again on the next
                // frames, and each success restarts the wait for the next button.
                if (PressButton(screen, button.c_str())) {
                    waitFrames = 0;
                    ++nextPress;
                } else if (++waitFrames > kButtonWaitFrames) {
                    stopWith(std::string("the menu has no ") + screen + "/" + button);
                }
            } else if (++waitFrames > kLoadWaitFrames) {
                stopWith("the menu's buttons did not start the match");
            }
            continue;
        }

        if (phase == Phase::Loading) {
            // The rig may come some frames after the load, so its absence is tolerated for a while
            // before it counts as a failure.
            FPSPlayer* player = FPSPlayer::instance();
            if (!player) {
                if (++waitFrames > kPlayerWaitFrames) stopWith("the Gameplay scene has no player rig to play");
                continue;
            }
            auto* bot = player->gameObject()->AddComponent<PlaytestBot>();
            botRef = bot;
            // Read before `matches` is raised: with seed 1 the first match uses 1, the second 2,
            // so matches differ yet a run can be repeated.
            bot->settings.seed = options.seed + static_cast<std::uint32_t>(result.matches);
            bot->settings.logShots = false;
            bot->out = options.botLines ? &out : nullptr;
            // Looks the HUD up on each call instead of keeping a pointer, and reports 0 while
            // there is none.
            bot->totalEnemies = [] {
                InGameController* hud = InGameController::instance();
                return hud ? hud->TotalEnemies : 0;
            };
            ++result.matches;
            // With lossEvery 4, matches 4, 8, 12 are lost. The test for > 0 comes first and keeps
            // a 0 out of the modulo.
            loseThis = options.lossEvery > 0 && result.matches % options.lossEvery == 0;
            inPlaySince = -1;
            overAt = -1;
            fatalSent = false;
            timedOut = false;
            phase = Phase::Match;
            continue;
        }

        if (phase == Phase::Match) {
            const GameStatus status = GameController::gameStatus();
            const double now = gameNow();
            // Play is timed from the first INGAME frame, so whatever comes before it does not use
            // up lossAfter or the match limit.
            if (status == GameStatus::INGAME && inPlaySince < 0) inPlaySince = now;
            const double played = inPlaySince < 0 ? 0 : now - inPlaySince;
            // Tested before the fatal hit, so a match that has just ended is not hit as well.
            // GAMEOVER covers wins and losses; the Ending phase tells them apart.
            if (status == GameStatus::GAMEOVER) {
                overAt = now;
                phase = Phase::Ending;
                continue;
            }
            if (!fatalSent && inPlaySince >= 0 && ((loseThis && played >= options.lossAfter) || played >= options.matchTimeLimit)) {
                FPSPlayer* player = FPSPlayer::instance();
                if (!player) {
                    stopWith("the player left the match");
                    continue;
                }
                // A planned loss that reached lossAfter is no timeout. With the defaults, a hit at
                // 5 s in match 4 leaves this false, and one at 240 s in match 5 sets it.
                timedOut = !(loseThis && played >= options.lossAfter);
                if (timedOut) out << "match " << result.matches << " still running after " << options.matchTimeLimit << " s\n";
                player->ApplyDamage(1.0e6f, nullptr, false);
                // Keeps the hit to one per match; the phase then waits for GAMEOVER, with hardStop
                // as the last resort.
                fatalSent = true;
            }
            continue;
        }

        if (phase == Phase::Ending) {
            if (gameNow() < overAt + options.endScreenSeconds) continue;
            GameWinController* win = GameWinController::instance();
            GameOverController* over = GameOverController::instance();
            // The game-over screen takes precedence: if both screens are up, the match counts as
            // lost.
            const bool won = ScreenShown(win) && !ScreenShown(over);
            if (!won && !ScreenShown(over)) {
                stopWith("the match ended with no end screen shown");
                continue;
            }
            if (won) {
                ++result.won;
            } else {
                ++result.lost;
                if (timedOut) ++result.timeouts;
            }
            // Set for a loss as well as a win, since the warm-up needs each mode to have been
            // played through, not won.
            modeDone[static_cast<int>(mode)] = true;
            // With three levels per mode, Next is allowed from levels 0 and 1 but not from 2.
            const SoakChoice choice = cycle.Choose(won, level + 1 < levelsPerMode);
            const char* screen = won ? "GameWinScreen" : "GameOverScreen";
            const char* button = choice == SoakChoice::Next ? "NextButton"
                                 : choice == SoakChoice::Restart ? "RestartButton"
                                                                 : "HomeButton";
            // Tried once, with no retry as in the menu, because the screen has already been up for
            // endScreenSeconds.
            if (!PressButton(screen, button)) {
                stopWith(std::string("the end screen has no ") + screen + "/" + button);
                continue;
            }
            switch (choice) {
                // Raising `level` here makes the coming Gameplay load expect the next level;
                // Restart leaves it alone, and Home has it chosen at the menu load.
                case SoakChoice::Next: ++result.next; ++level; break;
                case SoakChoice::Restart: ++result.restart; break;
                case SoakChoice::Home: ++result.home; break;
            }
            fromHome = choice == SoakChoice::Home;
            cause = std::string(won ? "won, " : "lost, ") + ToString(choice);
            phase = Phase::Leaving;
            waitFrames = 0;
            continue;
        }

        if (phase == Phase::Leaving && ++waitFrames > kLoadWaitFrames) stopWith("no scene load came after " + cause);
    }

    // Picks up what was logged after the last scene load, before the totals are closed.
    takeLog();
    if (result.errors > quoted && quoted >= kQuotedErrors) {
        result.failures.push_back(std::to_string(result.errors - kQuotedErrors) + " more errors logged");
    }
    // Zero means the warm-up was never reached, so there is no baseline to measure growth from.
    if (result.warmupBytes > 0) {
        if (auto f = ledger.CheckMemory(result.warmupBytes, result.endBytes)) result.failures.push_back(*f);
    }
    result.loads = ledger.loads();
    result.objects = ledger.objects;
    result.components = ledger.components;
    result.routines = ledger.routines;
    result.invokes = ledger.invokes;
    result.gameTime = gameNow();
    result.realTime = std::chrono::duration<double>(std::chrono::steady_clock::now() - realStart).count();
    result.Print(out);
    return result;
}

}  // namespace fps
