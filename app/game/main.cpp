// The game's executable: a window when there is a display, or a headless run
// that steps the engine on a fixed clock and prints what happens.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "GameOptions.h"
#include "StoreCheckpoints.h"
#include "WindowGame.h"
#include "ads/AdsOptions.h"
#include "ads/AdsSetup.h"
#include "ai/EnemyTemplate.h"
#include "bot/AutoplayMatch.h"
#include "core/GameTypes.h"
#include "levels/GameScenes.h"
#include "levels/ScriptedMatch.h"
#include "platform/device/Application.h"
#include "platform/device/DataFolder.h"
#include "platform/device/PlayerPrefs.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Scene.h"
#include "platform/math/Random.h"
#include "soak/SoakRun.h"

namespace {

using fps::GameOptions;

// The longest --time-limit and --soak: about 11.5 days of game time. Frame
// counts of 1/60 s stay far inside an int, and a longer run is not a test.
constexpr double kMaxRunSeconds = 1'000'000.0;

// A whole number from `lo` to `hi`, said in those words: the range check of
// the parser would read "1.5" as a number in range and fail later, or print
// a double's bounds.
CLI::Validator WholeNumber(long long lo, long long hi) {
    const std::string range = "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
    return CLI::Validator(
        [lo, hi, range](std::string& text) -> std::string {
            long long v = 0;
            const char* end = text.data() + text.size();
            const auto [ptr, ec] = std::from_chars(text.data(), end, v);
            if (ec == std::errc() && ptr == end && v >= lo && v <= hi) return {};
            return "must be " + range + " (got " + text + ")";
        },
        range);
}

// Seconds above 0 and at most `max`; NaN and infinities are refused.
CLI::Validator Seconds(double max) {
    char bound[32];
    std::snprintf(bound, sizeof bound, "%.0f", max);
    const std::string range = std::string("seconds above 0 and at most ") + bound;
    return CLI::Validator(
        [max, range](std::string& text) -> std::string {
            double v = 0;
            const char* end = text.data() + text.size();
            const auto [ptr, ec] = std::from_chars(text.data(), end, v);
            if (ec == std::errc() && ptr == end && std::isfinite(v) && v > 0 && v <= max) return {};
            return "must be " + range + " (got " + text + ")";
        },
        range);
}

// --autoplay: the headless match is played by the playtest bot.
struct AutoplayArgs {
    bool on = false;
    double timeLimit = 300.0;
};

// --ads: the headless bot runs start the ad networks too. Nobody is there to
// close a full-screen ad, so the simulated viewer closes it a second after it
// ends unless --ads-auto-close says otherwise.
std::shared_ptr<const fps::AdsSetup> HeadlessAds(const GameOptions& opt) {
    if (!opt.headlessAds || !opt.ads) return nullptr;
    auto ads = std::make_shared<fps::AdsSetup>(*opt.ads);
    if (ads->simulation.autoCloseSeconds < 0) ads->simulation.autoCloseSeconds = 1.0f;
    return ads;
}

// Plays one match of the real game with the bot on the player; 0 on a win.
int RunAutoplay(const GameOptions& opt, const AutoplayArgs& autoplay, bool logShots = true) {
    fps::ManualClock clock;
    fps::Engine engine(&clock);
    engine.Service<fps::StoreCheckpoints>();
    fps::AutoplayOptions o;
    o.mode = static_cast<fps::GameMode>(opt.mode);
    o.level = opt.level;
    o.timeLimit = autoplay.timeLimit;
    o.seed = opt.seed;
    o.logShots = logShots;
    o.ads = HeadlessAds(opt);
    const fps::AutoplayResult result = fps::RunAutoplayMatch(engine, o, std::cout);
    std::cout.flush();
    return result.won ? 0 : 1;
}

// --soak: the bot plays match after match for `seconds` of game time while
// leaks are watched; 0 when no check failed.
int RunSoakCommand(const GameOptions& opt, double seconds) {
    fps::ManualClock clock;
    fps::Engine engine(&clock);
    engine.Service<fps::StoreCheckpoints>();
    fps::SoakOptions o;
    o.gameSeconds = seconds;
    o.seed = opt.seed;
    o.ads = HeadlessAds(opt);
    const fps::SoakResult result = fps::RunSoak(engine, o, std::cout);
    std::cout.flush();
    return result.ok() ? 0 : 1;
}

// The headless demo: the playtest bot plays level `level` of every mode in
// turn through the menu, printing each match's events and summary; 0 when
// it won them all.
int RunBotDemo(const GameOptions& opt, const AutoplayArgs& autoplay) {
    int won = 0;
    for (int m = 0; m < 4; ++m) {
        GameOptions one = opt;
        one.mode = m;
        std::printf("demo: %s level %d\n", fps::ToString(static_cast<fps::GameMode>(m)).c_str(), opt.level);
        std::fflush(stdout);
        if (RunAutoplay(one, autoplay, false) == 0) ++won;
    }
    std::printf("demo: won %d of 4 matches\n", won);
    return won == 4 ? 0 : 1;
}

// Plays through the splash, the menu and one scripted match on a fixed clock,
// printing each transition.
int RunHeadless(const GameOptions& opt) {
    fps::ManualClock clock;
    fps::Engine engine(&clock);
    engine.Service<fps::StoreCheckpoints>();
    if (opt.frames >= 0) {
        // Just the game's own flow from the splash scene, for a set number of frames.
        fps::GameSceneConfig config;
        config.splash.ads = opt.ads;
        config.enemyTemplates = fps::LoadEnemyPrefabs(config.contentDir);
        auto levels = fps::RegisterGameScenes(engine, config);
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
    AutoplayArgs autoplay;
    app.add_flag("--headless", opt.headless, "Run without a window (tests, servers, demos)");
    app.add_option("--frames", opt.frames, "Headless: run the game's own flow for N frames instead of the demo")
        ->check(WholeNumber(0, 100'000'000));
    bool scripted = false;
    app.add_flag("--scripted", scripted,
                 "Headless: play the --mode/--level match by script (every enemy falls in turn) instead of the bot demo");
    app.add_option("--data-dir", opt.dataDir,
                   "Folder for saved progress (default: $FRONTLINE_DATA_DIR, else the per-user data folder)");
    app.add_option("--seed", opt.seed, "Seed for the game's random numbers")->check(WholeNumber(0, 4'294'967'295LL));
    app.add_flag("--autoplay", autoplay.on,
                 "Headless: the playtest bot plays the --mode/--level match; exit code 0 on a win, 1 otherwise");
    app.add_option("--time-limit", autoplay.timeLimit, "Autoplay: seconds of game time the match may last")
        ->check(Seconds(kMaxRunSeconds));
    double soakSeconds = 0;
    app.add_option("--soak", soakSeconds,
                   "Headless: the bot plays match after match for SECONDS of game time, checking for leaks; exit code 0 when clean")
        ->check(Seconds(kMaxRunSeconds));
    bool verbose = false;
    app.add_flag("--verbose", verbose, "Print the game's debug messages too (warnings and errors always print)");
    app.add_flag("--offline", opt.offline, "Behave as if there were no internet connection");
    app.add_flag("--ads", opt.headlessAds,
                 "Headless bot runs (--autoplay, --soak, the demo): start the ad networks too; full-screen ads close "
                 "themselves 1 s after they end unless --ads-auto-close says otherwise");
    app.add_option("--mode", opt.mode, "Mode of the headless match: 0 campaign, 1 sniper, 2 zombie, 3 survival")
        ->check(WholeNumber(0, 3));
    app.add_option("--level", opt.level, "Level of the headless match, 0..9")->check(WholeNumber(0, 9));
    app.add_option("--width", opt.width, "Window width in points")->check(WholeNumber(320, 16384));
    app.add_option("--height", opt.height, "Window height in points")->check(WholeNumber(200, 16384));
    app.add_flag("--fullscreen", opt.fullscreen, "Start full screen (F11 or Alt+Enter toggles)");
    app.add_flag("--no-vsync", opt.noVsync, "Do not wait for the display's refresh");
    app.add_option("--frame-cap", opt.frameCap, "Frames per second to aim for (default: the saved setting, 60)")
        ->check(WholeNumber(10, 1000));
    app.add_flag("--mute", opt.mute, "No sound");
    app.add_option("--dpi", opt.dpi, "Window: lay the screen out for a display of this density (dots per inch)")
        ->check(CLI::Range(50.0f, 1000.0f));
    app.add_option("--autostart-mode", opt.autostartMode,
                   "Window: start a match of this mode (0..3) right after the splash; headless: the bot plays it")
        ->check(WholeNumber(0, 3));
    app.add_option("--autostart-level", opt.autostartLevel, "Window: the level of that match, 0..9")
        ->check(WholeNumber(0, 9));
    app.footer("Ads (simulated networks; content/ads/*.json holds the defaults):\n" + fps::AdsOptionsHelp());

    // The ad options come out first (they are many and belong to the ads);
    // the rest goes to the parser above.
    std::vector<std::string> args(argv + 1, argv + argc);
    fps::AdsSetupLoadResult ads = fps::LoadAdsSetup();
    bool noAds = false;
    if (const std::string error = fps::ParseAdsOptions(args, ads.setup, noAds); !error.empty()) {
        std::fprintf(stderr, "%s\nRun with --help for more information.\n", error.c_str());
        return 2;
    }
    for (const std::string& problem : ads.errors) std::fprintf(stderr, "ads: %s (defaults used)\n", problem.c_str());
    if (!noAds) opt.ads = std::make_shared<const fps::AdsSetup>(std::move(ads.setup));
    try {
        app.name(argv[0]);
        std::reverse(args.begin(), args.end());  // CLI11 takes the arguments last first
        app.parse(args);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return 2;
    }

    // The game's chatter (selections, ad states) is for developers: it goes
    // to stderr only when asked for, the ads' with --ads-debug.
    fps::Debug::SetEchoPlain(verbose || (opt.ads && opt.ads->showDebugs));

    if (autoplay.on) opt.headless = true;  // the bot plays without a window
    if (soakSeconds > 0) opt.headless = true;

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
    // progress (--data-dir or FRONTLINE_DATA_DIR), so it never changes the
    // player's own.
    const bool dataFolderGiven = !opt.dataDir.empty() || set(fps::kDataDirEnvVar);
    if (!opt.headless || dataFolderGiven) {
        if (fps::PlayerPrefs::OpenForPlayer(opt.dataDir) == fps::PrefsOpenStatus::Locked) {
            return fps::kExitCodeStoreLocked;
        }
    }

    // Without a window: one bot match, the game's flow for some frames, the
    // scripted match, or by default the bot demo of every mode. A match asked
    // to start at once (--autostart-mode) is played by the bot, as --autoplay.
    auto headless = [&] {
        if (soakSeconds > 0) return RunSoakCommand(opt, soakSeconds);
        if (autoplay.on) return RunAutoplay(opt, autoplay);
        if (opt.autostartMode >= 0) {
            GameOptions match = opt;
            match.mode = opt.autostartMode;
            match.level = opt.autostartLevel;
            std::printf("The bot plays %s level %d headless (a window would let you play it).\n",
                        fps::ToString(static_cast<fps::GameMode>(match.mode)).c_str(), match.level);
            std::fflush(stdout);
            return RunAutoplay(match, autoplay);
        }
        if (opt.frames >= 0 || scripted) return RunHeadless(opt);
        return RunBotDemo(opt, autoplay);
    };
    int rc = 0;
    if (opt.headless) {
        rc = headless();
    } else {
        std::string why;
        rc = fps::RunWindowed(opt, {}, &why);
        if (rc == fps::kExitNoWindow) {
            std::printf("No window (%s); playing headless.\n", why.c_str());
            // The demo keeps to a throwaway store, as a headless run does.
            if (!dataFolderGiven) fps::PlayerPrefs::Install(nullptr);
            rc = headless();
        }
    }
    fps::Application::NotifyQuitting();
    return rc;
}
