/*
 * Plays one chosen level from the splash screen to the end of the match without a person, and
 * returns the outcome with a report. The setup registers the scenes, checks the level and unlocks
 * it; then a loop advances a manual clock by a fixed step and runs one engine frame at a time.
 * Scene loads and button presses move a Phase from splash through menu and loading to the match,
 * where a PlaytestBot added to the player does the fighting. Every way out goes through fail or
 * finish, which both print the report.
 */
#include "bot/AutoplayMatch.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>

#include "ai/EnemyTemplate.h"
#include "bot/PlaytestBot.h"
#include "core/DataController.h"
#include "core/GameController.h"
#include "levels/GameScenes.h"
#include "levels/InGameController.h"
#include "levels/LevelLibrary.h"
#include "levels/ScriptedMatch.h"
#include "platform/device/PlayerPrefs.h"
#include "platform/engine/Scene.h"
#include "platform/ui/UI.h"
#include "player/FPSPlayer.h"

namespace fps {

namespace {

// Game time per frame, however long the frame really takes to compute, so the 120-frame waits
// below are two seconds of game time.
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr int kSplashSeconds = 1;
// Frames the menu may take to show a button, and the Gameplay scene to show its player.
constexpr int kMenuWaitFrames = 120;
constexpr int kPlayerWaitFrames = 120;
// Seconds of the run spent outside the match at most (splash, menu, loading).
constexpr double kOutsideMatchSeconds = 60.0;

enum class Phase { Splash, Menu, Loading, Match };

}  // namespace

AutoplayResult RunAutoplayMatch(Engine& engine, const AutoplayOptions& options, std::ostream& out) {
    AutoplayResult result;
    auto fail = [&](const std::string& why) {
        result.won = false;
        result.error = why;
        result.report.result = "error";
        out << "error: " << why << "\n";
        result.report.Print(out);
        return result;
    };

    // The loop moves game time itself through Advance, which it needs a ManualClock for.
    auto* clock = dynamic_cast<ManualClock*>(&engine.clock());
    if (!clock) return fail("the autoplay match needs an engine on a manual clock");

    GameSceneConfig config;
    config.contentDir = options.contentDir.empty() ? DefaultContentDir() : options.contentDir;
    config.splash.timeToLoad = kSplashSeconds;
    config.splash.ads = options.ads;
    config.menu.selection = MatchSelection{options.mode, options.level};
    config.enemyTemplates = LoadEnemyPrefabs(config.contentDir);
    std::shared_ptr<LevelLibrary> library = RegisterGameScenes(engine, config);
    const LevelLoadResult& chosen = library->Get(options.mode, options.level);
    if (!chosen.ok()) return fail(chosen.error);

    // A UI system made here lives until the function returns; one that already exists is used and
    // left in place.
    std::optional<UiSystem> ui;
    if (!UiSystem::Current()) ui.emplace(engine);

    // Play the chosen level even on a fresh store, as if the ones before it were won.
    for (int i = 0; i <= options.level; ++i) {
        // The chosen level is included, so level 2 unlocks 0, 1 and 2. The values are written to
        // the player's store and are not set back after the run.
        PlayerPrefs::SetInt(DataController::LevelUnlockedKey(static_cast<int>(options.mode), i), 1);
    }

    Phase phase = Phase::Splash;
    // Starts below any load count, so the first pass already treats the splash scene as newly
    // loaded.
    int seenLoads = -1;
    const auto presses = MenuPresses(options.mode, options.level);
    size_t nextPress = 0;
    int pressWait = 0;
    int gameplayFrames = 0;
    PlaytestBot* bot = nullptr;
    // Tells whether the bot still exists; the raw pointer beside it would dangle once the player's
    // object is destroyed.
    Ref<Behaviour> botRef;
    double inPlaySince = -1;
    double overAt = -1;
    BotReport frames;  // frame cost of the match, from the start of play
    double lastFrameSeconds = 0;

    // Starts from the bot's report, or an empty one if there is no bot, and replaces its frame
    // figures with those measured in the loop.
    const auto finish = [&](const std::string& outcome) {
        BotReport report = bot && botRef ? bot->report() : BotReport{};
        report.result = outcome;
        report.frames = frames.frames;
        report.realTime = frames.realTime;
        report.frameMeanMs = frames.frameMeanMs;
        report.frameMaxMs = frames.frameMaxMs;
        report.frameMs = frames.frameMs;
        result.report = report;
        result.won = outcome == "won";
        report.Print(out);
        return result;
    };

    // Counted in 64 bits and bounded before the conversion: a huge or NaN
    // limit must not wrap round to a run of no frames.
    const double limitFrames = (options.timeLimit + kOutsideMatchSeconds) / kFrameSeconds;
    // A limit of 300 s gives (300 + 60) x 60, about 21600 frames. This bounds the whole run; the
    // match's own limit is counted from the start of play further down.
    const std::int64_t maxFrames = limitFrames >= 0 && limitFrames < 9e15 ? static_cast<std::int64_t>(limitFrames) : 0;
    engine.LoadSceneNow(static_cast<int>(Scenes::Splash));
    for (std::int64_t frame = 0; frame <= maxFrames; ++frame) {
        if (frame > 0) {
            clock->Advance(kFrameSeconds);
            // Measured with a real clock, since the game clock moves by the same step whatever the
            // frame costs.
            const auto t0 = std::chrono::steady_clock::now();
            engine.Frame();
            lastFrameSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        }
        const double now = Time::timeAsDouble();

        // Comparing the number of loads, not the scene index, also catches the same scene being
        // loaded again.
        if (engine.sceneLoads() != seenLoads) {
            seenLoads = engine.sceneLoads();
            const auto scene = static_cast<Scenes>(engine.activeSceneIndex());
            out << "scene " << engine.sceneName(engine.activeSceneIndex()) << "\n";
            if (scene == Scenes::Mainmenu) {
                if (phase == Phase::Match) return fail("the Gameplay scene sent the game back to the main menu");
                phase = Phase::Menu;
                nextPress = 0;
                pressWait = 0;
            } else if (scene == Scenes::Gameplay) {
                if (phase == Phase::Match) return fail("the Gameplay scene was loaded again during the match");
                phase = Phase::Loading;
                gameplayFrames = 0;
            }
            continue;  // components start on the next frame
        }

        if (phase == Phase::Menu) {
            if (nextPress < presses.size()) {
                const auto& [screen, button] = presses[nextPress];
                // At most one button is pressed per frame. A button that cannot be pressed yet is
                // tried again on later frames, and the 121st failure in a row ends the run.
                if (PressButton(screen, button.c_str())) {
                    pressWait = 0;
                    ++nextPress;
                } else if (++pressWait > kMenuWaitFrames) {
                    return fail(std::string("the menu has no ") + screen + "/" + button);
                }
            }
            continue;
        }

        if (phase == Phase::Loading) {
            FPSPlayer* player = FPSPlayer::instance();
            if (!player) {
                if (++gameplayFrames > kPlayerWaitFrames) return fail("the Gameplay scene has no player rig to play");
                continue;
            }
            // The bot sits on the player's object and goes when that object goes, which the botRef
            // check in the match phase relies on.
            bot = player->gameObject()->AddComponent<PlaytestBot>();
            botRef = bot;
            bot->settings.seed = options.seed;
            bot->settings.logShots = options.logShots;
            // Kept as a pointer, so the stream must stay valid for as long as the bot runs.
            bot->out = &out;
            bot->totalEnemies = [] {
                InGameController* hud = InGameController::instance();
                return hud ? hud->TotalEnemies : 0;
            };
            // The controller is looked up on every call, so no pointer to it goes stale. The -1
            // keeps a missing controller apart from 0, which means no enemies are left.
            bot->enemiesLeft = [] {
                InGameController* hud = InGameController::instance();
                // Deaths after the last counted one take the count below 0.
                return hud ? std::max(hud->CurrentEnemies, 0) : -1;
            };
            phase = Phase::Match;
            continue;
        }

        if (phase != Phase::Match) continue;
        if (!botRef) return fail("the player left the match");
        const GameStatus status = GameController::gameStatus();
        // Set once, at the first frame seen in play, so time spent loading counts neither against
        // the limit nor in the frame costs.
        if (status == GameStatus::INGAME && inPlaySince < 0) inPlaySince = now;
        if (inPlaySince >= 0) frames.AddFrame(lastFrameSeconds);
        if (status == GameStatus::GAMEOVER) {
            if (overAt < 0) overAt = now;
            // A frame later the bot has printed the ending.
            if (now > overAt + 1e-6) {
                // A bot that recorded no result by the end of the game counts as having lost.
                const std::string outcome = bot->report().result.empty() ? "lost" : bot->report().result;
                if (outcome != "won") bot->DescribeState(out);  // where the fight was lost
                return finish(outcome);
            }
        }
        // A game that is already over is left to the branch above, so an ending on the very last
        // frame is not reported as a timeout.
        if (inPlaySince >= 0 && now - inPlaySince >= options.timeLimit && status != GameStatus::GAMEOVER) {
            out << "time limit of " << options.timeLimit << " s reached\n";
            bot->DescribeState(out);
            return finish("timeout");
        }
    }
    // Reached when the frames run out first, for example when the menu presses never led to a
    // match.
    return finish("timeout");
}

}  // namespace fps
