/*
 * Runs the windowed game from opening the window to leaving the frame loop. RunWindowed builds it
 * in layers, window and renderers first, then the screen targets, then the engine with its
 * services and scenes, and the scopes take them down in reverse. A frame polls events, sizes the
 * targets, runs the engine, checks the settings, presents, calls the script, swaps and waits.
 * ScreenTargets links the window's size, the resolution the game asked for and the renderer's
 * output, while AutoStart leads past the menu when a match was chosen in the options.
 */
#include "WindowGame.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define FPS_GAME_ASAN 1
#endif

#include "AppLifecycle.h"
#include "KitAdapters.h"
#include "SoundSetup.h"
#include "StoreCheckpoints.h"
#include "core/ApplicationController.h"
#include "core/DataController.h"
#include "core/GameTypes.h"
#include "core/LoadingController.h"
#include "ai/EnemyTemplate.h"
#include "levels/GameScenes.h"
#include "platform/device/Application.h"
#include "platform/device/DataFolder.h"
#include "platform/engine/Scene.h"
#include "platform/input/InputNames.h"
#include "platform/input/InputSystem.h"
#include "platform/input/SdlInput.h"
#include "platform/render/GlesRenderer.h"
#include "platform/render/GraphicsSettings.h"
#include "platform/render/Image.h"
#include "platform/render/ModelAsset.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Window.h"
#include "platform/render/WindowInfo.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/draw/UiDrawSystem.h"
#include "platform/ui/draw/UiFonts.h"
#include "platform/ui/draw/UiRenderer.h"

namespace fps {

namespace {

#if defined(FPS_GAME_ASAN)
// SDL, D-Bus, Mesa and OpenAL keep allocations for the life of the process
// while they connect; they are not the game's to free.
using ThirdPartyAllocations = __lsan::ScopedDisabler;
#else
// Without the sanitizer the guard does nothing. The written-out constructor keeps compilers from
// warning about an unused variable where it is declared.
struct ThirdPartyAllocations {
    ThirdPartyAllocations() {}
};
#endif

using SteadyTime = std::chrono::steady_clock;

// The three pictures of a frame: the 3D view (render scale), the screen the
// game sees (the resolution it asked for), and the window. Each is the next
// one when the sizes agree, so the usual case draws straight into the window.
class ScreenTargets final : public ScreenHost {
public:
    ScreenTargets(Window& window, GlesRenderer& renderer, float renderScale)
        : window_(window), renderer_(renderer), renderScale_(std::clamp(renderScale, 0.5f, 1.0f)) {}

    // Only stores the scale; the buffers change at the next BeginFrame, so never halfway through a
    // frame.
    void SetRenderScale(float scale) { renderScale_ = std::clamp(scale, 0.5f, 1.0f); }

    void OnResolutionRequest(int width, int height, bool /*fullScreen*/) override {
        // At least 1, so a window without area cannot cause a division by zero. A request for 1280
        // x 720 in a 1920 x 1080 window gives 2/3 both ways; one larger than the window is held at
        // 1, and one under a quarter of it at 0.25.
        const int dw = std::max(1, window_.drawableWidth()), dh = std::max(1, window_.drawableHeight());
        // Kept as shares of the window, so the screen follows it when it is resized.
        factorX_ = std::clamp(static_cast<double>(width) / dw, 0.25, 1.0);
        factorY_ = std::clamp(static_cast<double>(height) / dh, 0.25, 1.0);
        // Applied at once, so Screen already reports the new size when the request returns.
        Follow();
    }
    void OnTargetFrameRateChanged(int framesPerSecond) override { targetFps_ = framesPerSecond; }
    int targetFps() const { return targetFps_; }

    /// Before the engine runs: follows the window's size and points the renderer at the 3D target.
    void BeginFrame() {
        Follow();
        // The 3D view goes to the first buffer that exists: the scaled scene, else the screen
        // picture, else the window itself.
        if (scene_.framebuffer()) {
            renderer_.SetOutput(scene_.framebuffer(), scene_.width(), scene_.height());
        } else if (screen_.framebuffer()) {
            renderer_.SetOutput(screen_.framebuffer(), screen_.width(), screen_.height());
        } else {
            renderer_.SetOutput(0, 0, 0);
        }
    }

    /// After the 3D view: brings it onto the screen picture and binds that for the UI.
    bool BeginOverlay(int& width, int& height) {
        // This is 0, the window's own framebuffer, when the game's resolution equals the window's.
        // With no scene buffer the 3D view is already in the right place and nothing is copied.
        const unsigned screen = screen_.framebuffer();
        if (scene_.framebuffer()) BlitColor(scene_.framebuffer(), scene_.width(), scene_.height(), screen, width_, height_);
        BindFramebuffer(screen, width_, height_);
        width = width_;
        height = height_;
        return true;
    }

    /// The screen picture onto the window.
    void Present() {
        // Without a screen buffer the UI was drawn straight into the window, so there is nothing
        // left to copy.
        if (screen_.framebuffer())
            BlitColor(screen_.framebuffer(), screen_.width(), screen_.height(), 0, window_.drawableWidth(),
                      window_.drawableHeight());
    }

    // Reads the window's back buffer, so it belongs after Present and before SwapBuffers; after a
    // swap the contents of that buffer are undefined.
    bool Capture(Image& out) const {
        return ReadFramebuffer(0, window_.drawableWidth(), window_.drawableHeight(), out);
    }

private:
    // Works out both sizes and keeps a buffer only where a size differs from the next picture.
    // With a 1920 x 1080 window, factors of 2/3 and a render scale of 0.5, the screen picture is
    // 1280 x 720 and the scene 640 x 360. With all factors at 1 both buffers are released.
    void Follow() {
        const int dw = std::max(1, window_.drawableWidth()), dh = std::max(1, window_.drawableHeight());
        width_ = std::max(1, static_cast<int>(std::lround(dw * factorX_)));
        height_ = std::max(1, static_cast<int>(std::lround(dh * factorY_)));
        if (width_ != dw || height_ != dh) {
            screen_.Resize(width_, height_);
        } else {
            screen_.Release();
        }
        const int sw = std::max(1, static_cast<int>(std::lround(width_ * renderScale_)));
        const int sh = std::max(1, static_cast<int>(std::lround(height_ * renderScale_)));
        if (sw != width_ || sh != height_) {
            scene_.Resize(sw, sh);
        } else {
            scene_.Release();
        }
        if (Screen::width() != width_ || Screen::height() != height_) Screen::SetCurrentResolution(width_, height_);
        Screen::SetCurrentFullScreen(window_.IsFullscreen());
    }

    Window& window_;
    GlesRenderer& renderer_;
    float renderScale_;
    double factorX_ = 1.0, factorY_ = 1.0;
    int width_ = 1, height_ = 1;
    // Zero or less means the game set no target, and the loop then uses the frame cap alone.
    int targetFps_ = -1;
    RenderTarget scene_, screen_;
};

// Starts the chosen match as soon as the menu is up (and holds the choice
// through the menu's first frame).
class AutoStart final : public EngineSystem {
public:
    AutoStart(Engine& engine, int mode, int level) : engine_(engine), mode_(mode), level_(level) {
        engine_.AddSystem(this);
    }
    ~AutoStart() override { engine_.RemoveSystem(this); }
    AutoStart(const AutoStart&) = delete;
    AutoStart& operator=(const AutoStart&) = delete;
    void OnSceneLoaded(int sceneIndex) override {
        // done_ is not set here but when the menu unloads, so that OnSceneUnloading still gets its
        // turn.
        if (done_ || sceneIndex != static_cast<int>(Scenes::Mainmenu)) return;
        Choose();
        if (LoadingController* loading = LoadingController::instance()) {
            loading->display(Scenes::Gameplay);
        } else {
            SceneManager::LoadScene(static_cast<int>(Scenes::Gameplay));
        }
    }
    void OnSceneUnloading(int sceneIndex) override {
        if (done_ || sceneIndex != static_cast<int>(Scenes::Mainmenu)) return;
        // Repeats the choice as the menu goes, overwriting whatever changed it since the load.
        // After that done_ leaves later visits to the menu to the player.
        Choose();
        done_ = true;
    }

private:
    void Choose() const {
        DataController::setLastSelectedGameMode(mode_);
        ApplicationController::SelectedLevel = level_;
    }
    Engine& engine_;
    int mode_, level_;
    bool done_ = false;
};

std::string Stamp() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// The saved graphics settings with the command line's overrides on top.
GraphicsSettings CurrentGraphics(const GameOptions& opt) {
    // Loads the saved settings afresh on each call, which is how the frame loop notices a change
    // made in a menu.
    GraphicsSettings g = GraphicsSettings::Load();
    if (opt.frameCap > 0) g.frameCap = opt.frameCap;
    if (opt.noVsync) g.vsync = false;
    return g;
}

bool Same(const GraphicsSettings& a, const GraphicsSettings& b) {
    // A field left out of this comparison would not reach the running game when it changes alone.
    return a.frameCap == b.frameCap && a.renderScale == b.renderScale && a.quality == b.quality && a.vsync == b.vsync &&
           a.safeMargin == b.safeMargin;
}

InputBindings LoadBindings(const std::filesystem::path& folder) {
    // With no data folder there is nowhere to keep a file, so the defaults are used and nothing is
    // written.
    if (folder.empty()) return InputBindings::Defaults();
    const std::filesystem::path file = folder / InputBindings::kFileName;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        // Written once so players find the controls to edit.
        std::ofstream out(file);
        if (out) out << InputBindings::Defaults().ToJson();
        return InputBindings::Defaults();
    }
    InputBindingsLoad load = LoadInputBindings(file);
    // Problems in the file are logged and do not stop the start; the game goes on with the
    // bindings the loader returned.
    for (const std::string& p : load.problems) Debug::LogError(p);
    return load.bindings;
}

}  // namespace

// Returns kExitNoWindow, with the reason in `why` if given, when the window, the 3D renderer or
// the UI renderer cannot be made; otherwise 0 once the loop ends. The window is declared before
// the renderers and the input made on it, so it is destroyed after them.
int RunWindowed(const GameOptions& opt, const WindowScript& script, std::string* why) {
    GraphicsSettings gfx = CurrentGraphics(opt);

    WindowSettings ws;
    ws.width = opt.width;
    ws.height = opt.height;
    ws.fullscreen = opt.fullscreen;
    ws.hidden = opt.hidden;
    ws.vsync = gfx.vsync;
    ws.highDpi = true;

    std::unique_ptr<Window> window;
    std::unique_ptr<GlesRenderer> gles;
    std::string error;
    {
        // The guard's block holds just these creating calls, so leaks in the game's own later code
        // are still reported.
        ThirdPartyAllocations ignore;
        window = Window::Open(ws, &error);
        if (window) gles = GlesRenderer::Create(*window, &error);
    }
    if (!window || !gles) {
        if (why) *why = error;
        return kExitNoWindow;
    }
    std::printf("window: %d x %d pixels, %s on %s\n", window->drawableWidth(), window->drawableHeight(),
                window->glVersion().c_str(), window->glRenderer().c_str());
    std::fflush(stdout);

    UiFonts fonts;
    std::unique_ptr<UiRenderer> uiRenderer;
    std::unique_ptr<SdlInput> sdlInput;
    {
        ThirdPartyAllocations ignore;
        uiRenderer = UiRenderer::Create(*window, fonts, &error);
        sdlInput = std::make_unique<SdlInput>(*window);
    }
    if (!uiRenderer) {
        if (why) *why = error;
        return kExitNoWindow;
    }

    ScreenTargets targets(*window, *gles, gfx.renderScale);
    Screen::SetHost(&targets);
    // Set before the engine exists, so the first scene already lays itself out for the real size.
    Screen::SetCurrentResolution(window->drawableWidth(), window->drawableHeight());
    Screen::SetDpi(DisplayDpi(*window));
    // The override must follow the system's value, and both must come before the safe margin,
    // whose millimetres become pixels through the dots per inch.
    if (opt.dpi > 0) Screen::SetDpi(opt.dpi);
    Screen::SetSafeMargin(Screen::PixelsForMillimetres(gfx.safeMargin));

    // Has to run before StartSound creates the audio service, since it changes the defaults and
    // the environment used to open the output.
    const std::string soundWhy = PrepareSoundOutput();
    int rc = 0;
    {
        // The inner block ends the engine while the renderers and targets it uses still exist.
        // Systems declared after it go first, so their destructors can still remove themselves
        // from it.
        Engine engine;  // the steady wall clock
        engine.Service<StoreCheckpoints>();
        RenderSystem& render = engine.Service<RenderSystem>();
        render.SetRenderer(gles.get());
        render.SetSettings(gfx);
        InputSystem& input = engine.Service<InputSystem>();
        const std::filesystem::path dataFolder = ResolveDataFolder(opt.dataDir);
        // A player's replacement models live in this run's data folder (mods/models).
        ModelLibrary::SetDataFolder(dataFolder);
        input.SetBindings(LoadBindings(dataFolder));
        input.SetSettings(InputSettings::Load());
        input.SetActiveDevice(HasTouchScreen() ? InputDevice::Touch : InputDevice::KeyboardMouse);
        {
            ThirdPartyAllocations ignore;
            std::printf("%s\n", StartSound(engine, opt.mute, soundWhy).c_str());
            std::fflush(stdout);
        }
        UiSystem ui(engine);
        UiDrawSystem uiDraw(engine, fonts, uiRenderer.get(),
                            [&targets](int& w, int& h) { return targets.BeginOverlay(w, h); });
        KitAdapters adapters(engine);
        AppLifecycle lifecycle(engine);
        std::unique_ptr<AutoStart> autostart;
        // Registered before the first scene loads, so it is in place when the menu comes up.
        if (opt.autostartMode >= 0) autostart = std::make_unique<AutoStart>(engine, opt.autostartMode, opt.autostartLevel);

        GameSceneConfig config;
        if (opt.splashSeconds >= 0) config.splash.timeToLoad = opt.splashSeconds;
        config.splash.ads = opt.ads;
        config.enemyTemplates = LoadEnemyPrefabs(config.contentDir);
        // Not read again, but held until the block ends so that what RegisterGameScenes returned
        // lasts as long as the loop; the cast to void after the loop marks it as used.
        auto levels = RegisterGameScenes(engine, config);
        engine.LoadSceneNow(static_cast<int>(Scenes::Splash));

        int frames = 0;
        while (true) {
            const auto start = SteadyTime::now();
            // Events come first so that engine.Frame works with this frame's input. A quit asked
            // for during engine.Frame is noticed on the next pass.
            window->PollEvents([&](const SDL_Event& e) { sdlInput->Handle(e, input); });
            if (window->QuitRequested() || Application::quitRequested()) break;
            targets.BeginFrame();
            engine.Frame();
            // In the background nothing is on screen (a phone's surface is
            // gone): no present, no swap, and a slow beat until the app comes
            // back. The match is paused and the sound held, so frames cost little.
            const bool away = lifecycle.inBackground();

            if (input.GetButtonDown(InputNames::kFullscreen)) window->SetFullscreen(!window->IsFullscreen());
            // Settings changed in a menu take effect within half a second.
            if (frames % 30 == 29) {
                GraphicsSettings now = CurrentGraphics(opt);
                if (!Same(now, gfx)) {
                    if (now.vsync != gfx.vsync) window->SetVsync(now.vsync);
                    targets.SetRenderScale(now.renderScale);
                    render.SetSettings(now);
                    Screen::SetSafeMargin(Screen::PixelsForMillimetres(now.safeMargin));
                    gfx = now;
                }
                input.SetSettings(InputSettings::Load());
            }
            if (!away) targets.Present();
            if (input.GetButtonDown(InputNames::kScreenshot) && !dataFolder.empty()) {
                Image shot;
                std::error_code ec;
                std::filesystem::create_directories(dataFolder / "screenshots", ec);
                const std::string path = (dataFolder / "screenshots" / ("frontline-" + Stamp() + ".png")).string();
                if (targets.Capture(shot) && WritePng(shot, path)) std::printf("screenshot: %s\n", path.c_str());
            }
            ++frames;
            bool keepGoing = true;
            if (script) {
                // Covers events, the engine's frame and presenting, but not the swap or the wait
                // that follow. `frames` is already raised, so the script sees 1 for the first
                // frame.
                const double ms = std::chrono::duration<double, std::milli>(SteadyTime::now() - start).count();
                WindowFrame f{engine, input, *window, frames, ms, render.counters(),
                              [&targets](Image& out) { return targets.Capture(out); },
                              [&sdlInput](const InputEvent& e) { return sdlInput->Push(e); }};
                keepGoing = script(f);
            }
            // A script that returns false still gets its last frame shown, because the loop ends
            // only after the swap.
            if (!away) window->SwapBuffers();
            sdlInput->Sync(input);
            if (!keepGoing) break;
            if (away) {
                // About ten passes a second. Events are still polled and engine.Frame still runs,
                // which is how the return to the foreground is noticed.
                std::this_thread::sleep_until(start + std::chrono::milliseconds(100));
                continue;
            }

            // Pace to the cap (and to the game's own target, when it has one).
            int fps = gfx.frameCap;
            // The game's target can only lower the rate: a cap of 60 with a target of 30 gives 30,
            // with a target of 120 it stays 60.
            if (targets.targetFps() > 0) fps = std::min(fps, targets.targetFps());
            // Counted from the start of the frame, so work already done shortens the wait: at 60
            // the frame lasts 16666 microseconds, and a frame that took longer does not wait. A
            // cap of 0 means no wait.
            if (fps > 0) std::this_thread::sleep_until(start + std::chrono::microseconds(1000000 / fps));
        }
        (void)levels;
    }
    // Screen holds a pointer to the local `targets`, so it is cleared before that object goes
    // away.
    Screen::SetHost(nullptr);
    return rc;
}

}  // namespace fps
