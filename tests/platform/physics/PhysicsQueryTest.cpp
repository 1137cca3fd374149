/*
 * Checks what a PhysicsWorld answers to rays, sphere casts, segments, paths and overlap tests,
 * using expected numbers worked out by hand. Each test builds its own world, adds bodies through
 * the scene helpers, keeps the returned handles and compares them with the body found in a hit.
 * Two table-driven suites cover the single shapes, first seen from outside and then from within;
 * the plain tests after them cover bad input, filters, sorting and bodies that change between
 * queries. The expectations share some conventions: distances are in world units from the start,
 * faces seen from behind do not stop a cast, and a cast that starts inside a body passes out of
 * it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsTestScene.h"

namespace fps {
namespace {

using test::AddBox;
using test::AddShape;
using test::ExpectNear;

// Suits coordinates of about 10, where neighbouring floats lie roughly 1e-6 apart. Tests that
// reach out to hundreds or thousands of units use 1e-3 instead, because at 5000 one float step is
// already near 5e-4.
constexpr float kTol = 1e-4f;
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The defaults let a table row spell out only the part of the pose it is about.
Pose At(Vector3 position, Quaternion rotation = Quaternion::identity, Vector3 scale = Vector3::one) {
    return Pose{position, rotation, scale};
}

// ---- Hits on each shape, checked by hand ---------------------------------------------

struct ShapeHitCase {
    // Serves twice: in failure messages as written, and as part of the test's name once the
    // generator at the end of the table has replaced the characters that are not allowed there.
    const char* name;
    ShapeDesc shape;
    Pose pose;
    Vector3 origin;
    // Need not have unit length; some rows pass 2 or 7 units on purpose.
    Vector3 direction;
    Vector3 point;
    Vector3 normal;
    // World units along the ray, not multiples of direction: the row with direction (0, 0, 2)
    // expects 9, not 4.5.
    float distance;
    // GoogleTest finds this overload by argument-dependent lookup and prints the row's name;
    // without it a failure would dump the bytes of the struct.
    friend void PrintTo(const ShapeHitCase& c, std::ostream* os) { *os << c.name; }
};

class ShapeHit : public ::testing::TestWithParam<ShapeHitCase> {};

// The ASSERT on the raycast ends the test on a miss, so the checks below do not compare a hit that
// was not found.
TEST_P(ShapeHit, PointNormalAndDistance) {
    const ShapeHitCase& c = GetParam();
    PhysicsWorld world;
    const BodyId body = AddShape(world, c.shape, c.pose);
    ASSERT_TRUE(body);
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast(c.origin, c.direction, hit)) << c.name;
    ExpectNear(hit.point, c.point, kTol, c.name);
    ExpectNear(hit.normal, c.normal, kTol, c.name);
    EXPECT_NEAR(hit.distance, c.distance, kTol) << c.name;
    EXPECT_EQ(hit.body, body);
}

// Sine and cosine of 45 degrees, about 0.7071. In the turned box row it gives z = 10 + (0.3536 -
// 1) / 0.7071 = 9.0858.
const float kS = std::sqrt(0.5f);

// Rows without their own note work out like this. The offset box has half size 0.5 * 2 = 1 and its
// offset is scaled too, so its centre is (0, 2, 10) and its face lies at z = 9. A sphere scaled by
// (1, 3, 1) gets radius 3, hence 10 - 3 = 7. A capsule's second number is its full height, caps
// included: height 2 ends at y = 1, and scaled by 2 it ends at y = 2, which is 8 below a start at
// 10. The scaled floor lies at -5 + 1 = -4.
INSTANTIATE_TEST_SUITE_P(
    Physics, ShapeHit,
    ::testing::Values(
        ShapeHitCase{"box face", ShapeDesc::Box({1, 1, 1}), At({0, 0, 10}), {0.3f, 0.2f, 0}, {0, 0, 1},
                     {0.3f, 0.2f, 9}, {0, 0, -1}, 9},
        // Turned 45 degrees right: the ray at x = 0.5 meets the face whose
        // normal is local +X, now (s, 0, -s); local x = 1 there gives z.
        ShapeHitCase{"turned box", ShapeDesc::Box({1, 1, 1}), At({0, 0, 10}, Quaternion::Euler(0, 45, 0)),
                     {0.5f, 0, 0}, {0, 0, 1}, {0.5f, 0, 10 + (0.5f * kS - 1) / kS}, {kS, 0, -kS},
                     10 + (0.5f * kS - 1) / kS},
        ShapeHitCase{"scaled box with offset", ShapeDesc::Box({0.5f, 0.5f, 0.5f}, {0, 1, 0}),
                     At({0, 0, 10}, Quaternion::identity, {2, 2, 2}), {0, 2, 0}, {0, 0, 2}, {0, 2, 9},
                     {0, 0, -1}, 9},
        ShapeHitCase{"box from above, long direction", ShapeDesc::Box({1, 1, 1}), At({0, 0, 0}), {0.5f, 10, 0.5f},
                     {0, -7, 0}, {0.5f, 1, 0.5f}, {0, 1, 0}, 9},
        // (0.5, 0.3, z - 10) on the unit sphere: (z - 10)^2 = 0.66.
        ShapeHitCase{"sphere off centre", ShapeDesc::Sphere(1), At({10, 0, 10}), {10.5f, 0.3f, 0}, {0, 0, 1},
                     {10.5f, 0.3f, 10 - std::sqrt(0.66f)}, {0.5f, 0.3f, -std::sqrt(0.66f)},
                     10 - std::sqrt(0.66f)},
        ShapeHitCase{"sphere scaled by its largest axis", ShapeDesc::Sphere(1),
                     At({0, 0, 10}, Quaternion::identity, {1, 3, 1}), {0, 0, 0}, {0, 0, 1}, {0, 0, 7}, {0, 0, -1},
                     7},
        ShapeHitCase{"capsule side", ShapeDesc::Capsule(0.5f, 2), At({20, 0, 10}), {20, 0, 0}, {0, 0, 1},
                     {20, 0, 9.5f}, {0, 0, -1}, 9.5f},
        ShapeHitCase{"capsule top", ShapeDesc::Capsule(0.5f, 2), At({20, 0, 10}), {20, 5, 10}, {0, -1, 0},
                     {20, 1, 10}, {0, 1, 0}, 4},
        // Upper cap centre (20, 0.5, 10): 0.3^2 + 0.2^2 + dz^2 = 0.25.
        ShapeHitCase{"capsule cap off axis", ShapeDesc::Capsule(0.5f, 2), At({20, 0, 10}), {20.3f, 0.7f, 0},
                     {0, 0, 1}, {20.3f, 0.7f, 10 - std::sqrt(0.12f)}, {0.6f, 0.4f, -2 * std::sqrt(0.12f)},
                     10 - std::sqrt(0.12f)},
        // Turned onto its side (local Y -> world -X): a cap centre sits at
        // x = 0.5; a ray down at x = 0.8 meets it at height 0.4.
        ShapeHitCase{"capsule lying down", ShapeDesc::Capsule(0.5f, 2), At({0, 0, 0}, Quaternion::Euler(0, 0, 90)),
                     {0.8f, 5, 0}, {0, -1, 0}, {0.8f, 0.4f, 0}, {0.6f, 0.8f, 0}, 4.6f},
        ShapeHitCase{"capsule scaled", ShapeDesc::Capsule(0.5f, 2), At({0, 0, 0}, Quaternion::identity, {2, 2, 1}),
                     {0, 10, 0}, {0, -1, 0}, {0, 2, 0}, {0, 1, 0}, 8},
        ShapeHitCase{"mesh floor", ShapeDesc::Mesh(test::FloorMesh(50)), At({0, -5, 0}), {30, 0, 1}, {0, -1, 0},
                     {30, -5, 1}, {0, 1, 0}, 5},
        ShapeHitCase{"mesh scaled and moved", ShapeDesc::Mesh(test::FloorMesh(50, -5)),
                     At({0, 1, 0}, Quaternion::identity, {2, 1, 2}), {60, 5, 0}, {0, -1, 0}, {60, -4, 0},
                     {0, 1, 0}, 9},
        // Upside down, the front faces look down: only a ray from below hits.
        ShapeHitCase{"mesh upside down", ShapeDesc::Mesh(test::FloorMesh(50)), At({0, 0, 0}, Quaternion::Euler(180, 0, 0)),
                     {1, -3, 1}, {0, 1, 0}, {1, 0, 1}, {0, -1, 0}, 3},
        ShapeHitCase{"closed mesh from outside", ShapeDesc::Mesh(test::CubeMesh(1)), At({0, 0, 5}), {0.2f, 0.1f, 0},
                     {0, 0, 1}, {0.2f, 0.1f, 4}, {0, 0, -1}, 4}),
    [](const ::testing::TestParamInfo<ShapeHitCase>& info) {
        std::string name = info.param.name;
        // GoogleTest accepts only letters, digits and underscores here and wants unique names, so
        // two rows that differ in punctuation alone would clash. The cast matters because
        // std::isalnum is undefined for negative char values.
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// ---- Rays that start inside, or behind a face ---------------------------------------

struct InsideCase {
    const char* name;
    ShapeDesc shape;
    Pose pose;
    // Inside the solid, or on the back side of the mesh faces that the ray will meet.
    Vector3 origin;
    // Must run along a world axis: the box placed beyond is not rotated, so a slanted ray would
    // not meet its face at exactly 29.
    Vector3 direction;
    friend void PrintTo(const InsideCase& c, std::ostream* os) { *os << c.name; }
};

class RayFromInside : public ::testing::TestWithParam<InsideCase> {};

// Asks twice. Alone in the world the body must give no hit; with a second box further along the
// same ray, that box must be found, which shows that the ray passes through the first body and
// does not simply fail.
TEST_P(RayFromInside, MissesThatBodyButHitsTheOneBeyond) {
    const InsideCase& c = GetParam();
    PhysicsWorld world;
    const BodyId inside = AddShape(world, c.shape, c.pose);
    ASSERT_TRUE(inside);
    EXPECT_FALSE(world.Raycast(c.origin, c.direction)) << c.name;
    std::vector<RaycastHit> hits;
    // The single and the collecting query must agree about the start inside.
    EXPECT_EQ(world.RaycastAll(c.origin, c.direction, hits), 0) << c.name;

    // The centre is 30 units along the ray and the half size is 1, so the near face is 29 away.
    // Normalising keeps this true for a direction of another length.
    const BodyId beyond = AddBox(world, c.origin + c.direction.normalized() * 30.0f, {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast(c.origin, c.direction, hit)) << c.name;
    EXPECT_EQ(hit.body, beyond) << c.name;
    EXPECT_NEAR(hit.distance, 29.0f, 1e-3f) << c.name;
}

// The row below a cap is the subtle one. A capsule of radius 1 and height 4 has its upper cap
// centre at y = 1. The start (0.9, 0.5) is sqrt(0.81 + 0.25) = 1.03 from that centre, so outside
// the cap sphere, yet inside the side band. A test against the cap sphere alone would report an
// entry at y = 1 - sqrt(0.19) = 0.56, although the ray is within the capsule all along. The mesh
// rows meet their triangles from behind.
INSTANTIATE_TEST_SUITE_P(
    Physics, RayFromInside,
    ::testing::Values(InsideCase{"box", ShapeDesc::Box({2, 2, 2}), At({0, 0, 0}), {0.5f, 0.5f, 0}, {0, 0, 1}},
                      InsideCase{"turned box", ShapeDesc::Box({2, 1, 3}), At({0, 0, 0}, Quaternion::Euler(10, 30, 0)),
                                 {0, 0, 0}, {1, 0, 0}},
                      InsideCase{"sphere", ShapeDesc::Sphere(2), At({0, 0, 0}), {0, 1, 0}, {0, 1, 0}},
                      InsideCase{"sphere through its centre", ShapeDesc::Sphere(2), At({0, 0, 0}), {0, 1, 0},
                                 {0, -1, 0}},
                      InsideCase{"capsule", ShapeDesc::Capsule(1, 4), At({0, 0, 0}), {0, 1.5f, 0}, {0, 1, 0}},
                      // Inside the side band but outside the cap sphere it heads into.
                      InsideCase{"capsule below a cap", ShapeDesc::Capsule(1, 4), At({0, 0, 0}), {0.9f, 0.5f, 0},
                                 {0, 1, 0}},
                      InsideCase{"closed mesh", ShapeDesc::Mesh(test::CubeMesh(2)), At({0, 0, 0}), {0, 0, 0},
                                 {0, 0, 1}},
                      InsideCase{"under a floor", ShapeDesc::Mesh(test::FloorMesh(10)), At({0, 0, 0}), {0, -1, 0},
                                 {0, 1, 0}}),
    [](const ::testing::TestParamInfo<InsideCase>& info) {
        std::string name = info.param.name;
        // Replaces spaces alone, so a new row whose name holds a comma or a hyphen would produce
        // an invalid test name.
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

// ---- Degenerate inputs and distances -----------------------------------------------------

class RayWorld : public ::testing::Test {
protected:
    // GoogleTest creates a fresh fixture for each test. The near face of this box lies at z = 9,
    // the number the distances in the tests below are built on.
    void SetUp() override { box = AddBox(world, {0, 0, 10}, {1, 1, 1}); }
    PhysicsWorld world;
    BodyId box;
};

// Apart from the last row, each ray would reach the box if its one bad value were sound, so a miss
// can be put down to that value.
TEST_F(RayWorld, DegenerateRaysHitNothing) {
    struct Case {
        const char* name;
        Vector3 origin;
        Vector3 direction;
        float maxDistance;
    };
    const float inf = Mathf::Infinity;
    // The limit of 8.7 is chosen for both kinds of cast: the ray needs 9, and the sphere of radius
    // 0.25 touches after 8.75, so neither gets there.
    const Case cases[] = {
        {"zero direction", {0, 0, 0}, {0, 0, 0}, inf},
        {"direction below 1e-5", {0, 0, 0}, {0, 0, 9e-6f}, inf},
        {"NaN direction", {0, 0, 0}, {kNaN, 0, 1}, inf},
        {"infinite direction", {0, 0, 0}, {0, 0, inf}, inf},
        {"NaN origin", {kNaN, 0, 0}, {0, 0, 1}, inf},
        {"zero max distance", {0, 0, 0}, {0, 0, 1}, 0},
        {"negative max distance", {0, 0, 0}, {0, 0, 1}, -5},
        {"NaN max distance", {0, 0, 0}, {0, 0, 1}, kNaN},
        {"short of the box", {0, 0, 0}, {0, 0, 1}, 8.7f},
        {"pointing away", {0, 0, 0}, {0, 0, -1}, inf},
    };
    // Shared by all rows, since the collecting query is expected to replace earlier contents and
    // not add to them.
    std::vector<RaycastHit> hits;
    for (const Case& c : cases) {
        QueryFilter filter;
        filter.maxDistance = c.maxDistance;
        RaycastHit hit;
        EXPECT_FALSE(world.Raycast(c.origin, c.direction, hit, filter)) << c.name;
        EXPECT_EQ(world.RaycastAll(c.origin, c.direction, hits, filter), 0) << c.name;
        EXPECT_FALSE(world.SphereCast(c.origin, 0.25f, c.direction, hit, filter)) << c.name;
    }
}

TEST_F(RayWorld, DirectionLengthDoesNotMatter) {
    // The smallest length, 1e-4, is still above the 1e-5 at which the degenerate cases give up.
    // The distance stays 9 because it is measured in world units.
    for (float scale : {1e-4f, 1.0f, 1000.0f}) {
        RaycastHit hit;
        ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, scale}, hit)) << scale;
        EXPECT_NEAR(hit.distance, 9.0f, kTol) << scale;
    }
}

// Brackets the face at 9 by 0.001 on either side. The exact limit is left out, as rounding could
// decide it either way.
TEST_F(RayWorld, MaxDistanceReachesJustFarEnough) {
    QueryFilter filter;
    filter.maxDistance = 8.999f;
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}, filter));
    filter.maxDistance = 9.001f;
    EXPECT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, filter));
    filter.maxDistance = Mathf::Infinity;
    EXPECT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, filter));
}

// The box face is at 5000 - 1 = 4999. Turning the floor by 90 degrees about X makes its upper side
// look towards +Z, so the ray going down -Z meets the front of it at 3000. The tolerance of 1e-3
// is about two float steps at that range.
TEST(PhysicsRay, InfiniteRayKeepsPrecisionFarAway) {
    PhysicsWorld world;
    AddBox(world, {0, 0, 5000}, {1, 1, 1});
    AddShape(world, ShapeDesc::Mesh(test::FloorMesh(10)), At({0, 0, -3000}, Quaternion::Euler(90, 0, 0)));
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({0.25f, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 4999.0f, 1e-3f);
    ASSERT_TRUE(world.Raycast({0.25f, 0, 0}, {0, 0, -1}, hit));
    EXPECT_NEAR(hit.distance, 3000.0f, 1e-3f);
    ExpectNear(hit.normal, {0, 0, 1}, kTol, "floor turned to face +Z");
}

// With no bodies there are no bounds to work with, and even queries of unlimited reach must come
// back empty.
TEST(PhysicsRay, EmptyWorldHitsNothing) {
    PhysicsWorld world;
    std::vector<RaycastHit> hits;
    std::vector<OverlapHit> overlaps;
    RaycastHit hit;
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}));
    EXPECT_EQ(world.RaycastAll({0, 0, 0}, {0, 0, 1}, hits), 0);
    EXPECT_FALSE(world.SphereCast({0, 0, 0}, 1, {0, 0, 1}, hit));
    EXPECT_EQ(world.OverlapSphere({0, 0, 0}, 10, overlaps), 0);
}

// ---- Filters ---------------------------------------------------------------------------------

TEST(PhysicsFilter, LayerMaskSelectsByLayer) {
    PhysicsWorld world;
    const BodyId near0 = AddBox(world, {0, 0, 5}, {1, 1, 0.1f}, 0);
    const BodyId mid3 = AddBox(world, {0, 0, 10}, {1, 1, 0.1f}, 3);
    const BodyId far31 = AddBox(world, {0, 0, 15}, {1, 1, 0.1f}, 31);
    struct Case {
        LayerMask mask;
        // An empty handle means that nothing may be hit.
        BodyId first;
    };
    // Bit n of the mask admits layer n. Clearing bit 0 with ~1u drops the first plate and makes
    // the one on layer 3 the nearest. Layer 31 needs the top bit, hence the unsigned literals.
    const Case cases[] = {
        {kAllLayers, near0},         {1u << 3, mid3},        {1u << 31, far31},
        {(1u << 3) | (1u << 31), mid3}, {~1u, mid3},       {1u << 5, BodyId{}},
        {0u, BodyId{}},
    };
    for (const Case& c : cases) {
        QueryFilter filter;
        filter.layerMask = c.mask;
        RaycastHit hit;
        const bool any = world.Raycast({0, 0, 0}, {0, 0, 1}, hit, filter);
        // A valid handle converts to true, so this one line covers both the rows that expect a hit
        // and those that expect none.
        EXPECT_EQ(any, bool(c.first)) << std::hex << c.mask;
        if (any) {
            EXPECT_EQ(hit.body, c.first) << std::hex << c.mask;
        }
    }
    // Moving a body to another layer takes effect at once.
    ASSERT_TRUE(world.SetLayer(far31, 5));
    // The same mask found nothing in the table above, because no body was on layer 5 until the
    // move.
    QueryFilter only5;
    only5.layerMask = 1u << 5;
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, hit, only5));
    EXPECT_EQ(hit.body, far31);
}

TEST(PhysicsFilter, TriggersAreHitUnlessExcluded) {
    PhysicsWorld world;
    const BodyId trigger = AddBox(world, {0, 0, 5}, {2, 2, 2}, 0, true);
    const BodyId wall = AddBox(world, {0, 0, 12}, {2, 2, 0.5f});
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.body, trigger);

    QueryFilter solid;
    // Triggers count as hits by default. With this off the ray goes on through the trigger to the
    // wall behind it.
    solid.hitTriggers = false;
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, hit, solid));
    EXPECT_EQ(hit.body, wall);

    std::vector<RaycastHit> hits;
    EXPECT_EQ(world.RaycastAll({0, 0, 0}, {0, 0, 1}, hits), 2);
    EXPECT_EQ(world.RaycastAll({0, 0, 0}, {0, 0, 1}, hits, solid), 1);
    EXPECT_EQ(world.SphereCastAll({0, 0, -3}, 0.5f, {0, 0, 1}, hits), 2);
    EXPECT_EQ(world.SphereCastAll({0, 0, -3}, 0.5f, {0, 0, 1}, hits, solid), 1);
    std::vector<OverlapHit> overlaps;
    EXPECT_EQ(world.OverlapSphere({0, 0, 5}, 1, overlaps), 1);
    EXPECT_EQ(world.OverlapSphere({0, 0, 5}, 1, overlaps, solid), 0);

    ASSERT_TRUE(world.SetTrigger(trigger, false));
    // The same filter that passed through this body a moment ago must now stop at it.
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, hit, solid));
    EXPECT_EQ(hit.body, trigger);
}

// The rays start at z = -5, well outside the capsule, so it is the filter that lets them through
// and not the rule about starting inside. The last query drops the filter and finds both bodies.
TEST(PhysicsFilter, IgnoredBodyIsSeenThrough) {
    PhysicsWorld world;
    const BodyId self = AddShape(world, ShapeDesc::Capsule(0.5f, 2), At({0, 0, 1}));
    const BodyId wall = AddBox(world, {0, 0, 10}, {2, 2, 0.5f});
    QueryFilter filter;
    filter.ignore = self;
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({0, 0, -5}, {0, 0, 1}, hit, filter));
    EXPECT_EQ(hit.body, wall);
    std::vector<RaycastHit> hits;
    EXPECT_EQ(world.RaycastAll({0, 0, -5}, {0, 0, 1}, hits, filter), 1);
    EXPECT_EQ(world.RaycastAll({0, 0, -5}, {0, 0, 1}, hits), 2);
}

// Ignored pairs of bodies and layers are kept apart from queries: the ray still reports both
// boxes, and only the filter's own ignore field hides one. Both settings are symmetric, so they
// are written in one order and read back in the other.
TEST(PhysicsFilter, CollisionIgnoringLeavesQueriesAlone) {
    PhysicsWorld world;
    const BodyId a = AddBox(world, {0, 0, 5}, {1, 1, 1}, 2);
    const BodyId b = AddBox(world, {0, 0, 10}, {1, 1, 1}, 4);
    world.IgnoreCollision(a, b);
    world.IgnoreLayerCollision(2, 4);
    // A layer can also be paired with itself. This entry must outlast the undoing of the pair 2
    // and 4 below.
    world.IgnoreLayerCollision(2, 2);
    EXPECT_TRUE(world.GetIgnoreCollision(a, b));
    EXPECT_TRUE(world.GetIgnoreCollision(b, a));
    EXPECT_TRUE(world.GetIgnoreLayerCollision(4, 2));
    std::vector<RaycastHit> hits;
    EXPECT_EQ(world.RaycastAll({0, 0, 0}, {0, 0, 1}, hits), 2);
    QueryFilter filter;
    filter.ignore = a;
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, hit, filter));
    EXPECT_EQ(hit.body, b);

    world.IgnoreCollision(a, b, false);
    // Undone with the layers swapped, which must clear the entry made as (2, 4).
    world.IgnoreLayerCollision(4, 2, false);
    EXPECT_FALSE(world.GetIgnoreCollision(a, b));
    EXPECT_FALSE(world.GetIgnoreLayerCollision(2, 4));
    EXPECT_TRUE(world.GetIgnoreLayerCollision(2, 2));
}

// ---- RaycastAll ------------------------------------------------------------------------------

TEST(PhysicsRaycastAll, SortedByDistanceOneHitPerBody) {
    PhysicsWorld world;
    // Added out of order, mixed shapes, and a mesh with two storeys that the
    // ray crosses twice: it must be reported once, at its nearer floor.
    const BodyId far = AddBox(world, {0, -20, 0}, {1, 1, 1});
    const BodyId nearSphere = AddShape(world, ShapeDesc::Sphere(0.5f), At({0, -2, 0}));
    auto storeys = std::make_shared<TriangleMesh>();
    for (float y : {-5.0f, -12.0f}) {
        // Must be read before the insert. For the second storey it is 4, giving the indices 4, 5,
        // 6 and 4, 6, 7; read afterwards it would point past the new corners.
        const auto base = static_cast<std::uint32_t>(storeys->vertices.size());
        storeys->vertices.insert(storeys->vertices.end(), {{-5, y, -5}, {-5, y, 5}, {5, y, 5}, {5, y, -5}});
        // In this order the cross product of a triangle's first two edges points to +Y, so both
        // storeys show their front to the ray coming down.
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) storeys->indices.push_back(base + i);
    }
    const BodyId mesh = AddShape(world, ShapeDesc::Mesh(storeys), At({0, 0, 0}));
    const BodyId capsule = AddShape(world, ShapeDesc::Capsule(0.5f, 2), At({0, -8, 0}, Quaternion::Euler(90, 0, 0)));
    AddBox(world, {5, -8, 0}, {1, 1, 1});  // off the ray

    std::vector<RaycastHit> hits;
    // Near surfaces by hand: sphere 2 - 0.5 = 1.5, upper storey 5, lying capsule 8 - 0.5 = 7.5,
    // box 20 - 1 = 19. The storey at 12 must not add a fifth hit.
    ASSERT_EQ(world.RaycastAll({0, 0, 0}, {0, -1, 0}, hits), 4);
    EXPECT_EQ(hits[0].body, nearSphere);
    EXPECT_NEAR(hits[0].distance, 1.5f, kTol);
    EXPECT_EQ(hits[1].body, mesh);
    EXPECT_NEAR(hits[1].distance, 5.0f, kTol);
    EXPECT_EQ(hits[2].body, capsule);
    EXPECT_NEAR(hits[2].distance, 7.5f, kTol);
    EXPECT_EQ(hits[3].body, far);
    EXPECT_NEAR(hits[3].distance, 19.0f, kTol);
    // The ray starts at the origin and points straight down, so a hit's height is minus its
    // distance.
    for (const RaycastHit& h : hits) EXPECT_NEAR(h.point.y, -h.distance, kTol);

    // The vector is reused: a second query replaces the first one's hits.
    QueryFilter filter;
    // Leaves the sphere at 1.5 and the upper storey at 5, and cuts off the capsule at 7.5.
    filter.maxDistance = 6;
    EXPECT_EQ(world.RaycastAll({0, 0, 0}, {0, -1, 0}, hits, filter), 2);
}

// ---- Bodies changing between queries -------------------------------------------------------------

TEST(PhysicsBodies, QueriesSeeTheLatestPose) {
    PhysicsWorld world;
    const BodyId box = AddBox(world, {0, 0, 10}, {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, hit));

    ASSERT_TRUE(world.SetPose(box, {0, 5, 10}, Quaternion::identity));
    // The box now spans y from 4 to 6, so the old ray passes below it. A hit here would mean that
    // the query still used the former bounds.
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}));
    ASSERT_TRUE(world.Raycast({0, 5, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.body, box);

    // Far outside the previous bounds of the world.
    ASSERT_TRUE(world.SetPose(box, {0, 0, 400}, Quaternion::identity));
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 399.0f, 1e-3f);

    // Scale grows the box.
    ASSERT_TRUE(world.SetPose(box, Pose{{0, 0, 400}, Quaternion::identity, {1, 1, 10}}));
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, hit));
    // Half depth 1 * 10 puts the near face at 400 - 10.
    EXPECT_NEAR(hit.distance, 390.0f, 1e-3f);

    // A new shape too.
    ASSERT_TRUE(world.SetShape(box, ShapeDesc::Sphere(3)));
    // The new shape keeps the pose and its scale of (1, 1, 10). A sphere takes the largest axis,
    // so its radius is 3 * 10 = 30 and the hit comes at 400 - 30 = 370.
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 370.0f, 1e-3f);
    EXPECT_EQ(world.GetShape(box).type, ShapeType::Sphere);
}

TEST(PhysicsBodies, DisabledAndRemovedBodiesAreGone) {
    PhysicsWorld world;
    const BodyId front = AddBox(world, {0, 0, 5}, {1, 1, 1});
    const BodyId back = AddBox(world, {0, 0, 10}, {1, 1, 1});
    RaycastHit hit;
    std::vector<OverlapHit> overlaps;

    ASSERT_TRUE(world.SetEnabled(front, false));
    EXPECT_FALSE(world.IsEnabled(front));
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.body, back);
    EXPECT_EQ(world.OverlapSphere({0, 0, 5}, 0.5f, overlaps), 0);
    // Moved while disabled, it comes back where it was put.
    ASSERT_TRUE(world.SetPose(front, {0, 0, 3}, Quaternion::identity));
    ASSERT_TRUE(world.SetEnabled(front, true));
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.body, front);
    // The near face after the move is at 3 - 1. A distance of 4 would mean that the pose set while
    // disabled was lost.
    EXPECT_NEAR(hit.distance, 2.0f, kTol);

    ASSERT_TRUE(world.RemoveBody(front));
    EXPECT_FALSE(world.Contains(front));
    EXPECT_EQ(world.BodyCount(), 1u);
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.body, back);

    // The stale handle stays dead even when its slot is reused.
    const BodyId reused = AddBox(world, {0, 0, 2}, {0.5f, 0.5f, 0.5f});
    // The index matches while the handles differ, so an index alone does not identify a body. This
    // test relies on the freed slot being taken by the very next body.
    EXPECT_EQ(reused.index, front.index);
    EXPECT_NE(reused, front);
    // These calls must fail on the old handle and not act on the new body in the same slot; the
    // raycast at the end confirms that the new one is still there and enabled.
    EXPECT_FALSE(world.RemoveBody(front));
    EXPECT_FALSE(world.SetPose(front, {0, 0, 0}, Quaternion::identity));
    EXPECT_FALSE(world.SetEnabled(front, false));
    // Zero is the answer for a dead handle, so a caller cannot tell it from a stored zero.
    EXPECT_EQ(world.GetUserValue(front), 0u);
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.body, reused);
}

TEST(PhysicsBodies, UserValueComesBackWithHits) {
    PhysicsWorld world;
    BodyDesc d;
    d.shape = ShapeDesc::Sphere(1);
    d.pose.position = {0, 0, 5};
    d.userValue = 0xFEEDu;
    const BodyId body = world.AddBody(d);
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.userValue, 0xFEEDu);
    // Changing the value on a live body must show in the very next query, here an overlap in place
    // of a ray.
    ASSERT_TRUE(world.SetUserValue(body, 42));
    std::vector<OverlapHit> overlaps;
    ASSERT_EQ(world.OverlapSphere({0, 0, 5}, 0.1f, overlaps), 1);
    EXPECT_EQ(overlaps[0].userValue, 42u);
}

// Each description starts from the defaults and spoils one thing, so a refusal points to that
// thing. A refused body must log exactly one error and leave the world as it was.
TEST(PhysicsBodies, InvalidDescriptionsAreRefusedWithAMessage) {
    PhysicsWorld world;
    const BodyId good = AddBox(world, {0, 0, 0}, {1, 1, 1});
    auto badIndex = test::FloorMesh(1);
    badIndex->indices[2] = 9;
    auto notTriangles = test::FloorMesh(1);
    // Dropping one index leaves a count that does not divide by three. The two spoiled meshes come
    // from separate calls, so that each has a single fault.
    notTriangles->indices.pop_back();
    struct Case {
        const char* name;
        BodyDesc desc;
    };
    std::vector<Case> cases;
    BodyDesc d;
    d.layer = 32;
    cases.push_back({"layer 32", d});
    // Resets the description, or the bad layer would carry over and hide what the next case tests.
    d = {};
    d.layer = -1;
    cases.push_back({"layer -1", d});
    d = {};
    d.pose.position.x = kNaN;
    cases.push_back({"NaN position", d});
    d = {};
    d.shape = ShapeDesc::Sphere(kNaN);
    cases.push_back({"NaN radius", d});
    d = {};
    d.shape = ShapeDesc::Mesh(nullptr);
    cases.push_back({"no mesh", d});
    d = {};
    d.shape = ShapeDesc::Mesh(std::make_shared<TriangleMesh>());
    cases.push_back({"empty mesh", d});
    d = {};
    d.shape = ShapeDesc::Mesh(badIndex);
    cases.push_back({"index out of range", d});
    d = {};
    d.shape = ShapeDesc::Mesh(notTriangles);
    cases.push_back({"indices not in threes", d});

    // Turned off while errors are expected and on again after the last one. Only EXPECT checks
    // stand in between, so a failed check does not skip turning it back on.
    Debug::SetEcho(false);
    for (const Case& c : cases) {
        // Created anew for each case, so the count of one belongs to that case alone.
        Debug::Capture capture;
        EXPECT_FALSE(world.AddBody(c.desc)) << c.name;
        EXPECT_EQ(capture.Count(LogType::Error), 1) << c.name;
    }
    // Covers both setters below, which is why two errors are expected.
    Debug::Capture capture;
    EXPECT_FALSE(world.SetLayer(good, 40));
    EXPECT_FALSE(world.SetPose(good, {kNaN, 0, 0}, Quaternion::identity));
    EXPECT_EQ(capture.Count(LogType::Error), 2);
    Debug::SetEcho(true);
    // Only the valid body exists, still on the layer it was given.
    EXPECT_EQ(world.BodyCount(), 1u);
    EXPECT_EQ(world.GetLayer(good), 0);
}

TEST(PhysicsBodies, DegenerateSizesStillWork) {
    PhysicsWorld world;
    // Zero thickness, negative size and zero scale are floored, not broken.
    const BodyId plate = AddBox(world, {0, 0, 5}, {1, 1, 0});
    // A radius of -1 acts like 1, so the hit comes at 5 - 1 = 4.
    const BodyId negative = AddShape(world, ShapeDesc::Sphere(-1), At({5, 0, 5}));
    // Combines two faults: a quaternion of all zeros, which describes no rotation, and a scale
    // that flattens the box along the ray.
    const BodyId flat = AddShape(world, ShapeDesc::Box({1, 1, 1}), At({10, 0, 5}, Quaternion(0, 0, 0, 0), {1, 1, 0}));
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.body, plate);
    // The looser tolerance leaves room for the small thickness that a flat box is given.
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
    ASSERT_TRUE(world.Raycast({5, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.body, negative);
    EXPECT_NEAR(hit.distance, 4.0f, kTol);
    ASSERT_TRUE(world.Raycast({10, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.body, flat);
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
}

TEST(PhysicsBodies, BoundsFollowPoseAndScale) {
    PhysicsWorld world;
    const BodyId box = AddBox(world, {1, 2, 3}, {1, 2, 3});
    Vector3 lo, hi;
    ASSERT_TRUE(world.GetBounds(box, lo, hi));
    // Centre and half size are both (1, 2, 3), so the box runs from the origin to (2, 4, 6). The
    // tolerance of 0.05 allows bounds that are slightly larger than the shape.
    ExpectNear(lo, {0, 0, 0}, 0.05f, "min");
    ExpectNear(hi, {2, 4, 6}, 0.05f, "max");
    world.SetPose(box, Pose{{0, 0, 0}, Quaternion::identity, {2, 1, 1}});
    ASSERT_TRUE(world.GetBounds(box, lo, hi));
    // Scaling X by 2 doubles the half size on that axis alone.
    ExpectNear(lo, {-2, -2, -3}, 0.05f, "scaled min");
    EXPECT_FALSE(world.GetBounds(BodyId{}, lo, hi));
}

// ---- Segments and paths ------------------------------------------------------------------------

TEST(PhysicsSegment, LinecastStopsAtItsEnd) {
    PhysicsWorld world;
    const BodyId wall = AddBox(world, {0, 0, 12}, {5, 5, 0.5f});
    RaycastHit hit;
    ASSERT_TRUE(world.Linecast({0, 0, 0}, {0, 0, 20}, hit));
    EXPECT_EQ(hit.body, wall);
    EXPECT_NEAR(hit.distance, 11.5f, kTol);
    // The wall's near face is at 12 - 0.5 = 11.5, so this segment ends 0.1 short of it.
    EXPECT_FALSE(world.Linecast({0, 0, 0}, {0, 0, 11.4f}, hit));
    // Both ends are the same point, which gives no direction to cast along.
    EXPECT_FALSE(world.Linecast({0, 0, 5}, {0, 0, 5}, hit));
    // Backwards from inside the wall: nothing.
    EXPECT_FALSE(world.Linecast({0, 0, 12}, {0, 0, 0}, hit));
}

// A straight flight of 5 m steps (500 m/s, 0.01 s) must report the same hit
// as casting each step on its own.
TEST(PhysicsSegment, StraightPathMatchesStepByStepRays) {
    PhysicsWorld world;
    // Its near face lies at z = 12, inside the third step, which runs from 10 to 15.
    const BodyId wall = AddBox(world, {0, 1.2f, 12 + 0.5f}, {5, 5, 0.5f});
    // A second wall further along the path, which must not be reported in place of the first.
    AddBox(world, {0, 1.2f, 40}, {5, 5, 0.5f});
    std::vector<Vector3> points;
    for (int i = 0; i <= 300; ++i) points.push_back({0, 1.2f, 5.0f * static_cast<float>(i)});

    std::size_t stepHit = 0;
    RaycastHit stepRay;
    // Writing i + 1 < size avoids size - 1, which would wrap around for an empty list of unsigned
    // size.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        QueryFilter f;
        // Equal to the step length. Without it the very first ray would reach the wall at 12 and
        // name segment 0.
        f.maxDistance = 5;
        if (world.Raycast(points[i], points[i + 1] - points[i], stepRay, f)) {
            stepHit = i;
            break;
        }
    }
    PathHit hit;
    ASSERT_TRUE(world.LinecastPath(points, hit));
    // Segments count from zero, and the distance is measured from the start of the segment that
    // hits: 12 - 10 = 2, not 12 from the start of the path.
    EXPECT_EQ(hit.segment, 2u);
    EXPECT_EQ(hit.segment, stepHit);
    EXPECT_EQ(hit.hit.body, wall);
    EXPECT_NEAR(hit.hit.distance, 2.0f, kTol);  // 0.4 of the step: 0.004 s of 0.01 s
    EXPECT_NEAR(hit.hit.distance, stepRay.distance, kTol);
    ExpectNear(hit.hit.point, stepRay.point, kTol, "point");
    ExpectNear(hit.hit.normal, {0, 0, -1}, kTol, "normal");
}

TEST(PhysicsSegment, BentPathAndEdgeCases) {
    PhysicsWorld world;
    AddBox(world, {10, 0, 10}, {1, 1, 1});
    PathHit hit;
    // Along +Z to (0,0,10), then turning towards +X into the box.
    const std::vector<Vector3> bent = {{0, 0, 0}, {0, 0, 5}, {0, 0, 10}, {4, 0, 10}, {8, 0, 10}, {12, 0, 10}};
    ASSERT_TRUE(world.LinecastPath(bent, hit));
    // Segment 4 runs from x = 8 to x = 12 and meets the box face at x = 9, one unit along.
    EXPECT_EQ(hit.segment, 4u);
    EXPECT_NEAR(hit.hit.distance, 1.0f, kTol);
    ExpectNear(hit.hit.point, {9, 0, 10}, kTol, "bent");

    // Repeated points (zero-length steps) are skipped.
    const std::vector<Vector3> stalls = {{0, 0, 10}, {0, 0, 10}, {4, 0, 10}, {4, 0, 10}, {12, 0, 10}};
    ASSERT_TRUE(world.LinecastPath(stalls, hit));
    // Skipped steps still count: segments 0 and 2 have no length, so the hit from x = 4 to the
    // face at x = 9 belongs to segment 3.
    EXPECT_EQ(hit.segment, 3u);
    EXPECT_NEAR(hit.hit.distance, 5.0f, kTol);

    // A path that starts inside the box does not hit it.
    const std::vector<Vector3> fromInside = {{10, 0, 10}, {15, 0, 10}, {20, 0, 10}};
    EXPECT_FALSE(world.LinecastPath(fromInside, hit));
    // One point makes no segment, and neither does an empty list.
    EXPECT_FALSE(world.LinecastPath(std::vector<Vector3>{{0, 0, 0}}, hit));
    EXPECT_FALSE(world.LinecastPath({}, hit));
}

// ---- Sphere casts ----------------------------------------------------------------------------------

TEST(PhysicsSphereCast, HitsBoxMeshAndCapsule) {
    PhysicsWorld world;
    const BodyId box = AddBox(world, {0, 0, 10}, {1, 1, 1});
    const BodyId floor = AddShape(world, ShapeDesc::Mesh(test::FloorMesh(50)), At({0, -5, 0}));
    const BodyId capsule = AddShape(world, ShapeDesc::Capsule(0.5f, 2), At({20, 0, 10}));
    RaycastHit hit;
    ASSERT_TRUE(world.SphereCast({0.2f, 0, 0}, 0.5f, {0, 0, 1}, hit));
    EXPECT_EQ(hit.body, box);
    // The distance is how far the sphere's centre travels, 9 - 0.5, while the point lies on the
    // surface of the box.
    EXPECT_NEAR(hit.distance, 8.5f, 2e-3f);
    ExpectNear(hit.point, {0.2f, 0, 9}, 2e-3f, "box point");
    ExpectNear(hit.normal, {0, 0, -1}, 1e-3f, "box normal");

    ASSERT_TRUE(world.SphereCast({30, 0, 0}, 0.5f, {0, -1, 0}, hit));
    EXPECT_EQ(hit.body, floor);
    EXPECT_NEAR(hit.distance, 4.5f, 2e-3f);
    ExpectNear(hit.normal, {0, 1, 0}, 1e-3f, "floor normal");
    // From under the floor: back faces are not hit.
    EXPECT_FALSE(world.SphereCast({30, -8, 0}, 0.5f, {0, 1, 0}, hit));

    ASSERT_TRUE(world.SphereCast({20, 0, 0}, 0.25f, {0, 0, 1}, hit));
    EXPECT_EQ(hit.body, capsule);
    // Axis to axis is 10, less the capsule's radius 0.5 and the sphere's 0.25.
    EXPECT_NEAR(hit.distance, 9.25f, 2e-3f);

    // Unlimited reach keeps its precision: the sweep is clipped to the world.
    ASSERT_TRUE(world.SphereCast({0.2f, 0, -90}, 0.5f, {0, 0, 1}, hit));
    // Starting 90 units further back adds 90 to the 8.5 above, with the tolerance unchanged.
    EXPECT_NEAR(hit.distance, 98.5f, 2e-3f);

    // A radius of zero casts a ray.
    ASSERT_TRUE(world.SphereCast({0.2f, 0, 0}, 0, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 9.0f, kTol);
}

// A body that the sphere already touches at the start is left out, and the cast goes on to the
// next. At z = 1.3 the centre is outside the near box, whose face is at 1, but the sphere reaches
// back to 0.8.
TEST(PhysicsSphereCast, StartingOverlapIsNotReported) {
    PhysicsWorld world;
    const BodyId near = AddBox(world, {0, 0, 0}, {1, 1, 1});
    const BodyId far = AddBox(world, {0, 0, 10}, {1, 1, 1});
    RaycastHit hit;
    // Centre inside, and centre outside but sphere overlapping.
    for (Vector3 origin : {Vector3(0, 0, 0), Vector3(0, 0, 1.3f)}) {
        ASSERT_TRUE(world.SphereCast(origin, 0.5f, {0, 0, 1}, hit));
        EXPECT_EQ(hit.body, far);
    }
    std::vector<RaycastHit> hits;
    ASSERT_EQ(world.SphereCastAll({0, 0, 1.3f}, 0.5f, {0, 0, 1}, hits), 1);
    EXPECT_EQ(hits[0].body, far);
    ASSERT_EQ(world.SphereCastAll({0, 0, -5}, 0.5f, {0, 0, 1}, hits), 2);
    EXPECT_EQ(hits[0].body, near);
    EXPECT_EQ(hits[1].body, far);
    // From z = -5 the faces at -1 and 9 are 4 and 14 away, less the radius of 0.5.
    EXPECT_NEAR(hits[0].distance, 3.5f, 2e-3f);
    EXPECT_NEAR(hits[1].distance, 13.5f, 2e-3f);
}

TEST(PhysicsSphereCast, AllReportsAMeshOnce) {
    PhysicsWorld world;
    const BodyId floor = AddShape(world, ShapeDesc::Mesh(test::FloorMesh(5)), At({0, 0, 0}));
    const BodyId box = AddBox(world, {0, -3, 0}, {1, 1, 1});
    std::vector<RaycastHit> hits;
    // Aimed at the diagonal shared by the floor's two triangles.
    ASSERT_EQ(world.SphereCastAll({0, 5, 0}, 0.5f, {0, -1, 0}, hits), 2);
    EXPECT_EQ(hits[0].body, floor);
    EXPECT_NEAR(hits[0].distance, 4.5f, 2e-3f);
    EXPECT_EQ(hits[1].body, box);
}

// ---- Overlap -----------------------------------------------------------------------------------------

TEST(PhysicsOverlap, TouchingShapesAreFound) {
    PhysicsWorld world;
    const BodyId box = AddBox(world, {0, 0, 0}, {1, 1, 1}, 0, false, Quaternion::Euler(0, 45, 0));
    const BodyId sphere = AddShape(world, ShapeDesc::Sphere(1), At({10, 0, 0}));
    const BodyId capsule = AddShape(world, ShapeDesc::Capsule(0.5f, 3), At({20, 0, 0}));
    const BodyId floor = AddShape(world, ShapeDesc::Mesh(test::FloorMesh(5)), At({30, 0, 0}));
    const BodyId cube = AddShape(world, ShapeDesc::Mesh(test::CubeMesh(3)), At({50, 0, 0}));
    struct Case {
        const char* name;
        Vector3 center;
        float radius;
        // Empty when the sphere should touch nothing.
        BodyId expect;
    };
    const float corner = std::sqrt(2.0f);  // the turned box reaches this far along X
    // Touched and missed rows sit just to either side of contact. The capsule of height 3 ends at
    // y = 1.5, so a sphere of radius 0.5 reaches it from 1.9 but not from 2.1. Overlap ignores
    // which way a face looks, so the floor is found from below too. A mesh is a surface without an
    // inside: a sphere of radius 1 in the middle of the cube of half size 3 touches no wall and
    // finds nothing, whereas the same position in a box counts.
    const Case cases[] = {
        {"box corner touched", {corner + 0.49f, 0, 0}, 0.5f, box},
        {"box corner missed", {corner + 0.51f, 0, 0}, 0.5f, {}},
        {"inside box", {0, 0, 0}, 0.1f, box},
        {"sphere touched", {11.9f, 0, 0}, 1, sphere},
        {"sphere missed", {12.1f, 0, 0}, 1, {}},
        {"capsule cap", {20, 1.9f, 0}, 0.5f, capsule},
        {"above capsule", {20, 2.1f, 0}, 0.5f, {}},
        {"capsule side", {20.9f, 0.9f, 0}, 0.5f, capsule},
        {"floor from above", {31, 0.3f, 1}, 0.4f, floor},
        {"floor from below", {31, -0.3f, 1}, 0.4f, floor},
        {"beside floor", {36, 0, 0}, 0.9f, {}},
        {"inside closed mesh", {50, 0, 0}, 1, {}},
        {"closed mesh wall", {52.5f, 0, 0}, 1, cube},
    };
    std::vector<OverlapHit> hits;
    for (const Case& c : cases) {
        const int n = world.OverlapSphere(c.center, c.radius, hits);
        if (c.expect) {
            ASSERT_EQ(n, 1) << c.name;
            EXPECT_EQ(hits[0].body, c.expect) << c.name;
        } else {
            EXPECT_EQ(n, 0) << c.name;
        }
    }
}

TEST(PhysicsOverlap, FiltersAndOrder) {
    PhysicsWorld world;
    const BodyId a = AddBox(world, {0, 0, 0}, {1, 1, 1}, 1);
    const BodyId b = AddBox(world, {1, 0, 0}, {1, 1, 1}, 2);
    const BodyId c = AddBox(world, {2, 0, 0}, {1, 1, 1}, 3, true);
    std::vector<OverlapHit> hits;
    // The sphere spans x from 0.5 to 1.5 and touches all three boxes. The expected order is the
    // order in which they were added.
    ASSERT_EQ(world.OverlapSphere({1, 0, 0}, 0.5f, hits), 3);
    EXPECT_EQ(hits[0].body, a);
    EXPECT_EQ(hits[1].body, b);
    EXPECT_EQ(hits[2].body, c);
    QueryFilter filter;
    // Lets b and c through by layer; c is a trigger and falls to the next line, which leaves b.
    filter.layerMask = (1u << 2) | (1u << 3);
    filter.hitTriggers = false;
    ASSERT_EQ(world.OverlapSphere({1, 0, 0}, 0.5f, hits, filter), 1);
    EXPECT_EQ(hits[0].body, b);
    // Back to the defaults, so that c counts again as a trigger and a is no longer masked out.
    filter = {};
    filter.ignore = b;
    EXPECT_EQ(world.OverlapSphere({1, 0, 0}, 0.5f, hits, filter), 2);
    // A bad query radius finds nothing, unlike a negative radius in a body's shape, which is made
    // usable.
    EXPECT_EQ(world.OverlapSphere({1, 0, 0}, kNaN, hits), 0);
    EXPECT_EQ(world.OverlapSphere({1, 0, 0}, -1, hits), 0);
}

}  // namespace
}  // namespace fps
