/*
 * Passes control between nested routines and hands their waits to the engine. Awaiting a routine
 * gives it the outer one's root record and makes it current; when it ends, its final awaiter
 * transfers control back to the continuation.
 */
#include "platform/engine/Routine.h"

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"

namespace fps {

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    if (p.continuation) {
        // Hand control back to the awaiting routine in the same frame.
        if (p.root) p.root->current = p.continuation;
        return p.continuation;
    }
    // The outermost routine stays suspended here with its frame intact, so the holder of the
    // handle must still destroy it.
    if (p.root) p.root->done = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() const noexcept {
    // Once this returns, the coroutine reaches its final suspend, so an awaiting routine resumes
    // as after a normal return.
    Debug::LogError("A routine ended with an exception");
}

std::coroutine_handle<> Routine::await_suspend(Handle outer) noexcept {
    promise_type& inner = h_.promise();
    inner.root = outer.promise().root;
    inner.continuation = outer;
    if (inner.root) {
        inner.root->current = h_;
        inner.root->kind = WaitKind::Inner;
    }
    return h_;
}

namespace detail {

void SuspendOn(Routine::Handle h, WaitKind kind, double seconds) {
    RoutineState* st = h.promise().root;
    if (!st) {
        Debug::LogError("A routine waited without being started by StartRoutine");
        return;
    }
    st->engine->Suspend(st, h, kind, seconds);
}

void SuspendUntil(Routine::Handle h, std::function<bool()> predicate) {
    RoutineState* st = h.promise().root;
    if (!st) {
        Debug::LogError("A routine waited without being started by StartRoutine");
        return;
    }
    st->engine->SuspendUntil(st, h, std::move(predicate));
}

}  // namespace detail

}  // namespace fps
