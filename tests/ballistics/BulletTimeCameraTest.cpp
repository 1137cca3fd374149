// The bullet-time camera driven by the ballistics component's events: stage
// hand-over by each trigger, the virtual time scale per stage, the skip
// share, disabled stages and effects, the wall pull-in, and the fast-forward.

#include <gtest/gtest.h>

#include "ballistics/BulletTimeCameraDefault.h"
#include "ballistics/BulletTimeCameraEmpty.h"
#include "ballistics/BulletTimeFastForward.h"
#include "ballistics/CameraEffectFile.h"
#include "ballistics/BallisticsFixture.h"
#include "kit/InputState.h"
#include "support/CaseName.h"

namespace fps::test {
namespace {

// Writes `amount` to all three thresholds, so the caller needn't know which field `method` reads:
// seconds for Duration, metres for the distance triggers, a share from 0 to 1 for
// BulletPathPercentage. The 0.2 time scale is what a stage carries unless the test sets its own.
CameraEffectStage StageWith(TriggerNextMethod method, float amount = 0) {
    CameraEffectStage s;
    s.m_triggerNextMethod = method;
    s.m_triggerNextDuration = amount;
    s.m_triggerNextDistance = amount;
    s.m_triggerNextBulletPathPercent = amount;
    s.m_startTimescale = 0.2f;
    return s;
}

// Fields other than the name and the stages keep their defaults; a test that needs waits or a
// start share sets them on the returned effect before passing it to MakeCamera.
CameraEffect EffectOf(std::vector<CameraEffectStage> stages, const char* name = "Effect") {
    CameraEffect e;
    e.m_name = name;
    e.m_stages = std::move(stages);
    return e;
}

// Most tests here raise the ballistics events by hand instead of firing, so the travelled
// distance, the path and the moment of impact are whatever the test says. Order matters:
// MakeCamera first, then Start, then updates, then the path-finished or ended event.
class BulletTimeCamera : public BallisticsFixture {
protected:
    // Ten joined segments of 5 m run from z = 0 to z = 50, where the target stands. This target is
    // a bare transform with no collider, and the flying bullet stays at the origin unless a test
    // moves it.
    BulletTimeCamera() {
        target = GameObject::Create("Target")->transform();
        target->setPosition({0, 0, 50});
        flyingBullet = GameObject::Create("FlyingBullet")->transform();
        for (int i = 0; i < 10; ++i) {
            BulletPoint p;
            p.m_origin = {0, 0, i * 5.0f};
            p.m_endPoint = {0, 0, (i + 1) * 5.0f};
            p.m_direction = {0, 0, 5};
            path.push_back(p);
        }
    }

    BulletTimeCameraDefault* MakeCamera(std::vector<CameraEffect> effects) {
        GameObject* go = GameObject::Create("BulletTimeCamera");
        // Inactive while it is assembled, so the effects, the mask and the clip listener are in
        // place before the component becomes active.
        go->SetActive(false);
        view = go->AddComponent<ViewCamera>();
        cam = go->AddComponent<BulletTimeCameraDefault>();
        cam->m_cameraEffects = std::move(effects);
        cam->m_collisionDetectionMask = kAllLayers;
        cam->onClipPlayed.Subscribe(this, [this](const AudioClip& c) { clips.push_back(c.name()); });
        go->SetActive(true);
        return cam;
    }

    // `totalDistance` goes into the event as given and isn't measured from `path`, which is 50 m
    // long. Tests then send updates against the same total, so 51 of 100 means a share of 0.51.
    void Start(float totalDistance = 100) {
        Ballistics::EBulletTimeStarted.Invoke(flyingBullet, target, path, totalDistance);
        Step(kFrame);  // the stage arms its trigger at the end of this frame
    }
    // Four zero samples are enough, because the tests compare only the names of the clips played.
    static std::shared_ptr<AudioClip> Clip(const char* name) {
        return std::make_shared<AudioClip>(AudioClip::FromFloat(name, {0, 0, 0, 0}, 1, 8000));
    }

    Transform* target = nullptr;
    Transform* flyingBullet = nullptr;
    std::vector<BulletPoint> path;
    ViewCamera* view = nullptr;
    BulletTimeCameraDefault* cam = nullptr;
    // Names of the clips in the order they were played, repeats included.
    std::vector<std::string> clips;
};

struct HitDistanceCase {
    bool connected;
    float startTimescale;
    float distance;
    // For a connected stage above 99 m this is startTimescale x distance / 100, at most 1: 0.5 at
    // 150 m gives 0.75, and 0.5 at 300 m gives 1.5, cut to 1. Otherwise it equals startTimescale.
    float expected;
    // Becomes part of the test name, which must be unique within the suite: 300 m occurs twice and
    // only the Connected or Unconnected prefix separates the two.
    friend void PrintTo(const HitDistanceCase& c, std::ostream* os) {
        *os << std::string(c.connected ? "Connected" : "Unconnected") + "At" + CaseNumber(c.distance) + "m";
    }
};

class HitDistanceTimescale : public BulletTimeCamera, public ::testing::WithParamInterface<HitDistanceCase> {};

TEST_P(HitDistanceTimescale, StageScalesItsTimescaleByLongShotsOnly) {
    const HitDistanceCase c = GetParam();
    // Waits for a hit that is never raised, so this stage is still the current one when the time
    // scale is read.
    CameraEffectStage s = StageWith(TriggerNextMethod::WhenTargetIsHit);
    s.m_timescaleConnectedToHitDistance = c.connected;
    s.m_startTimescale = c.startTimescale;
    MakeCamera({EffectOf({s})});
    Start(c.distance);
    EXPECT_FLOAT_EQ(system->BulletTimeVirtualTimescale, c.expected);
}

// If short shots were scaled too, 80 m would give 0.4 and 99 m 0.495, so expecting 0.5 for both
// pins the threshold.
INSTANTIATE_TEST_SUITE_P(Cases, HitDistanceTimescale,
                         ::testing::Values(HitDistanceCase{true, 0.5f, 300, 1.0f},   // clamp(0.5 x 3)
                                           HitDistanceCase{true, 0.5f, 80, 0.5f},    // not above 99 m
                                           HitDistanceCase{true, 0.5f, 99, 0.5f},
                                           HitDistanceCase{true, 0.5f, 150, 0.75f},
                                           HitDistanceCase{false, 0.5f, 300, 0.5f}),
                         PrintedCaseName());

TEST_F(BulletTimeCamera, StartSwitchesTheCameraOnAndHandsItsWaitsToTheBallistics) {
    CameraEffect e = EffectOf({StageWith(TriggerNextMethod::WhenTargetIsHit)});
    e.m_timeToResetTimescale = 0.3f;
    e.m_timeToEndAfterReset = 0.7f;
    MakeCamera({e});
    // Checked before the start, or the IsOn check after it would prove nothing.
    EXPECT_FALSE(view->IsOn());
    Start();
    EXPECT_TRUE(view->IsOn());
    EXPECT_FLOAT_EQ(system->BulletTimeWaitBeforeResettingTimescale, 0.3f);
    EXPECT_FLOAT_EQ(system->BulletTimeWaitBeforeEnding, 0.7f);
    EXPECT_FALSE(system->BulletTimeSkipPoint);
    Ballistics::EBulletTimeEnded.Invoke();
    EXPECT_FALSE(view->IsOn());
    EXPECT_EQ(cam->CurrentStage(), nullptr);
}

// With a share of 0.6 and a total of 100, points are skipped up to and including 60; the flag
// drops only on an update beyond that.
TEST_F(BulletTimeCamera, StartPathPercentageSkipsPointsThenMovesSmoothly) {
    CameraEffect e = EffectOf({StageWith(TriggerNextMethod::WhenTargetIsHit)});
    e.m_startPathPercentage = 0.6f;
    MakeCamera({e});
    Start();
    EXPECT_TRUE(system->BulletTimeSkipPoint);
    Ballistics::EBulletTimeUpdated.Invoke(60, 100);  // not above the share yet
    EXPECT_TRUE(system->BulletTimeSkipPoint);
    Ballistics::EBulletTimeUpdated.Invoke(61, 100);
    EXPECT_FALSE(system->BulletTimeSkipPoint);
}

TEST_F(BulletTimeCamera, BulletTravelDistanceCountsFromTheFirstUpdateAfterArming) {
    MakeCamera({EffectOf({StageWith(TriggerNextMethod::BulletTravelDistance, 20),
                          StageWith(TriggerNextMethod::WhenTargetIsHit)})});
    // Raised directly rather than through Start, whose extra frame would arm the trigger before
    // the early update below could arrive.
    Ballistics::EBulletTimeStarted.Invoke(flyingBullet, target, path, 100.0f);
    // Were this taken as the mark, 25 would already count as 23 m travelled and hand over too
    // soon.
    Ballistics::EBulletTimeUpdated.Invoke(2, 100);  // before the trigger is armed: ignored
    Step(kFrame);
    EXPECT_TRUE(cam->TriggerArmed());
    Ballistics::EBulletTimeUpdated.Invoke(5, 100);  // the mark
    Ballistics::EBulletTimeUpdated.Invoke(25, 100);  // exactly 20: not more
    EXPECT_EQ(cam->CurrentStageIndex(), 0);
    // 25.5 - 5 = 20.5, the first value above the 20 m asked for.
    Ballistics::EBulletTimeUpdated.Invoke(25.5f, 100);
    EXPECT_EQ(cam->CurrentStageIndex(), 1);
}

// One effect chains the three triggers, so each stage also shows that the one before it handed
// over exactly once.
TEST_F(BulletTimeCamera, DurationAndPercentageAndDistanceTriggers) {
    CameraEffectStage far = StageWith(TriggerNextMethod::DistanceToBulletBiggerThan, 30);
    far.m_positionType = PositionType::OnTarget;  // the camera sits at the target, 50 m out
    MakeCamera({EffectOf({StageWith(TriggerNextMethod::Duration, 0.5f),
                          StageWith(TriggerNextMethod::BulletPathPercentage, 0.5f), far,
                          StageWith(TriggerNextMethod::WhenTargetIsHit)})});
    Start();
    // 0.4 s and then 0.6 s lie well to either side of the 0.5 s limit, so the rounding of frame
    // times can't decide the result.
    StepFor(0.4, kFrame);
    EXPECT_EQ(cam->CurrentStageIndex(), 0);
    StepFor(0.2, kFrame);
    EXPECT_EQ(cam->CurrentStageIndex(), 1);
    // The new stage needs a frame to arm its own trigger; an update sent before that would be
    // ignored.
    Step(kFrame);
    Ballistics::EBulletTimeUpdated.Invoke(50, 100);
    EXPECT_EQ(cam->CurrentStageIndex(), 1);
    Ballistics::EBulletTimeUpdated.Invoke(51, 100);
    EXPECT_EQ(cam->CurrentStageIndex(), 2);
    Step(kFrame);
    // The travelled distance is the same as before on purpose: the update only makes the stage
    // compare the 50 m between camera and bullet with its 30 m.
    Ballistics::EBulletTimeUpdated.Invoke(51, 100);  // bullet at the origin, camera 50 m away
    EXPECT_EQ(cam->CurrentStageIndex(), 3);
}

TEST_F(BulletTimeCamera, WhenTargetIsHitHandsOverOnThePathFinishedEvent) {
    CameraEffectStage last = StageWith(TriggerNextMethod::Duration, 100);
    // Differs from the 0.2 of the first stage, so reading 0.9 at the end proves the second stage
    // applied its own time scale.
    last.m_startTimescale = 0.9f;
    MakeCamera({EffectOf({StageWith(TriggerNextMethod::WhenTargetIsHit), last})});
    Start();
    // Travel up to 90 of 100 must not hand over by itself; only the path-finished event does.
    for (int i = 0; i < 10; ++i) Ballistics::EBulletTimeUpdated.Invoke(i * 10.0f, 100);
    EXPECT_EQ(cam->CurrentStageIndex(), 0);
    Ballistics::EBulletTimePathFinished.Invoke();
    EXPECT_EQ(cam->CurrentStageIndex(), 1);
    EXPECT_FLOAT_EQ(system->BulletTimeVirtualTimescale, 0.9f);
}

TEST_F(BulletTimeCamera, DisabledStagesArePassedOverReplayingTheOutClip) {
    CameraEffectStage first = StageWith(TriggerNextMethod::WhenTargetIsHit);
    first.m_enabled = false;  // the first stage runs whatever its flag
    first.m_playAudio = true;
    first.m_inClip = Clip("in");
    first.m_outClip = Clip("out");
    // Has no clips of its own, so any sound heard while it is passed over comes from the first
    // stage.
    CameraEffectStage off1 = StageWith(TriggerNextMethod::Duration, 1);
    off1.m_enabled = false;
    CameraEffectStage off2 = off1;
    CameraEffectStage last = StageWith(TriggerNextMethod::WhenTargetIsHit);
    MakeCamera({EffectOf({first, off1, off2, last})});
    Start();
    ASSERT_NE(cam->CurrentStage(), nullptr);
    EXPECT_EQ(cam->CurrentStageIndex(), 0);
    Ballistics::EBulletTimePathFinished.Invoke();
    EXPECT_EQ(cam->CurrentStageIndex(), 3);
    // One "out" for leaving the first stage and one more for each of the two disabled stages. The
    // last stage plays no audio, so no second "in" follows.
    EXPECT_EQ(clips, (std::vector<std::string>{"in", "out", "out", "out"}));
}

// The only stage runs out after 0.1 s with nothing to follow it. It stays current, and the camera
// goes on tracking the target.
TEST_F(BulletTimeCamera, AfterTheLastStageTheCameraKeepsFilmingUntilTheEnd) {
    CameraEffectStage s = StageWith(TriggerNextMethod::Duration, 0.1f);
    s.m_positionType = PositionType::OnTarget;
    s.m_startPosition = {0, 0, -3};
    MakeCamera({EffectOf({s})});
    Start();
    StepFor(0.5, kFrame);
    EXPECT_EQ(cam->CurrentStageIndex(), 0);
    EXPECT_TRUE(view->IsOn());
    // The stage's offset of -3 still applies to the moved target: 60 - 3 = 57.
    target->setPosition({0, 0, 60});
    Step(kFrame);
    EXPECT_NEAR(view->transform()->position().z, 57, 1e-4);
    Ballistics::EBulletTimeEnded.Invoke();
    EXPECT_FALSE(view->IsOn());
}

// Dropping disabled effects closes the gaps, so B moves from index 3 to index 1. Two disabled ones
// in a row also cover a removal that would skip its neighbour.
TEST_F(BulletTimeCamera, DisabledEffectsAreDroppedAndSelectionErrorsAreLogged) {
    CameraEffect a = EffectOf({StageWith(TriggerNextMethod::WhenTargetIsHit)}, "A");
    CameraEffect off1 = EffectOf({StageWith(TriggerNextMethod::WhenTargetIsHit)}, "Off1");
    off1.m_enabled = false;
    CameraEffect off2 = off1;
    off2.m_name = "Off2";
    CameraEffect b = EffectOf({StageWith(TriggerNextMethod::WhenTargetIsHit)}, "B");
    MakeCamera({a, off1, off2, b});
    ASSERT_EQ(cam->CameraEffectsCount(), 2);
    EXPECT_EQ(cam->GetEffectName(1), "B");
    // Moves the selection off index 0, so the failed calls below can be seen to leave it alone.
    cam->ChangeSelectedEffect("B");
    EXPECT_EQ(cam->SelectedEffectIndex(), 1);

    Debug::Capture log;
    cam->ChangeSelectedEffect("Off1");
    cam->ChangeSelectedEffect(5);
    EXPECT_EQ(cam->GetEffectName(-1), "");
    EXPECT_EQ(cam->SelectedEffectIndex(), 1);
    EXPECT_TRUE(log.Contains("Can not find the camera effect with the name Off1"));
    EXPECT_TRUE(log.Contains("Camera effect with the index 5 does not exists."));
    EXPECT_TRUE(log.Contains("Camera effect with the index -1 does not exists."));
}

// With no effects the start event leaves the camera off. With an effect that has no stages the
// camera does switch on, but logs a warning and has no current stage.
TEST_F(BulletTimeCamera, NoEffectsNeverSwitchesOnAndABadSelectionWarns) {
    MakeCamera({});
    Start();
    EXPECT_FALSE(view->IsOn());
    Ballistics::EBulletTimeEnded.Invoke();
    cam->m_cameraEffects.push_back(EffectOf({}));
    Debug::Capture log;
    Start();
    EXPECT_TRUE(view->IsOn());
    EXPECT_TRUE(log.Contains("Selected effect is either -1 or it doesn't contain any stages. Effect:0"));
    EXPECT_EQ(cam->CurrentStage(), nullptr);
}

// Unobstructed, the camera would sit at (0, 2, 40), beyond the wall as seen from the target at z =
// 50. It ends half a metre on the target's side of the face at z = 46. The height stays 2 m,
// although the straight line from target to camera is only 0.7 m up at z = 46.5.
TEST_F(BulletTimeCamera, WallBetweenTargetAndCameraPullsItInKeepingItsHeight) {
    CameraEffectStage s = StageWith(TriggerNextMethod::WhenTargetIsHit);
    s.m_positionType = PositionType::OnTarget;
    s.m_lookAtBullet = false;
    s.m_startPosition = {0, 2, -10};  // behind the target (it looks down +Z), 2 m up
    MakeCamera({EffectOf({s})});
    Box("Wall", {0, 0, 45.5f}, {20, 20, 1});  // faces at z = 45 and 46
    Start();
    const Vector3 p = view->transform()->position();
    EXPECT_NEAR(p.z, 46.5f, 1e-3);
    EXPECT_NEAR(p.y, 2.0f, 1e-4);
    EXPECT_NEAR(p.x, 0.0f, 1e-4);
}

TEST_F(BulletTimeCamera, PathAnchorIsThePointBeforeTheTargetHit) {
    EXPECT_EQ(BulletTimeCameraDefault::GetIndexOfPathPoint(path, 0.5f), 4);  // floor(9 x 0.5)
    // Share 1.0 would otherwise pick the last point, 9; the flag on point 6 brings it back to 5.
    path[6].m_isPointAfterTargetHit = true;
    EXPECT_EQ(BulletTimeCameraDefault::GetIndexOfPathPoint(path, 1.0f), 5);
    // Now no point comes before the flagged one, and the result falls back to the last index.
    path[0].m_isPointAfterTargetHit = true;
    EXPECT_EQ(BulletTimeCameraDefault::GetIndexOfPathPoint(path, 1.0f), 9);
}

TEST_F(BulletTimeCamera, OnPathStageSitsAtTheAnchorAndContinueKeepsTheWorldPosition) {
    CameraEffectStage onPath = StageWith(TriggerNextMethod::Duration, 0.1f);
    onPath.m_positionType = PositionType::OnPath;
    onPath.m_pathPercent = 0.5f;  // point 4: ends at z = 25
    onPath.m_startPosition = {1, 0, 0};
    CameraEffectStage follow = StageWith(TriggerNextMethod::WhenTargetIsHit);
    follow.m_positionType = PositionType::OnTarget;
    // The follow stage takes over the camera where it stands, at z = 25. With the target at z = 50
    // that becomes an offset of 25 - 50 = -25 and not the stage's own start position.
    follow.m_continueFromPrevious = true;
    MakeCamera({EffectOf({onPath, follow})});
    Start();
    Vector3 p = view->transform()->position();
    EXPECT_NEAR(p.x, 1, 1e-4);
    EXPECT_NEAR(p.z, 25, 1e-4);
    StepFor(0.2, kFrame);
    ASSERT_EQ(cam->CurrentStageIndex(), 1);
    EXPECT_NEAR(cam->CurrentOffset().z, -25, 1e-3);  // camera minus target, world space
    p = view->transform()->position();
    EXPECT_NEAR(p.z, 25, 1e-3);
}

TEST_F(BulletTimeCamera, ShakeFadesAndSettlesBackToZero) {
    CameraEffectStage s = StageWith(TriggerNextMethod::WhenTargetIsHit);
    s.m_shakeEnabled = true;
    s.m_shakeAmount = {2, 0, 0};
    s.m_shakeSpeed = {7, 0, 0};
    s.m_shakeDuration = 0.5f;
    MakeCamera({EffectOf({s})});
    Start();
    float biggest = 0;
    // 20 frames are a third of a second, inside the 0.5 s shake, so the peak is sampled while it
    // is still running.
    for (int i = 0; i < 20; ++i) {
        Step(kFrame);
        biggest = std::max(biggest, std::fabs(cam->ShakeAngles().x));
    }
    EXPECT_GT(biggest, 0.5f);
    EXPECT_LE(biggest, 3.0f);  // 1.5 x amplitude at most
    // Even the full 3 degrees allowed above would be gone in one second at that rate, which leaves
    // ample time after the shake ends.
    StepFor(2.0, kFrame);      // 3 degrees per real second is enough for what is left
    EXPECT_EQ(cam->ShakeAngles(), Vector3{});
}

TEST_F(BulletTimeCamera, EmptyCameraOnlySwitchesAndHandsOverItsWaits) {
    GameObject* go = GameObject::Create("Empty");
    go->SetActive(false);
    auto* v = go->AddComponent<ViewCamera>();
    auto* empty = go->AddComponent<BulletTimeCameraEmpty>();
    empty->m_timeToWaitBeforeResettingTimescale = 0.25f;
    go->SetActive(true);
    EXPECT_FALSE(v->IsOn());
    // No frame is stepped after this event: the switch, the target and the wait are all expected
    // as soon as the event returns.
    Ballistics::EBulletTimeStarted.Invoke(flyingBullet, target, path, 100.0f);
    EXPECT_TRUE(v->IsOn());
    EXPECT_EQ(empty->hitTarget(), target);
    EXPECT_FLOAT_EQ(system->BulletTimeWaitBeforeResettingTimescale, 0.25f);
    Ballistics::EBulletTimeEnded.Invoke();
    EXPECT_FALSE(v->IsOn());
    EXPECT_EQ(empty->bullet(), nullptr);
}

TEST_F(BulletTimeCamera, FirePressFastForwardsAndHoldsTheTimescale) {
    CameraEffectStage slow = StageWith(TriggerNextMethod::BulletPathPercentage, 0.3f);
    slow.m_startTimescale = 0.1f;
    CameraEffectStage slower = StageWith(TriggerNextMethod::WhenTargetIsHit);
    slower.m_startTimescale = 0.05f;
    MakeCamera({EffectOf({slow, slower})});
    // Created before Start so that it is there to hear the sequence begin.
    auto* ff = GameObject::Create("FastForward")->AddComponent<BulletTimeFastForward>();
    EXPECT_FALSE(ff->OnFirePressed());  // no sequence
    // Also arms the first stage's trigger, without which the update to 40 below couldn't reach the
    // slower stage.
    Start();
    EXPECT_FLOAT_EQ(system->BulletTimeVirtualTimescale, 0.1f);
    EXPECT_TRUE(ff->OnFirePressed());
    EXPECT_FLOAT_EQ(system->BulletTimeVirtualTimescale, 4.0f);
    // 0.4 is above the 0.3 share, so the stage does change, but its time scale of 0.05 must not
    // replace the held 4.
    Ballistics::EBulletTimeUpdated.Invoke(40, 100);  // next stage would slow it again
    EXPECT_EQ(cam->CurrentStageIndex(), 1);
    EXPECT_FLOAT_EQ(system->BulletTimeVirtualTimescale, 4.0f);
    Ballistics::EBulletTimeEnded.Invoke();
    EXPECT_FALSE(ff->SequenceRunning());
    // The hold has to end with the sequence, or the stages of the next one couldn't set their time
    // scales.
    EXPECT_FALSE(cam->VirtualTimescaleHeld());
}

TEST_F(BulletTimeCamera, AFirePressOnTheInputFastForwardsOnce) {
    MakeCamera({EffectOf({StageWith(TriggerNextMethod::WhenTargetIsHit)})});
    auto* input = GameObject::Create("Input")->AddComponent<InputState>();
    auto* ff = GameObject::Create("FastForward")->AddComponent<BulletTimeFastForward>();
    ff->input = input;
    ff->m_fastForwardTimescale = 3;
    input->AutoFireClicked(true);  // held since before the sequence: not a press
    Start();
    Step(kFrame);
    EXPECT_FALSE(ff->FastForwarding());
    // The release needs a frame of its own; without it the button would look held throughout and
    // the second click wouldn't count as a press.
    input->AutoFireClicked(false);
    Step(kFrame);
    input->AutoFireClicked(true);
    Step(kFrame);
    EXPECT_TRUE(ff->FastForwarding());
    EXPECT_FLOAT_EQ(system->BulletTimeVirtualTimescale, 3.0f);
}

// The call is static and needs no fast-forward object in the scene. It returns true for both
// values, so the result doesn't echo the setting.
TEST_F(BulletTimeCamera, BulletCamSettingSwitchesBulletTimeOnTheBallistics) {
    EXPECT_TRUE(BulletTimeFastForward::ApplyBulletCamSetting(true));
    EXPECT_TRUE(system->UseBulletTime());
    EXPECT_TRUE(BulletTimeFastForward::ApplyBulletCamSetting(false));
    EXPECT_FALSE(system->UseBulletTime());
}

// The real sequence end to end: a shot at a far target is filmed and the
// camera is off again once the world speed is back.
TEST_F(BulletTimeCamera, RealSequenceIsFilmedFromStartToEnd) {
    CameraEffectStage s = StageWith(TriggerNextMethod::WhenTargetIsHit);
    // Full virtual speed instead of StageWith's 0.2, so the flight uses fewer of the 2000 frames
    // allowed below.
    s.m_startTimescale = 1;
    // The 10 s stage outlasts the two 0.2 s waits, so index 1 after the hit can only come from the
    // first stage handing over.
    CameraEffect e = EffectOf({s, StageWith(TriggerNextMethod::Duration, 10)});
    e.m_timeToResetTimescale = 0.2f;
    e.m_timeToEndAfterReset = 0.2f;
    MakeCamera({e});
    // Has to come before the shot: it makes every shot a candidate and subscribes the recorder
    // whose counts drive the waits below.
    EnableBulletTime();
    // A second target, with a collider, takes the hit; the fixture's own at 50 m has none and
    // doesn't stop the round.
    TargetAt(150);
    Shoot(Record(800));
    Step(kFrame);
    ASSERT_EQ(recorder.Count("EBulletTimeStarted"), 1);
    EXPECT_TRUE(view->IsOn());
    ASSERT_TRUE(StepUntil([&] { return recorder.Count("EBulletTimePathFinished") == 1; }, 2000, kFrame));
    EXPECT_EQ(cam->CurrentStageIndex(), 1);
    ASSERT_TRUE(StepUntil([&] { return recorder.Count("EBulletTimeEnded") == 1; }, 2000, kFrame));
    EXPECT_FALSE(view->IsOn());
}

}  // namespace
}  // namespace fps::test
