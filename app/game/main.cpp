// The game's executable: a window when there is a display, or a headless run
// that steps the engine on a fixed clock and prints what happens.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "GameOptions.h"
#include "StoreCheckpoints.h"
#include "WindowGame.h"
#include "core/GameTypes.h"
#include "levels/GameScenes.h"
#include "levels/ScriptedMatch.h"
#include "platform/device/Application.h"
#include "platform/device/PlayerPrefs.h"
#include "platform/engine/Scene.h"
#include "platform/math/Random.h"

namespace {

using fps::GameOptions;

// Plays through the splash, the menu and one scripted match on a fixed clock,
// printing each transition.
int RunHeadless(const GameOptions& opt) {
    fps::ManualClock clock;
    fps::Engine engine(&clock);
    engine.Service<fps::StoreCheckpoints>();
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
    GameOptions opt;
    app.add_flag("--headless", opt.headless, "Run without a window (tests, servers, demos)");
    app.add_option("--frames", opt.frames, "Headless: run the game's own flow for N frames instead of the scripted match")->check(CLI::NonNegativeNumber);
    app.add_option("--data-dir", opt.dataDir,
                   "Folder for saved progress (default: $FRONTLINE_DATA_DIR, else the per-user data folder)");
    app.add_option("--seed", opt.seed, "Seed for the game's random numbers");
    app.add_flag("--offline", opt.offline, "Behave as if there were no internet connection");
    app.add_option("--mode", opt.mode, "Mode of the headless match: 0 campaign, 1 sniper, 2 zombie, 3 survival")
        ->check(CLI::Range(0, 3));
    app.add_option("--level", opt.level, "Level of the headless match, 0..9")->check(CLI::Range(0, 9));
    app.add_option("--width", opt.width, "Window width in points")->check(CLI::Range(320, 16384));
    app.add_option("--height", opt.height, "Window height in points")->check(CLI::Range(200, 16384));
    app.add_flag("--fullscreen", opt.fullscreen, "Start full screen (F11 or Alt+Enter toggles)");
    app.add_flag("--no-vsync", opt.noVsync, "Do not wait for the display's refresh");
    app.add_option("--frame-cap", opt.frameCap, "Frames per second to aim for (default: the saved setting, 60)")
        ->check(CLI::Range(10, 1000));
    app.add_flag("--mute", opt.mute, "No sound");
    app.add_option("--autostart-mode", opt.autostartMode,
                   "Window: start a match of this mode (0..3) right after the splash")
        ->check(CLI::Range(0, 3));
    app.add_option("--autostart-level", opt.autostartLevel, "Window: the level of that match, 0..9")
        ->check(CLI::Range(0, 9));
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return 2;
    }

    // No X or Wayland display (a terminal, CI): play headless rather than let
    // SDL take over the console, unless a video driver is asked for by name.
    const auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    if (!opt.headless && !(set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER"))) {
        std::printf("No display; playing headless.\n");
        opt.headless = true;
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

    int rc = 0;
    if (opt.headless) {
        rc = RunHeadless(opt);
    } else {
        std::string why;
        rc = fps::RunWindowed(opt, {}, &why);
        if (rc == fps::kExitNoWindow) {
            std::printf("No window (%s); playing headless.\n", why.c_str());
            // The demo keeps to a throwaway store, as a headless run does.
            if (opt.dataDir.empty()) fps::PlayerPrefs::Install(nullptr);
            rc = RunHeadless(opt);
        }
    }
    fps::Application::NotifyQuitting();
    return rc;
}
