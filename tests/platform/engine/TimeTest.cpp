// Frame time: scaling, the cap, fixed steps, level load time.

#include <gtest/gtest.h>

#include "support/EngineFixture.h"

namespace fps::test {
namespace {

class Counter : public Behaviour {
public:
    int fixed = 0;
    float fixedDelta = 0;
    // Starts at a value no frame produces, so a paused frame's 0 differs from an Update that never
    // ran.
    float updateDelta = -1;

protected:
    void FixedUpdate() override {
        ++fixed;
        fixedDelta = Time::deltaTime();
    }
    void Update() override { updateDelta = Time::deltaTime(); }
};

class TimeFixture : public EngineFixture {};

TEST_F(TimeFixture, DeltaTimeIsCappedAndScaled) {
    struct Case {
        double real;
        float scale;
        float delta;
        float unscaled;
    };
    // A real frame of 1 s is cut to a third of a second first and scaled afterwards, so at 0.01 it
    // gives 0.01/3. The cap applies to the unscaled delta as well.
    const Case cases[] = {
        {0.1, 1, 0.1f, 0.1f},
        {0.1, 0.5f, 0.05f, 0.1f},
        {1.0, 1, 1.0f / 3.0f, 1.0f / 3.0f},
        {1.0, 0.01f, 0.01f / 3.0f, 1.0f / 3.0f},
        {0.1, 0, 0, 0.1f},
    };
    for (const Case& c : cases) {
        Time::setTimeScale(c.scale);
        float before = Time::time();
        Step(c.real);
        EXPECT_NEAR(Time::deltaTime(), c.delta, 1e-6) << c.real << " x " << c.scale;
        EXPECT_NEAR(Time::unscaledDeltaTime(), c.unscaled, 1e-6);
        EXPECT_NEAR(Time::time() - before, c.delta, 1e-5);
    }
    // The real clock is not capped: the two long frames count in full, for 3.2 s in all.
    EXPECT_NEAR(Time::realtimeSinceStartup(), 0.1 + 0.1 + 1 + 1 + 0.1, 1e-5);
    EXPECT_EQ(Time::frameCount(), 5);
}

TEST_F(TimeFixture, FixedUpdateRunsWholeStepsOfScaledTime) {
    auto* c = GameObject::Create("C")->AddComponent<Counter>();
    Time::setFixedDeltaTime(0.02f);
    Step(0.1);
    EXPECT_EQ(c->fixed, 5);
    EXPECT_FLOAT_EQ(c->fixedDelta, 0.02f) << "deltaTime reads the fixed step inside FixedUpdate";
    // Update reads the whole frame again, so the fixed value holds only during the fixed steps.
    EXPECT_FLOAT_EQ(c->updateDelta, 0.1f);
    Step(0.01);
    // Neither frame of 0.01 s fills a step of 0.02 s, but together they make the sixth.
    Step(0.01);
    EXPECT_EQ(c->fixed, 6) << "leftover time accumulates into a step";
    Time::setTimeScale(0);
    StepFrames(10);
    EXPECT_EQ(c->fixed, 6) << "no fixed steps while paused";
    EXPECT_FLOAT_EQ(c->updateDelta, 0.0f) << "Update still runs with deltaTime 0";
}

TEST_F(TimeFixture, ScalingTheFixedStepWithTheTimeScaleKeepsStepsPerRealSecond) {
    auto* c = GameObject::Create("C")->AddComponent<Counter>();
    Step(0.1);
    int normal = c->fixed;
    Time::setTimeScale(0.01f);
    // The frame now brings 0.1 x 0.01 = 0.001 s of game time, which again holds five steps of
    // 0.0002 s. Rounding at a step boundary may shift the count by one.
    Time::setFixedDeltaTime(0.02f * 0.01f);
    c->fixed = 0;
    Step(0.1);
    EXPECT_NEAR(c->fixed, normal, 1);
}

TEST_F(TimeFixture, TimeSinceLevelLoadRestartsAtEachLoad) {
    engine.RegisterScene(0, "A", [] {});
    engine.RegisterScene(1, "B", [] {});
    engine.LoadSceneNow(0);
    StepFor(1.0);
    EXPECT_NEAR(Time::timeSinceLevelLoad(), 1.0, 1e-5);
    engine.LoadScene(1);
    Step();
    // Zero, not 0.1: the load comes after this frame's time has been added.
    EXPECT_NEAR(Time::timeSinceLevelLoad(), 0.0, 1e-5);
    StepFor(0.5);
    EXPECT_NEAR(Time::timeSinceLevelLoad(), 0.5, 1e-5);
    // Total time runs on across the load: 1.0 + 0.1 + 0.5 s.
    EXPECT_NEAR(Time::time(), 1.6, 1e-5);
}

TEST_F(TimeFixture, SmoothDeltaTimeFollowsDeltaTime) {
    StepFrames(50, 0.02);
    EXPECT_NEAR(Time::smoothDeltaTime(), 0.02, 1e-4);
    // Three long frames pull the smoothed value up from 0.02, but not all the way to 0.1.
    StepFrames(3, 0.1);
    EXPECT_GT(Time::smoothDeltaTime(), 0.02);
    EXPECT_LT(Time::smoothDeltaTime(), 0.1);
}

TEST_F(TimeFixture, NegativeTimeScaleBecomesZero) {
    Time::setTimeScale(-2);
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

}  // namespace
}  // namespace fps::test
