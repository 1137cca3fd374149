/*
 * Moves a capsule through small hand-built scenes with PhysicsWorld::MoveCharacter and checks
 * where it ends, whether it is grounded and what it reports touching. Each call takes a start
 * position and returns newPosition, so a walk is a loop that feeds one result into the next call.
 * The fixture tests share one floor, capsule, settings and position; the table-driven and rule
 * tests build their own world. The expected numbers rest on one fact: the capsule stops a skin
 * width short of a surface, so its axis stays 0.5 + 0.08 = 0.58 from a flat wall.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/engine/Debug.h"
#include "platform/physics/PhysicsTestScene.h"
#include "platform/physics/PhysicsWorld.h"

namespace fps {
namespace {

using test::AddBox;
using test::AddShape;

// A 2 m capsule of radius 0.5 with the default skin (0.08): standing on the
// floor (top at y = 0), its middle is at 1.08.
constexpr float kStand = 1.08f;
constexpr float kTol = 0.01f;

// GoogleTest constructs a new fixture for every test, so bodies, settings and position changed by
// one test never reach the next.
class CharacterSweep : public ::testing::Test {
protected:
    // AddBox takes a centre and half extents: centre -0.5 plus half height 0.5 puts the floor's
    // top at y = 0.
    void SetUp() override { floor = AddBox(world, {0, -0.5f, 0}, {50, 0.5f, 50}); }

    /// Moves the character `frames` times by `step` (a walk with gravity).
    CharacterMoveResult Walk(int frames, Vector3 step) {
        // Only the last frame's result is returned, so flags and contacts describe that frame and
        // not the whole walk. With zero frames it stays default-constructed.
        CharacterMoveResult r;
        for (int i = 0; i < frames; ++i) {
            r = world.MoveCharacter(capsule, position, step, settings);
            // Carrying the position forward is what makes this a walk; it also leaves the member
            // at the final spot, which the tests read and a second Walk continues from.
            position = r.newPosition;
        }
        return r;
    }

    /// A box whose top face is a ramp rising towards +X at `degrees`,
    /// meeting the floor along x = 1.
    BodyId AddRamp(float degrees) {
        const float a = degrees * Mathf::Deg2Rad;
        const Vector3 up(-std::sin(a), std::cos(a), 0);
        const Vector3 along(std::cos(a), std::sin(a), 0);
        // Starts at the foot of the ramp, goes half the thickness down into the box and half the
        // length up the slope. At 30 degrees the centre is about (5.58, 2.07), which leaves the
        // top face's lower edge exactly at (1, 0).
        const Vector3 center = Vector3(1, 0, 0) - up * 0.5f + along * 5.0f;
        return AddBox(world, center, {5, 0.5f, 5}, 0, false, Quaternion::Euler(0, 0, degrees));
    }

    PhysicsWorld world;
    BodyId floor;
    CharacterCapsule capsule;
    CharacterSettings settings;
    Vector3 position{0, kStand, 0};
};

TEST_F(CharacterSweep, WalksOnTheFloor) {
    // 20 frames of 0.1 and 0.05 give x = 2 and z = 1 in full: the floor takes up the 0.2 downward
    // part without slowing the walk.
    const CharacterMoveResult r = Walk(20, {0.1f, -0.2f, 0.05f});
    EXPECT_NEAR(position.x, 2.0f, kTol);
    EXPECT_NEAR(position.y, kStand, kTol);
    EXPECT_NEAR(position.z, 1.0f, kTol);
    EXPECT_TRUE(r.grounded);
    // Compared for equality, not by bit, so a false side contact with the floor would fail here.
    EXPECT_EQ(r.collisionFlags, kCollidedBelow);
    EXPECT_NEAR(r.groundNormal.y, 1.0f, 1e-3f);
    EXPECT_EQ(r.groundBody, floor);
    ASSERT_GT(r.contactCount, 0);
    EXPECT_EQ(r.contacts[0].body, floor);
}

TEST_F(CharacterSweep, FallsAndLands) {
    position = {0, 6, 0};
    CharacterMoveResult r = world.MoveCharacter(capsule, position, {0, -1, 0}, settings);
    EXPECT_FALSE(r.grounded);
    EXPECT_EQ(r.collisionFlags, kCollidedNone);
    EXPECT_NEAR(r.newPosition.y, 5.0f, 1e-4f);
    // Unhindered this would end at y = -5. The floor stops the fall at 1.08, while the sideways
    // 0.5 must survive the landing.
    r = world.MoveCharacter(capsule, r.newPosition, {0.5f, -10, 0}, settings);
    EXPECT_TRUE(r.grounded);
    EXPECT_NEAR(r.newPosition.y, kStand, kTol);
    EXPECT_NEAR(r.newPosition.x, 0.5f, 1e-3f);
}

TEST_F(CharacterSweep, StandingStillStaysGrounded) {
    // A zero step must still find the ground; otherwise an idle character would count as falling.
    const CharacterMoveResult r = world.MoveCharacter(capsule, position, Vector3::zero, settings);
    EXPECT_TRUE(r.grounded);
    EXPECT_NEAR(r.newPosition.y, kStand, 1e-4f);
}

TEST_F(CharacterSweep, SlidesAlongAWall) {
    const BodyId wall = AddBox(world, {2, 1, 0}, {0.5f, 2, 10});  // face at x = 1.5
    const CharacterMoveResult r = world.MoveCharacter(capsule, position, {3, -0.1f, 3}, settings);
    // Wall face at 1.5, less the radius and the skin, gives 0.92, the stopping place the later
    // wall tests also use.
    EXPECT_NEAR(r.newPosition.x, 1.5f - 0.5f - 0.08f, kTol);
    EXPECT_NEAR(r.newPosition.z, 3.0f, kTol);  // the blocked part turned along the wall
    EXPECT_NEAR(r.newPosition.y, kStand, kTol);
    EXPECT_EQ(r.collisionFlags, kCollidedSides | kCollidedBelow);
    bool touchedWall = false;
    // Floor and wall are both touched, so the wall is searched for among the first contactCount
    // entries instead of relying on their order.
    for (int i = 0; i < r.contactCount; ++i) touchedWall |= r.contacts[static_cast<std::size_t>(i)].body == wall;
    EXPECT_TRUE(touchedWall);
}

TEST_F(CharacterSweep, StopsInACorner) {
    AddBox(world, {2, 1, 0}, {0.5f, 2, 10});
    AddBox(world, {0, 1, 2}, {10, 2, 0.5f});
    // Unblocked, ten frames would reach x = 5 and z = 4. Sliding off one wall must not push the
    // capsule into the other, so both axes settle at 0.92.
    const CharacterMoveResult r = Walk(10, {0.5f, -0.1f, 0.4f});
    EXPECT_NEAR(position.x, 0.92f, kTol);
    EXPECT_NEAR(position.z, 0.92f, kTol);
    EXPECT_TRUE(r.collisionFlags & kCollidedSides);
}

TEST_F(CharacterSweep, ClimbsAStepAndWalksDownAgain) {
    AddBox(world, {5, 0.1f, 0}, {3, 0.1f, 10});  // 0.2 high, front face at x = 2
    CharacterMoveResult r = Walk(40, {0.1f, -0.2f, 0});
    EXPECT_NEAR(position.x, 4.0f, kTol);
    EXPECT_NEAR(position.y, kStand + 0.2f, kTol);
    EXPECT_TRUE(r.grounded);
    // Walks back over the edge: the 0.2 downward part of each step covers the 0.2 drop, so the
    // character ends on the floor and grounded.
    r = Walk(40, {-0.1f, -0.2f, 0});
    EXPECT_NEAR(position.x, 0.0f, kTol);
    EXPECT_NEAR(position.y, kStand, kTol);
    EXPECT_TRUE(r.grounded);
}

struct StepCase {
    const char* name;
    float height;      // of the ledge, front face at x = 2
    float stepHeight;  // of the character
    bool climbs;
    // The bottom sphere's centre is 0.58 up and its radius with skin is 0.58. An edge at height h
    // below that centre is met sqrt(0.58² - (0.58 - h)²) before the face: 0.5745 for h = 0.5 and
    // 0.4382 for h = 0.2. A higher wall is met at the full 0.58.
    float blockedAt;   // x of the character when it does not climb
    // GoogleTest finds this by argument-dependent lookup and prints the case name in failures
    // instead of the raw bytes of the struct.
    friend void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }
};

// Does not derive from CharacterSweep, so the test below sets up its own world, floor and
// position.
class CharacterStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(CharacterStep, ClimbsOnlyLedgesWithinStepHeight) {
    const StepCase& c = GetParam();
    PhysicsWorld world;
    AddBox(world, {0, -0.5f, 0}, {50, 0.5f, 50});
    // Half the height serves as both centre and half extent, so the ledge stands on the floor with
    // its top at c.height.
    AddBox(world, {5, c.height * 0.5f, 0}, {3, c.height * 0.5f, 10});
    CharacterSettings settings;
    settings.stepHeight = c.stepHeight;
    Vector3 position{0, kStand, 0};
    CharacterMoveResult r;
    // 40 frames of 0.1 would reach x = 4, well past the face at x = 2, so a blocked character is
    // pushed against the ledge for many frames.
    for (int i = 0; i < 40; ++i) {
        r = world.MoveCharacter({}, position, {0.1f, -0.2f, 0}, settings);
        position = r.newPosition;
    }
    EXPECT_TRUE(r.grounded) << c.name;
    if (c.climbs) {
        EXPECT_GT(position.x, 3.9f) << c.name;  // gliding up an edge costs a little headway
        EXPECT_NEAR(position.y, kStand + c.height, kTol) << c.name;
    } else {
        // Bullet rounds box edges by its collision margin (0.04).
        EXPECT_NEAR(position.x, c.blockedAt, 0.03f) << c.name;
        // A blocked character must also stay down: creeping part of the way up the edge would fail
        // here even with the right x.
        EXPECT_NEAR(position.y, kStand, kTol) << c.name;
        EXPECT_NE(r.contactCount, 0) << c.name;
    }
}

// A ledge below the bottom sphere's centre (0.58 up) meets the rounded
// bottom, which must not glide onto it when it is above the step height.
INSTANTIATE_TEST_SUITE_P(
    Physics, CharacterStep,
    ::testing::Values(StepCase{"low ledge", 0.2f, 0.3f, true, 0},
                      StepCase{"ledge at step height", 0.29f, 0.3f, true, 0},
                      StepCase{"ledge the bottom could glide onto", 0.5f, 0.3f, false, 2 - 0.5745f},
                      StepCase{"wall", 0.7f, 0.3f, false, 2 - 0.58f},
                      StepCase{"wall within a big step height", 0.7f, 0.8f, true, 0},
                      // The rounded bottom still glides over a ledge whose edge
                      // it meets within the slope limit, step height or not...
                      StepCase{"bump with no step height", 0.1f, 0.0f, true, 0},
                      // ...but not over one it meets more steeply.
                      StepCase{"ledge with no step height", 0.2f, 0.0f, false, 2 - 0.4382f}),
    [](const ::testing::TestParamInfo<StepCase>& info) {
        // GoogleTest allows only letters, digits and underscores in test names, so the spaces of
        // the readable case names are replaced. Names must also stay unique within the suite.
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

TEST_F(CharacterSweep, WallContactReportsSides) {
    AddBox(world, {5, 1, 0}, {3, 1, 10});
    // The box is 2 high with its face at x = 2, so the capsule meets a flat side and stops at 1.42
    // rather than the 3.0 it asked for.
    const CharacterMoveResult r = Walk(30, {0.1f, -0.2f, 0});
    EXPECT_NEAR(position.x, 2 - 0.58f, kTol);
    EXPECT_EQ(r.collisionFlags, kCollidedSides | kCollidedBelow);
}

TEST_F(CharacterSweep, WalksUpAGentleSlope) {
    const BodyId ramp = AddRamp(30);
    const CharacterMoveResult r = Walk(40, {0.1f, -0.2f, 0});
    EXPECT_GT(position.x, 3.5f);
    // On the ramp: the lowest point of the capsule sits on the surface, so
    // the middle is at the surface height under it plus the sphere offset.
    const float a = 30 * Mathf::Deg2Rad;
    // The sphere's centre is 0.58 from the slope measured along the normal, which is 0.58 / cos(a)
    // measured straight up. At x = 4 that is 1.732 + 0.670 = 2.402; the capsule's middle is
    // another 0.5 higher, at about 2.90.
    const float sphereCenterY = (position.x - 1) * std::tan(a) + (0.5f + 0.08f) / std::cos(a);
    EXPECT_NEAR(position.y, sphereCenterY + 0.5f, 0.02f);
    EXPECT_TRUE(r.grounded);
    EXPECT_EQ(r.groundBody, ramp);
    EXPECT_NEAR(r.groundNormal.x, -0.5f, 0.01f);
    EXPECT_NEAR(r.groundNormal.y, std::cos(a), 0.01f);
}

TEST_F(CharacterSweep, DoesNotWalkUpASteepSlope) {
    AddRamp(60);
    // Standing on the floor, the bottom sphere meets a 60 degree ramp at about x = 0.665, so the
    // character has to stop before the foot of the ramp at x = 1.
    Walk(40, {0.1f, -0.2f, 0});
    EXPECT_LT(position.x, 1.0f);
    EXPECT_NEAR(position.y, kStand, 0.02f);
    // A limit above the slope lets it through.
    settings.slopeLimit = 65;
    // Continues from where the blocked walk ended, against the same ramp; only the slope limit has
    // changed.
    Walk(20, {0.1f, -0.2f, 0});
    EXPECT_GT(position.x, 1.5f);
    EXPECT_GT(position.y, kStand + 0.5f);
}

TEST_F(CharacterSweep, SlidesDownASteepSlopeWhenFalling) {
    AddRamp(60);
    // The ramp's surface is about 5.2 high at x = 4, so the capsule starts clear above it. The
    // steps are purely vertical, so any change in x comes from sliding.
    position = {4, 8, 0};
    Walk(60, {0, -0.3f, 0});
    // Gravity along a too-steep surface carries the character down and back.
    EXPECT_LT(position.x, 1.5f);
    EXPECT_NEAR(position.y, kStand, 0.02f);
}

TEST_F(CharacterSweep, HitsTheCeilingWhenRising) {
    AddBox(world, {0, 3, 0}, {5, 0.5f, 5});  // underside at 2.5
    // The move asks for y = 2.08 but the ceiling stops it at 1.42. It starts on the floor, yet a
    // rising character must not be reported as grounded.
    const CharacterMoveResult r = world.MoveCharacter(capsule, position, {0, 1, 0}, settings);
    EXPECT_NEAR(r.newPosition.y, 2.5f - 1.08f, kTol);
    EXPECT_EQ(r.collisionFlags, kCollidedAbove);
    EXPECT_FALSE(r.grounded);
}

TEST_F(CharacterSweep, OneSidedMeshFloorsBlockFromBothSides) {
    AddShape(world, ShapeDesc::Mesh(test::FloorMesh(10)), Pose{{0, 5, 0}, Quaternion::identity, Vector3::one});
    position = {0, 2, 0};
    CharacterMoveResult r = world.MoveCharacter(capsule, position, {0, 5, 0}, settings);
    // Going up from 2 by 5 would pass through the mesh at y = 5; the capsule's top has to stop a
    // skin width beneath it.
    EXPECT_NEAR(r.newPosition.y, 5 - kStand, kTol);
    EXPECT_TRUE(r.collisionFlags & kCollidedAbove);
    // The same mesh from above: 9 - 5 = 4 would be below it, so landing at 6.08 shows that the
    // other side blocks too.
    r = world.MoveCharacter(capsule, {0, 9, 0}, {0, -5, 0}, settings);
    EXPECT_NEAR(r.newPosition.y, 5 + kStand, kTol);
    EXPECT_TRUE(r.grounded);
}

// ---- What blocks the character -----------------------------------------------------------

struct BlockCase {
    const char* name;
    bool trigger;
    int wallLayer;
    int characterLayer;  // self's layer
    // Layers the sweep may hit, one bit per layer. Both narrowed masks in the table keep bit 0
    // set, and the character must still stand on the floor in those cases.
    LayerMask mask;
    bool ignorePair;
    // Only ignoreLayerA is tested for being negative; when it is set, ignoreLayerB must be a valid
    // layer as well.
    int ignoreLayerA, ignoreLayerB;  // -1: none
    // With -1 the layer of self's body decides which layer pairs are ignored; any other value in
    // the table takes its place, even when self's own layer would give the opposite result.
    int settingsLayer;
    bool blocked;
    friend void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }
};

class CharacterBlocking : public ::testing::TestWithParam<BlockCase> {};

TEST_P(CharacterBlocking, WallBlocksOrNot) {
    const BlockCase& c = GetParam();
    PhysicsWorld world;
    AddBox(world, {0, -0.5f, 0}, {50, 0.5f, 50});
    const BodyId wall = AddBox(world, {2, 1, 0}, {0.5f, 2, 10}, c.wallLayer, c.trigger);
    Vector3 position{0, kStand, 0};
    CharacterCapsule capsule;
    BodyDesc selfDesc;
    selfDesc.shape = ShapeDesc::Capsule(capsule.radius, capsule.height);
    selfDesc.pose.position = position;
    selfDesc.layer = c.characterLayer;
    const BodyId self = world.AddBody(selfDesc);
    // Pairs are ignored by body id, so this has to wait until both the wall and self have been
    // added.
    if (c.ignorePair) world.IgnoreCollision(self, wall);
    if (c.ignoreLayerA >= 0) world.IgnoreLayerCollision(c.ignoreLayerA, c.ignoreLayerB);

    CharacterSettings settings;
    settings.self = self;
    settings.layerMask = c.mask;
    settings.layer = c.settingsLayer;
    // 30 frames of 0.2 reach x = 6, beyond the wall's far face at 2.5, so blocked (0.92) and
    // unblocked cases cannot be confused.
    for (int i = 0; i < 30; ++i) {
        position = world.MoveCharacter(capsule, position, {0.2f, -0.2f, 0}, settings).newPosition;
        world.SetPose(self, position, Quaternion::identity);  // its own collider follows and is never hit
    }
    if (c.blocked) {
        EXPECT_NEAR(position.x, 0.92f, kTol) << c.name;
    } else {
        EXPECT_NEAR(position.x, 6.0f, kTol) << c.name;
    }
    EXPECT_NEAR(position.y, kStand, kTol) << c.name;

    // Whatever the character sweep does, queries still see the wall (unless
    // it is a trigger and they are told to skip triggers).
    RaycastHit hit;
    // A blocked character stands at 0.92, between the ray's start and the wall, so self is passed
    // in the filter to keep the ray from stopping at it.
    ASSERT_TRUE(world.Raycast({-5, 1, 0}, {1, 0, 0}, hit, QueryFilter{kAllLayers, 20, true, self}));
    EXPECT_EQ(hit.body, wall) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Physics, CharacterBlocking,
    ::testing::Values(
        BlockCase{"plain wall", false, 0, 0, kAllLayers, false, -1, -1, -1, true},
        BlockCase{"trigger wall", true, 0, 0, kAllLayers, false, -1, -1, -1, false},
        BlockCase{"ignored pair", false, 0, 0, kAllLayers, true, -1, -1, -1, false},
        BlockCase{"ignored layers", false, 9, 8, kAllLayers, false, 8, 9, -1, false},
        BlockCase{"other layers ignored", false, 9, 8, kAllLayers, false, 8, 7, -1, true},
        BlockCase{"layer from settings", false, 9, 3, kAllLayers, false, 8, 9, 8, false},
        BlockCase{"layer from settings overrides self", false, 9, 8, kAllLayers, false, 8, 9, 3, true},
        BlockCase{"mask without the wall", false, 9, 0, ~(1u << 9), false, -1, -1, -1, false},
        BlockCase{"mask with the wall", false, 9, 0, 1u << 9 | 1u, false, -1, -1, -1, true}),
    [](const ::testing::TestParamInfo<BlockCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

TEST(CharacterRules, IgnoredPairCanBeRestoredAndDiesWithItsBody) {
    PhysicsWorld world;
    AddBox(world, {0, -0.5f, 0}, {50, 0.5f, 50});
    const BodyId wall = AddBox(world, {2, 1, 0}, {0.5f, 2, 10});
    // The body is parked far below the floor: MoveCharacter starts from the position it is given,
    // and self only identifies whose ignored pairs apply.
    const BodyId self = AddShape(world, ShapeDesc::Capsule(0.5f, 2), Pose{{0, -20, 0}, {}, Vector3::one});
    CharacterSettings settings;
    settings.self = self;
    const CharacterCapsule capsule;
    world.IgnoreCollision(self, wall);
    EXPECT_NEAR(world.MoveCharacter(capsule, {0, kStand, 0}, {3, 0, 0}, settings).newPosition.x, 3.0f, kTol);
    world.IgnoreCollision(self, wall, false);
    EXPECT_NEAR(world.MoveCharacter(capsule, {0, kStand, 0}, {3, 0, 0}, settings).newPosition.x, 0.92f, kTol);

    // A new body in the removed wall's slot is not ignored.
    world.IgnoreCollision(self, wall);
    world.RemoveBody(wall);
    const BodyId newWall = AddBox(world, {2, 1, 0}, {0.5f, 2, 10});
    // Makes sure the slot really was reused; with a different index the checks below would pass
    // without testing anything.
    ASSERT_EQ(newWall.index, wall.index);
    EXPECT_FALSE(world.GetIgnoreCollision(self, newWall));
    EXPECT_NEAR(world.MoveCharacter(capsule, {0, kStand, 0}, {3, 0, 0}, settings).newPosition.x, 0.92f, kTol);
}

TEST(CharacterRules, SeesAWallMovedBetweenMoves) {
    PhysicsWorld world;
    AddBox(world, {0, -0.5f, 0}, {50, 0.5f, 50});
    // Covers z from 28 to 32, well away from the path along z = 0, until SetPose puts it in the
    // way.
    const BodyId door = AddBox(world, {2, 1, 30}, {0.5f, 2, 2});
    const CharacterCapsule capsule;
    const CharacterSettings settings;
    // This first move matters: the world has already swept with the door elsewhere, so a result
    // based on its old place would show up in the second move.
    EXPECT_NEAR(world.MoveCharacter(capsule, {0, kStand, 0}, {3, 0, 0}, settings).newPosition.x, 3.0f, kTol);
    world.SetPose(door, {2, 1, 0}, Quaternion::identity);
    EXPECT_NEAR(world.MoveCharacter(capsule, {0, kStand, 0}, {3, 0, 0}, settings).newPosition.x, 0.92f, kTol);
}

TEST(CharacterRules, InvalidInputLeavesThePositionAndLogs) {
    PhysicsWorld world;
    AddBox(world, {0, -0.5f, 0}, {50, 0.5f, 50});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    CharacterCapsule zeroRadius;
    zeroRadius.radius = 0;
    // Echo is switched off while errors are provoked on purpose. The checks up to SetEcho(true)
    // are EXPECTs, which do not return early, so a failure cannot leave it off for later tests.
    Debug::SetEcho(false);
    Debug::Capture capture;
    const Vector3 start{0, kStand, 0};
    EXPECT_EQ(world.MoveCharacter({}, start, {nan, 0, 0}).newPosition, start);
    EXPECT_EQ(world.MoveCharacter(zeroRadius, start, {1, 0, 0}).newPosition, start);
    CharacterSettings badSkin;
    badSkin.skinWidth = nan;
    EXPECT_EQ(world.MoveCharacter({}, start, {1, 0, 0}, badSkin).newPosition, start);
    Debug::SetEcho(true);
    // One error for each rejected call: the NaN step, the zero radius and the NaN skin.
    EXPECT_EQ(capture.Count(LogType::Error), 3);
}

}  // namespace
}  // namespace fps
