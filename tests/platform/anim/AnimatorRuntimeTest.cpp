/*
 * Checks how an animator plays a controller: parameters are set, Update moves time on and takes at
 * most one transition, and the current state and the blend are read back. Most tests use the
 * shared character controller, and the rest load a tiny one written for a single rule. Setting a
 * parameter changes no state by itself, so each check needs an Update after it, whereas Play and
 * CrossFade act at once. Several tests depend on the update that starts a fade leaving it at
 * weight 0, with later updates moving it forward.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/anim/AnimatorRuntime.h"
#include "platform/engine/Debug.h"
#include "platform/anim/AnimFixture.h"
#include "support/CaseName.h"

namespace fps {
namespace {

using test::CharacterController;
using test::Advance;

// The test framework builds a new fixture for each test, so every test starts with an animator in
// Idle and no parameter changed.
class CharacterAnimator : public ::testing::Test {
protected:
    AnimatorRuntime anim{CharacterController()};
};

// The state can be asked for by name on the animator or on the returned info. The hash in the info
// is the one StringToHash gives, so it can be compared with a hash worked out beforehand.
TEST_F(CharacterAnimator, StartsInTheDefaultStateWithDefaultParameters) {
    AnimatorStateInfo s = anim.GetCurrentStateInfo();
    EXPECT_TRUE(anim.IsName("Idle"));
    EXPECT_TRUE(s.IsName("Idle"));
    EXPECT_EQ(s.nameHash, AnimatorController::StringToHash("Idle"));
    EXPECT_NE(s.nameHash, AnimatorController::StringToHash("Walk"));
    EXPECT_FLOAT_EQ(s.normalizedTime, 0);
    EXPECT_FLOAT_EQ(s.length, 1.0f);
    EXPECT_TRUE(s.loop);
    EXPECT_EQ(anim.GetInteger("AnimState"), 0);
    EXPECT_FALSE(anim.IsTriggerSet("Die"));
    EXPECT_FALSE(anim.IsInTransition());
}

// A start state, a value for AnimState and the state expected after one update. The printed form,
// such as IdleToWalkAt1, also serves as the test's name, so no two rows may print the same text.
struct IntCase {
    const char* from;
    int animState;
    const char* expected;
    friend void PrintTo(const IntCase& c, std::ostream* os) {
        *os << std::string(c.from) + "To" + c.expected + "At" + std::to_string(c.animState);
    }
};

class IntTransitions : public ::testing::TestWithParam<IntCase> {};

// Play jumps straight to the start state, so no row has to find its own way there. It also leaves
// no fade running, so nothing holds the transition back and one short update is enough.
TEST_P(IntTransitions, AnimStateChoosesTheState) {
    const IntCase& c = GetParam();
    AnimatorRuntime anim(CharacterController());
    ASSERT_TRUE(anim.Play(c.from));
    anim.SetInteger("AnimState", c.animState);
    EXPECT_EQ(anim.GetInteger("AnimState"), c.animState);
    anim.Update(0.05f);
    EXPECT_TRUE(anim.IsName(c.expected)) << "now in " << anim.GetCurrentStateInfo().name;
}

// Rows that end where they began check that nothing fires: Idle with 0 and Walk with 1 are already
// in the right state, and no transition out of Idle accepts 7.
INSTANTIATE_TEST_SUITE_P(Character, IntTransitions,
                         ::testing::Values(IntCase{"Idle", 1, "Walk"}, IntCase{"Idle", 2, "Run"},
                                           IntCase{"Idle", 3, "Attack"}, IntCase{"Idle", 0, "Idle"},
                                           IntCase{"Walk", 0, "Idle"}, IntCase{"Walk", 2, "Run"},
                                           IntCase{"Walk", 1, "Walk"}, IntCase{"Run", 1, "Walk"},
                                           IntCase{"Run", 0, "Idle"}, IntCase{"Run", 3, "Attack"},
                                           IntCase{"Idle", 7, "Idle"}),
                         test::PrintedCaseName());

// Idle to Walk fades over 0.2 s and the first update only starts it. After 0.05 s more the fade
// still blocks Walk to Run, and another 0.15 s completes it and lets the waiting transition go.
TEST_F(CharacterAnimator, NonInterruptingTransitionWaitsForTheCrossFade) {
    anim.SetInteger("AnimState", 1);
    anim.Update(0.05f);
    ASSERT_TRUE(anim.IsName("Walk"));
    // Walk -> Run would also hold once AnimState is 2, but only after the fade has ended.
    anim.SetInteger("AnimState", 2);
    anim.Update(0.05f);
    EXPECT_TRUE(anim.IsName("Walk"));
    Advance(anim, 0.15f);
    EXPECT_TRUE(anim.IsName("Run"));
}

// If one update could follow several transitions, B would never be seen as the current state, and
// a ring of transitions that are all due could go round without end inside one call.
TEST(AnimatorChain, TakesOneTransitionPerUpdate) {
    // A -> B -> C are all due at once (one-shot states, exit time 0, cuts).
    auto c = test::LoadOrFail(R"({
      "states": [{"name": "A", "length": 1}, {"name": "B", "length": 1}, {"name": "C", "length": 1}],
      "transitions": [{"from": "A", "to": "B", "exitTime": 0, "duration": 0},
                      {"from": "B", "to": "C", "exitTime": 0, "duration": 0}]})");
    AnimatorRuntime anim(c);
    anim.Update(0.01f);
    EXPECT_TRUE(anim.IsName("B"));
    anim.Update(0.01f);
    EXPECT_TRUE(anim.IsName("C"));
}

TEST_F(CharacterAnimator, TriggerStaysSetUntilATransitionConsumesIt) {
    // In Death the any-state transition to Death may not restart it, so nothing consumes "Die".
    anim.Play("Death");
    anim.SetTrigger("Die");
    Advance(anim, 0.5f);
    EXPECT_TRUE(anim.IsTriggerSet("Die"));

    // Play changes the state but leaves the parameters alone, so the trigger set during Death is
    // still waiting. The next update takes it to Death and clears it.
    anim.Play("Idle");
    anim.Update(0.05f);
    EXPECT_TRUE(anim.IsName("Death"));
    EXPECT_FALSE(anim.IsTriggerSet("Die"));

    // Consumed once: setting it twice before an update still fires once.
    anim.Play("Idle");
    anim.Update(0.05f);
    EXPECT_TRUE(anim.IsName("Idle"));
    anim.SetTrigger("Die");
    anim.SetTrigger("Die");
    anim.Update(0.05f);
    // The trigger is a flag and not a count. If the second SetTrigger had been stored as well,
    // this return to Idle would lead to Death once more.
    anim.Play("Idle");
    anim.Update(0.05f);
    EXPECT_TRUE(anim.IsName("Idle"));
}

// Triggers are looked at only during Update, so one that is set and reset in between leaves no
// trace.
TEST_F(CharacterAnimator, ResetTriggerCancelsIt) {
    anim.SetTrigger("Die");
    anim.ResetTrigger("Die");
    anim.Update(0.05f);
    EXPECT_TRUE(anim.IsName("Idle"));
}

TEST_F(CharacterAnimator, AnyStateTransitionLeavesEveryStateAndComesFirst) {
    for (const char* from : {"Idle", "Walk", "Run", "Attack"}) {
        // A new animator for each start state keeps the trigger and the fade of one round out of
        // the next. With AnimState at 1, Run also has a rival transition to Walk, while Attack has
        // not yet reached its exit time.
        AnimatorRuntime a(CharacterController());
        a.Play(from);
        // Idle -> Walk also holds; the any-state transition wins.
        a.SetInteger("AnimState", 1);
        a.SetTrigger("Die");
        a.Update(0.05f);
        EXPECT_TRUE(a.IsName("Death")) << "from " << from;
    }
}

// The transition to Death is marked as able to interrupt, so it does not wait for the fade from
// Idle to Walk. The new fade starts again from weight 0 and blends from Walk, the state being
// entered, and Idle drops out, because a blend holds only two states.
TEST_F(CharacterAnimator, InterruptingTransitionCutsIntoACrossFade) {
    anim.SetInteger("AnimState", 1);
    anim.Update(0.05f);
    ASSERT_TRUE(anim.IsInTransition());
    anim.SetTrigger("Die");
    anim.Update(0.05f);
    EXPECT_TRUE(anim.IsName("Death"));
    AnimatorBlend b = anim.GetBlend();
    ASSERT_TRUE(b.active);
    EXPECT_TRUE(b.previous.IsName("Walk"));
    EXPECT_FLOAT_EQ(b.weight, 0);
}

// The seconds are the time passed to the animator, before the speed multiplier. The expected value
// counts whole plays of the state, so 2.5 means halfway through the third.
struct TimeCase {
    const char* state;
    int animState;  // keeps the animator in `state`
    float seconds;
    float speed;
    float expected;
    friend void PrintTo(const TimeCase& c, std::ostream* os) {
        *os << std::string(c.state) + "After" + test::CaseNumber(c.seconds) + "sAtSpeed" + test::CaseNumber(c.speed);
    }
};

class NormalizedTime : public ::testing::TestWithParam<TimeCase> {};

// The expected time is seconds x multiplier x the state's own speed / its length. For Run that is
// 0.4 x 1 x 1.5 / 0.6 = 1. AnimState is set before the first update, so no transition can carry
// the animator away while the time is measured.
TEST_P(NormalizedTime, GrowsPastOneForLoopsAndStopsAtOneOtherwise) {
    const TimeCase& c = GetParam();
    AnimatorRuntime anim(CharacterController());
    anim.SetInteger("AnimState", c.animState);
    anim.Play(c.state);
    anim.SetSpeed(c.speed);
    Advance(anim, c.seconds);
    AnimatorStateInfo s = anim.GetCurrentStateInfo();
    ASSERT_TRUE(s.IsName(c.state));
    EXPECT_NEAR(s.normalizedTime, c.expected, 1e-4f);
}

// Looping states go on counting past 1, while Attack and Death stop there however long they run. A
// multiplier of 0 holds the time at 0, and 2 doubles it.
INSTANTIATE_TEST_SUITE_P(Character, NormalizedTime,
                         ::testing::Values(TimeCase{"Idle", 0, 2.5f, 1, 2.5f},   // fraction 0.5 of the third loop
                                           TimeCase{"Walk", 1, 2.0f, 1, 2.5f},   // length 0.8
                                           TimeCase{"Run", 2, 0.4f, 1, 1.0f},    // speed 1.5, length 0.6
                                           TimeCase{"Idle", 0, 1.0f, 2, 2.0f},   // speed multiplier
                                           TimeCase{"Idle", 0, 1.0f, 0, 0.0f},   // paused
                                           TimeCase{"Attack", 3, 2.0f, 1, 1.0f}, // one-shot clamps
                                           TimeCase{"Death", 0, 3.0f, 1, 1.0f}),
                         test::PrintedCaseName());

TEST_F(CharacterAnimator, LongLoopsKeepTheirFraction) {
    anim.Play("Idle");
    // Idle lasts 1 s, so an hour is 3600 loops, reached in 108000 small steps. Near 3600
    // neighbouring floats are about 0.00024 apart, so rounding at every step of a plain float sum
    // could drift well past the 0.01 allowed here.
    for (int i = 0; i < 60 * 60 * 30; ++i) anim.Update(1.0f / 30);  // an hour at 30 frames a second
    float nt = anim.GetCurrentStateInfo().normalizedTime;
    EXPECT_NEAR(nt, 3600.0f, 0.01f);
}

// Attack lasts 0.5 s, so 0.4 s is 0.8 of it and another 0.1 s reaches the end, passing 0.9. The
// condition alone is not enough to leave before then.
TEST_F(CharacterAnimator, ExitTimeHoldsTheStateUntilItIsReached) {
    anim.SetInteger("AnimState", 3);
    anim.Update(0.05f);
    ASSERT_TRUE(anim.IsName("Attack"));
    anim.SetInteger("AnimState", 0);  // the condition holds from now on
    Advance(anim, 0.4f);                  // normalized 0.8
    EXPECT_TRUE(anim.IsName("Attack"));
    Advance(anim, 0.1f);  // passes 0.9
    EXPECT_TRUE(anim.IsName("Idle"));
}

// After 1 s Attack has long stopped at 1, and only the condition holds it there. The exit time was
// passed in an earlier update but still counts, so the state can be left as soon as the condition
// turns true. A looping state behaves differently, as the next test shows.
TEST_F(CharacterAnimator, OneShotExitTimeStaysMetAfterTheEnd) {
    anim.Play("Attack");
    anim.SetInteger("AnimState", 3);
    Advance(anim, 1.0f);
    ASSERT_TRUE(anim.IsName("Attack"));
    anim.SetInteger("AnimState", 0);
    anim.Update(0.05f);
    EXPECT_TRUE(anim.IsName("Idle"));
}

// A loop's exit time counts only in the update that crosses it. The time passes 0.5 while Go is
// false, so that chance is lost. A test for being beyond 0.5 would leave at once when Go is set at
// 0.7, but the state has to stay until 1.5.
TEST(LoopExitTime, IsMetOnlyWhenALoopPassesIt) {
    auto c = test::LoadOrFail(R"({
      "parameters": [{"name": "Go", "type": "bool"}],
      "states": [{"name": "Loop", "length": 1, "loop": true}, {"name": "Next", "length": 1}],
      "transitions": [{"from": "Loop", "to": "Next", "exitTime": 0.5, "duration": 0,
                       "conditions": [{"parameter": "Go", "mode": "if"}]}]})");
    AnimatorRuntime anim(c);
    // The last argument is the size of each update. Small steps make the crossing of 0.5 fall into
    // one particular update, as it would in a running game.
    Advance(anim, 0.7f, 0.1f);
    anim.SetBool("Go", true);
    Advance(anim, 0.7f, 0.1f);  // normalized 1.4: this loop's 0.5 has gone by
    EXPECT_TRUE(anim.IsName("Loop"));
    Advance(anim, 0.2f, 0.1f);  // passes 1.5
    EXPECT_TRUE(anim.IsName("Next"));
    EXPECT_FALSE(anim.IsInTransition());  // duration 0 cuts
}

TEST_F(CharacterAnimator, CrossFadeWeightsFollowTheDuration) {
    // The second argument is the normalized time to start from. Idle lasts 1 s, so the 0.05 s
    // update below adds the same amount.
    anim.Play("Idle", 0.3f);
    anim.SetInteger("AnimState", 1);
    anim.Update(0.05f);  // Idle reaches 0.35, then Idle -> Walk over 0.2 s
    ASSERT_TRUE(anim.IsName("Walk"));

    // One update and the blend expected after it. The previous state's time is checked only while
    // the fade is active.
    struct Step {
        float dt;
        bool active;
        float weight;
        float previousTime;
    };
    // The fade starts at weight 0; Idle keeps playing underneath it.
    const std::vector<Step> steps = {{0, true, 0, 0.35f}, {0.05f, true, 0.25f, 0.4f}, {0.1f, true, 0.75f, 0.5f},
                                     {0.06f, false, 1, 0}};
    // The weight is the time since the fade began over 0.2: 0.05 gives 0.25 and 0.15 gives 0.75.
    // The last step reaches 0.21, so the fade is over, the weight is 1 and there is no previous
    // state, shown by index -1.
    for (const Step& s : steps) {
        anim.Update(s.dt);
        AnimatorBlend b = anim.GetBlend();
        EXPECT_EQ(b.active, s.active);
        EXPECT_NEAR(b.weight, s.weight, 1e-5f);
        if (s.active) {
            EXPECT_TRUE(b.previous.IsName("Idle"));
            EXPECT_NEAR(b.previous.normalizedTime, s.previousTime, 1e-5f);
        } else {
            EXPECT_EQ(b.previous.index, -1);
        }
    }
    // Walk has been playing since the fade began, not since it ended: 0.05 + 0.1 + 0.06 = 0.21 s
    // of its 0.8 s.
    EXPECT_NEAR(anim.GetCurrentStateInfo().normalizedTime, 0.21f / 0.8f, 1e-5f);
}

TEST_F(CharacterAnimator, SpeedMultiplierAlsoSpeedsTheCrossFade) {
    anim.SetSpeed(2);
    anim.SetInteger("AnimState", 1);
    anim.Update(0.05f);
    // The first update only starts the fade. This one moves it by 0.05 x 2 = 0.1 of its 0.2 s,
    // which is half, where normal speed would give 0.25.
    anim.Update(0.05f);
    EXPECT_NEAR(anim.GetBlend().weight, 0.5f, 1e-5f);
}

TEST_F(CharacterAnimator, PlayJumpsAndCancelsTheFade) {
    anim.SetInteger("AnimState", 1);
    anim.Update(0.05f);
    ASSERT_TRUE(anim.IsInTransition());
    EXPECT_TRUE(anim.Play("Run", 0.5f));
    EXPECT_FALSE(anim.IsInTransition());
    EXPECT_TRUE(anim.IsName("Run"));
    EXPECT_FLOAT_EQ(anim.GetCurrentStateInfo().normalizedTime, 0.5f);

    // CrossFade makes the target the current state at once, and the state being left is available
    // only through the blend.
    EXPECT_TRUE(anim.CrossFade("Idle", 0.4f));
    EXPECT_TRUE(anim.IsName("Idle"));
    EXPECT_TRUE(anim.GetBlend().previous.IsName("Run"));

    Debug::Capture log;
    // An unknown name returns false, logs a message and leaves the current state as it was.
    EXPECT_FALSE(anim.Play("Jump"));
    EXPECT_TRUE(anim.IsName("Idle"));
    EXPECT_TRUE(log.Contains("state 'Jump' does not exist"));
}

// Reset puts back the parameters as well as the state. If AnimState kept its 2, the next update
// would leave Idle for Run again.
TEST_F(CharacterAnimator, ResetRestoresTheStartingState) {
    anim.SetInteger("AnimState", 2);
    anim.SetTrigger("Die");
    Advance(anim, 0.5f);
    anim.Reset();
    EXPECT_TRUE(anim.IsName("Idle"));
    EXPECT_EQ(anim.GetInteger("AnimState"), 0);
    EXPECT_FALSE(anim.IsTriggerSet("Die"));
    EXPECT_FALSE(anim.IsInTransition());
}

// Each row is one wrong call: an unknown name, a setter for another type, or a negative speed. The
// warning gives both the parameter's real type and the one the setter expected.
TEST_F(CharacterAnimator, MisusedParametersWarnAndChangeNothing) {
    struct Misuse {
        std::function<void(AnimatorRuntime&)> call;
        const char* message;
    };
    const std::vector<Misuse> cases = {
        {[](AnimatorRuntime& a) { a.SetInteger("Speed", 1); }, "parameter 'Speed' does not exist"},
        {[](AnimatorRuntime& a) { a.SetTrigger("AnimState"); }, "parameter 'AnimState' is an int, not a trigger"},
        {[](AnimatorRuntime& a) { a.SetFloat("AnimState", 2); }, "parameter 'AnimState' is an int, not a float"},
        {[](AnimatorRuntime& a) { a.SetBool("Die", true); }, "parameter 'Die' is a trigger, not a bool"},
        {[](AnimatorRuntime& a) { a.SetSpeed(-1); }, "SetSpeed"},
    };
    for (const Misuse& m : cases) {
        // A new capture for each row makes the count of one warning apply to that call alone.
        Debug::Capture log;
        m.call(anim);
        EXPECT_TRUE(log.Contains(m.message)) << m.message;
        EXPECT_EQ(log.Count(LogType::Warning), 1) << m.message;
    }
    EXPECT_EQ(anim.GetInteger("AnimState"), 0);
    EXPECT_FALSE(anim.IsTriggerSet("Die"));
    EXPECT_FLOAT_EQ(anim.speed(), 0);  // a negative speed becomes 0
}

// An animator with no controller is a valid, idle state. Setters that would warn about an unknown
// parameter stay silent here, Play returns false and the current state has index -1.
TEST(AnimatorWithoutController, DoesNothingQuietly) {
    Debug::Capture log;
    AnimatorRuntime anim;
    anim.SetInteger("AnimState", 1);
    anim.SetTrigger("Die");
    anim.Update(0.1f);
    EXPECT_FALSE(anim.Play("Idle"));
    EXPECT_FALSE(anim.IsName("Idle"));
    EXPECT_EQ(anim.GetCurrentStateInfo().index, -1);
    EXPECT_FALSE(anim.GetBlend().active);
    EXPECT_TRUE(log.entries().empty());
}

// The constructor validates the controller and drops it when something is wrong, so the animator
// then behaves as if it had none. A length of 0 cannot be played because the normalized time is
// divided by the length.
TEST(AnimatorWithInvalidController, LogsAndDoesNotPlay) {
    auto c = std::make_shared<AnimatorController>();
    c->states.push_back({"Idle", 0, true, 1, ""});
    Debug::Capture log;
    AnimatorRuntime anim(c);
    EXPECT_TRUE(log.Contains("states[0].length: must be greater than 0"));
    EXPECT_EQ(anim.controller(), nullptr);
    anim.Update(0.1f);
    EXPECT_FALSE(anim.IsName("Idle"));
}

// One condition, a call that prepares the parameters, and whether the transition must fire. An
// empty call leaves the defaults in place: i is 2, f is 0.5 and b is true.
struct ConditionCase {
    const char* name;
    const char* condition;  // JSON of the one condition on the A -> B transition
    std::function<void(AnimatorRuntime&)> set;
    bool taken;
    friend void PrintTo(const ConditionCase& c, std::ostream* os) { *os << c.name; }
};

class Conditions : public ::testing::TestWithParam<ConditionCase> {};

// The transition has no exit time, so the condition alone decides, and a single update shows the
// answer. The text goes between the array's brackets, so a row may hold several conditions
// separated by commas.
TEST_P(Conditions, CompareTheParameter) {
    const ConditionCase& c = GetParam();
    std::string json = std::string(R"({
      "parameters": [{"name": "i", "type": "int", "default": 2}, {"name": "f", "type": "float", "default": 0.5},
                     {"name": "b", "type": "bool", "default": true}],
      "states": [{"name": "A", "length": 1, "loop": true}, {"name": "B", "length": 1}],
      "transitions": [{"from": "A", "to": "B", "conditions": [)") +
                       c.condition + "]}]}";
    auto controller = test::LoadOrFail(json.c_str());
    ASSERT_NE(controller, nullptr);
    AnimatorRuntime anim(controller);
    // The parameters must be changed before the update, because that is when conditions are
    // tested.
    c.set(anim);
    anim.Update(0.05f);
    EXPECT_EQ(anim.IsName("B"), c.taken);
}

// Greater is strict, so 2 against 2 and 0.5 against 0.5 do not fire, and 0.5 is exact as a float,
// which makes that comparison reliable. A bool condition without a mode means "if". In the last
// row b holds but i is 2 and not 5, so one failed condition is enough to block the transition.
INSTANTIATE_TEST_SUITE_P(
    All, Conditions,
    ::testing::Values(
        ConditionCase{"IntEquals", R"({"parameter": "i", "mode": "equals", "value": 3})",
                      [](AnimatorRuntime& a) { a.SetInteger("i", 3); }, true},
        ConditionCase{"IntEqualsOther", R"({"parameter": "i", "mode": "equals", "value": 3})",
                      [](AnimatorRuntime& a) { a.SetInteger("i", 4); }, false},
        ConditionCase{"IntNotEquals", R"({"parameter": "i", "mode": "notEquals", "value": 2})",
                      [](AnimatorRuntime& a) { a.SetInteger("i", 0); }, true},
        ConditionCase{"IntNotEqualsSame", R"({"parameter": "i", "mode": "notEquals", "value": 2})",
                      [](AnimatorRuntime&) {}, false},
        ConditionCase{"IntGreater", R"({"parameter": "i", "mode": "greater", "value": 2})",
                      [](AnimatorRuntime& a) { a.SetInteger("i", 3); }, true},
        ConditionCase{"IntGreaterEqual", R"({"parameter": "i", "mode": "greater", "value": 2})",
                      [](AnimatorRuntime&) {}, false},
        ConditionCase{"IntLess", R"({"parameter": "i", "mode": "less", "value": 2})",
                      [](AnimatorRuntime& a) { a.SetInteger("i", -1); }, true},
        ConditionCase{"FloatGreater", R"({"parameter": "f", "mode": "greater", "value": 0.5})",
                      [](AnimatorRuntime& a) { a.SetFloat("f", 0.51f); }, true},
        ConditionCase{"FloatGreaterEqual", R"({"parameter": "f", "mode": "greater", "value": 0.5})",
                      [](AnimatorRuntime&) {}, false},
        ConditionCase{"FloatLess", R"({"parameter": "f", "mode": "less", "value": 0.5})",
                      [](AnimatorRuntime& a) { a.SetFloat("f", 0.1f); }, true},
        ConditionCase{"BoolIfDefault", R"({"parameter": "b"})", [](AnimatorRuntime&) {}, true},
        ConditionCase{"BoolIfFalse", R"({"parameter": "b", "mode": "if"})",
                      [](AnimatorRuntime& a) { a.SetBool("b", false); }, false},
        ConditionCase{"BoolIfNot", R"({"parameter": "b", "mode": "ifNot"})",
                      [](AnimatorRuntime& a) { a.SetBool("b", false); }, true},
        ConditionCase{"AllMustHold",
                      R"({"parameter": "b"}, {"parameter": "i", "mode": "equals", "value": 5})",
                      [](AnimatorRuntime&) {}, false}),
    [](const ::testing::TestParamInfo<ConditionCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fps
