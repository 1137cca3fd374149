// The world builder on a tiny yard: a floor, a wall with a doorway, a raised
// deck reached by a ramp, a crate left out of the nav bake, and the bounds'
// invisible walls. It checks what the rest of the game leans on: colliders
// on the layer shots, sight and the player's motor hit; a nav mesh that
// paths through the doorway; the look handed to the renderer; and when the
// bake happens.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <random>

#include "kit/Layers.h"
#include "kit/NpcLayers.h"
#include "platform/engine/Debug.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderEnvironment.h"
#include "platform/render/RenderSystem.h"
#include "support/EngineFixture.h"
#include "world/LampFlicker.h"
#include "world/WorldBuilder.h"

namespace fps::test {
namespace {

// Yard 24 x 24 m, floor top at y = 0. A wall along z = 0 spans the whole
// yard except a doorway at x = 6..8; a deck (top at 1.2 m) at z = 7..11
// with a ramp up from the south.
const char* kYard = R"({
  "bounds": { "min": [-12, -5, -12], "max": [12, 20, 12] },
  "look": { "preset": "green_night", "fogColor": "#204030", "fogStart": 5, "fogEnd": 60,
            "sunDirection": [0, -1, 1] },
  "nav": { "cellSize": 0.2 },
  "pieces": [
    { "type": "box", "position": [0, -0.5, 0], "size": [24, 0.5, 24], "material": "asphalt" },
    { "type": "wall", "points": [[-12, 0, 0], [6, 0, 0]], "height": 3, "thickness": 0.4 },
    { "type": "wall", "points": [[8, 0, 0], [12, 0, 0]], "height": 3, "thickness": 0.4 },
    { "type": "box", "position": [-6, 0, 9], "size": [6, 1.2, 4], "material": "concrete" },
    { "type": "ramp", "position": [-6, 0, 5], "size": [3, 1.2, 4] },
    { "type": "box", "position": [-6, 0, -6], "size": [1, 1, 1], "nav": false, "color": "#ff0000" },
    { "type": "lamp", "position": [8, 0, -8], "flicker": true }
  ]
})";

// Parses the yard JSON into a fresh `world` before a test body runs, so a test can edit its copy
// without touching the next one. The bodies hand that data to BuildLevelWorld, then probe the
// result from outside: rays through Physics, paths through the nav mesh, a frame gathered by the
// RenderSystem, or components found under the built root. The build comes after parsing because it
// reads the pieces, bounds and look from `world`.
class WorldBuilderTest : public EngineFixture {
protected:
    void SetUp() override {
        Debug::SetEcho(false);
        engine.MakeCurrent();
        render = &engine.Service<RenderSystem>();
        // An empty string means the parse succeeded; otherwise it holds the error. The fatal
        // assertion here keeps gtest from running the test body on a half-filled world.
        const std::string err = ParseLevelWorld(nlohmann::json::parse(kYard), "yard.json", "world",
                                                EnvironmentLook::DustyDay, world);
        ASSERT_EQ(err, "");
    }

    LevelWorld world;
    RenderSystem* render = nullptr;
};

// Counts the colliders by walking the built hierarchy and compares that with the builder's own
// tally, so the invisible walls have to hang under the root too. The minimum of ten is four bounds
// walls plus the floor, two wall runs, deck, ramp and crate; the lamp may add to it.
TEST_F(WorldBuilderTest, CollidersStandOnTheLayerShotsSightAndThePlayerHit) {
    BuiltWorld built = BuildLevelWorld(world, nullptr);
    ASSERT_NE(built.root, nullptr);
    int colliders = 0;
    for (Collider* c : built.root->GetComponentsInChildren<Collider>()) {
        EXPECT_EQ(c->gameObject()->layer(), kLayerDefault) << c->gameObject()->name();
        ++colliders;
    }
    EXPECT_EQ(colliders, built.colliderCount);
    EXPECT_GE(colliders, 4 + 6) << "four invisible walls and the pieces";

    struct Ray {
        const char* what;
        Vector3 from, dir;
        LayerMask mask;
        float expectY, expectZ;  // where the hit lands (NaN: not checked)
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Expected values come straight from the yard's sizes. The wall is 0.4 m thick and centred on
    // z = 0, so a ray from the south meets it at z = -0.2. The ramp is 4 m long and centred on z =
    // 5, running from z = 3 to 7, so at z = 5 it has climbed half of 1.2 m, which is 0.6.
    const Ray rays[] = {
        {"player shot down on the floor", {3, 10, -5}, Vector3::down, kPlayerShotMask, 0.0f, nan},
        {"NPC sight down on the deck", {-6, 10, 9}, Vector3::down, kNpcSearchMask, 1.2f, nan},
        {"NPC shot into the wall", {3, 1.5f, -5}, Vector3::forward, kNpcShotMask, nan, -0.2f},
        {"shot across the yard into the bounds", {9, 1, 5}, Vector3::forward, kPlayerShotMask, nan, 12.0f},
        {"the ramp's slope, halfway up", {-6, 10, 5}, Vector3::down, kPlayerShotMask, 0.6f, nan},
    };
    for (const Ray& r : rays) {
        Hit hit;
        ASSERT_TRUE(Physics::Raycast(r.from, r.dir, hit, 100.0f, r.mask)) << r.what;
        // NaN marks an axis the row leaves open. It has to be skipped, since a comparison with NaN
        // fails whatever the hit point is.
        if (!std::isnan(r.expectY)) {
            EXPECT_NEAR(hit.point.y, r.expectY, 0.02f) << r.what;
        }
        if (!std::isnan(r.expectZ)) {
            EXPECT_NEAR(hit.point.z, r.expectZ, 0.02f) << r.what;
        }
    }
    Hit hit;
    // The 10 m length matters: from z = -5 the ray ends at z = 5, past the wall line but short of
    // the bounds wall at z = 12, which would otherwise count as a hit.
    EXPECT_FALSE(Physics::Raycast({7.0f, 1.0f, -5}, Vector3::forward, hit, 10.0f)) << "the doorway is open";
}

TEST_F(WorldBuilderTest, TheNavMeshPathsThroughTheDoorwayAndUpTheRamp) {
    BuiltWorld built = BuildLevelWorld(world, nullptr);
    ASSERT_NE(built.surface, nullptr);
    const NavMesh* mesh = built.surface->navMesh();
    ASSERT_NE(mesh, nullptr) << "an active parent bakes at once";
    EXPECT_EQ(NavigationSystem::Current()->navMesh(), mesh);

    // Both ends lie at x = -8 on opposite sides of the wall, 10 m apart in a straight line. The
    // near edge of the doorway is at x = 6, so the detour covers at least 14 m across and 14 m
    // back, hence a length above 28.
    NavMeshPath through = mesh->CalculatePath({-8, 0, -6}, {-8, 0, 4});
    ASSERT_EQ(through.status, NavPathStatus::Complete);
    EXPECT_GT(through.Length(), 2 * 14.0f) << "round by the doorway at x = 6..8, not through the wall";

    // Starts on the floor just south of the ramp's foot at z = 3 and ends on the deck, so a
    // complete path has to join floor, ramp and deck. The 0.25 m tolerance leaves room for the
    // baked surface to sit slightly off the real top.
    NavMeshPath up = mesh->CalculatePath({-6, 0, 2}, {-6, 1.2f, 10});
    ASSERT_EQ(up.status, NavPathStatus::Complete);
    EXPECT_NEAR(up.corners.back().y, 1.2f, 0.25f) << "ends on the deck";

    // The crate left out of the bake is no obstacle: the floor under it stays
    // walkable (a baked 1 m crate would leave a 0.9 m hole round its middle).
    NavMeshHit underCrate = mesh->SamplePosition({-6, 0.2f, -6}, 0.3f);
    // Sampling from 0.2 m up with a 0.3 m radius reaches the floor but not the crate's top at 1 m,
    // so a hit near y = 0 means the floor itself is walkable there.
    EXPECT_TRUE(underCrate.hit);
    EXPECT_NEAR(underCrate.position.y, 0.0f, 0.15f);
    // The same probe in the middle of the deck's footprint: its top is 1 m above the sample and
    // its nearest side 2 m away, so walkable ground outside the deck can't give a false hit.
    NavMeshHit underDeck = mesh->SamplePosition({-6, 0.2f, 9}, 0.3f);
    EXPECT_FALSE(underDeck.hit) << "a baked piece is solid";
}

TEST_F(WorldBuilderTest, AnInactiveParentBakesWhenItFirstBecomesActiveAndAgentsFindTheMesh) {
    GameObject* level = GameObject::Create("level0");
    level->SetActive(false);
    BuiltWorld built = BuildLevelWorld(world, level->transform());
    EXPECT_EQ(built.surface->navMesh(), nullptr) << "nothing baked while the level is inactive";
    // An agent made under the level, after the world, as the level's enemies are.
    GameObject* enemy = GameObject::Create("Enemy", level->transform());
    enemy->transform()->setPosition({3, 0, -5});
    auto* agent = enemy->AddComponent<NavMeshAgent>();

    level->SetActive(true);
    // No Step comes between activation and this check, so the bake has to finish inside SetActive.
    // The agent wakes in the same call and must already find the mesh.
    ASSERT_NE(built.surface->navMesh(), nullptr);
    EXPECT_TRUE(agent->isOnNavMesh());
    // The target is straight across the wall from the agent, so the route has to go by the
    // doorway.
    EXPECT_TRUE(agent->SetDestination({3, 0, 5}));
    // The path may still be pending after SetDestination returns, so the engine is stepped until
    // the request settles before hasPath is read.
    Step(0.1);
    EXPECT_TRUE(StepUntil([&] { return !agent->pathPending(); }, 20));
    EXPECT_TRUE(agent->hasPath());
}

TEST_F(WorldBuilderTest, TheLookReachesTheRenderer) {
    BuiltWorld built = BuildLevelWorld(world, nullptr);
    ASSERT_NE(built.environment, nullptr);
    ASSERT_NE(built.sun, nullptr);
    FrameDesc frame;
    render->Gather(frame);
    const Environment expected = world.look.environment;
    EXPECT_NEAR(frame.environment.fog.color.g, 0x40 / 255.0f, 1e-4f);
    EXPECT_FLOAT_EQ(frame.environment.fog.start, 5.0f);
    EXPECT_FLOAT_EQ(frame.environment.fog.end, 60.0f);
    EXPECT_NEAR(frame.environment.ambient.skyColor.b, expected.ambient.skyColor.b, 1e-5f)
        << "the rest comes from the green-night look";
    // The yard gives the sun as (0, -1, 1), whose length is the square root of 2, so each non-zero
    // part becomes 0.7071 in size once normalized.
    const Vector3 sun = frame.environment.sun.direction.normalized();
    EXPECT_NEAR(sun.y, -0.7071f, 1e-3f);
    EXPECT_NEAR(sun.z, 0.7071f, 1e-3f);

    // Recoloured pieces share their pattern's material; the colour is the tint.
    int red = 0;
    // The crate's "#ff0000" is the one colour set in the yard, so exactly one renderer should
    // carry a pure red tint.
    for (MeshRenderer* r : built.root->GetComponentsInChildren<MeshRenderer>()) {
        if (r->tint.r == 1.0f && r->tint.g == 0.0f) ++red;
    }
    EXPECT_EQ(red, 1);
}

TEST_F(WorldBuilderTest, ALampLightsTheFrameExceptOnLowQuality) {
    BuiltWorld built = BuildLevelWorld(world, nullptr);
    auto* flicker = built.root->GetComponentInChildren<LampFlicker>();
    ASSERT_NE(flicker, nullptr);
    GameObject* camGo = GameObject::Create("Camera");
    camGo->transform()->setPosition({0, 1.6f, -4});
    camGo->AddComponent<Camera>();
    FrameDesc frame;
    render->Gather(frame);
    // Fatal on purpose: the next line reads the first point light, which means nothing if none was
    // gathered.
    ASSERT_EQ(frame.environment.pointLightCount, 1) << "the lamp's head carries a light";
    const PointLight& lamp = frame.environment.pointLights[0];
    EXPECT_LT(Vector3::Distance(lamp.position, flicker->transform()->position()), 1e-4f);
    EXPECT_GT(lamp.intensity, 0.5f);
    EXPECT_GE(lamp.range, 6.0f) << "a pool of light round the post";
    EXPECT_GT(lamp.color.r, lamp.color.b) << "in the glow's warm hue";
    EXPECT_FLOAT_EQ(frame.environment.sun.direction.normalized().y, -0.70710677f) << "the sun stays the sun";

    GraphicsSettings low;
    low.quality = GraphicsQuality::Low;
    render->SetSettings(low);
    // Gathers into the same frame, which still holds one point light, so this also shows that
    // Gather resets the count.
    render->Gather(frame);
    EXPECT_EQ(frame.environment.pointLightCount, 0) << "low quality shades with the sun and sky alone";
}

TEST_F(WorldBuilderTest, AFlickeringLampDimsAndComesBack) {
    BuiltWorld built = BuildLevelWorld(world, nullptr);
    auto* flicker = built.root->GetComponentInChildren<LampFlicker>();
    ASSERT_NE(flicker, nullptr);
    auto* head = flicker->gameObject()->GetComponent<MeshRenderer>();
    auto* light = flicker->gameObject()->GetComponent<Light>();
    ASSERT_NE(light, nullptr);
    // Both levels are read before the first Step, while the lamp is at full brightness, and serve
    // as the reference for the loop.
    const float bright = head->material.emissive.r;
    const float lit = light->intensity;
    bool sawDim = false, sawBackOn = false;
    // 600 steps of 0.05 add up to 30, a span in which at least one dim and one recovery are
    // expected. Recovery counts only after a dim has been seen, and must restore the starting
    // values, not merely something brighter.
    for (int i = 0; i < 600; ++i) {
        Step(0.05);
        if (flicker->dimmed()) {
            sawDim = true;
            EXPECT_LT(head->material.emissive.r, bright);
            EXPECT_LT(light->intensity, lit) << "the light dims with its head";
        } else if (sawDim) {
            sawBackOn = true;
            EXPECT_FLOAT_EQ(head->material.emissive.r, bright);
            EXPECT_FLOAT_EQ(light->intensity, lit);
        }
    }
    EXPECT_TRUE(sawDim);
    EXPECT_TRUE(sawBackOn);
}

TEST_F(WorldBuilderTest, TheNavCacheServesTheSecondBuildAndAChangedWorldBakesAgain) {
    std::random_device rd;
    // The random name keeps runs apart. A cache file left by another run could be served to the
    // first build, which has to report Baked.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("fps-world-cache-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    WorldBuildOptions options;
    options.navCacheFile = dir / "yard.navcache";

    BuiltWorld first = BuildLevelWorld(world, nullptr, options);
    ASSERT_NE(first.surface->navMesh(), nullptr);
    EXPECT_EQ(first.surface->source(), NavMeshSource::Baked);
    EXPECT_TRUE(std::filesystem::exists(options.navCacheFile));
    // Switched off so that two copies of the yard don't stand active in the same place during the
    // next build.
    first.root->SetActive(false);

    BuiltWorld second = BuildLevelWorld(world, nullptr, options);
    ASSERT_NE(second.surface->navMesh(), nullptr);
    EXPECT_EQ(second.surface->source(), NavMeshSource::Cache);
    second.root->SetActive(false);

    // Index 3 is the deck, after the floor and the two wall runs. The cache path stays the same,
    // so the changed content alone has to turn the stored mesh down.
    world.pieces[3].size.y = 1.5f;  // the deck is raised: the old bake no longer fits
    BuiltWorld third = BuildLevelWorld(world, nullptr, options);
    ASSERT_NE(third.surface->navMesh(), nullptr);
    EXPECT_EQ(third.surface->source(), NavMeshSource::Baked);
    // With an error_code, remove_all reports failure without throwing, so a leftover directory
    // doesn't fail the test.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

TEST_F(WorldBuilderTest, AnEmptyWorldStillGetsItsLookAndSurfaceWithoutCrashing) {
    LevelWorld empty;
    // Without this the bounds would add their invisible walls, and the collider count would not be
    // zero even with no pieces.
    empty.bounds.walls = false;
    BuiltWorld built = BuildLevelWorld(empty, nullptr);
    EXPECT_NE(built.environment, nullptr);
    EXPECT_NE(built.surface, nullptr);
    EXPECT_EQ(built.colliderCount, 0);
}

}  // namespace
}  // namespace fps::test
