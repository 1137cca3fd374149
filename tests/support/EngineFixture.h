#pragma once
// A tiny world for tests: an engine on a manual clock, stepped frame by frame
// with fixed real steps.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Scene.h"

namespace fps::test {

class EngineFixture : public ::testing::Test {
protected:
    EngineFixture() : engine(&clock) {}

    /// One frame after `realSeconds` of real time.
    void Step(double realSeconds = 0.1) {
        clock.Advance(realSeconds);
        engine.Frame();
    }
    void StepFrames(int frames, double realSeconds = 0.1) {
        for (int i = 0; i < frames; ++i) Step(realSeconds);
    }
    /// Frames of `step` real seconds until `seconds` of real time have passed.
    void StepFor(double seconds, double step = 0.1) {
        int frames = static_cast<int>(seconds / step + 0.5);
        StepFrames(frames, step);
    }
    /// Steps until `done` holds or `maxFrames` frames ran; returns whether it held.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 10000, double step = 0.1) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Step(step);
        }
        return done();
    }

    ManualClock clock;
    Engine engine;
};

}  // namespace fps::test
