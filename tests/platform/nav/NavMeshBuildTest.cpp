// Baking: every fixture level bakes with every partition and tiling, what the
// bake treats as walkable, and how it refuses malformed input.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "NavFixtures.h"
#include "platform/engine/Debug.h"
#include "support/CaseName.h"

namespace fps {
// Cases of the partition table print as the partition's name.
void PrintTo(NavPartition p, std::ostream* os) { *os << (p == NavPartition::Watershed ? "Watershed" : "Monotone"); }
}  // namespace fps

namespace fps::test {
namespace {

// One row of the level table: a fixture level, how to partition and tile it, and two points whose
// path shows that the baked pieces connect. Both points must give the height of the surface they
// stand on, because the test compares the mesh height against their y.
struct BakeCase {
    const char* name;
    // A plain function pointer, so the geometry is built when the case runs and not while the
    // table is initialised.
    NavMeshGeometry (*level)();
    NavPartition partition;
    // Tile width in cells; 0 bakes the whole level as a single tile.
    int tileSize;
    Vector3 from, to;  // Two ground points a complete path must join.
    // googletest finds this by argument-dependent lookup. Without it a failing case would print as
    // the raw bytes of the struct.
    friend void PrintTo(const BakeCase& c, std::ostream* os) { *os << c.name; }
};

class BakeEveryLevel : public ::testing::TestWithParam<BakeCase> {};

// Bakes the level, then checks it from the outside: no log output, some polygons, a plausible tile
// count, mesh directly under both points, and a complete path between them.
TEST_P(BakeEveryLevel, BakesAndJoinsTiles) {
    const BakeCase& c = GetParam();
    NavMeshBuildSettings s;
    s.partition = c.partition;
    s.tileSize = c.tileSize;
    // Has to be in place before the bake, or the check for zero entries would miss what the bake
    // logs.
    Debug::Capture log;
    std::unique_ptr<NavMesh> mesh = Bake(c.level(), s);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(log.entries().size(), 0u);
    EXPECT_GT(mesh->PolygonCount(), 0);
    if (c.tileSize == 0) {
        EXPECT_EQ(mesh->TileCount(), 1);
    }
    // 16-cell tiles are 3.2 m wide: a 20 m level needs several, and the path
    // only completes if neighbouring tiles were stitched together.
    if (c.tileSize == 16) {
        // 20 / 3.2 is 6.25, so a full grid would be 7 by 7, or 49 tiles. The bound asks only for 5
        // by 5, so it does not depend on the exact count.
        EXPECT_GE(mesh->TileCount(), 25);
    }

    for (Vector3 p : {c.from, c.to}) {
        NavMeshHit hit = mesh->SamplePosition(p, 0.5f);
        ASSERT_TRUE(hit.hit) << p.x << "," << p.z;
        // The tight horizontal limit shows that the mesh lies under the point itself; a point
        // snapped in from the side would fail. Height gets the wider slack because the mesh floats
        // a little above the ground.
        EXPECT_LT(Horizontal(hit.position, p), 0.01f);
        EXPECT_NEAR(hit.position.y, p.y, kSurfaceSlack);
    }
    NavMeshPath path = mesh->CalculatePath(c.from, c.to);
    EXPECT_EQ(path.status, NavPathStatus::Complete);
    // Stops the test here if there are no corners, since back() on an empty vector is undefined.
    ASSERT_GE(path.corners.size(), 2u);
    EXPECT_LT(Horizontal(path.corners.back(), c.to), 0.01f);
}

// The wall rows start and end at x = 0 on opposite sides, so their paths must detour to the gap.
// The ramp rows end on the block's top at y = 2, which is reached only if ramp and block join. The
// platform row keeps both ends on the floor, as nothing leads up to that top.
const BakeCase kBakeCases[] = {
    {"FlatWatershed", FlatFloor, NavPartition::Watershed, 64, {-8, 0, -8}, {8, 0, 8}},
    {"FlatMonotone", FlatFloor, NavPartition::Monotone, 64, {-8, 0, -8}, {8, 0, 8}},
    {"FlatLayers", FlatFloor, NavPartition::Layers, 64, {-8, 0, -8}, {8, 0, 8}},
    {"FlatSingleTile", FlatFloor, NavPartition::Watershed, 0, {-8, 0, -8}, {8, 0, 8}},
    {"FlatSmallTiles", FlatFloor, NavPartition::Watershed, 16, {-9, 0, -9}, {9, 0, 9}},
    {"WallSmallTiles", WallWithGap, NavPartition::Watershed, 16, {0, 0, -5}, {0, 0, 5}},
    {"WallMonotone", WallWithGap, NavPartition::Monotone, 64, {0, 0, -5}, {0, 0, 5}},
    {"RampWatershed", Ramp, NavPartition::Watershed, 64, {-8, 0, 0}, {5, kRampTop, 0}},
    {"RampSmallTiles", Ramp, NavPartition::Watershed, 16, {-8, 0, 0}, {5, kRampTop, 0}},
    {"PlatformLayers", RaisedPlatform, NavPartition::Layers, 64, {-8, 0, -8}, {8, 0, 8}},
};

// Row names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Levels, BakeEveryLevel, ::testing::ValuesIn(kBakeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The thread count may change how fast a bake runs but not its result, and it must not enter the
// cache key either. Tiles of 16 cells give the threads many pieces to share.
TEST(NavMeshBuild, ThreadCountDoesNotChangeTheMesh) {
    NavMeshBuildSettings one;
    one.threads = 1;
    one.tileSize = 16;
    // Copied after the tile size is set, so the two settings differ in the thread count alone.
    NavMeshBuildSettings many = one;
    many.threads = 6;
    const NavMeshGeometry g = WallWithGap();
    EXPECT_EQ(NavMesh::CacheKey(g, one), NavMesh::CacheKey(g, many));
    std::unique_ptr<NavMesh> a = Bake(g, one), b = Bake(g, many);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->PolygonCount(), b->PolygonCount());
    EXPECT_EQ(a->TileCount(), b->TileCount());
    // The ends lie on opposite sides of the wall and far apart, so the path bends at the gap and
    // runs through many tiles.
    const NavMeshPath pa = a->CalculatePath({-8, 0, -6}, {9, 0, 6}), pb = b->CalculatePath({-8, 0, -6}, {9, 0, 6});
    ASSERT_EQ(pa.corners.size(), pb.corners.size());
    for (size_t i = 0; i < pa.corners.size(); ++i) EXPECT_EQ(pa.corners[i], pb.corners[i]);
}

// What the voxel rules make of small obstacles: steps, headroom and slopes.
struct WalkableCase {
    const char* name;
    // Adds the feature under test to a flat floor that is already in the geometry.
    std::function<void(NavMeshGeometry&)> add;
    Vector3 probe;  // Point on the ground (or on the feature) to look at.
    bool walkable;  // Whether the mesh lies under the probe.
    // How far above the true surface the mesh may lie: a cell height on flat
    // ground, plus the rise across one cell on a slope.
    float heightSlack = kSurfaceSlack;
    friend void PrintTo(const WalkableCase& c, std::ostream* os) { *os << c.name; }
};

class BakeWalkableRules : public ::testing::TestWithParam<WalkableCase> {};

// Adds one feature to the flat floor, bakes with default settings and asks whether there is mesh
// close to the probe.
TEST_P(BakeWalkableRules, DecidesWhereTheMeshIs) {
    const WalkableCase& c = GetParam();
    NavMeshGeometry g = FlatFloor();
    c.add(g);
    std::unique_ptr<NavMesh> mesh = Bake(g);
    ASSERT_TRUE(mesh);
    // The short reach keeps the answer local: a probe on a raised feature cannot be answered by
    // the floor below, nor one under a slab by the open floor around it.
    NavMeshHit hit = mesh->SamplePosition(c.probe, 0.3f);
    EXPECT_EQ(hit.hit, c.walkable);
    if (hit.hit) {
        EXPECT_NEAR(hit.position.y, c.probe.y, c.heightSlack);
    }
}

// A slab 4 m square and 0.1 m thick, given by its underside: bottom = 1.2 puts the box centre at
// 1.25 and the top at 1.3.
void AddSlab(NavMeshGeometry& g, float bottom) { g.AddBox({0, bottom + 0.05f, 0}, {4, 0.1f, 4}); }
// A slope from x = -2 to x = 2 that starts at ground level. At 30 degrees it rises 4 * 0.577 =
// 2.31 m, so above x = 0 it is at half of that, which is the 2 * tan the table uses for its
// probes.
void AddSlope(NavMeshGeometry& g, float degrees) {
    const float rise = 4.0f * std::tan(degrees * Mathf::Deg2Rad);
    g.AddQuad({-2, 0, -2}, {-2, 0, 2}, {2, rise, 2}, {2, rise, -2});
}

// The gentle slope allows 0.15 + 0.2 * 0.577, about 0.27 m, of height error. The wall top is 0.4 m
// wide, and keeping a 0.4 m agent radius from both edges leaves nothing of it. The last two rows
// are the same quad with opposite corner order: only clockwise seen from above counts as ground.
const WalkableCase kWalkableCases[] = {
    {"LowSlabLeavesNoHeadroom", [](NavMeshGeometry& g) { AddSlab(g, 1.2f); }, {0, 0, 0}, false},
    {"HighSlabLeavesHeadroom", [](NavMeshGeometry& g) { AddSlab(g, 2.5f); }, {0, 0, 0}, true},
    {"GentleSlopeIsWalkable", [](NavMeshGeometry& g) { AddSlope(g, 30); },
     {0, 2.0f * std::tan(30 * Mathf::Deg2Rad), 0}, true, kSurfaceSlack + 0.2f * std::tan(30 * Mathf::Deg2Rad)},
    {"SteepSlopeIsNot", [](NavMeshGeometry& g) { AddSlope(g, 50); }, {0, 2.0f * std::tan(50 * Mathf::Deg2Rad), 0},
     false},
    {"WallTopIsTooNarrow", [](NavMeshGeometry& g) { g.AddBox({0, 1, 0}, {0.4f, 2, 8}); }, {0, 2, 0}, false},
    {"DownFacingTrianglesAreNotGround",
     [](NavMeshGeometry& g) { g.AddQuad({-3, 5, -3}, {3, 5, -3}, {3, 5, 3}, {-3, 5, 3}); }, {0, 5, 0}, false},
    {"UpFacingQuadIsGround",
     [](NavMeshGeometry& g) { g.AddQuad({-3, 5, -3}, {-3, 5, 3}, {3, 5, 3}, {3, 5, -3}); }, {0, 5, 0}, true},
};

INSTANTIATE_TEST_SUITE_P(Rules, BakeWalkableRules, ::testing::ValuesIn(kWalkableCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Two boxes, one on each side of the climb limit, with the goal on top. For the higher one the
// status is Partial and not Invalid: the goal is still found on the mesh, but no link leads up to
// it.
TEST(NavMeshBuild, StepsUpToMaxClimbAreWalkedOnto) {
    struct Case {
        float height;
        NavPathStatus expected;
    };
    for (Case c : {Case{0.3f, NavPathStatus::Complete}, Case{0.6f, NavPathStatus::Partial}}) {
        NavMeshGeometry g = FlatFloor();
        // Centred at half its height, the box stands on the floor and its top is at c.height, the
        // y of the goal below.
        g.AddBox({4, c.height * 0.5f, 0}, {4, c.height, 4});
        std::unique_ptr<NavMesh> mesh = Bake(g);
        ASSERT_TRUE(mesh);
        NavMeshPath path = mesh->CalculatePath({-6, 0, 0}, {4, c.height, 0});
        EXPECT_EQ(path.status, c.expected) << "step " << c.height;
    }
}

// Watershed and Monotone keep area ids apart (Layers merges them).
class BakeAreaIds : public ::testing::TestWithParam<NavPartition> {};

TEST_P(BakeAreaIds, ShapeTheMesh) {
    // A 5 x 5 grid of 4 m squares; the centre one is not walkable, the one
    // left of it is area 5.
    NavMeshGeometry g;
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j) {
            std::uint8_t area = kNavAreaWalkable;
            if (i == 2 && j == 2) area = kNavAreaNotWalkable;
            if (i == 1 && j == 2) area = 5;
            // Square (2, 2) starts at -10 + 8 = -2, so it spans -2..2 around the origin. Square
            // (1, 2) spans x = -6..-2, with its centre at (-4, 0).
            const float x = -10.0f + 4.0f * static_cast<float>(i), z = -10.0f + 4.0f * static_cast<float>(j);
            g.AddFloor(x, z, x + 4, z + 4, 0, area);
        }
    }
    // 25 squares of two triangles each, with one area id per triangle.
    ASSERT_EQ(g.areas.size(), 50u);
    NavMeshBuildSettings s;
    s.partition = GetParam();
    std::unique_ptr<NavMesh> mesh = Bake(g, s);
    ASSERT_TRUE(mesh);
    // The hole's edge is 2 m from the origin, so a search of 1.5 m can only hit if there is mesh
    // inside the hole.
    EXPECT_FALSE(mesh->SamplePosition({0, 0, 0}, 1.5f).hit);
    EXPECT_EQ(mesh->SamplePosition({-4, 0, 0}, 0.5f).area, 5);
    EXPECT_EQ(mesh->SamplePosition({-8, 0, -8}, 0.5f).area, kNavAreaWalkable);
    // The hole is an obstacle: a straight line through it must go round.
    NavMeshPath path = mesh->CalculatePath({0, 0, -6}, {0, 0, 6});
    EXPECT_EQ(path.status, NavPathStatus::Complete);
    EXPECT_GT(path.corners.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Partitions, BakeAreaIds, ::testing::Values(NavPartition::Watershed, NavPartition::Monotone),
                         PrintedCaseName());

// Ground that is too steep is valid input, so the bake succeeds with an empty mesh and warns. Each
// query on that mesh must then report failure in its own way: no hit, an invalid path, no random
// point.
TEST(NavMeshBuild, NoWalkableGroundGivesAnEmptyMeshAndAWarning) {
    NavMeshGeometry g;
    g.AddQuad({-2, 0, -2}, {-2, 0, 2}, {2, 6, 2}, {2, 6, -2});  // 56 degrees
    Debug::Capture log;
    NavMeshBuildResult r = NavMesh::Build(g);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.mesh->PolygonCount(), 0);
    EXPECT_EQ(log.Count(LogType::Warning), 1);
    EXPECT_FALSE(r.mesh->SamplePosition({0, 3, 0}, 5).hit);
    EXPECT_EQ(r.mesh->CalculatePath({0, 3, 0}, {1, 3, 0}).status, NavPathStatus::Invalid);
    RandomGenerator rng(7);
    EXPECT_FALSE(r.mesh->RandomPoint(rng).has_value());
}

struct BadInput {
    const char* name;
    // Breaks one thing in an otherwise valid flat floor with default settings, so the error can
    // only come from that change.
    std::function<void(NavMeshGeometry&, NavMeshBuildSettings&)> spoil;
    const char* mentions;  // A word the error must contain.
    friend void PrintTo(const BadInput& c, std::ostream* os) { *os << c.name; }
};

class BakeRejects : public ::testing::TestWithParam<BadInput> {};

TEST_P(BakeRejects, LogsAndReturnsNoMesh) {
    const BadInput& c = GetParam();
    NavMeshGeometry g = FlatFloor();
    NavMeshBuildSettings s;
    c.spoil(g, s);
    Debug::Capture log;
    // Calls Build directly because the Bake fixture expects success and would itself fail the
    // test.
    NavMeshBuildResult r = NavMesh::Build(g, s);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
    EXPECT_EQ(log.Count(LogType::Error), 1);
    EXPECT_TRUE(log.Contains("Nav mesh bake failed"));
}

// NaN compares false with everything, so a range check written as a test for bad values lets it
// through unless it is handled on purpose.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
// The flat floor is two triangles, so it has six indices and needs two area ids. {63} is one id
// short; {63, 64} has the right count but its second id is over the limit, while 63 itself is
// allowed. The tall box reaches 1000 m, which at 0.1 m per cell is 10000 cells, more than 8191.
const BadInput kBadInputs[] = {
    {"NoTriangles", [](NavMeshGeometry& g, NavMeshBuildSettings&) { g = {}; }, "no triangles"},
    {"IndexOutOfRange", [](NavMeshGeometry& g, NavMeshBuildSettings&) { g.indices[4] = 99; }, "outside"},
    {"NegativeIndex", [](NavMeshGeometry& g, NavMeshBuildSettings&) { g.indices[0] = -1; }, "outside"},
    {"IndicesNotTriples", [](NavMeshGeometry& g, NavMeshBuildSettings&) { g.indices.pop_back(); }, "multiple of 3"},
    {"VertexNotFinite", [](NavMeshGeometry& g, NavMeshBuildSettings&) { g.vertices[1].y = kNaN; }, "not finite"},
    {"AreaCountWrong", [](NavMeshGeometry& g, NavMeshBuildSettings&) { g.areas = {63}; }, "area ids"},
    {"AreaIdTooHigh", [](NavMeshGeometry& g, NavMeshBuildSettings&) { g.areas = {63, 64}; }, "above 63"},
    {"CellSizeZero", [](NavMeshGeometry&, NavMeshBuildSettings& s) { s.cellSize = 0; }, "cellSize"},
    {"CellHeightNaN", [](NavMeshGeometry&, NavMeshBuildSettings& s) { s.cellHeight = kNaN; }, "cellHeight"},
    {"AgentHeightZero", [](NavMeshGeometry&, NavMeshBuildSettings& s) { s.agentHeight = 0; }, "agentHeight"},
    {"SlopeVertical", [](NavMeshGeometry&, NavMeshBuildSettings& s) { s.agentMaxSlope = 90; }, "agentMaxSlope"},
    {"TooManyPolyCorners", [](NavMeshGeometry&, NavMeshBuildSettings& s) { s.vertsPerPoly = 7; }, "vertsPerPoly"},
    {"DetailSamplingOff", [](NavMeshGeometry&, NavMeshBuildSettings& s) { s.detailSampleDistance = 0; },
     "detailSampleDistance"},
    {"TileTooSmall", [](NavMeshGeometry&, NavMeshBuildSettings& s) { s.tileSize = 8; }, "tileSize"},
    {"LevelTooTall", [](NavMeshGeometry& g, NavMeshBuildSettings&) { g.AddBox({0, 500, 0}, {1, 1000, 1}); },
     "8191"},
    {"TooManyTiles",
     [](NavMeshGeometry& g, NavMeshBuildSettings& s) {
         // 2000 m in tiles of 3.2 m is 625 a side, or about 390000 tiles.
         g.AddFloor(-1000, -1000, 1000, 1000, 0);
         s.tileSize = 16;
     },
     "too many"},
};

INSTANTIATE_TEST_SUITE_P(Input, BakeRejects, ::testing::ValuesIn(kBadInputs),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fps::test
