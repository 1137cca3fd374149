// The stepped flight and the shot decision: what a shot hits and when, the
// record that was never zeroed, which shots become bullet time, and zero
// distance cycling.

#include <gtest/gtest.h>

#include "ballistics/BallisticFlight.h"
#include "BallisticsFixture.h"
#include "NaiveFlight.h"

namespace fps::test {
namespace {

// Fires normal shots in game time and checks what they hit, when the hit is reported and under
// which conditions a shot becomes bullet time instead. A test places a wall or target, fires a
// record, advances the clock and reads the recorder, and the path from NaiveCheckFlight serves as
// the reference where the steps themselves matter. The remaining tests cover the hit events, the
// making of points, zero-distance cycling and shots that must not fire. The last suite repeats one
// flight at three frame rates. The text here is counted in the log, so it has to match the logged
// message character for character.
constexpr const char* kNotZeroed =
    "The bullet properties you are trying to shoot do not have it's zero distances calculated. Please use "
    "CalculateBulletZeroDistances method, preferably in Awake, to calculate the zero distances on your bullet "
    "properties object. See documentation for more details.";

class Flight : public BallisticsFixture {};

TEST_F(Flight, WallTwelveMetresAheadIsHitOnTheThirdStepAfterAShortenedStep) {
    BoxCollider* wall = WallAt(12);
    recorder.ListenToHits();
    auto record = Record(500, 16);

    // The path itself: three steps of 5 m, the third one hitting at 12 m.
    NaiveFlightResult path = NaiveCheckFlight(fire->position(), fire->rotation(), *record, 0, kAllLayers);
    // Counted from 0, so 2 is the third step, the one from 10 m to 15 m.
    ASSERT_EQ(path.hitStep, 2);
    ShotSetup shot = MakeShotSetup(fire->position(), fire->rotation(), *record, 0);
    // Rebuilds that step by hand: its start, the end it would have without a wall, its length of
    // 0.01 s and the flight time at its end, 0.03 s.
    const FlightStep third{path.points[2].m_origin, AdvancePosition(shot, path.points[2].m_origin, 0.01f), 0.01f,
                           0.03f};
    Hit hit;
    ASSERT_TRUE(CastFlightStep(third, kAllLayers, hit));
    // The wall cuts the 5 m step after 2 m, and 2 / 5 of 0.01 s is 0.004 s.
    EXPECT_NEAR(ShortenedStepTime(third, hit), 0.004f, 1e-6f);

    // The normal flight waits 0.01 + 0.01 + 0.004 s of game time, then reports.
    const double shotTime = Time::timeAsDouble();
    Shoot(record);
    // Frames of 1 ms are finer than the shortened wait, so the 4 ms can be told from a full step.
    ASSERT_TRUE(StepUntil([&] { return recorder.Count("EAnyHit") > 0; }, 1000, 0.001));
    EXPECT_EQ(recorder.Names(), (std::vector<std::string>{"ENormalHit", "EAnyHit"}));
    const EventRecord e = *recorder.First("ENormalHit");
    EXPECT_GE(e.gameTime - shotTime, 0.024 - 1e-6);
    // Leaves room for a few frames of delay while staying below the 0.03 s that an unshortened
    // third step would take.
    EXPECT_LT(e.gameTime - shotTime, 0.028);  // not the whole 0.03 s

    const BulletPoint& p = e.point;
    EXPECT_EQ(p.m_hitType, PointHitType::Normal);
    EXPECT_NEAR(p.m_origin.z, 10, 1e-4);
    EXPECT_NEAR(p.m_endPoint.z, 12, 1e-4);
    EXPECT_NEAR(p.m_endPoint.y, 0, 1e-3);
    // The way covered in this step, 12 - 10 = 2 m, and not a unit vector.
    EXPECT_NEAR(p.m_direction.z, 2, 1e-4);
    EXPECT_NEAR(p.m_hitNormal.z, -1, 1e-5);
    EXPECT_NEAR(p.m_velocity.z, 500, 1e-3);
    EXPECT_EQ(p.m_velocity.x, 0);
    EXPECT_NEAR(p.m_kineticEnergy, 2000, 1e-2);  // 0.5 x 0.016 kg x (500 m/s)^2
    // The recorded travel time counts whole steps, 3 x 0.01 s, although the hit is reported after
    // about 0.024 s.
    EXPECT_NEAR(p.m_travelTime, 0.03f, 1e-6);
    EXPECT_EQ(p.m_hitTransform.get(), wall->transform());
    EXPECT_FALSE(p.m_isPointAfterTargetHit);
    // The stepped flight reports the same point as the path.
    ExpectSamePoints({path.points[2]}, {p}, "normal flight");
    // The flight's routine is gone once the hit has been reported.
    EXPECT_EQ(system->RunningRoutineCount(), 0);
}

// 3 s in steps of 0.01 s make 300 points without a hit. The flight then stops quietly, so
// listeners are not told about a miss.
TEST_F(Flight, ShotIntoNothingEndsWhenTheLifeTimeIsUsedUpWithoutAnEvent) {
    recorder.ListenToHits();
    auto record = Record(500, 16, 3);
    NaiveFlightResult path = NaiveCheckFlight(fire->position(), fire->rotation(), *record, 0, kAllLayers);
    EXPECT_EQ(path.hitStep, -1);
    EXPECT_GE(path.points.size(), 300u);
    EXPECT_LE(path.points.size(), 301u);  // a float remainder may make one tiny last step

    Shoot(record);
    ASSERT_EQ(system->RunningRoutineCount(), 1);
    // The routine must still run at 2.9 s and be finished at 3.1 s, one check on either side of
    // the 3 s life time.
    StepFor(2.9, 0.01);
    EXPECT_EQ(system->RunningRoutineCount(), 1);
    StepFor(0.2, 0.01);
    EXPECT_EQ(system->RunningRoutineCount(), 0);
    EXPECT_TRUE(recorder.events.empty());
}

TEST_F(Flight, MasslessBulletFliesOneStep) {
    WallAt(12);
    recorder.ListenToHits();
    auto record = Record(500, 0);
    Shoot(record);
    // Ten frames make 0.1 s, far more than the 0.024 s a bullet with mass needs to reach this
    // wall, so the silence means the flight ended early.
    StepFrames(10, 0.01);
    EXPECT_EQ(system->RunningRoutineCount(), 0);
    EXPECT_TRUE(recorder.events.empty());  // the wall is two steps beyond
}

// The refusal must not depend on how the shot would have been flown. The rows go through a plain
// shot, a bullet-time candidate and two that fall back to normal flight.
TEST_F(Flight, UncalculatedRecordLogsTheErrorAndFiresNothing) {
    struct Case {
        const char* name;
        bool bulletTime;
        float chance;
        bool listener;
        bool bulletObject;
    };
    const Case cases[] = {
        {"plain", false, 1, false, true},
        {"bullet-time candidate", true, 1, true, true},
        {"no chance", true, 0, true, true},
        {"no bullet object", true, 1, true, false},
    };
    for (const Case& c : cases) {
        ClearBallisticsEvents();
        recorder.events.clear();
        TargetAt(120);
        recorder.ListenToHits();
        if (c.listener) recorder.ListenToBulletTime();
        system->SetUseBulletTime(c.bulletTime);
        system->SetBulletTimeChance(c.chance);
        auto record = std::make_shared<BulletProperties>();  // never given to ActivateBullet
        Debug::Capture log;
        system->FireBallisticsBullet(record, muzzle, c.bulletObject ? bullet : nullptr);
        EXPECT_EQ(log.Count(kNotZeroed), 1) << c.name;
        // Together with the count above this shows that the message is logged once and that no
        // other error comes with it.
        EXPECT_EQ(log.Count(LogType::Error), 1) << c.name;
        EXPECT_EQ(system->RunningRoutineCount(), 0) << c.name;
        // A bullet at 500 m/s would cover the 120 m in 0.24 s, so one second is enough to expose a
        // shot that was fired after all.
        StepFor(1.0, 0.01);
        EXPECT_TRUE(recorder.events.empty()) << c.name;
        EXPECT_FALSE(system->BulletTimeRunning()) << c.name;
        EXPECT_EQ(Time::timeScale(), 1) << c.name;
    }
}

// Which shots at a target become bullet time, and that the others are flown
// normally and hit when they arrive.
TEST_F(Flight, ShotDecisionAndTheTargetTest) {
    struct Case {
        const char* name;
        float face;        // target face distance, m
        bool active;
        bool enabled;
        // Just 0 and 1 are used, so the outcome does not hang on a random draw.
        float chance;
        bool listener;
        bool bulletObject;
        bool expectBulletTime;
    };
    // The first row meets every condition. Each later row changes exactly one of them, so a wrong
    // result points at that condition.
    const Case cases[] = {
        {"target at 100 m", 100, true, true, 1, true, true, true},
        {"target at 80 m, below the minimum", 80, true, true, 1, true, true, false},
        {"inactive target", 100, false, true, 1, true, true, false},
        {"bullet time off", 100, true, false, 1, true, true, false},
        {"chance 0", 100, true, true, 0, true, true, false},
        {"no listener on the start event", 100, true, true, 1, false, true, false},
        {"no bullet object", 100, true, true, 1, true, false, false},
    };
    for (const Case& c : cases) {
        // Listeners from the previous row must go, because whether the start event has a listener
        // is itself one of the conditions.
        ClearBallisticsEvents();
        recorder.events.clear();
        BulletTimeTarget* target = TargetAt(c.face);
        target->SetActivation(c.active);
        recorder.ListenToHits();
        if (c.listener) recorder.ListenToBulletTime();
        system->SetUseBulletTime(c.enabled);
        system->SetBulletTimeChance(c.chance);
        auto record = Record();
        system->FireBallisticsBullet(record, muzzle, c.bulletObject ? bullet : nullptr);
        // Asked without a step in between: the choice is made inside the call that fires.
        EXPECT_EQ(system->BulletTimeRunning(), c.expectBulletTime) << c.name;
        if (c.expectBulletTime) {
            EXPECT_EQ(Time::timeScale(), Ballistics::BT_GENERALTIMESCALE) << c.name;
            ASSERT_EQ(recorder.Count("EBulletTimeStarted"), 1) << c.name;
            EXPECT_EQ(recorder.First("EBulletTimeStarted")->hitTarget, target->transform()) << c.name;
            // Lets the sequence finish, since shots fired while it runs are dropped and the slowed
            // world would spoil the next row.
            StepUntil([&] { return !system->BulletTimeRunning(); }, 1000, kFrame);
        } else {
            EXPECT_EQ(Time::timeScale(), 1) << c.name;
            EXPECT_EQ(recorder.Count("ENormalHit"), 0) << c.name << ": the flight takes its time";
            // 100 m at 5 m per 0.01 s step: about 0.2 s of game time.
            StepFor(c.face / 500.0 + 0.05, 0.01);
            // The refused shot must still fly as a normal one. An inactive target, for instance,
            // is struck like any other collider.
            EXPECT_EQ(recorder.Names(), (std::vector<std::string>{"ENormalHit", "EAnyHit"})) << c.name;
            if (const EventRecord* hit = recorder.First("ENormalHit")) {
                EXPECT_EQ(hit->point.m_hitTransform.get(), target->transform()) << c.name;
                EXPECT_NEAR(hit->point.m_endPoint.z, c.face, 1e-3) << c.name;
            }
        }
        EXPECT_EQ(recorder.Count("EBulletTimeStarted"), c.expectBulletTime ? 1 : 0) << c.name;
        Destroy(target->gameObject());
        Step(kFrame);
    }
}

// The search for a target follows the path up to its first hit. The pillar's face at 50 m stops
// it, so the target at 120 m does not count even though bullet time is on.
TEST_F(Flight, TargetBehindTheFirstHitIsNeverFound) {
    BoxCollider* wall = Box("Pillar", {0, 0, 50.5f}, {2, 2, 1});
    TargetAt(120);
    EnableBulletTime();
    recorder.ListenToHits();
    Shoot(Record());
    EXPECT_FALSE(system->BulletTimeRunning());
    // Long enough for the pillar at 50 / 500 = 0.1 s but too short for 120 m at 0.24 s.
    StepFor(0.2, 0.01);
    EXPECT_EQ(recorder.Count("EBulletTimeStarted"), 0);
    ASSERT_EQ(recorder.Count("ENormalHit"), 1);
    EXPECT_EQ(recorder.First("ENormalHit")->point.m_hitTransform.get(), wall->transform());
}

// The specific event comes before EAnyHit. None and a value outside the enum raise nothing at all,
// not even EAnyHit.
TEST_F(Flight, KindsOfPointRaiseTheirEventThenAnyHit) {
    recorder.ListenToHits();
    struct Case {
        PointHitType type;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {PointHitType::None, {}},
        {PointHitType::Normal, {"ENormalHit", "EAnyHit"}},
        {PointHitType::PenetrationIn, {"EPenetrationInHit", "EAnyHit"}},
        {PointHitType::PenetrationOut, {"EPenetrationOutHit", "EAnyHit"}},
        {PointHitType::Ricochet, {"ERicochetHit", "EAnyHit"}},
        {static_cast<PointHitType>(7), {}},
    };
    for (const Case& c : cases) {
        recorder.events.clear();
        BulletPoint p;
        p.m_hitType = c.type;
        // Called directly with a point that has only its type set, so no flight or scene is
        // involved.
        Ballistics::CheckForHitEvents(p);
        EXPECT_EQ(recorder.Names(), c.events) << static_cast<int>(c.type);
    }
}

TEST_F(Flight, CreateNewBulletPointTakesTheHitObjectAndNormalFromTheHit) {
    BoxCollider* wall = WallAt(12);
    Hit hit;
    // A real raycast supplies the hit, because the object and the normal are taken from it while
    // the rest is passed in by hand.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 20));
    BulletPoint withHit = Ballistics::CreateNewBulletPoint(hit, PointHitType::Normal, {0, 0, 10}, hit.point,
                                                           {0, 0, 500}, hit.point - Vector3(0, 0, 10), 2000, 0.03f,
                                                           false);
    EXPECT_EQ(withHit.m_hitTransform.get(), wall->transform());
    EXPECT_NEAR(withHit.m_hitNormal.z, -1, 1e-5);
    // An empty hit must give a point without an object and with a zero normal, as on a step that
    // strikes nothing.
    BulletPoint without = Ballistics::CreateNewBulletPoint(Hit{}, PointHitType::None, {0, 0, 0}, {0, 0, 5},
                                                           {0, 0, 500}, {0, 0, 5}, 2000, 0.01f, true);
    EXPECT_EQ(without.m_hitTransform.get(), nullptr);
    EXPECT_TRUE(SameBits(without.m_hitNormal, Vector3::zero));
    EXPECT_TRUE(without.m_isPointAfterTargetHit);
}

// The step casts first and waits afterwards, so the object can vanish between the hit and its
// report. The event is still raised, and a listener must be ready for a null transform.
TEST_F(Flight, HitObjectDestroyedDuringTheLastWaitIsReportedAsGone) {
    BoxCollider* wall = WallAt(12);
    recorder.ListenToHits();
    Shoot(Record());
    Step(0.01);
    Step(0.01);  // the third step has cast and waits its 0.004 s
    Destroy(wall->gameObject());
    ASSERT_TRUE(StepUntil([&] { return recorder.Count("EAnyHit") > 0; }, 100, 0.001));
    EXPECT_EQ(recorder.First("ENormalHit")->point.m_hitTransform.get(), nullptr);
}

// An event is raised for a change of index, not for a call: a move against either end leaves the
// index alone and stays silent.
TEST_F(Flight, ZeroDistanceCyclingStopsAtBothEnds) {
    recorder.ListenToZeroDistance();
    struct Case {
        const char* name;
        std::vector<int> moves;  // +1 up, -1 down
        int index;
        int events;
    };
    // With three distances the index runs from 0 to 2. Up, up, down gives 1, 2, 1 and so three
    // events, while a third step up adds none.
    const Case cases[] = {
        {"up from the first", {+1}, 1, 1},
        {"up to the last", {+1, +1}, 2, 2},
        {"up at the last stays", {+1, +1, +1}, 2, 2},
        {"down at the first stays", {-1}, 0, 0},
        {"down from the last", {+1, +1, -1}, 1, 3},
        {"down at the first after coming back", {+1, -1, -1}, 0, 2},
    };
    for (const Case& c : cases) {
        // Brings the index back to 0 from wherever the last row left it. Two moves would do from
        // index 2, and one too many does no harm.
        system->CycleZeroDistanceDown();
        system->CycleZeroDistanceDown();
        system->CycleZeroDistanceDown();
        // Cleared after the rewind and not before, because the rewind raises events of its own.
        recorder.events.clear();
        for (int m : c.moves) m > 0 ? system->CycleZeroDistanceUp() : system->CycleZeroDistanceDown();
        EXPECT_EQ(system->CurrentZeroDistanceIndex(), c.index) << c.name;
        EXPECT_EQ(system->CurrentZeroDistance(), system->m_zeroDistances[static_cast<size_t>(c.index)]) << c.name;
        EXPECT_EQ(recorder.Count("EZeroDistanceChanged"), c.events) << c.name;
    }
}

// With an empty list the index stays at 0 and the distance reads 0 instead of looking up an entry.
TEST_F(Flight, NoZeroDistancesReadAsZero) {
    system->m_zeroDistances.clear();
    system->CycleZeroDistanceUp();
    EXPECT_EQ(system->CurrentZeroDistance(), 0);
    system->CycleZeroDistanceDown();
    EXPECT_EQ(system->CurrentZeroDistanceIndex(), 0);
    EXPECT_EQ(system->CurrentZeroDistance(), 0);
    WallAt(12);
    recorder.ListenToHits();
    auto record = std::make_shared<BulletProperties>();
    // Activating the record is what makes it fit to fire, even when there are no distances to work
    // out. Without this call the shot would be refused with an error.
    system->ActivateBullet(*record);
    Shoot(record);
    StepFor(0.1, 0.01);
    EXPECT_EQ(recorder.Count("ENormalHit"), 1);
}

// Both shots are dropped in silence, unlike a record that was never calculated, which logs an
// error.
TEST_F(Flight, MissingRecordOrFireTransformSkipsTheShot) {
    WallAt(12);
    recorder.ListenToHits();
    Debug::Capture log;
    // Comes before the fire transform is removed, so the missing record is the one reason for
    // skipping this shot.
    system->FireBallisticsBullet(nullptr, muzzle, bullet);
    system->SetFireTransform(nullptr);
    Shoot(Record());
    StepFor(0.1, 0.01);
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_EQ(log.Count(LogType::Error), 0);
}

}  // namespace
}  // namespace fps::test

namespace fps::test {
namespace {

// A normal flight keeps pace with game time, so a wall 185 m away at
// 500 m/s (0.37 s) is struck at that flight time whatever the frame rate.
struct FrameRateCase {
    const char* name;
    double fps;
};

// GoogleTest finds this by the parameter's namespace and prints the name in its messages instead
// of the raw bytes of the struct.
void PrintTo(const FrameRateCase& c, std::ostream* os) { *os << c.name; }

class FlightAtFrameRate : public BallisticsFixture, public ::testing::WithParamInterface<FrameRateCase> {};

// Frames and flight steps do not line up, so spare time has to carry over. At 30 fps a frame holds
// more than three 0.01 s steps, and one step per frame would need 37 / 30 = 1.23 s. At 144 fps a
// step takes more than one frame, and rounding up to two would give about 0.51 s.
TEST_P(FlightAtFrameRate, HitLandsAtTheRecordedFlightTime) {
    const double frame = 1.0 / GetParam().fps;
    WallAt(185);
    recorder.ListenToHits();
    auto record = Record(500, 16);
    Step(frame);
    const double shotTime = Time::timeAsDouble();
    Shoot(record);
    ASSERT_TRUE(StepUntil([&] { return recorder.Count("ENormalHit") > 0; }, 2000, frame));
    const EventRecord e = *recorder.First("ENormalHit");
    // The step before the hit is shortened to the part before the wall.
    const double flight = 185.0 / 500.0;
    // 37 steps of 5 m end right at the wall, and the hit is recorded on the 38th, hence 0.38 s.
    // Next to nothing of that step lies before the wall, so the real wait stays at 0.37 s.
    EXPECT_NEAR(e.point.m_travelTime, 0.38f, 1e-4f) << "the recorded step count";
    EXPECT_GE(e.gameTime - shotTime, flight - 1e-4) << "never before the bullet gets there";
    // A hit can be reported only when a frame runs, so it may be up to one frame late. The bound
    // therefore grows with the frame length.
    EXPECT_LT(e.gameTime - shotTime, flight + frame + 1e-4) << "within the frame it gets there";
    EXPECT_EQ(recorder.Count("ENormalHit"), 1);
}

// The last argument turns the parameter's name into the test's suffix, which GoogleTest requires
// to be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Rates, FlightAtFrameRate,
                         ::testing::Values(FrameRateCase{"Fps30", 30}, FrameRateCase{"Fps60", 60},
                                           FrameRateCase{"Fps144", 144}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fps::test
