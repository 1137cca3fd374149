#pragma once
/// Frame time. deltaTime = min(real frame time, maximumDeltaTime) x timeScale;
/// `time` adds deltaTime up; the unscaled values ignore the time scale (and are
/// capped the same way); timeSinceLevelLoad restarts at each scene load;
/// realtimeSinceStartup is the clock's own time. Inside FixedUpdate, deltaTime
/// and time report the fixed step and the fixed time, as the engine does.
///
/// Values are kept in double precision and read as float, so long sessions do
/// not drift.

#include <cstdint>

namespace fps {

struct TimeState {
    double time = 0;
    double unscaledTime = 0;
    double fixedTime = 0;
    double levelLoadTime = 0;  // `time` at the last scene load
    double realtime = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float smoothDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    float maximumDeltaTime = 1.0f / 3.0f;
    std::uint64_t frameCount = 0;
    bool inFixedStep = false;
};

class Time {
public:
    static float time();
    static float deltaTime();
    static float unscaledTime();
    static float unscaledDeltaTime();
    static float smoothDeltaTime();
    static float fixedTime();
    static float fixedDeltaTime();
    /// Seconds of game time per physics step; bullet time scales it with timeScale.
    static void setFixedDeltaTime(float v);
    static float timeScale();
    /// 0 pauses game time (Update still runs with deltaTime 0); negative values become 0.
    static void setTimeScale(float v);
    static float maximumDeltaTime();
    static void setMaximumDeltaTime(float v);
    static float timeSinceLevelLoad();
    static float realtimeSinceStartup();
    static int frameCount();
    /// Full precision, for schedulers.
    static double timeAsDouble();
    static double unscaledTimeAsDouble();

    static TimeState& state();
};

}  // namespace fps
