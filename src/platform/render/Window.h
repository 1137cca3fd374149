#pragma once
/// The game window: SDL2 with an OpenGL ES 3.0 context (functions loaded
/// through libepoxy). Sizes come in two units: window points (what the
/// desktop and touch events use) and drawable pixels (what GL renders into;
/// larger on high-DPI screens).

#include <functional>
#include <memory>
#include <string>

union SDL_Event;

namespace fps {

struct WindowSettings {
    std::string title = "Frontline";
    /// Window size in points.
    int width = 1280;
    int height = 720;
    bool resizable = true;
    /// Desktop-sized borderless fullscreen.
    bool fullscreen = false;
    /// Never shown on screen (tests, tools): rendering and ReadPixels still work.
    bool hidden = false;
    bool vsync = true;
    /// Ask for a full-resolution drawable on high-DPI screens.
    bool highDpi = true;
};

class Window {
public:
    /// Opens a window and makes its context current. Returns nullptr and sets
    /// `error` when there is no display, no GLES 3.0 or the window fails.
    static std::unique_ptr<Window> Open(const WindowSettings& settings, std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Handles pending events: size changes and quit requests are noted here,
    /// and every event is handed to `sink` (input, UI) when given.
    void PollEvents(const std::function<void(const SDL_Event&)>& sink = {});
    /// The user asked to close the window (or the OS did).
    bool QuitRequested() const { return quitRequested_; }
    void ClearQuitRequest() { quitRequested_ = false; }

    void SwapBuffers();
    /// Makes this window's context current (after another context took over).
    void MakeCurrent();

    int width() const { return width_; }
    int height() const { return height_; }
    int drawableWidth() const { return drawableWidth_; }
    int drawableHeight() const { return drawableHeight_; }
    /// Drawable pixels per window point (1 on ordinary screens).
    float pixelScale() const { return width_ > 0 ? static_cast<float>(drawableWidth_) / width_ : 1.0f; }

    /// False when the platform refuses (the previous mode stays).
    bool SetFullscreen(bool fullscreen);
    bool IsFullscreen() const { return fullscreen_; }
    /// False when the driver cannot change the swap interval.
    bool SetVsync(bool on);
    bool IsVsync() const { return vsync_; }
    void SetSize(int width, int height);
    void SetTitle(const std::string& title);
    void Show();
    void Hide();

    /// GL_VERSION of the context, e.g. "OpenGL ES 3.2 Mesa 22.3.6".
    const std::string& glVersion() const { return glVersion_; }
    /// GL_RENDERER, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
    const std::string& glRenderer() const { return glRenderer_; }
    /// The SDL_Window* and SDL_GLContext, for UI back-ends inside the platform layer.
    void* nativeWindow() const { return window_; }
    void* glContext() const { return context_; }

private:
    Window() = default;
    void RefreshSizes();

    void* window_ = nullptr;
    void* context_ = nullptr;
    int width_ = 0, height_ = 0, drawableWidth_ = 0, drawableHeight_ = 0;
    bool fullscreen_ = false;
    bool vsync_ = false;
    bool quitRequested_ = false;
    std::string glVersion_, glRenderer_;
};

}  // namespace fps
