/*
 * Opens an SDL window with an OpenGL ES 3.0 context and keeps copies of its sizes, modes and quit
 * request for cheap reading. Open builds in stages, SDL video, then window, then context, and a
 * failing stage undoes the ones before it; once the Window object exists, its destructor does that
 * work. Afterwards PollEvents has to run regularly, since it is what picks up resizes and quit
 * requests coming from outside.
 */
#include "platform/render/Window.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <epoxy/gl.h>

namespace fps {

namespace {

SDL_Window* Sdl(void* w) { return static_cast<SDL_Window*>(w); }

// glGetString gives null on an error, for instance without a current context; building a
// std::string from null is undefined, so it becomes an empty string.
std::string GlString(GLenum name) {
    const GLubyte* s = glGetString(name);
    return s ? reinterpret_cast<const char*>(s) : "";
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowSettings& settings, std::string* error) {
    auto fail = [error](const std::string& why) {
        if (error) *error = why;
        return std::unique_ptr<Window>();
    };
    // With SDL_MAIN_HANDLED the program keeps its own main, so SDL has to be told this before it
    // is initialised.
    SDL_SetMainReady();
#if defined(__ANDROID__)
    // SDL would otherwise stop the game's thread inside the event pump as the
    // app leaves the screen, before the game has seen the event: the match
    // could not pause nor the progress be saved. The game slows its own loop.
    SDL_SetHint(SDL_HINT_ANDROID_BLOCK_ON_PAUSE, "0");
#endif
    // SDL counts starts of a subsystem, so this one needs exactly one SDL_QuitSubSystem: in a
    // failure branch below or in the destructor.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(std::string("cannot start SDL video: ") + SDL_GetError());

    // Attributes must be set before the window is created, because SDL picks the window's pixel
    // format from them. The bit sizes are minimums.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (settings.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

    SDL_Window* sdlWindow = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                             std::max(settings.width, 1), std::max(settings.height, 1), flags);
    if (!sdlWindow) {
        // The message is copied before the clean-up, whose own SDL calls could replace it.
        std::string why = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail(why);
    }
    SDL_GLContext ctx = SDL_GL_CreateContext(sdlWindow);
    if (!ctx) {
        std::string why = std::string("cannot create an OpenGL ES 3.0 context: ") + SDL_GetError();
        SDL_DestroyWindow(sdlWindow);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail(why);
    }

    // The constructor is private, which rules out std::make_unique.
    std::unique_ptr<Window> w(new Window());
    w->window_ = sdlWindow;
    w->context_ = ctx;
    w->fullscreen_ = settings.fullscreen;
    // The GL strings and the version check below need a current context.
    SDL_GL_MakeCurrent(sdlWindow, ctx);
    w->glVersion_ = GlString(GL_VERSION);
    w->glRenderer_ = GlString(GL_RENDERER);
    // epoxy reports the version as 10 * major + minor, so 3.0 is 30 and a 2.0 context (20) is
    // refused. Desktop GL is refused whatever its number.
    if (epoxy_is_desktop_gl() || epoxy_gl_version() < 30) {
        // The destructor releases the context, the window and SDL video.
        return fail("OpenGL ES 3.0 is not available (got \"" + w->glVersion_ + "\")");
    }
    // A refusal is no reason to fail: the window opens anyway and IsVsync() stays false.
    w->SetVsync(settings.vsync);
    w->RefreshSizes();
    return w;
}

Window::~Window() {
    // Teardown runs against creation: the context first, then its window, then the video
    // subsystem.
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(Sdl(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // The last SDL user shuts SDL down fully, which also closes its D-Bus connection.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

// Both units are read together so that pixelScale() compares matching values: 1280 points with
// 2560 pixels give 2.
void Window::RefreshSizes() {
    SDL_GetWindowSize(Sdl(window_), &width_, &height_);
    SDL_GL_GetDrawableSize(Sdl(window_), &drawableWidth_, &drawableHeight_);
}

void Window::PollEvents(const std::function<void(const SDL_Event&)>& sink) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) quitRequested_ = true;
        if (e.type == SDL_WINDOWEVENT) {
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) quitRequested_ = true;
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                RefreshSizes();
        }
        // The sink runs after the window's own bookkeeping, so a handler of a resize already reads
        // the new sizes.
        if (sink) sink(e);
    }
}

void Window::SwapBuffers() { SDL_GL_SwapWindow(Sdl(window_)); }

void Window::MakeCurrent() { SDL_GL_MakeCurrent(Sdl(window_), static_cast<SDL_GLContext>(context_)); }

bool Window::SetFullscreen(bool fullscreen) {
    // The flag and sizes change only on success, and at once, without waiting for the resize
    // event.
    if (SDL_SetWindowFullscreen(Sdl(window_), fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return false;
    fullscreen_ = fullscreen;
    RefreshSizes();
    return true;
}

bool Window::SetVsync(bool on) {
    if (SDL_GL_SetSwapInterval(on ? 1 : 0) != 0) return false;
    vsync_ = on;
    return true;
}

void Window::SetSize(int width, int height) {
    // The size is read back afterwards, as the one in effect may differ from the one asked for.
    SDL_SetWindowSize(Sdl(window_), std::max(width, 1), std::max(height, 1));
    RefreshSizes();
}

void Window::SetTitle(const std::string& title) { SDL_SetWindowTitle(Sdl(window_), title.c_str()); }

void Window::Show() { SDL_ShowWindow(Sdl(window_)); }

void Window::Hide() { SDL_HideWindow(Sdl(window_)); }

}  // namespace fps
