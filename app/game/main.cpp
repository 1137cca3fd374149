// The game's executable: a window when there is a display, or a headless run
// that steps the engine on a fixed clock and prints what happens.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

#include "platform/engine/Scene.h"
#include "platform/math/Random.h"

namespace {

struct Options {
    bool headless = false;
    int frames = 600;
    std::string dataDir;
    unsigned seed = 1;
};

int RunHeadless(const Options& opt) {
    fps::ManualClock clock;
    fps::Engine engine(&clock);
    engine.RegisterScene(0, "Splash", [] {});
    engine.RegisterScene(1, "Mainmenu", [] {});
    engine.RegisterScene(2, "Gameplay", [] {});
    engine.LoadSceneNow(0);
    std::printf("headless: scene %s loaded\n", engine.sceneName(engine.activeSceneIndex()).c_str());
    const double step = 1.0 / 60.0;
    for (int i = 0; i < opt.frames; ++i) {
        clock.Advance(step);
        engine.Frame();
    }
    std::printf("headless: %d frames, %.2f s of game time, %d objects\n", opt.frames, fps::Time::time(),
                engine.objectCount());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Frontline: a first-person shooter"};
    Options opt;
    app.add_flag("--headless", opt.headless, "Run without a window (tests, servers, demos)");
    app.add_option("--frames", opt.frames, "Stop after this many frames (headless)")->check(CLI::NonNegativeNumber);
    app.add_option("--data-dir", opt.dataDir, "Folder for saved progress (default: the per-user data folder)");
    app.add_option("--seed", opt.seed, "Seed for the game's random numbers");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return 2;
    }
    fps::Random::InitState(static_cast<int>(opt.seed));
    if (!opt.headless) {
        std::printf("No window backend in this build yet; running headless.\n");
    }
    return RunHeadless(opt);
}
