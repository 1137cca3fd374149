/*
 * Reads and writes the current engine's time record through state(), which falls back to one
 * shared static record while there is no engine.
 */
#include "platform/engine/Time.h"

#include "platform/engine/Engine.h"

namespace fps {

TimeState& Time::state() {
    static TimeState fallback;
    Engine* e = Engine::Current();
    return e ? e->time() : fallback;
}

float Time::time() {
    const TimeState& s = state();
    return static_cast<float>(s.inFixedStep ? s.fixedTime : s.time);
}
float Time::deltaTime() {
    const TimeState& s = state();
    return s.inFixedStep ? s.fixedDeltaTime : s.deltaTime;
}
float Time::unscaledTime() { return static_cast<float>(state().unscaledTime); }
float Time::unscaledDeltaTime() { return state().unscaledDeltaTime; }
float Time::smoothDeltaTime() { return state().smoothDeltaTime; }
float Time::fixedTime() { return static_cast<float>(state().fixedTime); }
float Time::fixedDeltaTime() { return state().fixedDeltaTime; }
// A NaN fails the comparison too, so it also becomes 1e-6 and the step stays above zero.
void Time::setFixedDeltaTime(float v) { state().fixedDeltaTime = v > 1e-6f ? v : 1e-6f; }
float Time::timeScale() { return state().timeScale; }
void Time::setTimeScale(float v) { state().timeScale = v > 0 ? v : 0; }
float Time::maximumDeltaTime() { return state().maximumDeltaTime; }
void Time::setMaximumDeltaTime(float v) { state().maximumDeltaTime = v; }
float Time::timeSinceLevelLoad() {
    const TimeState& s = state();
    // Subtracting in double keeps small differences: 100000.001 minus 100000 gives 0.001, while
    // floats of that size are about 0.008 apart and would give 0.
    return static_cast<float>(s.time - s.levelLoadTime);
}
float Time::realtimeSinceStartup() { return static_cast<float>(state().realtime); }
int Time::frameCount() { return static_cast<int>(state().frameCount); }
// Reports frame time even inside a fixed step, unlike time().
double Time::timeAsDouble() { return state().time; }
double Time::unscaledTimeAsDouble() { return state().unscaledTime; }

}  // namespace fps
