#pragma once
/// The application's own state: the quit request that the main loop reads,
/// the hooks that run as the game shuts down, and internet reachability.
///
/// Threads: main thread only.

#include <functional>
#include <optional>

#include "platform/device/Reachability.h"

namespace fps {

class Application {
public:
    /// Asks the main loop to end after the current frame. Calling it again does nothing more.
    static void Quit();
    /// Whether Quit() was called; the main loop reads it once a frame.
    static bool quitRequested();

    /// True once the main loop has begun shutting down (NotifyQuitting), until
    /// the process ends: objects destroyed then go away with the game.
    static bool isQuitting();

    /// Called once by the main loop as it ends (also when the window closes):
    /// sets isQuitting and runs the quit hooks, the most recently added first,
    /// so the store opened at start-up checkpoints after everything that saves
    /// on quit. Later calls do nothing.
    static void NotifyQuitting();

    using QuitHookId = int;
    /// Adds a hook for NotifyQuitting. Ids are positive; hooks may add or remove hooks.
    static QuitHookId AddQuitHook(std::function<void()> hook);
    /// Removes a hook; unknown ids (0 included) are ignored.
    static void RemoveQuitHook(QuitHookId id);

    /// Whether the internet can be reached and how. Read from the route tables
    /// at most once a second (cached between), so it is cheap on the frame
    /// path; the override wins when set.
    static Reachability internetReachability();
    /// Forces internetReachability (tests, the --offline option); nullopt goes back to the device.
    static void SetInternetReachabilityOverride(std::optional<Reachability> reachability);

    /// Back to the start-of-process state: flags cleared, hooks and overrides removed (tests).
    static void ResetForTests();
};

}  // namespace fps
