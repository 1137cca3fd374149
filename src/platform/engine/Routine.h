#pragma once
/// Routines: C++20 coroutines owned by a Behaviour and resumed only by the
/// engine at fixed points of the frame.
///
///   Routine Blink() {
///       while (true) { Toggle(); co_await Seconds{0.5f}; }
///   }
///   StartRoutine("Blink", Blink());
///
/// Waits: NextFrame (resumes in the next frame), Seconds (game time: stretches
/// under a time scale below 1, never ends while it is 0), RealSeconds
/// (unscaled time), EndOfFrame (after rendering and the GUI), WaitUntil
/// (a predicate checked once a frame), and `co_await` of another Routine,
/// which runs it at once and resumes in the frame it ends. A routine ends when
/// it returns, when stopped, or when its object is deactivated or destroyed;
/// a stopped routine is destroyed, never resumed.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace fps {

struct RoutineState;

/// Identifies a running routine; stale handles are harmless.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineState* root = nullptr;          // the scheduler's record of the outermost routine
        std::coroutine_handle<> continuation;  // the routine awaiting this one, if any

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() const noexcept;
    };

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }

    Handle release() { return std::exchange(h_, {}); }
    bool valid() const { return static_cast<bool>(h_); }

    // Awaiting a routine runs it now, inside the awaiting one.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(Handle outer) noexcept;
    void await_resume() const noexcept {}

private:
    Handle h_;
};

enum class WaitKind : std::uint8_t { None, NextFrame, GameTime, RealTime, EndOfFrame, Until, Inner };

namespace detail {
void SuspendOn(Routine::Handle h, WaitKind kind, double seconds);
void SuspendUntil(Routine::Handle h, std::function<bool()> predicate);
}  // namespace detail

/// Resumes in the next frame, after Update.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SuspendOn(h, WaitKind::NextFrame, 0); }
    void await_resume() const noexcept {}
};

/// Waits `seconds` of game time (scaled by the time scale).
struct Seconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SuspendOn(h, WaitKind::GameTime, seconds); }
    void await_resume() const noexcept {}
};

/// Waits `seconds` of unscaled time.
struct RealSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SuspendOn(h, WaitKind::RealTime, seconds); }
    void await_resume() const noexcept {}
};

/// Resumes after rendering and the GUI pass of this frame.
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SuspendOn(h, WaitKind::EndOfFrame, 0); }
    void await_resume() const noexcept {}
};

/// Resumes in the first frame (checked after Update) in which the predicate holds.
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate && predicate(); }
    void await_suspend(Routine::Handle h) const { detail::SuspendUntil(h, predicate); }
    void await_resume() const noexcept {}
};

}  // namespace fps
