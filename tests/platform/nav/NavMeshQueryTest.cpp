// Queries on baked meshes: nearest point, paths, raycasts and random points.

#include <gtest/gtest.h>

#include "NavFixtures.h"

namespace fps::test {
namespace {

class NavMeshQuery : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        flat_ = Bake(FlatFloor()).release();
        wall_ = Bake(WallWithGap()).release();
        ramp_ = Bake(Ramp()).release();
        platform_ = Bake(RaisedPlatform()).release();
    }
    static void TearDownTestSuite() {
        for (NavMesh* m : {flat_, wall_, ramp_, platform_}) delete m;
    }
    static NavMesh* flat_;
    static NavMesh* wall_;
    static NavMesh* ramp_;
    static NavMesh* platform_;
};
NavMesh* NavMeshQuery::flat_ = nullptr;
NavMesh* NavMeshQuery::wall_ = nullptr;
NavMesh* NavMeshQuery::ramp_ = nullptr;
NavMesh* NavMeshQuery::platform_ = nullptr;

// Whether a path crosses the wall line (z = 0) only through the gap.
void ExpectThroughGap(const NavMeshPath& path) {
    int crossings = 0;
    for (size_t i = 1; i < path.corners.size(); ++i) {
        const Vector3 a = path.corners[i - 1], b = path.corners[i];
        if ((a.z < 0) == (b.z < 0)) continue;
        ++crossings;
        const float x = a.x + (b.x - a.x) * (0 - a.z) / (b.z - a.z);
        EXPECT_GT(x, kGapMinX) << "segment " << i;
        EXPECT_LT(x, kGapMaxX) << "segment " << i;
    }
    EXPECT_EQ(crossings, 1);
}

TEST_F(NavMeshQuery, SamplePositionFindsTheNearestPointWithinTheDistance) {
    struct Case {
        Vector3 probe;
        float maxDistance;
        bool hit;
        Vector3 expected;  // On the mesh, ignoring its small height offset.
    };
    const Case cases[] = {
        {{0, 0, 0}, 0.5f, true, {0, 0, 0}},
        {{3, 1, 2}, 1.5f, true, {3, 0, 2}},                // above the floor
        {{3, 1, 2}, 0.5f, false, {}},                      // too high for the distance
        {{3, -1, 2}, 1.5f, true, {3, 0, 2}},               // below it
        {{11, 0, 0}, 2.0f, true, {kMeshEdge, 0, 0}},       // beyond the edge
        {{11, 0, 0}, 1.0f, false, {}},                     // too far beyond it
        {{11, 0, 11}, 2.5f, true, {kMeshEdge, 0, kMeshEdge}},  // off a corner: the sphere, not a box
        {{11, 0, 11}, 2.0f, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.probe.x << "," << c.probe.y << "," << c.probe.z << " within "
                                        << c.maxDistance);
        NavMeshHit hit = flat_->SamplePosition(c.probe, c.maxDistance);
        ASSERT_EQ(hit.hit, c.hit);
        if (!c.hit) continue;
        EXPECT_LT(Horizontal(hit.position, c.expected), 0.1f);
        EXPECT_NEAR(hit.position.y, c.expected.y, kSurfaceSlack);
        EXPECT_NEAR(hit.distance, Vector3::Distance(c.probe, hit.position), 1e-4f);
        EXPECT_LE(hit.distance, c.maxDistance);
        EXPECT_EQ(hit.area, kNavAreaWalkable);
    }
}

TEST_F(NavMeshQuery, SamplePositionPrefersTheNearerOfStackedFloors) {
    // Above the platform top the top is nearer than the floor beside it.
    NavMeshHit top = platform_->SamplePosition({5, kPlatformTop + 0.3f, 0}, 1.0f);
    ASSERT_TRUE(top.hit);
    EXPECT_NEAR(top.position.y, kPlatformTop, kSurfaceSlack);
    // Inside the block, near its floor level, only the floor outside is near.
    NavMeshHit side = platform_->SamplePosition({kBlockMinX + 0.1f, 0.2f, 0}, 1.0f);
    ASSERT_TRUE(side.hit);
    EXPECT_NEAR(side.position.y, 0.0f, kSurfaceSlack);
    EXPECT_LT(side.position.x, kBlockMinX - 0.3f);
}

TEST_F(NavMeshQuery, StraightPathOnOpenGround) {
    NavMeshPath path = flat_->CalculatePath({-5, 0, -5}, {5, 0, 4});
    ASSERT_EQ(path.status, NavPathStatus::Complete);
    ASSERT_EQ(path.corners.size(), 2u);
    EXPECT_NEAR(path.Length(), std::hypot(10.0f, 9.0f), 0.05f);
}

TEST_F(NavMeshQuery, PathGoesRoundTheWallThroughTheGap) {
    NavMeshPath path = wall_->CalculatePath({0, 0, -5}, {0, 0, 5});
    ASSERT_EQ(path.status, NavPathStatus::Complete);
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_LT(Horizontal(path.corners.front(), {0, 0, -5}), 0.01f);
    EXPECT_LT(Horizontal(path.corners.back(), {0, 0, 5}), 0.01f);
    ExpectThroughGap(path);
    // Round the wall end at x = 5 (plus the agent radius): at least twice the
    // straight run from the start to that corner.
    EXPECT_GT(path.Length(), 2.0f * std::hypot(kGapMinX + 0.4f, 5.0f) - 0.1f);
}

TEST_F(NavMeshQuery, PathClimbsTheRampToTheTop) {
    NavMeshPath path = ramp_->CalculatePath({-8, 0, 0}, {5, kRampTop, 0});
    ASSERT_EQ(path.status, NavPathStatus::Complete);
    EXPECT_NEAR(path.corners.back().y, kRampTop, kSurfaceSlack);
    EXPECT_LT(Horizontal(path.corners.back(), {5, kRampTop, 0}), 0.01f);
}

TEST_F(NavMeshQuery, UnreachableTopGivesPartialPathToTheNearestPoint) {
    // The goal is on the top, nearest the block's -x side.
    NavMeshPath path = platform_->CalculatePath({-6, 0, 0}, {kBlockMinX + 1, kPlatformTop, 0});
    ASSERT_EQ(path.status, NavPathStatus::Partial);
    const Vector3 end = path.corners.back();
    EXPECT_NEAR(end.y, 0.0f, kSurfaceSlack);  // still on the floor,
    EXPECT_GT(DistanceToBlock(end), 0.3f);    // right against the block
    EXPECT_LT(DistanceToBlock(end), 0.7f);
}

TEST_F(NavMeshQuery, PathEndsOffTheMeshAreInvalid) {
    EXPECT_EQ(flat_->CalculatePath({0, 50, 0}, {1, 0, 1}).status, NavPathStatus::Invalid);
    NavMeshPath path = flat_->CalculatePath({1, 0, 1}, {30, 0, 0});
    EXPECT_EQ(path.status, NavPathStatus::Invalid);
    EXPECT_TRUE(path.corners.empty());
    // A wider snap reaches the mesh edge 0.4 m inside the floor.
    EXPECT_EQ(flat_->CalculatePath({1, 0, 1}, {12, 0, 0}, 3.0f).status, NavPathStatus::Complete);
}

TEST_F(NavMeshQuery, RaycastStopsAtEdges) {
    struct Case {
        const char* name;
        Vector3 from, to;
        bool hit;
        Vector3 position;
        float distance;
    };
    const float wallFace = -kWallHalfThickness - 0.4f;
    const Case cases[] = {
        {"IntoTheWall", {0, 0, -5}, {0, 0, 5}, true, {0, 0, wallFace}, 5 + wallFace},
        {"ThroughTheGap", {6.25f, 0, -5}, {6.25f, 0, 5}, false, {6.25f, 0, 5}, 10},
        {"AlongTheWall", {-8, 0, -3}, {4, 0, -3}, false, {4, 0, -3}, 12},
        {"OffTheFloorEdge", {0, 0, 5}, {0, 0, 15}, true, {0, 0, kMeshEdge}, kMeshEdge - 5},
        {"StartOffTheMesh", {0, 40, 0}, {0, 40, 5}, true, {0, 40, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavMeshHit hit = wall_->Raycast(c.from, c.to);
        EXPECT_EQ(hit.hit, c.hit);
        EXPECT_LT(Horizontal(hit.position, c.position), 0.1f);
        EXPECT_NEAR(hit.distance, c.distance, 0.15f);
    }
    NavMeshHit wall = wall_->Raycast({0, 0, -5}, {0, 0, 5});
    EXPECT_NEAR(wall.normal.z, -1.0f, 0.01f);
}

TEST_F(NavMeshQuery, RandomPointsAreSeededOnTheMeshAndSpreadByArea) {
    RandomGenerator a(1234), b(1234), c(99);
    int south = 0, north = 0;
    bool anyDifferent = false;
    const int n = 400;
    for (int i = 0; i < n; ++i) {
        const std::optional<Vector3> pa = wall_->RandomPoint(a), pb = wall_->RandomPoint(b), pc = wall_->RandomPoint(c);
        ASSERT_TRUE(pa && pb && pc);
        EXPECT_EQ(pa->x, pb->x);
        EXPECT_EQ(pa->y, pb->y);
        EXPECT_EQ(pa->z, pb->z);
        anyDifferent = anyDifferent || !(*pa == *pc);
        NavMeshHit on = wall_->SamplePosition(*pa, 0.05f);
        ASSERT_TRUE(on.hit);
        EXPECT_LT(on.distance, 0.02f);
        EXPECT_LE(std::fabs(pa->x), kMeshEdge + 0.01f);
        EXPECT_LE(std::fabs(pa->z), kMeshEdge + 0.01f);
        (pa->z < 0 ? south : north)++;
    }
    EXPECT_TRUE(anyDifferent);
    // The two halves have the same area; allow a wide margin for 400 draws.
    EXPECT_GT(south, n * 35 / 100);
    EXPECT_GT(north, n * 35 / 100);
}

}  // namespace
}  // namespace fps::test
