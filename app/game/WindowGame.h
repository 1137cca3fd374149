#pragma once
// The windowed game: an SDL2 window with GLES 3, the real clock, input from
// keyboard, mouse, touch and gamepads, the 3D view and the UI drawn every
// frame, sound from the OpenAL device, frame pacing to the frame cap.
//
// The screen the game sees (Screen::width/height) is the window's drawable
// scaled by the resolution the game asked for (ScreenResolution on a small
// device); the 3D view is drawn at that size times the player's render
// scale and stretched up. A resolution request's full-screen flag is a
// phone's: on the desktop only F11, Alt+Enter and --fullscreen change it.

#include <functional>
#include <string>

#include "GameOptions.h"

namespace fps {

class Engine;
class InputSystem;
class Window;
struct Image;
struct InputEvent;
struct RenderCounters;

/// What a script sees after each frame of the windowed game (tests, tools).
struct WindowFrame {
    Engine& engine;
    InputSystem& input;
    Window& window;
    /// Frames presented so far, this one included.
    int frame = 0;
    /// Real milliseconds of the last frame (from start of frame to present).
    double frameMs = 0;
    const RenderCounters& render;
    /// The picture of this frame as it goes to the window (3D and UI).
    std::function<bool(Image& out)> capture;
    /// Sends a key, mouse, touch, focus or app life event through SDL's queue
    /// (Screen pixels), as the device would; it is read at the next frame.
    std::function<bool(const InputEvent& e)> inject;
};

/// Returns false to end the game.
using WindowScript = std::function<bool(WindowFrame& frame)>;

/// Exit code when there is no display or no GLES 3: the caller plays headless.
inline constexpr int kExitNoWindow = 77;

/// Plays the game in a window until it is closed, the game quits or
/// `script` says stop. Returns the exit code (kExitNoWindow, with `why` set,
/// when no window could open).
int RunWindowed(const GameOptions& options, const WindowScript& script = {}, std::string* why = nullptr);

}  // namespace fps
