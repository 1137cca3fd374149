#pragma once
// What the command line asks of the game (see main.cpp for the options).

#include <memory>
#include <string>

namespace fps {

struct AdsSetup;

struct GameOptions {
    bool headless = false;
    bool offline = false;
    /// Headless: run the game's own flow for this many frames (-1: the scripted match).
    int frames = -1;
    /// Headless scripted match.
    int mode = 1;
    int level = 3;
    std::string dataDir;
    unsigned seed = 1;
    /// The ads of the run (the ad files with the --ads-* options on top);
    /// null: no ads (--no-ads, and tests that leave it unset).
    std::shared_ptr<const AdsSetup> ads;
    /// The headless bot runs start the ads too (--ads).
    bool headlessAds = false;

    // ---- Window ----
    /// Window size in points.
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    /// Never shown (tests): everything renders as usual.
    bool hidden = false;
    /// Override of the saved vsync setting when set.
    bool noVsync = false;
    /// Frames per second to aim for; 0 keeps the saved frame cap.
    int frameCap = 0;
    bool mute = false;
    /// Start this match straight after the splash instead of waiting in the menu (-1: off).
    int autostartMode = -1;
    int autostartLevel = 0;
    /// Seconds the splash stays (-1: the scene's own).
    int splashSeconds = -1;
    /// The display's dots per inch when set (> 0), instead of what the system
    /// reports: lays the screen out as on a given phone.
    float dpi = 0;
};

/// A window nobody sees, for tools, tests and benchmarks that draw the real
/// game: the given size, no vsync, up to 1000 frames a second, no sound, the
/// progress kept in `dataDir`.
inline GameOptions HiddenWindowOptions(const std::string& dataDir, int width = 1280, int height = 720) {
    GameOptions opt;
    opt.width = width;
    opt.height = height;
    opt.hidden = true;
    opt.noVsync = true;
    opt.frameCap = 1000;
    opt.mute = true;
    opt.dataDir = dataDir;
    return opt;
}

}  // namespace fps
