// The crowd: placing agents on or off the mesh, planning, moving within speed
// and acceleration, stopping, warping and handles. Fixed 1/60 s steps.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "NavFixtures.h"
#include "platform/engine/Debug.h"

namespace fps::test {
namespace {

// Holds the baked meshes that the tests below share, since one bake serves a whole suite. Each
// test builds its own NavCrowd on one of them, so agents never carry over from test to test. The
// parameterised suites derive from this class to get the same meshes and helper.
class NavCrowdTest : public ::testing::Test {
protected:
    // gtest runs this once before the first test of each suite, so a derived suite bakes its own
    // set, after the previous suite's teardown has deleted the old one. The static pointers are
    // simply overwritten.
    static void SetUpTestSuite() {
        // release() hands ownership to the raw static pointer; TearDownTestSuite deletes it.
        flat_ = Bake(FlatFloor()).release();
        wall_ = Bake(WallWithGap()).release();
        ramp_ = Bake(Ramp()).release();
        platform_ = Bake(RaisedPlatform()).release();
    }
    static void TearDownTestSuite() {
        for (NavMesh* m : {flat_, wall_, ramp_, platform_}) delete m;
    }
    // Steps the agent towards `goal` on the other side of wall_'s wall,
    // checking that it crosses only through the gap, calling `each(step)`
    // before every step; the steps it took (600: it never got there).
    static int WalkThroughTheGap(NavCrowd& crowd, NavAgentId id, Vector3 goal,
                                 const std::function<void(int)>& each = {}) {
        int steps = 0;
        Vector3 last = crowd.Position(id);
        // The cap of 600 steps is 10 s of simulated time. An agent that already stands within 0.1
        // m of the goal gives 0 without an update.
        for (; steps < 600 && Horizontal(crowd.Position(id), goal) > 0.1f; ++steps) {
            // The default argument is an empty std::function, which tests false; calling it would
            // throw.
            if (each) each(steps);
            crowd.Update(kStep);
            const Vector3 now = crowd.Position(id);
            // The wall lies along z = 0, so a change of sign in z between two steps means the
            // agent has just crossed its line. Its x must then lie inside the gap.
            if ((last.z < 0) != (now.z < 0)) {
                EXPECT_GT(now.x, kGapMinX);
                EXPECT_LT(now.x, kGapMaxX);
            }
            last = now;
        }
        return steps;
    }
    static NavMesh* flat_;
    static NavMesh* wall_;
    static NavMesh* ramp_;
    static NavMesh* platform_;
};
NavMesh* NavCrowdTest::flat_ = nullptr;
NavMesh* NavCrowdTest::wall_ = nullptr;
NavMesh* NavCrowdTest::ramp_ = nullptr;
NavMesh* NavCrowdTest::platform_ = nullptr;

TEST_F(NavCrowdTest, WalksRoundTheWallToItsDestination) {
    NavCrowd crowd(*wall_);
    const Vector3 goal{0, 0, 5};
    NavAgentId id = crowd.AddAgent({0, 0, -5});
    ASSERT_TRUE(crowd.IsOnNavMesh(id));
    ASSERT_TRUE(crowd.SetDestination(id, goal));
    // About 17 m at 3.5 m/s is some 300 steps; allow twice that.
    EXPECT_LT(WalkThroughTheGap(crowd, id, goal), 600);
    EXPECT_TRUE(crowd.HasPath(id));
    // The walk ends once the agent is within 0.1 m, so the path left may be just about that long.
    // The path is still held at this point, as the line above checks.
    EXPECT_LT(crowd.RemainingDistance(id), 0.11f);
    EXPECT_NEAR(crowd.Position(id).y, 0.0f, kSurfaceSlack);
}

// Detour's avoidance keeps a radius from mesh edges too: without care, an
// agent sent to a point by a wall circles it forever.
TEST_F(NavCrowdTest, ReachesADestinationAgainstAWall) {
    NavCrowd crowd(*wall_);
    NavAgentId id = crowd.AddAgent({-3, 0, -5});
    ASSERT_TRUE(crowd.SetDestination(id, {-3, 0, -0.3f}));  // inside the wall: snaps to its foot
    // The mesh ends 0.4 m, an agent's radius, short of the wall's face, so this is the closest
    // place to the requested point where an agent can stand.
    const Vector3 foot{-3, 0, -kWallHalfThickness - 0.4f};
    EXPECT_LT(Horizontal(crowd.Destination(id), foot), 0.05f);
    // StepUntilNear gives a negative result if the agent does not get there within the given
    // steps.
    ASSERT_GE(StepUntilNear(crowd, id, foot, 0.05f, 300), 0);
    // One more second of steps shows that the agent stays: one that circled could pass the foot
    // once and satisfy the check above, but would fail the position or velocity check below.
    Step(crowd, 60);
    EXPECT_LT(Horizontal(crowd.Position(id), foot), 0.05f);
    EXPECT_LT(crowd.Velocity(id).magnitude(), 1e-2f);
}

// Follows one agent through its path states: nothing asked for, asked but not planned, planned,
// and asked again. SetDestination only records the request and snaps the point to the mesh; the
// search shows its result after an Update.
TEST_F(NavCrowdTest, PathIsPendingUntilTheNextUpdate) {
    NavCrowd crowd(*wall_);
    NavAgentId id = crowd.AddAgent({0, 0, -5});
    EXPECT_FALSE(crowd.HasPath(id));
    EXPECT_FALSE(crowd.PathPending(id));
    // Without a request the remaining distance is 0, the same as on arrival, so a caller must look
    // at HasPath or PathStatus to tell the two apart.
    EXPECT_EQ(crowd.RemainingDistance(id), 0.0f);
    EXPECT_EQ(crowd.PathStatus(id), NavPathStatus::Invalid);

    ASSERT_TRUE(crowd.SetDestination(id, {0, 0.8f, 5}));  // above the floor: snapped down
    EXPECT_TRUE(crowd.PathPending(id));
    EXPECT_FALSE(crowd.HasPath(id));
    // Infinity, not 0, while the first path is being planned: a caller that compares this with a
    // stopping distance must not take the agent for arrived.
    EXPECT_EQ(crowd.RemainingDistance(id), Mathf::Infinity);
    EXPECT_NEAR(crowd.Destination(id).y, 0.0f, kSurfaceSlack);

    crowd.Update(kStep);
    EXPECT_TRUE(crowd.HasPath(id));
    EXPECT_FALSE(crowd.PathPending(id));
    EXPECT_EQ(crowd.PathStatus(id), NavPathStatus::Complete);
    // A path calculated afresh on the mesh from where the agent now stands gives the reference
    // length. The slack of 0.3 m allows for small differences in how the two are measured.
    const float expected = wall_->CalculatePath(crowd.Position(id), {0, 0, 5}).Length();
    EXPECT_NEAR(crowd.RemainingDistance(id), expected, 0.3f);

    // A new destination keeps the old path until it is planned.
    ASSERT_TRUE(crowd.SetDestination(id, {-3, 0, -8}));
    // Pending and having a path do not exclude each other: the agent can follow the old path while
    // the new one waits for its search.
    EXPECT_TRUE(crowd.PathPending(id));
    EXPECT_TRUE(crowd.HasPath(id));
}

TEST_F(NavCrowdTest, DestinationFarFromTheMeshIsRefused) {
    NavCrowd crowd(*flat_);
    NavAgentId id = crowd.AddAgent({0, 0, 0});
    ASSERT_TRUE(crowd.SetDestination(id, {5, 0, 5}));
    // One point is too high above the floor and the other too far to the side. A refusal must
    // leave the accepted destination as it was, not clear it.
    EXPECT_FALSE(crowd.SetDestination(id, {5, 10, 5}));
    EXPECT_FALSE(crowd.SetDestination(id, {15, 0, 0}));
    EXPECT_LT(Horizontal(crowd.Destination(id), {5, 0, 5}), 0.01f);  // the earlier one stands
}

// One starting position and what should become of it. The name becomes part of the gtest case
// name, so it must be unique in the table and use only letters, digits or underscores.
struct Placement {
    const char* name;
    Vector3 position;
    // When false, the snapped field is left at its default and is not read by the test.
    bool onMesh;
    Vector3 snapped;  // Where an agent on the mesh stands.
    friend void PrintTo(const Placement& c, std::ostream* os) { *os << c.name; }
};

// NavCrowdTest is already a testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class NavCrowdPlacement : public NavCrowdTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(NavCrowdPlacement, SnapsOnlyWhenTheMeshIsNear) {
    const Placement& c = GetParam();
    NavCrowd crowd(*wall_);
    // Set up before AddAgent so that a message logged while placing the agent is counted too.
    Debug::Capture log;
    NavAgentId id = crowd.AddAgent(c.position);
    // An agent off the mesh still gets a valid handle, so IsOnNavMesh is what tells whether it can
    // walk.
    ASSERT_TRUE(id);
    EXPECT_EQ(crowd.IsOnNavMesh(id), c.onMesh);
    if (c.onMesh) {
        EXPECT_LT(Horizontal(crowd.Position(id), c.snapped), 0.05f);
        EXPECT_NEAR(crowd.Position(id).y, c.snapped.y, kSurfaceSlack);
        return;
    }
    // Off the mesh: inert, and silent about it.
    EXPECT_FALSE(crowd.SetDestination(id, {0, 0, -5}));
    Step(crowd, 300);
    // Each coordinate is compared exactly, since the == of Vector3 accepts small differences and
    // could hide a slow drift over the 300 steps.
    EXPECT_EQ(crowd.Position(id).x, c.position.x);
    EXPECT_EQ(crowd.Position(id).y, c.position.y);
    EXPECT_EQ(crowd.Position(id).z, c.position.z);
    EXPECT_EQ(crowd.Velocity(id), Vector3::zero);
    EXPECT_FALSE(crowd.HasPath(id));
    EXPECT_FALSE(crowd.PathPending(id));
    EXPECT_EQ(crowd.RemainingDistance(id), 0.0f);
    EXPECT_EQ(log.entries().size(), 0u);
}

const Placement kPlacements[] = {
    {"OnTheFloor", {-3, 0, -5}, true, {-3, 0, -5}},
    {"JustAboveTheFloor", {-3, 0.9f, -5}, true, {-3, 0, -5}},
    {"JustBeyondTheMeshEdge", {kMeshEdge + 0.4f, 0, -5}, true, {kMeshEdge, 0, -5}},
    {"InTheAir", {-3, 3, -5}, false, {}},
    {"BelowTheFloor", {-3, -1.5f, -5}, false, {}},
    {"OutsideTheLevel", {kFloorHalf + 1.0f, 0, -5}, false, {}},
    {"OnTopOfTheWall", {-3, 2, 0}, false, {}},
};

INSTANTIATE_TEST_SUITE_P(Positions, NavCrowdPlacement, ::testing::ValuesIn(kPlacements),
                         [](const auto& info) { return std::string(info.param.name); });

// Speed is in metres per second and acceleration in metres per second squared; the other agent
// parameters keep their defaults.
struct Motion {
    const char* name;
    float speed, acceleration;
    friend void PrintTo(const Motion& c, std::ostream* os) { *os << c.name; }
};

class NavCrowdMotion : public NavCrowdTest, public ::testing::WithParamInterface<Motion> {};

// Compares each step with the one before, so that a single jump in place or velocity fails even
// when the agent arrives correctly in the end.
TEST_P(NavCrowdMotion, KeepsToSpeedAndAcceleration) {
    const Motion& c = GetParam();
    NavCrowd crowd(*flat_);
    NavAgentParams p;
    p.speed = c.speed;
    p.acceleration = c.acceleration;
    NavAgentId id = crowd.AddAgent({-8, 0, 0}, p);
    ASSERT_TRUE(crowd.SetDestination(id, {8, 0, 0}));
    Vector3 lastPos = crowd.Position(id), lastVel = crowd.Velocity(id);
    float topSpeed = 0;
    int stepsToTop = -1;
    // 1200 steps are 20 s. The slowest row has 16 m to cover at 1 m/s and also needs 2 s to get up
    // to speed, so a much lower count would end the run before it arrives.
    for (int i = 0; i < 1200; ++i) {
        crowd.Update(kStep);
        const Vector3 pos = crowd.Position(id), vel = crowd.Velocity(id);
        EXPECT_LE(Horizontal(pos, lastPos), c.speed * kStep * 1.001f + 1e-4f) << "step " << i;
        // The length of the vector difference is taken, not the difference of the speeds, so
        // turning and braking are held to the same limit as speeding up.
        EXPECT_LE((vel - lastVel).magnitude(), c.acceleration * kStep * 1.001f + 1e-4f) << "step " << i;
        EXPECT_LE(vel.magnitude(), c.speed * 1.001f + 1e-4f);
        topSpeed = std::max(topSpeed, vel.magnitude());
        // Keeps the first step at which the agent is nearly at full speed, counted from 1. For 3.5
        // m/s at 8 m/s^2 the check below needs 3.43 / 8 = 0.429 s less one step, so at least 25
        // steps.
        if (stepsToTop < 0 && vel.magnitude() >= c.speed * 0.98f) stepsToTop = i + 1;
        lastPos = pos;
        lastVel = vel;
    }
    EXPECT_GE(topSpeed, c.speed * 0.98f);
    // Reaching 98% of the speed takes at least that much time at full acceleration.
    EXPECT_GE(static_cast<float>(stepsToTop) * kStep, c.speed * 0.98f / c.acceleration - kStep);
    EXPECT_LT(Horizontal(crowd.Position(id), {8, 0, 0}), 0.1f);
}

// The rows differ in how long speeding up takes: 2 s for Walk, 0.1 s or six steps for SoldierRun,
// and 0.02 s for Snappy, hardly more than one step.
const Motion kMotions[] = {
    {"Walk", 1.0f, 0.5f},
    {"DefaultRun", 3.5f, 8.0f},
    {"SoldierRun", 6.0f, 60.0f},
    {"Snappy", 2.0f, 100.0f},
};

INSTANTIATE_TEST_SUITE_P(Params, NavCrowdMotion, ::testing::ValuesIn(kMotions),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavCrowdTest, StoppedAgentBrakesKeepsItsPathAndResumes) {
    NavCrowd crowd(*flat_);
    NavAgentParams p;
    p.speed = 6;
    p.acceleration = 20;
    NavAgentId id = crowd.AddAgent({-8, 0, 0}, p);
    ASSERT_TRUE(crowd.SetDestination(id, {8, 0, 0}));
    // Full speed takes 6 / 20 = 0.3 s, so after one second the agent is cruising and still well
    // short of the goal.
    Step(crowd, 60);
    ASSERT_NEAR(crowd.Velocity(id).magnitude(), 6.0f, 0.05f);

    crowd.SetStopped(id, true);
    EXPECT_TRUE(crowd.IsStopped(id));
    // 6 m/s at 20 m/s^2 takes 0.3 s: 18 steps.
    float speed = crowd.Velocity(id).magnitude();
    // One step more than the 18 needed, to allow for rounding. The speed may neither rise nor fall
    // by more than 20 / 60 = 0.33 m/s in a step, so an instant halt fails as well.
    for (int i = 0; i < 19; ++i) {
        crowd.Update(kStep);
        const float now = crowd.Velocity(id).magnitude();
        EXPECT_LE(now, speed + 1e-4f);
        EXPECT_GE(now, speed - 20 * kStep * 1.001f - 1e-4f);
        speed = now;
    }
    EXPECT_LT(speed, 1e-3f);
    const Vector3 halted = crowd.Position(id);
    const float remaining = crowd.RemainingDistance(id);
    Step(crowd, 120);
    EXPECT_LT(Horizontal(crowd.Position(id), halted), 1e-3f);
    EXPECT_TRUE(crowd.HasPath(id));
    // A stop only pauses: path, remaining distance and destination are all kept, which is why
    // SetStopped(false) below is enough to walk on without a new SetDestination.
    EXPECT_NEAR(crowd.RemainingDistance(id), remaining, 1e-3f);
    EXPECT_LT(Horizontal(crowd.Destination(id), {8, 0, 0}), 0.01f);

    crowd.SetStopped(id, false);
    EXPECT_GE(StepUntilNear(crowd, id, {8, 0, 0}, 0.1f, 300), 0);
}

TEST_F(NavCrowdTest, ZeroSpeedHoldsTheAgent) {
    NavCrowd crowd(*flat_);
    NavAgentId id = crowd.AddAgent({-8, 0, 0});
    crowd.SetSpeed(id, 0);
    ASSERT_TRUE(crowd.SetDestination(id, {8, 0, 0}));
    Step(crowd, 120);
    EXPECT_LT(Horizontal(crowd.Position(id), {-8, 0, 0}), 1e-3f);
    // The path is planned even though the agent cannot move, so raising the speed below sets it
    // walking without asking for the destination again.
    EXPECT_TRUE(crowd.HasPath(id));
    crowd.SetSpeed(id, 3.5f);
    EXPECT_EQ(crowd.Params(id).speed, 3.5f);
    EXPECT_GE(StepUntilNear(crowd, id, {8, 0, 0}, 0.1f, 600), 0);
}

TEST_F(NavCrowdTest, HaltsAtTheStoppingDistance) {
    for (float stop : {1.0f, 2.5f}) {
        SCOPED_TRACE(stop);
        NavCrowd crowd(*flat_);
        NavAgentParams p;
        p.stoppingDistance = stop;
        p.speed = 6;
        p.acceleration = 60;
        NavAgentId id = crowd.AddAgent({-8, 0, 2}, p);
        ASSERT_TRUE(crowd.SetDestination(id, {6, 0, 2}));
        // 14 m at 6 m/s take under 3 s, so 5 s leave time to brake and settle.
        Step(crowd, 300);
        EXPECT_LT(crowd.Velocity(id).magnitude(), 1e-3f);
        EXPECT_NEAR(crowd.RemainingDistance(id), stop, 0.1f);
        // On an open floor the path is a straight line, so the distance along it and the direct
        // distance to the goal must both equal the stopping distance.
        EXPECT_NEAR(Horizontal(crowd.Position(id), {6, 0, 2}), stop, 0.1f);
    }
}

TEST_F(NavCrowdTest, ResetPathBrakesAndForgetsTheDestination) {
    NavCrowd crowd(*flat_);
    NavAgentId id = crowd.AddAgent({-8, 0, 0});
    ASSERT_TRUE(crowd.SetDestination(id, {8, 0, 0}));
    Step(crowd, 60);
    crowd.ResetPath(id);
    // The path is gone at once, while the agent is still moving and needs further updates to
    // brake.
    EXPECT_FALSE(crowd.HasPath(id));
    EXPECT_EQ(crowd.RemainingDistance(id), 0.0f);
    Step(crowd, 60);  // 3.5 m/s at 8 m/s^2 halts within 0.45 s
    EXPECT_LT(crowd.Velocity(id).magnitude(), 1e-3f);
    const Vector3 halted = crowd.Position(id);
    Step(crowd, 60);
    EXPECT_LT(Horizontal(crowd.Position(id), halted), 1e-3f);
    // With no destination set, Destination gives the agent's own position, so it must be read
    // after the agent has halted to match.
    EXPECT_EQ(crowd.Destination(id), crowd.Position(id));
}

TEST_F(NavCrowdTest, UnreachableDestinationGivesPartialPathToTheBlock) {
    NavCrowd crowd(*platform_);
    NavAgentId id = crowd.AddAgent({-6, 0, 0});
    // On the top, nearest the block's -x side.
    ASSERT_TRUE(crowd.SetDestination(id, {kBlockMinX + 1, kPlatformTop + 0.5f, 0}));
    Step(crowd, 300);
    EXPECT_TRUE(crowd.HasPath(id));
    EXPECT_FALSE(crowd.PathPending(id));
    // SetDestination accepted the point because it lies on the mesh; only the search finds that
    // nothing leads up there. Callers learn this from the Partial status, not from the return
    // value.
    EXPECT_EQ(crowd.PathStatus(id), NavPathStatus::Partial);
    const Vector3 at = crowd.Position(id);
    EXPECT_NEAR(at.y, 0.0f, kSurfaceSlack);  // never climbs,
    // The agent's centre should stand about one radius, 0.4 m, from the block; the bounds leave a
    // little room on the near side and more on the far side.
    EXPECT_GT(DistanceToBlock(at), 0.3f);    // stands against the block
    EXPECT_LT(DistanceToBlock(at), 0.7f);
    // The distance is measured to the end of the partial path, not to the point on top, so it goes
    // to nearly 0 even though the destination is never reached.
    EXPECT_LT(crowd.RemainingDistance(id), 0.1f);
    // and stays there while Detour replans the partial path every second.
    for (int i = 0; i < 300; ++i) {
        crowd.Update(kStep);
        EXPECT_LT(Horizontal(crowd.Position(id), at), 0.05f) << "step " << i;
        // 300 steps span several of those replans, and none may show up as a pending path or a
        // changed status, or behaviours polling the agent would see it flicker.
        EXPECT_FALSE(crowd.PathPending(id)) << "step " << i;
        EXPECT_EQ(crowd.PathStatus(id), NavPathStatus::Partial) << "step " << i;
    }
    EXPECT_LT(crowd.Velocity(id).magnitude(), 1e-2f);
}

TEST_F(NavCrowdTest, ClimbsTheRamp) {
    NavCrowd crowd(*ramp_);
    NavAgentId id = crowd.AddAgent({-8, 0, 0});
    const Vector3 top{5, kRampTop, 0};
    ASSERT_TRUE(crowd.SetDestination(id, top));
    // 13 m along x at the default 3.5 m/s take about 225 steps; the rest of the 600 covers the
    // slope and the braking.
    EXPECT_GE(StepUntilNear(crowd, id, top, 0.1f, 600), 0);
    EXPECT_NEAR(crowd.Position(id).y, kRampTop, kSurfaceSlack);
}

TEST_F(NavCrowdTest, WarpMovesOntoTheMeshOrChangesNothing) {
    NavCrowd crowd(*flat_);
    NavAgentId id = crowd.AddAgent({-8, 0, 0});
    ASSERT_TRUE(crowd.SetDestination(id, {8, 0, 0}));
    Step(crowd, 30);

    const Vector3 before = crowd.Position(id);
    // Nothing on the mesh is near enough to a point 5 m up, so the agent keeps its place and goes
    // on with its path.
    EXPECT_FALSE(crowd.Warp(id, {0, 5, 0}));
    EXPECT_EQ(crowd.Position(id), before);
    EXPECT_TRUE(crowd.HasPath(id));

    EXPECT_TRUE(crowd.Warp(id, {3, 0.5f, 3}));
    EXPECT_LT(Horizontal(crowd.Position(id), {3, 0, 3}), 0.01f);
    EXPECT_FALSE(crowd.HasPath(id));
    EXPECT_EQ(crowd.Velocity(id), Vector3::zero);
    // The walk to the old destination must not resume: a successful warp drops the path and the
    // velocity together.
    Step(crowd, 30);
    EXPECT_LT(Horizontal(crowd.Position(id), {3, 0, 3}), 0.01f);

    // An agent that started off the mesh joins it by warping.
    NavAgentId lost = crowd.AddAgent({0, 10, 0});
    ASSERT_FALSE(crowd.IsOnNavMesh(lost));
    EXPECT_TRUE(crowd.Warp(lost, {-2, 0, -2}));
    EXPECT_TRUE(crowd.IsOnNavMesh(lost));
    ASSERT_TRUE(crowd.SetDestination(lost, {-6, 0, -6}));
    EXPECT_GE(StepUntilNear(crowd, lost, {-6, 0, -6}, 0.1f, 400), 0);
}

// Head-on on one line, with full steering and with the low detail of agents
// far from the player, they get past each other (with separation alone they
// would push each other for ever).
class NavCrowdDetail : public NavCrowdTest, public ::testing::WithParamInterface<bool> {};

TEST_P(NavCrowdDetail, AgentsPassEachOtherWithoutOverlapping) {
    NavCrowd crowd(*flat_);
    NavAgentId a = crowd.AddAgent({-6, 0, 0}), b = crowd.AddAgent({6, 0, 0});
    crowd.SetLowDetail(a, GetParam());
    crowd.SetLowDetail(b, GetParam());
    ASSERT_TRUE(crowd.SetDestination(a, {6, 0, 0}));
    ASSERT_TRUE(crowd.SetDestination(b, {-6, 0, 0}));
    // Starts above the 12 m between the agents, so the first step already replaces it.
    float closest = 100;
    for (int i = 0; i < 600; ++i) {
        crowd.Update(kStep);
        closest = std::min(closest, Horizontal(crowd.Position(a), crowd.Position(b)));
    }
    EXPECT_GT(closest, 0.6f);  // two 0.4 m radii, a little give
    EXPECT_LT(Horizontal(crowd.Position(a), {6, 0, 0}), 0.3f);
    EXPECT_LT(Horizontal(crowd.Position(b), {-6, 0, 0}), 0.3f);
}

INSTANTIATE_TEST_SUITE_P(Steering, NavCrowdDetail, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // Bool() yields false and true, which would otherwise give case names
                             // that say nothing about the steering.
                             return std::string(info.param ? "LowDetail" : "Full");
                         });

// A lone low-detail agent (which steers on every third step only) keeps
// pace with a fully steered one on the same way and halts at the same place.
TEST_F(NavCrowdTest, ALowDetailAgentKeepsPaceAndHaltsAtItsStop) {
    // Two crowds, since in a single one the two agents would start in the same place and steer
    // round each other, and the comparison would measure that instead.
    NavCrowd full(*wall_), low(*wall_);
    const Vector3 start{0, 0, -5}, goal{0, 0, 5};
    const NavAgentId a = full.AddAgent(start), b = low.AddAgent(start);
    low.SetLowDetail(b, true);
    for (NavCrowd* crowd : {&full, &low}) {
        // A handle has meaning only in the crowd that gave it, so each crowd is paired with its
        // own.
        const NavAgentId id = crowd == &full ? a : b;
        crowd->SetStoppingDistance(id, 1.0f);
        ASSERT_TRUE(crowd->SetDestination(id, goal));
    }
    float apart = 0;
    for (int i = 0; i < 600; ++i) {
        full.Update(kStep);
        low.Update(kStep);
        // Keeps the largest gap of the whole run. The final positions alone would not show an
        // agent that lagged or strayed on the way and caught up while the other stood halted.
        apart = std::max(apart, Horizontal(full.Position(a), low.Position(b)));
    }
    EXPECT_LT(apart, 0.25f) << "at most a little off the full steering's way";
    EXPECT_LT(Horizontal(low.Position(b), full.Position(a)), 0.05f) << "both halted";
    EXPECT_NEAR(low.RemainingDistance(b), 1.0f, 0.1f);
    EXPECT_LT(low.Velocity(b).magnitude(), 0.05f);
}

// An agent switched to low detail and back on its way keeps its path (no
// new search), goes through the gap and arrives as it would have.
TEST_F(NavCrowdTest, SwitchingDetailOnTheWayKeepsThePath) {
    NavCrowd crowd(*wall_);
    const Vector3 goal{0, 0, 5};
    const NavAgentId id = crowd.AddAgent({0, 0, -5});
    ASSERT_TRUE(crowd.SetDestination(id, goal));
    crowd.Update(kStep);
    ASSERT_TRUE(crowd.HasPath(id));
    // The callback runs before each Update, so the checks see the state directly after the switch,
    // before a step could finish a new search. Step 0 switches too, so the agent starts out in low
    // detail and changes every 40 steps.
    const int steps = WalkThroughTheGap(crowd, id, goal, [&](int step) {
        if (step % 40 != 0) return;
        crowd.SetLowDetail(id, !crowd.IsLowDetail(id));
        EXPECT_FALSE(crowd.PathPending(id)) << "step " << step;
        EXPECT_TRUE(crowd.HasPath(id)) << "step " << step;
    });
    EXPECT_LT(steps, 600);
    EXPECT_EQ(crowd.PathStatus(id), NavPathStatus::Complete);
}

TEST_F(NavCrowdTest, HandlesOfRemovedAgentsStayInvalid) {
    NavCrowdSettings settings;
    // With room for just two, the agent added after the removal can take the freed place without
    // the crowd growing.
    settings.maxAgents = 2;
    NavCrowd crowd(*flat_, settings);
    NavAgentId a = crowd.AddAgent({0, 0, 0}), b = crowd.AddAgent({2, 0, 0});
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(crowd.AgentCount(), 2);

    crowd.RemoveAgent(a);
    EXPECT_FALSE(crowd.Contains(a));
    EXPECT_EQ(crowd.AgentCount(), 1);
    NavAgentId c = crowd.AddAgent({4, 0, 0});
    ASSERT_TRUE(c);
    EXPECT_NE(c, a);  // same slot, new handle
    EXPECT_FALSE(crowd.Contains(a));
    // Calls with a stale handle do nothing and give neutral results; they must not reach the agent
    // that now has the slot.
    EXPECT_FALSE(crowd.SetDestination(a, {1, 0, 1}));
    EXPECT_EQ(crowd.Position(a), Vector3::zero);
    crowd.RemoveAgent(a);  // ignored
    // Still 2: removing by the old handle must not take out c, which sits in the same slot.
    EXPECT_EQ(crowd.AgentCount(), 2);
    EXPECT_EQ(crowd.Capacity(), 2);
    EXPECT_LT(Horizontal(crowd.Position(c), {4, 0, 0}), 0.01f);
    EXPECT_FALSE(crowd.Contains(NavAgentId{}));
}

// A crowd made for 512 agents (a level's default) takes the 513th on the
// mesh: it grows, and the 512 already walking keep their places, velocities,
// paths and handles, and walk on to their destinations.
TEST_F(NavCrowdTest, The513thAgentIsPlacedAndTheOthersWalkOn) {
    NavCrowdSettings settings;
    settings.maxAgents = 512;
    NavCrowd crowd(*flat_, settings);
    std::vector<NavAgentId> ids;
    for (int i = 0; ids.size() < 512; ++i) {
        // A grid of 23 columns, 0.8 m apart, from -8.8 to 8.8, filled row by row; agent 511 is in
        // column 5 of the last row. The spacing equals two radii, so neighbours start just
        // touching.
        const Vector3 at{-8.8f + 0.8f * static_cast<float>(i % 23), 0, -8.8f + 0.8f * static_cast<float>(i / 23)};
        ids.push_back(crowd.AddAgent(at));
        ASSERT_TRUE(crowd.IsOnNavMesh(ids.back())) << i;
        // Mirrors x, so every row walks through itself. Column 11 is at x = 0 and is sent to where
        // it already stands.
        ASSERT_TRUE(crowd.SetDestination(ids.back(), {-at.x, 0, at.z}));
    }
    for (int i = 0; i < 30; ++i) crowd.Update(kStep);
    std::vector<Vector3> positions, velocities;
    for (NavAgentId id : ids) {
        positions.push_back(crowd.Position(id));
        velocities.push_back(crowd.Velocity(id));
    }
    // Not all searches need be finished after 30 updates, so the number of planned paths is
    // recorded and compared after the growth, not assumed to be 512.
    const int planned = static_cast<int>(std::count_if(ids.begin(), ids.end(), [&](NavAgentId id) {
        return crowd.HasPath(id) && !crowd.PathPending(id);
    }));

    Debug::Capture log;
    const NavAgentId extra = crowd.AddAgent({0.4f, 0, 9.0f});
    ASSERT_TRUE(extra);
    EXPECT_TRUE(crowd.IsOnNavMesh(extra));
    EXPECT_EQ(crowd.AgentCount(), 513);
    EXPECT_GE(crowd.Capacity(), 513);
    EXPECT_EQ(log.Count(LogType::Warning), 0);
    for (size_t i = 0; i < ids.size(); ++i) {
        ASSERT_TRUE(crowd.Contains(ids[i]));
        // No Update runs between the recording and this check, so any difference would come from
        // growing the crowd.
        EXPECT_EQ(crowd.Position(ids[i]), positions[i]) << i;
        EXPECT_EQ(crowd.Velocity(ids[i]), velocities[i]) << i;
    }
    EXPECT_EQ(static_cast<int>(std::count_if(ids.begin(), ids.end(), [&](NavAgentId id) {
                  return crowd.HasPath(id) && !crowd.PathPending(id);
              })),
              planned)
        << "paths survive the move into the bigger crowd";
    ASSERT_TRUE(crowd.SetDestination(extra, {0.4f, 0, -9.0f}));
    for (int i = 0; i < 30; ++i) crowd.Update(kStep);
    EXPECT_GT(crowd.Velocity(extra).magnitude(), 0.1f) << "the 513th walks";
    int moved = 0;
    // The bar is below 512 because the 22 agents of the middle column have nowhere to go and
    // others may be held up in the crush.
    for (size_t i = 0; i < ids.size(); ++i) moved += Horizontal(crowd.Position(ids[i]), positions[i]) > 0.05f ? 1 : 0;
    EXPECT_GT(moved, 400);
}

// A crowd grows only up to its agent limit; past it agents are refused, with
// one warning for the crowd that names it, and those already in walk on.
TEST_F(NavCrowdTest, PastItsLimitTheCrowdRefusesAgentsWithOneWarning) {
    NavCrowdSettings settings;
    settings.maxAgents = 2;
    // Capacity starts at 2 and may grow to 4, so of the six agents asked for the last two are
    // refused.
    settings.agentLimit = 4;
    settings.name = "Dusty Yard";
    NavCrowd crowd(*flat_, settings);
    Debug::Capture log;
    std::vector<NavAgentId> ids;
    for (int i = 0; i < 6; ++i) ids.push_back(crowd.AddAgent({-6.0f + 2.0f * static_cast<float>(i), 0, 0}));
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(crowd.IsOnNavMesh(ids[static_cast<size_t>(i)])) << i;
    // A refusal gives an invalid handle, unlike an agent placed off the mesh, which gets a valid
    // one.
    EXPECT_FALSE(ids[4]);
    EXPECT_FALSE(ids[5]);
    EXPECT_EQ(crowd.AgentCount(), 4);
    EXPECT_EQ(crowd.Capacity(), 4);
    // Two agents were refused but one warning is logged, so a spawner that keeps trying does not
    // flood the log.
    ASSERT_EQ(log.Count(LogType::Warning), 1);
    EXPECT_EQ(log.Count("Dusty Yard: the nav crowd has no room for more than 4 agents"), 1);

    crowd.RemoveAgent(ids[0]);
    EXPECT_TRUE(crowd.AddAgent({0, 0, 4})) << "a freed place is taken again";
    ASSERT_TRUE(crowd.SetDestination(ids[1], {-4, 0, 6}));
    for (int i = 0; i < 30; ++i) crowd.Update(kStep);
    EXPECT_GT(crowd.Velocity(ids[1]).magnitude(), 0.1f);
}

// Behaviours ask for their destination again on every pass: the path that
// is planned, or being planned, stands; a new destination is planned anew.
TEST_F(NavCrowdTest, AskingAgainForTheSameDestinationKeepsThePath) {
    NavCrowd crowd(*flat_);
    const NavAgentId a = crowd.AddAgent({-6, 0, 0});
    ASSERT_TRUE(crowd.SetDestination(a, {6, 0, 0}));
    // This second request arrives before any Update, so it must neither fail nor restart the
    // search; the single Update below is expected to finish the plan.
    ASSERT_TRUE(crowd.SetDestination(a, {6, 0, 0})) << "while it is being planned";
    crowd.Update(kStep);
    ASSERT_TRUE(crowd.HasPath(a));
    ASSERT_FALSE(crowd.PathPending(a));
    for (int i = 0; i < 10; ++i) crowd.Update(kStep);
    const Vector3 velocity = crowd.Velocity(a);
    ASSERT_GT(velocity.magnitude(), 0.5f);

    EXPECT_TRUE(crowd.SetDestination(a, {6, 0, 0}));
    EXPECT_FALSE(crowd.PathPending(a)) << "no new search";
    EXPECT_TRUE(crowd.HasPath(a));
    crowd.Update(kStep);
    // A positive dot product means the agent still heads the same way; a dropped path would have
    // it brake, and a turn back would make the product negative.
    EXPECT_GT(Vector3::Dot(crowd.Velocity(a), velocity), 0.0f) << "walks on";

    // Only 4 m from the old destination, yet different enough to need a new search.
    EXPECT_TRUE(crowd.SetDestination(a, {6, 0, 4}));
    EXPECT_TRUE(crowd.PathPending(a)) << "a new destination is planned";
    EXPECT_GE(StepUntilNear(crowd, a, {6, 0, 4}, 0.1f, 400), 0);
}

}  // namespace
}  // namespace fps::test
