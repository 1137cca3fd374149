// The game's executable: a window when there is a display, or a headless run
// that steps the engine on a fixed clock and prints what happens.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

#include "platform/device/Application.h"
#include "platform/device/PlayerPrefs.h"
#include "platform/engine/Scene.h"
#include "platform/math/Random.h"

namespace {

struct Options {
    bool headless = false;
    bool offline = false;
    int frames = 600;
    std::string dataDir;
    unsigned seed = 1;
};

// Folds the store's log into its file at each scene load, where a short
// stall goes unnoticed, so no checkpoint ever lands on a gameplay frame.
class StoreCheckpoints final : public fps::EngineSystem {
public:
    void OnSceneLoaded(int) override { fps::PlayerPrefs::Checkpoint(); }
};

int RunHeadless(const Options& opt) {
    fps::ManualClock clock;
    fps::Engine engine(&clock);
    engine.Service<StoreCheckpoints>();
    engine.RegisterScene(0, "Splash", [] {});
    engine.RegisterScene(1, "Mainmenu", [] {});
    engine.RegisterScene(2, "Gameplay", [] {});
    engine.LoadSceneNow(0);
    std::printf("headless: scene %s loaded\n", engine.sceneName(engine.activeSceneIndex()).c_str());
    const double step = 1.0 / 60.0;
    int frames = 0;
    while (frames < opt.frames && !fps::Application::quitRequested()) {
        clock.Advance(step);
        engine.Frame();
        ++frames;
    }
    std::printf("headless: %d frames, %.2f s of game time, %d objects\n", frames, fps::Time::time(),
                engine.objectCount());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Frontline: a first-person shooter"};
    Options opt;
    app.add_flag("--headless", opt.headless, "Run without a window (tests, servers, demos)");
    app.add_option("--frames", opt.frames, "Stop after this many frames (headless)")->check(CLI::NonNegativeNumber);
    app.add_option("--data-dir", opt.dataDir,
                   "Folder for saved progress (default: $FRONTLINE_DATA_DIR, else the per-user data folder)");
    app.add_option("--seed", opt.seed, "Seed for the game's random numbers");
    app.add_flag("--offline", opt.offline, "Behave as if there were no internet connection");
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
    if (fps::PlayerPrefs::OpenForPlayer(opt.dataDir) == fps::PrefsOpenStatus::Locked) {
        return fps::kExitCodeStoreLocked;
    }

    if (!opt.headless) {
        std::printf("No window backend in this build yet; running headless.\n");
    }
    int rc = RunHeadless(opt);
    fps::Application::NotifyQuitting();
    return rc;
}
