// The bullet-time sequence: world speed and physics step, the bullet's
// progress in real time, skip points, the path-finished test, the waits, and
// what a pause, a deactivation or a destruction in the middle leave behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "ballistics/BulletTimeUtility.h"
#include "BallisticsFixture.h"

namespace fps::test {
namespace {

// Plays bullet-time shots frame by frame and checks the recorded events against the world's time
// scale and physics step. The fixture notes the physics step before a shot can scale it, turns
// bullet time on and subscribes the recorder, so a test has to place a target, shoot and step.
// Tests that loop over cases share one clock, recorder and scene, so they clear the recorded
// events and destroy the target between cases. A second, smaller fixture checks the timescale and
// random helpers apart from a shot.
class BulletTimeSequence : public BallisticsFixture {
protected:
    BulletTimeSequence() {
        physicsStep = Time::fixedDeltaTime();
        EnableBulletTime();
        recorder.ListenToHits();
    }
    // A target whose near face is 99 m away: nineteen 5 m steps and a 4 m one.
    void StandardTarget() { TargetAt(99); }
    // Stays true once an end event is recorded, so a test that shoots again has to clear the
    // events first or wait for a higher count.
    bool Ended() const { return recorder.Count("EBulletTimeEnded") > 0; }
    // The bound of 2000 turns a sequence that does not end into a failure instead of a hang.
    // ASSERT_TRUE returns from this helper alone, so the calling test still runs its next lines.
    void RunToTheEnd() { ASSERT_TRUE(StepUntil([&] { return Ended(); }, 2000, kFrame)); }

    // Later checks compare with this by EXPECT_EQ, without a tolerance: the sequence must put back
    // the remembered value, because multiplying by 0.01 and dividing again could differ in the
    // last bit.
    float physicsStep = 0;
};

// The loop looks for two moments, the first frame on which the time scale reads 1 and the end
// event, and fires again in between to show that those shots are dropped.
TEST_F(BulletTimeSequence, DefaultSequenceSlowsTheWorldUntilOneSecondAfterTheLastPoint) {
    StandardTarget();
    auto record = Record();
    Shoot(record);
    ASSERT_TRUE(system->BulletTimeRunning());
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.01f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), physicsStep * 0.01f);
    EXPECT_TRUE(bullet->gameObject()->activeSelf());

    // -1 means that the reset has not been seen yet. Once a time is stored, the loop stops looking
    // at the time scale.
    double resetAt = -1;
    bool slowUntilReset = true;
    Debug::Capture log;
    for (int frame = 0; frame < 400 && !Ended(); ++frame) {
        Step(kFrame);
        if (resetAt < 0) {
            if (Time::timeScale() == 1) {
                resetAt = Time::unscaledTimeAsDouble();
            } else {
                // Exact comparison on purpose: a single frame with a value between 0.01 and 1
                // turns the flag false for good, so the world has to jump back in one go.
                slowUntilReset = slowUntilReset && Time::timeScale() == Ballistics::BT_GENERALTIMESCALE;
            }
        }
        // Asked again after the step, because that step may have ended the sequence and a shot
        // would then start a new one.
        if (!Ended()) {
            Shoot(record);  // dropped while the sequence runs
            // The one routine is the sequence itself. A count of 2 would mean that the extra shot
            // had started a flight of its own.
            EXPECT_EQ(system->RunningRoutineCount(), 1) << "frame " << frame;
        }
    }
    ASSERT_TRUE(Ended());
    EXPECT_EQ(log.entries().size(), 0u);  // dropped without a message
    EXPECT_TRUE(slowUntilReset);

    const EventRecord arrival = *recorder.First("ENormalHit");
    EXPECT_EQ(arrival.timeScale, Ballistics::BT_GENERALTIMESCALE);
    // A wait is noticed at a frame, so it may overrun by up to one frame but must not fall short.
    // The 1e-6 absorbs rounding in the clock.
    EXPECT_GE(resetAt - arrival.realTime, 1.0 - 1e-6);
    EXPECT_LE(resetAt - arrival.realTime, 1.0 + kFrame + 1e-6);
    const EventRecord end = *recorder.First("EBulletTimeEnded");
    // The second wait is counted from the reset and not from the arrival, which puts the end about
    // 1 + 1 = 2 s after the hit.
    EXPECT_GE(end.realTime - resetAt, 1.0 - 1e-6);
    EXPECT_LE(end.realTime - resetAt, 1.0 + kFrame + 1e-6);
    // Listeners to the end event already find the world at normal speed.
    EXPECT_EQ(end.timeScale, 1);

    EXPECT_FALSE(system->BulletTimeRunning());
    EXPECT_EQ(Time::fixedDeltaTime(), physicsStep);
    EXPECT_EQ(system->BulletTimeVirtualTimescale, 1);
    EXPECT_FALSE(bullet->gameObject()->activeSelf());
    EXPECT_EQ(recorder.Count("EBulletTimeStarted"), 1);
    EXPECT_EQ(recorder.Count("EBulletTimePathFinished"), 1);

    // Only now does a new shot fire.
    Shoot(record);
    EXPECT_TRUE(system->BulletTimeRunning());
    EXPECT_EQ(recorder.Count("EBulletTimeStarted"), 2);
}

TEST_F(BulletTimeSequence, StartPlacesTheBulletAtTheWeaponAndTellsTheDistance) {
    BulletTimeTarget* target = TargetAt(99);
    Shoot(Record());
    const EventRecord start = *recorder.First("EBulletTimeStarted");
    EXPECT_EQ(start.bullet, bullet);
    EXPECT_EQ(start.hitTarget, target->transform());
    ASSERT_EQ(start.path.size(), 20u);
    // The distance told is the one to the target's transform, which lies behind the face that the
    // bullet strikes.
    EXPECT_NEAR(start.b, Vector3::Distance(target->transform()->position(), muzzle->position()), 1e-4);
    EXPECT_TRUE(start.path[0].m_origin == muzzle->position());
    EXPECT_TRUE(bullet->position() == muzzle->position());
    EXPECT_NEAR(bullet->forward().z, 1, 1e-5);
    // The first report comes at once, with the bullet still at the weapon.
    const EventRecord first = *recorder.First("EBulletTimeUpdated");
    EXPECT_EQ(first.a, 0);
    // The two floats of an update are the distance covered so far and the whole distance, the same
    // one the start event gave.
    EXPECT_EQ(first.b, start.b);
    RunToTheEnd();
    const EventRecord last = *recorder.Last("EBulletTimeUpdated");
    // The flight stops at the face while the whole distance runs to the centre behind it, so the
    // last report falls a little short and needs the 1 m tolerance.
    EXPECT_NEAR(last.a, start.b, 1.0);
}

// Every segment takes at least one frame, and progress past a segment's end
// is not carried into the next one.
TEST_F(BulletTimeSequence, SegmentsTakeWholeFramesScaledByTheVirtualTimescale) {
    struct Case {
        float virtualTimescale;
        std::uint64_t framesToLastPoint;
        int updates;
    };
    // At 1 each of the 20 segments takes one frame. At 0.5 each needs two, 20 x 2 = 40. At 2 a
    // segment would be over in half the time but still uses up its frame, so the count stays 20.
    // The report at the weapon adds one update to each row.
    const Case cases[] = {
        {1.0f, 20, 21},  // first frame at the weapon, then one frame per segment
        {0.5f, 40, 41},
        {2.0f, 20, 21},
    };
    for (const Case& c : cases) {
        // Takes away the previous case's listeners, including the lambda that sets its timescale.
        // The recorder's subscriptions go with them, which is why bullet time and the hits are set
        // up again below.
        ClearBallisticsEvents();
        recorder.events.clear();
        EnableBulletTime();
        recorder.ListenToHits();
        // Set from the start event, so the value holds from the first segment on. It has to be set
        // for each shot, because the sequence puts it back to 1 at its end.
        Ballistics::EBulletTimeStarted.Subscribe(
            this, [&c](Transform*, Transform*, std::vector<BulletPoint>&, float) {
                BulletTimeUtility::SetVirtualTimescale(c.virtualTimescale);
            });
        BulletTimeTarget* target = TargetAt(99);
        // No step lies between this line and the shot, so this is the frame in which the bullet
        // starts.
        const std::uint64_t shotFrame = static_cast<std::uint64_t>(Time::frameCount());
        Shoot(Record());
        RunToTheEnd();
        EXPECT_EQ(recorder.Count("EBulletTimeUpdated"), c.updates) << c.virtualTimescale;
        EXPECT_EQ(recorder.Last("EBulletTimeUpdated")->frame - shotFrame, c.framesToLastPoint) << c.virtualTimescale;
        // The hit is raised when the routine resumes after the last segment.
        EXPECT_EQ(recorder.First("ENormalHit")->frame - shotFrame, c.framesToLastPoint + 1) << c.virtualTimescale;
        EXPECT_EQ(system->BulletTimeVirtualTimescale, 1) << "reset at the end";
        // The step after the destruction gives it a frame to take effect before the next case puts
        // a target in the same place.
        Destroy(target->gameObject());
        Step(kFrame);
    }
}

// Nothing is stepped between the shot and the first checks, so the whole path, including the hit,
// has to run inside the call that fires.
TEST_F(BulletTimeSequence, SkipPointsRaiseEverythingInTheFirstFrame) {
    StandardTarget();
    system->BulletTimeSkipPoint = true;
    const std::uint64_t shotFrame = static_cast<std::uint64_t>(Time::frameCount());
    Shoot(Record());
    // One fewer than the 21 updates of the same path played frame by frame at normal virtual
    // speed.
    EXPECT_EQ(recorder.Count("EBulletTimeUpdated"), 20);
    EXPECT_EQ(recorder.Count("EBulletTimePathFinished"), 1);
    EXPECT_EQ(recorder.Names().back(), "EAnyHit");
    for (const EventRecord& e : recorder.events) EXPECT_EQ(e.frame, shotFrame) << e.name;
    EXPECT_FALSE(bullet->gameObject()->activeSelf());
    EXPECT_EQ(Time::timeScale(), Ballistics::BT_GENERALTIMESCALE);  // the waits still follow
    // 0.9 s is still inside the first wait of 1 s. The next 0.2 s make 1.1 s, past the reset but
    // well before the end at about 2 s.
    StepFor(0.9, kFrame);
    EXPECT_EQ(Time::timeScale(), Ballistics::BT_GENERALTIMESCALE);
    StepFor(0.2, kFrame);
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(Ended());
    RunToTheEnd();
    // Two waits of 1 s, each of which may overrun by a frame, hence a tolerance of two frames.
    EXPECT_NEAR(recorder.First("EBulletTimeEnded")->realTime - recorder.First("ENormalHit")->realTime, 2.0, kFrame * 2);
}

// The event depends on how near a segment's end comes to the target's centre, not its surface. A
// deep target can therefore be hit without it, and a slow bullet can end several segments within
// reach and must still raise it once.
TEST_F(BulletTimeSequence, PathFinishedAtMostOnceAndOnlyNearTheTarget) {
    struct Case {
        const char* name;
        float velocity;
        // The slow bullet needs 99 / 20 = 4.95 s to arrive, so it gets 6 s where 3 s would let it
        // expire on the way.
        float lifeTime;
        // A depth of 1 puts the centre 0.5 m behind the face, within the 1 m limit. A depth of 6
        // puts it 3 m behind, so even the hit point is too far away.
        float depth;  // the target's centre is depth / 2 behind the surface hit
        int expected;
    };
    // At 20 m/s a 0.01 s step covers 0.2 m, so with the centre at 99.5 m the segments ending near
    // 98.6, 98.8 and 99 m all lie within 1 m of it.
    const Case cases[] = {
        {"centre just behind the surface", 500, 3, 1, 1},
        {"centre 3 m behind the surface", 500, 3, 6, 0},
        {"several segments ending within 1 m", 20, 6, 1, 1},
    };
    for (const Case& c : cases) {
        recorder.events.clear();
        BulletTimeTarget* target = TargetAt(99, c.depth);
        system->BulletTimeSkipPoint = true;  // the frames do not matter here
        Shoot(Record(c.velocity, 16, c.lifeTime));
        EXPECT_EQ(recorder.Count("EBulletTimePathFinished"), c.expected) << c.name;
        if (c.expected) {
            // Raised on reaching the target, before the hit of the last point.
            const auto names = recorder.Names();
            const auto finished = std::find(names.begin(), names.end(), "EBulletTimePathFinished");
            const auto hit = std::find(names.begin(), names.end(), "ENormalHit");
            // Compares places in the list. If the path event were missing, its iterator would be
            // the end of the list and the check would fail too.
            EXPECT_LT(finished, hit) << c.name;
        }
        RunToTheEnd();
        // Asked again after the waits, so an event raised late is caught as well.
        EXPECT_EQ(recorder.Count("EBulletTimePathFinished"), c.expected) << c.name;
        Destroy(target->gameObject());
        Step(kFrame);
    }
}

// The listener writes the waits after the shot has begun, so the sequence has to read them later
// than its start event.
TEST_F(BulletTimeSequence, ListenersMayChangeTheWaitsAndTheVirtualTimescale) {
    StandardTarget();
    Ballistics::EBulletTimeStarted.Subscribe(this, [this](Transform*, Transform*, std::vector<BulletPoint>&, float) {
        system->BulletTimeWaitBeforeResettingTimescale = 0.5f;
        system->BulletTimeWaitBeforeEnding = 0.25f;
    });
    Ballistics::EBulletTimeUpdated.Subscribe(this, [](float, float) { BulletTimeUtility::SetVirtualTimescale(3); });
    Shoot(Record());
    RunToTheEnd();
    const double sinceArrival = recorder.First("EBulletTimeEnded")->realTime - recorder.First("ENormalHit")->realTime;
    // 0.5 + 0.25 = 0.75 s: the virtual timescale of 3 speeds up the bullet but does not shorten
    // the waits.
    EXPECT_NEAR(sinceArrival, 0.75, kFrame * 2);
    EXPECT_EQ(system->BulletTimeVirtualTimescale, 1);
}

// Whatever else writes the time scale meanwhile, the physics step ends where it began.
TEST_F(BulletTimeSequence, PhysicsStepIsRestoredAfterAPauseOrAnotherWriter) {
    struct Case {
        const char* name;
        // The moments fall into different phases: 0.1 s is during the flight, 0.9 s is after the
        // arrival but before the reset.
        double at;        // real seconds after the shot
        float timeScale;  // written then by someone else
    };
    const Case cases[] = {
        {"paused while the bullet flies", 0.1, 0},
        {"paused while waiting to restore", 0.9, 0},
        {"slow motion eases in while the bullet flies", 0.1, 0.35f},
    };
    for (const Case& c : cases) {
        recorder.events.clear();
        BulletTimeTarget* target = TargetAt(99);
        Shoot(Record());
        StepFor(c.at, kFrame);
        ASSERT_TRUE(system->BulletTimeRunning()) << c.name;
        // Changes the time scale alone and leaves the physics step scaled by 0.01. Dividing by the
        // scale found at the end would then go wrong: with 0.35 it gives 0.01 / 0.35, about 0.029
        // of the real step, and with 0 there is nothing to divide by.
        Time::setTimeScale(c.timeScale);
        RunToTheEnd();
        EXPECT_EQ(Time::fixedDeltaTime(), physicsStep) << c.name;
        // The sequence writes 1 at its reset even over a pause set by someone else.
        EXPECT_EQ(Time::timeScale(), 1) << c.name;
        EXPECT_EQ(recorder.Count("ENormalHit"), 1) << c.name << ": the bullet moves in real time";
        Destroy(target->gameObject());
        Step(kFrame);
    }
}

// Whichever way the sequence is stopped, the world's speed, the physics step and the bullet object
// must be put back and the end event raised once, although the routine does not get to its own
// last lines.
TEST_F(BulletTimeSequence, SequenceCutShortRestoresTheWorld) {
    enum class Cut { Deactivate, DestroyComponent, DestroyObject };
    struct Case {
        const char* name;
        double at;  // real seconds after the shot
        Cut cut;
        // The bullet object is shown while the segments play and hidden on arrival, so it is
        // already inactive during both waits.
        bool bulletStillFlying;
    };
    const Case cases[] = {
        {"deactivated while the bullet flies", 0.15, Cut::Deactivate, true},
        {"deactivated while waiting to restore", 0.9, Cut::Deactivate, false},
        {"deactivated while waiting to end", 1.9, Cut::Deactivate, false},
        {"component destroyed while the bullet flies", 0.15, Cut::DestroyComponent, true},
        {"object destroyed while waiting to restore", 0.9, Cut::DestroyObject, false},
    };
    for (const Case& c : cases) {
        if (!system) {  // the previous case destroyed it
            // A new component lacks what the fixture gave the first one. Zero distances, ray mask
            // and fire transform have to be set again before it can shoot.
            system = GameObject::Create("Ballistics")->AddComponent<Ballistics>();
            system->m_zeroDistances = {100};
            system->m_rayMask = kAllLayers;
            system->SetFireTransform(fire);
        }
        ClearBallisticsEvents();
        recorder.events.clear();
        EnableBulletTime();
        // A value other than 1, so that the later check for 1 proves a reset and not just an
        // untouched default.
        Ballistics::EBulletTimeStarted.Subscribe(this, [](Transform*, Transform*, std::vector<BulletPoint>&, float) {
            BulletTimeUtility::SetVirtualTimescale(0.5f);
        });
        BulletTimeTarget* target = TargetAt(99);
        Shoot(Record());
        StepFor(c.at, kFrame);
        ASSERT_TRUE(system->BulletTimeRunning()) << c.name;
        EXPECT_EQ(bullet->gameObject()->activeSelf(), c.bulletStillFlying) << c.name;
        // Fetched before the cut, while the component can still be asked for its object.
        GameObject* owner = system->gameObject();
        switch (c.cut) {
            case Cut::Deactivate: owner->SetActive(false); break;
            case Cut::DestroyComponent: Destroy(system); break;
            case Cut::DestroyObject: Destroy(owner); break;
        }
        Step(kFrame);
        EXPECT_EQ(Time::timeScale(), 1) << c.name;
        EXPECT_EQ(Time::fixedDeltaTime(), physicsStep) << c.name;
        EXPECT_FALSE(bullet->gameObject()->activeSelf()) << c.name;
        EXPECT_EQ(recorder.Count("EBulletTimeEnded"), 1) << c.name;
        if (c.cut == Cut::Deactivate) {
            EXPECT_FALSE(system->BulletTimeRunning()) << c.name;
            EXPECT_EQ(system->BulletTimeVirtualTimescale, 1) << c.name;
            owner->SetActive(true);
            Shoot(Record());  // fires again
            EXPECT_TRUE(system->BulletTimeRunning()) << c.name;
            // The cut has already recorded one end event, so RunToTheEnd would be satisfied at
            // once. Waiting for the second shows that the new sequence ran through.
            ASSERT_TRUE(StepUntil([&] { return recorder.Count("EBulletTimeEnded") == 2; }, 2000, kFrame)) << c.name;
        } else {
            // Cleared so that nothing touches the destroyed component and the next case knows to
            // build another.
            system = nullptr;
            // Longer than both waits together, so a routine that outlived its component would show
            // up as a second end event.
            StepFor(2.5, kFrame);
            EXPECT_EQ(recorder.Count("EBulletTimeEnded"), 1) << c.name;
            EXPECT_EQ(Time::timeScale(), 1) << c.name;
        }
        Destroy(target->gameObject());
        Step(kFrame);
    }
}

// The counterpart of the deactivation cases: a disabled component on an active object keeps its
// routines, so nothing is cut short or restored early.
TEST_F(BulletTimeSequence, DisablingOnlyTheComponentLetsTheSequenceRun) {
    StandardTarget();
    Shoot(Record());
    StepFor(0.1, kFrame);
    system->setEnabled(false);
    // 0.1 + 0.5 = 0.6 s after the shot, still less than the 1 s wait alone, so the world has to be
    // slow here.
    StepFor(0.5, kFrame);
    EXPECT_TRUE(system->BulletTimeRunning());
    EXPECT_EQ(Time::timeScale(), Ballistics::BT_GENERALTIMESCALE);
    RunToTheEnd();
    EXPECT_EQ(recorder.Count("EBulletTimeEnded"), 1);
    EXPECT_EQ(recorder.Count("ENormalHit"), 1);
    EXPECT_EQ(Time::fixedDeltaTime(), physicsStep);
}

TEST_F(BulletTimeSequence, OnePointPathPlaysItsOneSegment) {
    // A target at 3 m lies far below the usual minimum distance for bullet time, so that limit is
    // removed.
    system->m_btMinDistance = 0;
    TargetAt(3);  // hit within the first 5 m step
    Shoot(Record());
    ASSERT_TRUE(system->BulletTimeRunning());
    ASSERT_EQ(recorder.First("EBulletTimeStarted")->path.size(), 1u);
    // With one point there is no next point to turn towards, yet the bullet must still face along
    // its flight.
    EXPECT_NEAR(bullet->forward().z, 1, 1e-5);
    RunToTheEnd();
    EXPECT_EQ(recorder.Count("ENormalHit"), 1);
    EXPECT_EQ(Time::fixedDeltaTime(), physicsStep);
    EXPECT_EQ(Time::timeScale(), 1);
}

// Two shots overlap: a normal one in game time towards the pillar, and then a bullet-time one in
// real time that slows the first down.
TEST_F(BulletTimeSequence, NormalFlightsAlreadyInTheAirCrawlDuringTheSequence) {
    BoxCollider* pillar = Box("Pillar", {0, 0, 50.5f}, {4, 4, 1});
    BulletTimeTarget* target = TargetAt(99);
    // Moved 30 m aside so that the second shot misses the pillar. At 50 m its line is about 15 m
    // to the side, while the pillar reaches only 2 m.
    target->transform()->setPosition({30, 0, 99.5f});
    auto record = Record();
    Shoot(record);  // its first hit is the pillar, not a target: flown normally
    EXPECT_FALSE(system->BulletTimeRunning());
    fire->setRotation(Quaternion::LookRotation(target->transform()->position() - fire->position()));
    Shoot(record);  // past the pillar, at the target
    ASSERT_TRUE(system->BulletTimeRunning());
    RunToTheEnd();

    const EventRecord* targetHit = nullptr;
    const EventRecord* pillarHit = nullptr;
    for (const EventRecord& e : recorder.events) {
        // The second shot may land before the first, so the hits are told apart by the object
        // struck and not by their order.
        if (e.name != "ENormalHit") continue;
        if (e.point.m_hitTransform.get() == target->transform()) targetHit = &e;
        if (e.point.m_hitTransform.get() == pillar->transform()) pillarHit = &e;
    }
    ASSERT_NE(targetHit, nullptr);
    ASSERT_NE(pillarHit, nullptr);
    // Ten game-time steps of 0.01 s took more than the second of real time at 1 %.
    EXPECT_GT(pillarHit->realTime - targetHit->realTime, 1.0);
    // At 1 % the 0.1 s of flight would need 10 s of real time, so the pillar is reached only after
    // the reset has brought the world back to full speed.
    EXPECT_EQ(pillarHit->timeScale, 1);
}

class BulletTimeUtilities : public EngineFixture {
protected:
    // Counts physics steps, which shows whether the step was scaled along with the world.
    struct FixedCounter : Behaviour {
        int steps = 0;
        void FixedUpdate() override { ++steps; }
    };
};

TEST_F(BulletTimeUtilities, ActualTimescaleKeepsThePhysicsStepsPerRealSecond) {
    auto* counter = GameObject::Create("Counter")->AddComponent<FixedCounter>();
    Time::setFixedDeltaTime(0.02f);
    StepFor(1.0, 1.0 / 60);
    const int normal = counter->steps;
    // Returns the physics step as it was before the change. Handing it back to the reset later
    // restores it without arithmetic.
    const float before = BulletTimeUtility::SetActualTimescale(0.01f);
    EXPECT_EQ(before, 0.02f);
    EXPECT_EQ(Time::timeScale(), 0.01f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.0002f);
    counter->steps = 0;
    StepFor(1.0, 1.0 / 60);
    // One real second is 1 / 0.02 = 50 steps at normal speed and 0.01 / 0.0002 = 50 when slowed.
    // The tolerance of 2 covers steps that fall on the edge of the period.
    EXPECT_NEAR(counter->steps, normal, 2);

    // The dividing form undoes the scaling, but leaves the step alone when paused.
    BulletTimeUtility::ResetActualTimescale();
    // 0.0002 / 0.01 = 0.02, equal up to float rounding, hence the looser comparison than in the
    // remembering form.
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
    EXPECT_EQ(Time::timeScale(), 1);
    BulletTimeUtility::SetActualTimescale(0.01f);
    Time::setTimeScale(0);
    BulletTimeUtility::ResetActualTimescale();
    // With a time scale of 0 there is no factor to divide by, so the small step stays and only the
    // time scale returns to 1.
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.0002f);
    EXPECT_EQ(Time::timeScale(), 1);
    // The remembering form puts back exactly the step it is given.
    Time::setFixedDeltaTime(0.02f);
    const float remembered = BulletTimeUtility::SetActualTimescale(0.01f);
    Time::setTimeScale(0);
    BulletTimeUtility::ResetActualTimescale(remembered);
    // Exact even though the scale was 0 at the reset, because the given step is written back and
    // the current scale plays no part.
    EXPECT_EQ(Time::fixedDeltaTime(), 0.02f);
    EXPECT_EQ(Time::timeScale(), 1);
}

// The helper reaches a single component, the one registered last. An earlier one keeps its own
// value.
TEST_F(BulletTimeUtilities, VirtualTimescaleGoesToTheRegisteredComponent) {
    BulletTimeUtility::SetVirtualTimescale(0.3f);  // none yet: nothing happens
    auto* a = GameObject::Create("A")->AddComponent<SniperAndBallisticsSystem>();
    auto* b = GameObject::Create("B")->AddComponent<SniperAndBallisticsSystem>();
    EXPECT_EQ(SniperAndBallisticsSystem::instance(), b);  // the last one created
    BulletTimeUtility::SetVirtualTimescale(0.3f);
    EXPECT_EQ(a->BulletTimeVirtualTimescale, 1);
    EXPECT_EQ(b->BulletTimeVirtualTimescale, 0.3f);
    BulletTimeUtility::ResetVirtualTimescale();
    EXPECT_EQ(b->BulletTimeVirtualTimescale, 1);
}

TEST_F(BulletTimeUtilities, RandomDrawsStayInRangeAndFollowTheSeed) {
    // The z range is a single value, so that component has to come out as 10 whatever is drawn.
    const Vector3 min(-1, 2, 10), max(1, 3, 10);
    Random::InitState(42);
    std::vector<Vector3> first;
    int negative = 0, positive = 0;
    for (int i = 0; i < 200; ++i) {
        const Vector3 v = BulletTimeUtility::GetRandomVector(min, max);
        EXPECT_TRUE(v.x >= -1 && v.x <= 1 && v.y >= 2 && v.y <= 3 && std::fabs(v.z - 10) < 1e-5f);
        first.push_back(v);
        const float n = BulletTimeUtility::GetRandomNegation();
        ASSERT_TRUE(n == 1 || n == -1);
        (n < 0 ? negative : positive)++;
    }
    // About 100 of the 200 draws are expected on either side. The fixed seed makes the run
    // repeatable, so the limit of 50 cannot fail by chance.
    EXPECT_GT(negative, 50);
    EXPECT_GT(positive, 50);
    Random::InitState(42);
    // Only the first vector is compared, because the later ones had sign draws in between that
    // this second run does not repeat.
    EXPECT_TRUE(BulletTimeUtility::GetRandomVector(min, max) == first[0]);
}

}  // namespace
}  // namespace fps::test
