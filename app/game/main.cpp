// The game's executable: a window when there is a display, or a headless run
// that steps the engine on a fixed clock and prints what happens.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

#include "core/GameTypes.h"
#include "levels/GameScenes.h"
#include "levels/ScriptedMatch.h"
#include "platform/device/Application.h"
#include "platform/device/PlayerPrefs.h"
#include "platform/engine/Scene.h"
#include "platform/math/Random.h"

namespace {

struct Options {
    bool headless = false;
    bool offline = false;
    int frames = -1;
    int mode = 1;
    int level = 3;
    std::string dataDir;
    unsigned seed = 1;
};

// Folds the store's log into its file at each scene load, where a short
// stall goes unnoticed, so no checkpoint ever lands on a gameplay frame.
class StoreCheckpoints final : public fps::EngineSystem {
public:
    void OnSceneLoaded(int) override { fps::PlayerPrefs::Checkpoint(); }
};

// Plays through the splash, the menu and one scripted match on a fixed clock,
// printing each transition.
int RunHeadless(const Options& opt) {
    fps::ManualClock clock;
    fps::Engine engine(&clock);
    engine.Service<StoreCheckpoints>();
    if (opt.frames >= 0) {
        // Just the game's own flow from the splash scene, for a set number of frames.
        auto levels = fps::RegisterGameScenes(engine);
        engine.LoadSceneNow(static_cast<int>(fps::Scenes::Splash));
        int frames = 0;
        while (frames < opt.frames && !fps::Application::quitRequested()) {
            clock.Advance(1.0 / 60.0);
            engine.Frame();
            ++frames;
        }
        std::printf("headless: %d frames, %.2f s of game time, scene %s\n", frames, fps::Time::time(),
                    engine.sceneName(engine.activeSceneIndex()).c_str());
        return 0;
    }
    fps::ScriptedMatchResult result = fps::RunScriptedMatch(engine, static_cast<fps::GameMode>(opt.mode), opt.level);
    if (!result.ok) {
        std::fprintf(stderr, "headless: %s\n", result.error.c_str());
        return 1;
    }
    std::printf("headless: done after %.2f s of game time\n", fps::Time::time());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Frontline: a first-person shooter"};
    Options opt;
    app.add_flag("--headless", opt.headless, "Run without a window (tests, servers, demos)");
    app.add_option("--frames", opt.frames, "Headless: run the game's own flow for N frames instead of the scripted match")->check(CLI::NonNegativeNumber);
    app.add_option("--data-dir", opt.dataDir,
                   "Folder for saved progress (default: $FRONTLINE_DATA_DIR, else the per-user data folder)");
    app.add_option("--seed", opt.seed, "Seed for the game's random numbers");
    app.add_flag("--offline", opt.offline, "Behave as if there were no internet connection");
    app.add_option("--mode", opt.mode, "Mode of the headless match: 0 campaign, 1 sniper, 2 zombie, 3 survival")
        ->check(CLI::Range(0, 3));
    app.add_option("--level", opt.level, "Level of the headless match, 0..9")->check(CLI::Range(0, 9));
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return 2;
    }

    fps::Random::InitState(static_cast<int>(opt.seed));
    if (opt.offline) fps::Application::SetInternetReachabilityOverride(fps::Reachability::NotReachable);
    // A headless demo plays on a throwaway store unless told where to keep
    // progress, so it never changes the player's own.
    if (!opt.headless || !opt.dataDir.empty()) {
        if (fps::PlayerPrefs::OpenForPlayer(opt.dataDir) == fps::PrefsOpenStatus::Locked) {
            return fps::kExitCodeStoreLocked;
        }
    }

    if (!opt.headless) {
        std::printf("No window backend in this build yet; running headless.\n");
    }
    int rc = RunHeadless(opt);
    fps::Application::NotifyQuitting();
    return rc;
}
