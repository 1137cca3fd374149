/*
 * Keeps the quit flags, the quit hooks and the reachability answer in one static object that every
 * call here reads or changes without locking. Quit only raises a flag; the hooks run when
 * NotifyQuitting is called, whether or not Quit came first.
 */
#include "platform/device/Application.h"

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

namespace fps {

namespace {

struct Hook {
    Application::QuitHookId id;
    std::function<void()> fn;
};

struct AppState {
    bool quitRequested = false;
    bool quitting = false;
    std::vector<Hook> hooks;
    // Counting starts at 1, so 0 is free to mean "no hook".
    Application::QuitHookId nextHookId = 1;
    std::optional<Reachability> reachabilityOverride;
    std::optional<Reachability> cachedReachability;
    std::chrono::steady_clock::time_point cachedAt;
};

AppState& State() {
    static AppState s;
    return s;
}

}  // namespace

void Application::Quit() { State().quitRequested = true; }
bool Application::quitRequested() { return State().quitRequested; }
bool Application::isQuitting() { return State().quitting; }

void Application::NotifyQuitting() {
    AppState& s = State();
    if (s.quitting) return;
    // Set before the hooks run: they see isQuitting() as true, and a hook that calls
    // NotifyQuitting again returns at once.
    s.quitting = true;
    // A snapshot, so hooks may add or remove hooks; a removed hook that has
    // not run yet is skipped.
    const std::vector<Hook> snapshot = s.hooks;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        // Looks the id up in the current list. With hooks 1, 2 and 3, if 3 removes 1, then 2 still
        // runs and 1 is skipped; a hook added meanwhile is not in the snapshot and does not run.
        const bool live = std::any_of(s.hooks.begin(), s.hooks.end(), [&](const Hook& h) { return h.id == it->id; });
        if (live && it->fn) it->fn();
    }
}

Application::QuitHookId Application::AddQuitHook(std::function<void()> hook) {
    AppState& s = State();
    const QuitHookId id = s.nextHookId++;
    s.hooks.push_back({id, std::move(hook)});
    return id;
}

void Application::RemoveQuitHook(QuitHookId id) {
    auto& hooks = State().hooks;
    hooks.erase(std::remove_if(hooks.begin(), hooks.end(), [id](const Hook& h) { return h.id == id; }), hooks.end());
}

Reachability Application::internetReachability() {
    AppState& s = State();
    if (s.reachabilityOverride) return *s.reachabilityOverride;
    const auto now = std::chrono::steady_clock::now();
    if (!s.cachedReachability || now - s.cachedAt >= std::chrono::seconds(1)) {
        s.cachedReachability = DetectReachability();
        s.cachedAt = now;
    }
    return *s.cachedReachability;
}

void Application::SetInternetReachabilityOverride(std::optional<Reachability> reachability) {
    // The cached answer stays, so clearing the override may return a detection made up to a second
    // ago.
    State().reachabilityOverride = reachability;
}

void Application::ResetForTests() {
    AppState& s = State();
    const QuitHookId nextId = s.nextHookId;
    s = AppState{};
    // Ids stay unique across resets, so a stale id never removes a new hook.
    s.nextHookId = nextId;
}

}  // namespace fps
