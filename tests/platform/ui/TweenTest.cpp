// Uniform scale tweens: reaching the target, replacement, callbacks,
// cancelling, unscaled time, eases.

#include <gtest/gtest.h>

#include <vector>

#include "UiFixture.h"
#include "platform/ui/Tween.h"

namespace fps::test {
namespace {

// Checks scale tweens by stepping the engine on a manual clock and comparing the object's scale
// with hand-computed values. A tween started by Tween::Scale takes the scale it finds as its
// start, moves as frames are stepped, and runs its callback on reaching the target. An object has
// one tween at a time. The expected numbers rely on StepFrames advancing 0.1 s a frame.
class TweenTest : public UiFixture {
protected:
    float ScaleOf(GameObject* go) { return go->transform()->localScale().x; }
};

TEST_F(TweenTest, ReachesTheTargetOverTheDurationAndCallsBack) {
    GameObject* card = GameObject::Create("Card");
    int done = 0;
    TweenOptions opts;
    opts.onComplete = [&] { ++done; };
    Tween::Scale(card, 1.1f, 1.0f, opts);
    EXPECT_TRUE(Tween::IsTweening(card));
    std::vector<float> seen;
    // Ten steps fill the 1 s duration; the two extra ones show that the scale then rests and the
    // callback does not run again.
    for (int i = 0; i < 12; ++i) {
        Step(0.1);
        seen.push_back(ScaleOf(card));
    }
    // After a tenth of the way from 1 to 1.1 the scale is 1 + 0.1 * 0.1 = 1.01.
    EXPECT_NEAR(seen[0], 1.01f, 1e-5);
    EXPECT_NEAR(seen[4], 1.05f, 1e-5);
    EXPECT_FLOAT_EQ(seen[9], 1.1f) << "exactly the target on the last step";
    EXPECT_FLOAT_EQ(seen[11], 1.1f);
    EXPECT_EQ(card->transform()->localScale(), Vector3(1.1f, 1.1f, 1.1f));
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(Tween::IsTweening(card));
}

TEST_F(TweenTest, StartsFromTheCurrentScaleAndANewTweenReplacesTheOld) {
    GameObject* button = GameObject::Create("Mode 1");
    // An uneven start shows that each axis runs from its own value: x goes from 2 to 1 while y is
    // already there.
    button->transform()->setLocalScale({2, 1, 1});
    int oldDone = 0, newDone = 0;
    TweenOptions a;
    a.onComplete = [&] { ++oldDone; };
    Tween::Scale(button, 1.0f, 1.0f, a);
    StepFrames(5);
    EXPECT_NEAR(button->transform()->localScale().x, 1.5f, 1e-5);
    EXPECT_NEAR(button->transform()->localScale().y, 1.0f, 1e-5);

    TweenOptions b;
    b.onComplete = [&] { ++newDone; };
    // The new tween begins at the 1.5 reached so far, neither at the original 2 nor at the old
    // target.
    Tween::Scale(button, 0.5f, 0.5f, b);
    EXPECT_EQ(Tween::count(), 1);
    StepFrames(2);
    EXPECT_NEAR(button->transform()->localScale().x, 1.1f, 1e-5);  // 1.5 -> 0.5, 40 %
    StepFrames(10);
    EXPECT_FLOAT_EQ(button->transform()->localScale().x, 0.5f);
    EXPECT_EQ(oldDone, 0) << "a replaced tween never completes";
    EXPECT_EQ(newDone, 1);
}

TEST_F(TweenTest, MenuButtonsGrowOneAndShrinkTheOthers) {
    std::vector<GameObject*> buttons;
    for (int i = 0; i < 4; ++i) buttons.push_back(GameObject::Create("Mode"));
    // Stands for the button chosen before: it must shrink while button 1 grows and the others
    // tween from 1 to 1.
    buttons[3]->transform()->setLocalScale(Vector3::one * 1.1f);
    for (int i = 0; i < 4; ++i) Tween::Scale(buttons[static_cast<size_t>(i)], i == 1 ? 1.1f : 1.0f, 1.0f);
    // Longer than the 1 s duration, so all four tweens have ended when the scales are compared.
    StepFor(1.2);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(ScaleOf(buttons[static_cast<size_t>(i)]), i == 1 ? 1.1f : 1.0f);
    }
}

TEST_F(TweenTest, RunsOnUnscaledTimeAndWaitsForTheNextFrame) {
    GameObject* panel = GameObject::Create("Panel");
    Time::setTimeScale(0);
    Tween::Scale(panel, 3.0f, 1.0f);
    EXPECT_FLOAT_EQ(ScaleOf(panel), 1);
    // A quarter of the way from 1 to 3 is 1.5, although scaled time stands still.
    Step(0.25);
    EXPECT_NEAR(ScaleOf(panel), 1.5f, 1e-5) << "a paused game still animates its menus";
    // The time scale is set through a static call, so it is put back; the checks above are EXPECTs
    // and cannot return before this line.
    Time::setTimeScale(1);
}

// Starts a tween from its Update on the frame it is told to.
class Starter : public Behaviour {
public:
    GameObject* target = nullptr;
    bool go = false;

protected:
    void Update() override {
        if (!go) return;
        // Cleared first so that one request starts one tween. Left set, each Update would replace
        // the tween with a fresh one from the current scale.
        go = false;
        Tween::Scale(target, 2.0f, 1.0f);
    }
};

TEST_F(TweenTest, ATweenStartedInUpdateFirstMovesOnTheNextFrame) {
    GameObject* panel = GameObject::Create("Panel");
    auto* starter = GameObject::Create("Starter")->AddComponent<Starter>();
    starter->target = panel;
    Step(0.1);
    starter->go = true;
    // Update starts the tween within this step; its first 0.1 s is counted in the following one.
    Step(0.1);
    EXPECT_FLOAT_EQ(ScaleOf(panel), 1.0f) << "not in the frame it was started in";
    Step(0.1);
    EXPECT_NEAR(ScaleOf(panel), 1.1f, 1e-5);
}

TEST_F(TweenTest, CancelDestroyAndZeroDuration) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    GameObject* c = GameObject::Create("C");
    TweenId ta = Tween::Scale(a, 2.0f, 1.0f);
    Tween::Scale(b, 2.0f, 1.0f);
    int done = 0;
    TweenOptions opts;
    opts.onComplete = [&] { ++done; };
    // A duration of zero still goes through the normal path: one step puts the scale on the target
    // and runs the callback.
    Tween::Scale(c, 4.0f, 0.0f, opts);
    Step(0.1);
    EXPECT_FLOAT_EQ(ScaleOf(c), 4.0f);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(Tween::Cancel(ta));
    // The id no longer names a running tween, so a second cancel reports false.
    EXPECT_FALSE(Tween::Cancel(ta));
    Destroy(b);
    StepFrames(3);
    EXPECT_NEAR(ScaleOf(a), 1.1f, 1e-5) << "cancelled where it was";
    // All three are gone by different ways: a was cancelled, b's object destroyed, c completed.
    EXPECT_EQ(Tween::count(), 0) << "the destroyed object's tween ended silently";
}

TEST_F(TweenTest, ACompletionCallbackMayStartTheNextTween) {
    GameObject* badge = GameObject::Create("Badge");
    TweenOptions grow;
    // Starts a tween on the same object while the old one is just finishing. Ending the old tween
    // must not remove the new one, nor may the update loop break when a tween is added during it.
    grow.onComplete = [badge] { Tween::Scale(badge, 1.0f, 0.2f); };
    Tween::Scale(badge, 1.2f, 0.2f, grow);
    StepFrames(2);
    // Still the full 1.2: the chained tween exists but does not move in the frame that created it.
    EXPECT_FLOAT_EQ(ScaleOf(badge), 1.2f);
    EXPECT_TRUE(Tween::IsTweening(badge));
    // Two frames cover the 0.2 s; the third is slack.
    StepFrames(3);
    EXPECT_FLOAT_EQ(ScaleOf(badge), 1.0f);
}

TEST(TweenEase, EasesStartAtZeroEndAtOneAndShapeTheMiddle) {
    struct Case {
        Ease ease;
        float mid;
    };
    // At the midpoint InQuad gives 0.5 * 0.5 = 0.25 and OutQuad mirrors it to 0.75. OutBack passes
    // 1 on its way and comes back to it, so callers must accept values above the target.
    const std::vector<Case> cases = {
        {Ease::Linear, 0.5f}, {Ease::InQuad, 0.25f}, {Ease::OutQuad, 0.75f}, {Ease::InOutQuad, 0.5f},
        {Ease::OutBack, 1.0876975f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_NEAR(Tween::Evaluate(c.ease, 0), 0, 1e-6);
        EXPECT_NEAR(Tween::Evaluate(c.ease, 1), 1, 1e-6);
        EXPECT_NEAR(Tween::Evaluate(c.ease, 0.5f), c.mid, 1e-5);
        EXPECT_NEAR(Tween::Evaluate(c.ease, 7), 1, 1e-6) << "t is clamped";
    }
}

TEST(TweenWithoutUi, LogsAndDoesNothing) {
    // Built by hand, without the fixture, because the fixture would create the UI system. The
    // engine holds a pointer to the clock, so the clock is declared first and destroyed last.
    ManualClock clock;
    Engine engine(&clock);
    Debug::Capture log;
    GameObject* go = GameObject::Create("Lonely");
    // 0 is the id for no tween started.
    EXPECT_EQ(Tween::Scale(go, 2.0f, 1.0f), 0u);
    EXPECT_TRUE(log.Contains("no UiSystem"));
}

}  // namespace
}  // namespace fps::test
