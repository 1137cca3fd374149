#pragma once
// What the game does when the app leaves the screen or the system runs short
// of memory (phones), and when the window loses the focus (desktop):
//  - going away (focus lost, will/did enter background): a match in play
//    pauses with its pause screen, the saved progress is checkpointed, and
//    sound is held where it is;
//  - coming back (focus gained, will/did enter foreground): sound goes on,
//    the match stays paused until the player resumes it;
//  - low memory: caches that can be rebuilt are dropped (uploads of meshes
//    no longer drawn: the levels not in play). The nav mesh cache lives on
//    disk only, so there is nothing of it to drop.
// It reads the input system's life events, so tests drive it the way the
// window does. On a phone the window loop also stops presenting frames while
// the app is in the background.

#include "platform/engine/Engine.h"

namespace fps {

class AppLifecycle final : public EngineSystem {
public:
    /// Adds itself to `engine`; create it after the InputSystem so this
    /// frame's events are read before it looks at them. `pauseOnFocusLoss`
    /// false keeps a desktop match running when another window takes the
    /// focus (sound is still held while the window is away).
    explicit AppLifecycle(Engine& engine, bool pauseOnFocusLoss = true);
    ~AppLifecycle() override;
    AppLifecycle(const AppLifecycle&) = delete;
    AppLifecycle& operator=(const AppLifecycle&) = delete;

    void OnBeginFrame() override;

    /// Between did-enter-background and the next foreground event.
    bool inBackground() const { return background_; }
    /// The window has the focus (true until told otherwise).
    bool focused() const { return focused_; }
    /// How often each thing happened (tests and the log read them).
    int pauses() const { return pauses_; }
    int checkpoints() const { return checkpoints_; }
    int meshesDropped() const { return meshesDropped_; }

private:
    void GoAway(bool pauseMatch);
    void ComeBack();
    void LowMemory();
    void HoldSound(bool hold);

    Engine& engine_;
    bool pauseOnFocusLoss_;
    bool background_ = false;
    bool focused_ = true;
    bool away_ = false;
    int pauses_ = 0;
    int checkpoints_ = 0;
    int meshesDropped_ = 0;
};

}  // namespace fps
