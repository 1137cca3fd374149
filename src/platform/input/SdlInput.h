#pragma once
/// The SDL side of input: turns SDL's keyboard, mouse, touch, game controller,
/// focus and app life (background, foreground, low memory) events into
/// InputEvents (positions in Screen pixels), opens game controllers as they
/// are plugged in, and applies the cursor lock.
///
/// Create it after the window and destroy it before the window: it holds
/// SDL's game controller subsystem, which must be shut down first.

#include <vector>

union SDL_Event;

namespace fps {

class InputSystem;
class Window;
struct InputEvent;

class SdlInput {
public:
    explicit SdlInput(Window& window);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    /// Translates `e` and queues it on `input` when it is an input event
    /// (game controllers are opened and closed here too).
    void Handle(const SDL_Event& e, InputSystem& input);
    /// Turns one SDL event into ours; false for events input does not use.
    bool Translate(const SDL_Event& e, InputEvent& out) const;
    /// Applies the cursor lock the input system asks for (once a frame).
    void Sync(InputSystem& input);
    /// Puts a synthetic key, mouse, finger, focus or app life event into
    /// SDL's own queue, as if the device had sent it (positions in Screen
    /// pixels), so tools and tests drive the whole path from SDL up. False
    /// for other kinds.
    bool Push(const InputEvent& e) const;

    int openGamepads() const { return static_cast<int>(pads_.size()); }

private:
    struct OpenPad {
        void* controller;
        int id;
    };
    Window& window_;
    std::vector<OpenPad> pads_;
    bool locked_ = false;
    bool controllers_ = false;
};

}  // namespace fps
