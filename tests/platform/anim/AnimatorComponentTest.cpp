// The Animator component: advanced by its engine service in the frame's
// animation step, by game time, and only while enabled on an active object.

#include "platform/anim/AnimFixture.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Time.h"
#include "support/EngineFixture.h"

namespace fps::test {
namespace {

// Checks that an Animator component moves with the engine's frames. Each test starts with a new
// object whose animator has the shared character controller; the test sets parameters or switches,
// steps frames, then reads the state, time or pose. Setting a value does not move the animator by
// itself, so the state is read after a step.
class AnimatorComponentTest : public EngineFixture {
protected:
    void SetUp() override {
        go = GameObject::Create("Model");
        animator = go->AddComponent<Animator>();
        animator->setRuntimeAnimatorController(CharacterController());
    }
    float Normalized() const { return animator->GetCurrentAnimatorStateInfo(0).normalizedTime; }
    GameObject* go = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorComponentTest, AdvancesByGameTimeEachFrame) {
    StepFrames(5, 0.1);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_NEAR(Normalized(), 0.5f, 1e-4f);  // Idle lasts 1 s

    // Four frames of 0.1 s at half scale add 0.2 s of game time, so Idle goes from 0.5 to 0.7.
    Time::setTimeScale(0.5f);
    StepFrames(4, 0.1);
    EXPECT_NEAR(Normalized(), 0.7f, 1e-4f);
    Time::setTimeScale(0);
    StepFrames(4, 0.1);
    EXPECT_NEAR(Normalized(), 0.7f, 1e-4f) << "stands still while time is stopped";
    Time::setTimeScale(1);
}

TEST_F(AnimatorComponentTest, StandsStillWhileDisabledOrInactive) {
    animator->setEnabled(false);
    StepFrames(3, 0.1);
    EXPECT_FLOAT_EQ(Normalized(), 0.0f);
    animator->SetInteger("AnimState", 1);
    EXPECT_EQ(animator->GetInteger("AnimState"), 1) << "parameters still take values";
    animator->setEnabled(true);
    go->SetActive(false);
    StepFrames(3, 0.1);
    EXPECT_FLOAT_EQ(Normalized(), 0.0f);
    go->SetActive(true);
    // AnimState has been 1 since the animator was disabled, so the first frame with the component
    // enabled and the object active takes Idle -> Walk.
    Step(0.1);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Walk"));
}

TEST_F(AnimatorComponentTest, ParametersAndTriggersDriveTheStates) {
    struct Row {
        int animState;
        const char* state;
    };
    // The rows run on from each other, so their order matters. Each gets 0.3 s, longer than the
    // 0.2 s fade from Idle to Walk. Attack comes last because its way out also waits for an exit
    // time.
    for (const Row& r : {Row{1, "Walk"}, Row{2, "Run"}, Row{0, "Idle"}, Row{3, "Attack"}}) {
        animator->SetInteger("AnimState", r.animState);
        StepFrames(6, 0.05);
        EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName(r.state)) << r.state;
    }
    animator->SetTrigger("Die");
    Step(0.05);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Death"));
    EXPECT_FALSE(animator->IsTriggerSet("Die")) << "the transition used the trigger";
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(1).index, -1) << "only one layer";
}

TEST_F(AnimatorComponentTest, ThePoseFollowsTheState) {
    const CharacterPose idle = animator->Pose();
    animator->SetInteger("AnimState", 2);
    StepFrames(10, 0.05);
    const CharacterPose run = animator->Pose();
    // The angles of both legs are added, so the check does not depend on how far one leg has swung
    // at this moment.
    EXPECT_GT(Quaternion::Angle(idle[Joint::UpperLegL], run[Joint::UpperLegL]) +
                  Quaternion::Angle(idle[Joint::UpperLegR], run[Joint::UpperLegR]),
              5.0f);
}

}  // namespace
}  // namespace fps::test
