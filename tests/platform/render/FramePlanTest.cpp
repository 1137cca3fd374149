/*
 * Builds frame descriptions by hand, renders them without a window and checks the plan that comes
 * out: which cameras draw and in what order, how items group into instanced batches, what is
 * culled and what goes into the shadow map. The fixture supplies a renderer with ready meshes and
 * materials, and each test fills the frame, calls Render, then reads LastPlan for the structure
 * and Stats for the totals. Both describe the latest Render, so a test that changes the frame has
 * to render again before looking. gtest makes a new fixture per test, so nothing carries over
 * between them.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <set>
#include <utility>

#include "platform/engine/Debug.h"
#include "platform/render/HeadlessRenderer.h"
#include "platform/render/Particles.h"

namespace fps {
namespace {

// A headless renderer with the handful of meshes and materials a level uses.
class PlanFixture : public ::testing::Test {
protected:
    // BadMeshDataIsRefused expects exactly these four meshes to be alive, so adding one here
    // changes its count.
    void SetUp() override {
        box = r.CreateMesh(MakeBox());
        sphere = r.CreateMesh(MakeSphere(0.5f, 10, 6));
        capsule = r.CreateMesh(MakeCapsule(0.5f, 2, 10, 2));
        cylinder = r.CreateMesh(MakeCylinder(0.5f, 1, 10));
        for (int i = 0; i < 4; ++i) mats[i] = r.CreateMaterial({});
    }

    // The model matrix is a pure translation, so tests that need rotation or mirroring replace it
    // afterwards. Layer 0 is the default, and the layer is matched against a camera's cullingMask
    // as a bit number.
    static DrawItem Item(MeshId mesh, MaterialId mat, Vector3 at, int layer = 0) {
        DrawItem d;
        d.mesh = mesh;
        d.material = mat;
        d.model = Matrix4x4::TRS(at, Quaternion::identity, Vector3::one);
        d.layer = layer;
        return d;
    }

    // A camera high above the origin looking straight down, seeing a 200 m wide area.
    static RenderCamera Overhead() {
        RenderCamera c;
        c.position = {0, 150, 0};
        c.rotation = Quaternion::Euler(90, 0, 0);
        c.fieldOfView = 90;
        c.farClip = 500;
        return c;
    }

    int ShadowDraws() const { return r.Stats().shadowDrawCalls; }

    HeadlessRenderer r{1280, 720};
    MeshId box, sphere, capsule, cylinder;
    MaterialId mats[4];
    FrameDesc frame;
};

// Each character adds 10 items (torso, head, two arms, two legs, two hands, armband, gun), so 50
// of them and 100 boxes make 600. Three faction materials on box, sphere and capsule give 9 pairs,
// and the fourth material on cylinder and box gives 2 more. With 4 meshes in the shadow map and
// one sky, that comes to 11 + 4 + 1 = 16 draws.
TEST_F(PlanFixture, FiftyCharactersAndAHundredBoxesBatchIntoFewDrawCalls) {
    frame.cameras.push_back(Overhead());
    frame.environment.shadows.distance = 200;  // everything casts into the one map
    std::set<std::pair<uint32_t, uint32_t>> pairs;
    std::set<uint32_t> meshes;
    // Records the distinct ids next to the items, so the expected draw counts come from the input
    // and not from the plan being tested.
    auto add = [&](MeshId mesh, MaterialId mat, Vector3 at) {
        frame.items.push_back(Item(mesh, mat, at));
        pairs.insert({mat.value, mesh.value});
        meshes.insert(mesh.value);
    };
    for (int c = 0; c < 50; ++c) {
        // Ten characters per row, 8 m apart: c = 0 stands at (-40, -20) and c = 49 at (32, 12),
        // well inside the overhead view, as the zero cull count requires.
        Vector3 base(static_cast<float>(c % 10) * 8 - 40, 0, static_cast<float>(c / 10) * 8 - 20);
        MaterialId faction = mats[c % 3];
        add(box, faction, base + Vector3(0, 1.3f, 0));      // torso
        add(sphere, faction, base + Vector3(0, 1.9f, 0));   // head
        for (int side = -1; side <= 1; side += 2) {
            add(capsule, faction, base + Vector3(0.4f * side, 1.2f, 0));  // arm
            add(capsule, faction, base + Vector3(0.2f * side, 0.5f, 0));  // leg
            add(sphere, faction, base + Vector3(0.4f * side, 0.8f, 0));   // hand
        }
        add(cylinder, mats[3], base + Vector3(0.4f, 1.5f, 0));  // armband
        add(box, mats[3], base + Vector3(0.3f, 1.0f, 0.4f));    // gun
    }
    // The boxes reuse materials 0 and 1, whose pairs with the box mesh already exist through the
    // torsos. They add instances but no draw calls.
    for (int b = 0; b < 100; ++b) add(box, mats[b % 2], {static_cast<float>(b % 10) * 15 - 70, 0, static_cast<float>(b / 10) * 15 - 70});

    r.Render(frame);
    const FrameStats& s = r.Stats();
    ASSERT_EQ(frame.items.size(), 600u);
    EXPECT_EQ(s.instances, 600);
    EXPECT_EQ(s.culled, 0);
    // One draw per mesh + material pair, one per mesh for the shadow map, one for the sky.
    EXPECT_EQ(s.drawCalls, static_cast<int>(pairs.size() + meshes.size()) + 1);
    // The shadow pass groups by mesh alone, since it writes depth and the four materials here make
    // no difference to it.
    EXPECT_EQ(ShadowDraws(), static_cast<int>(meshes.size()));
    EXPECT_LT(s.drawCalls, 150);

    // Each batch holds exactly the items of its pair, and the instance data is theirs.
    const FramePlan& plan = r.LastPlan();
    ASSERT_EQ(plan.cameras.size(), 1u);
    int total = 0;
    for (const PlannedBatch& b : plan.cameras[0].batches) {
        int expected = 0;
        for (const DrawItem& it : frame.items) expected += it.mesh == b.mesh && it.material == b.material;
        EXPECT_EQ(static_cast<int>(b.instanceCount), expected);
        // A batch is a run of instanceCount entries starting at firstInstance in the plan's shared
        // instance array. Elements 12 and 14 are the x and z translation of the column-major
        // model, enough to tie the first entry to an item of the same pair.
        const InstanceData& first = plan.instances[b.firstInstance];
        bool found = false;
        for (const DrawItem& it : frame.items)
            found |= it.mesh == b.mesh && it.material == b.material && it.model.m[12] == first.model[12] &&
                     it.model.m[14] == first.model[14];
        EXPECT_TRUE(found);
        total += static_cast<int>(b.instanceCount);
    }
    EXPECT_EQ(total, 600);
    int64_t tris = 0;
    for (const DrawItem& it : frame.items) tris += 2 * (r.GetMeshInfo(it.mesh)->indexCount / 3);  // camera + shadow
    // The sky is drawn as a single triangle, hence the extra one.
    EXPECT_EQ(s.triangles, tris + 1);
}

struct CullCase {
    const char* name;
    Vector3 at;
    bool drawn;
};

// With a square 90 degree view the left edge at depth z is x = -z. At z = 10 a box centred on
// -10.3 reaches in to -9.8 and is drawn, while one centred on -12 ends at -11.5 and is culled. The
// far plane is at 100, so the box at 120 lies wholly beyond it.
const CullCase kCull[] = {
    {"ahead", {0, 0, 10}, true},
    {"behind", {0, 0, -10}, false},
    {"past the far plane", {0, 0, 120}, false},
    {"straddling the left edge", {-10.3f, 0, 10}, true},
    {"just outside the left edge", {-12, 0, 10}, false},
    {"straddling the near plane", {0, 0, 0.2f}, true},
};

// gtest finds this by argument-dependent lookup and shows the case name in failures instead of raw
// bytes.
void PrintTo(const CullCase& c, std::ostream* os) { *os << c.name; }

// PlanFixture already derives from testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class Culling : public PlanFixture, public ::testing::WithParamInterface<CullCase> {};

TEST_P(Culling, ItemsOutsideTheFrustumAreSkipped) {
    // 90 degrees vertical on a 16:9 screen: at 10 m the left edge is x = -17.8; make it square instead.
    r.SetDrawableSize(512, 512);
    RenderCamera cam;
    cam.fieldOfView = 90;
    cam.farClip = 100;
    frame.cameras.push_back(cam);
    frame.environment.shadows.enabled = false;
    // A 1 m box: "straddling" cases poke into the view by 0.2 m.
    frame.items.push_back(Item(box, mats[0], GetParam().at));
    r.Render(frame);
    // The one item must be counted exactly once, either as drawn or as culled.
    EXPECT_EQ(r.Stats().instances, GetParam().drawn ? 1 : 0);
    EXPECT_EQ(r.Stats().culled, GetParam().drawn ? 0 : 1);
}

// gtest accepts only letters, digits and underscores in these names, and they must be unique:
// "past the far plane" becomes "past_the_far_plane".
INSTANTIATE_TEST_SUITE_P(Cases, Culling, ::testing::ValuesIn(kCull), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (ch == ' ') ch = '_';
    return n;
});

// The cameras are listed out of order on purpose, and two of them must drop out: one is disabled
// and one has a viewport of zero width. The remaining two are sorted by depth, and cameraIndex
// still refers to the position in frame.cameras, so world is 2 and weapon is 0.
TEST_F(PlanFixture, CamerasDrawInDepthOrderWithTheirOwnLayers) {
    const int weaponLayer = 8;
    RenderCamera world = Overhead();
    world.depth = 0;
    world.cullingMask = ~(1u << weaponLayer);
    RenderCamera weapon = Overhead();
    weapon.depth = 1;
    // Clearing only depth keeps the world's colours and lets the weapon draw over them, unhidden
    // by nearer world geometry.
    weapon.clearFlags = ClearFlags::Depth;
    weapon.cullingMask = 1u << weaponLayer;
    RenderCamera off = Overhead();
    off.enabled = false;
    RenderCamera empty = Overhead();
    empty.viewport = {0, 0, 0, 1};
    frame.cameras = {weapon, off, world, empty};
    frame.items.push_back(Item(box, mats[0], {0, 0, 0}));
    frame.items.push_back(Item(sphere, mats[0], {1, 0, 0}));
    frame.items.push_back(Item(box, mats[1], {0, 1, 0}, weaponLayer));

    r.Render(frame);
    const FramePlan& plan = r.LastPlan();
    ASSERT_EQ(plan.cameras.size(), 2u);
    EXPECT_EQ(plan.cameras[0].cameraIndex, 2);  // world first: lower depth
    EXPECT_EQ(plan.cameras[1].cameraIndex, 0);
    EXPECT_TRUE(plan.cameras[0].drawSky);
    EXPECT_FALSE(plan.cameras[1].drawSky);
    EXPECT_FALSE(plan.cameras[1].clearColor);
    EXPECT_TRUE(plan.cameras[1].clearDepth);
    // Box and sphere share a material but are different meshes, so they need two batches.
    EXPECT_EQ(plan.cameras[0].batches.size(), 2u);
    ASSERT_EQ(plan.cameras[1].batches.size(), 1u);
    EXPECT_EQ(plan.cameras[1].batches[0].material, mats[1]);
    EXPECT_EQ(r.Stats().cameras, 2);
    EXPECT_EQ(r.Stats().instances, 3);
}

// A negative scale on one axis reverses the triangle winding, so mirrored items cannot share a
// draw with the others. The two plain capsules still merge into one batch although the mirrored
// one stands between them in the list.
TEST_F(PlanFixture, MirroredItemsBatchApart) {
    frame.cameras.push_back(Overhead());
    frame.environment.shadows.enabled = false;
    frame.items.push_back(Item(capsule, mats[0], {-1, 0, 0}));
    DrawItem left = Item(capsule, mats[0], {1, 0, 0});
    left.model = Matrix4x4::TRS({1, 0, 0}, Quaternion::Euler(0, 30, 0), {-1, 1, 1});
    frame.items.push_back(left);
    frame.items.push_back(Item(capsule, mats[0], {2, 0, 0}));
    r.Render(frame);
    const std::vector<PlannedBatch>& batches = r.LastPlan().cameras[0].batches;
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_FALSE(batches[0].mirrored);
    EXPECT_EQ(batches[0].instanceCount, 2u);
    EXPECT_TRUE(batches[1].mirrored);
    // Its normals still point out of the mirrored shape: the normal matrix keeps the sign.
    const InstanceData& inst = r.LastPlan().instances[batches[1].firstInstance];
    Matrix4x4 m = left.model;
    // The model only rotates and mirrors, so its normals transform just as its directions do and
    // the dot product should be close to 1. A normal matrix that lost the mirror's sign would make
    // it negative.
    Vector3 outward = m.MultiplyVector({1, 0, 0});  // a normal along local +X
    Vector3 n(inst.normal[0], inst.normal[1], inst.normal[2]);
    EXPECT_GT(Vector3::Dot(n, outward), 0);
}

TEST_F(PlanFixture, EqualDepthsKeepListOrder) {
    RenderCamera a = Overhead(), b = Overhead();
    a.viewport = {0, 0, 0.5f, 1};
    b.viewport = {0.5f, 0, 0.5f, 1};
    frame.cameras = {a, b};
    r.Render(frame);
    ASSERT_EQ(r.LastPlan().cameras.size(), 2u);
    EXPECT_EQ(r.LastPlan().cameras[0].cameraIndex, 0);
    // Viewports are given as fractions and planned in pixels: 0.5 of 1280 is 640.
    EXPECT_EQ(r.LastPlan().cameras[1].viewport.x, 640);
}

// Of the six items only the first is valid. The others have an id never created, a destroyed mesh,
// an unknown material, layer 40, which a 32-bit mask cannot hold, and a default mesh id.
TEST_F(PlanFixture, UnknownMeshesMaterialsAndLayersAreSkippedWithOneWarning) {
    Debug::Capture log;
    MeshId gone = r.CreateMesh(MakeBox());
    r.DestroyMesh(gone);
    frame.cameras.push_back(Overhead());
    frame.items = {Item(box, mats[0], {}), Item(MeshId{99}, mats[0], {}), Item(gone, mats[0], {}),
                   Item(box, MaterialId{42}, {}), Item(box, mats[0], {}, 40), Item(MeshId{}, mats[0], {})};
    r.Render(frame);
    // The second render shows that the invalid count restarts with each frame, 5 and not 10, while
    // the warning is not repeated.
    r.Render(frame);
    EXPECT_EQ(r.Stats().invalidItems, 5);
    EXPECT_EQ(r.Stats().instances, 1);
    EXPECT_EQ(log.Count(LogType::Warning), 1);
    EXPECT_EQ(r.FramesRendered(), 2);
}

TEST_F(PlanFixture, BadMeshDataIsRefused) {
    Debug::Capture log;
    MeshData noTriangles = MakeBox();
    // One index short, the count is no longer a multiple of three.
    noTriangles.indices.pop_back();
    MeshData pastTheEnd = MakeBox();
    // The box has 24 vertices, four for each face, so 23 is the last valid index.
    pastTheEnd.indices[4] = 24;
    EXPECT_FALSE(r.CreateMesh(MeshData{}));
    EXPECT_FALSE(r.CreateMesh(noTriangles));
    EXPECT_FALSE(r.CreateMesh(pastTheEnd));
    EXPECT_EQ(log.Count(LogType::Error), 3);
    EXPECT_EQ(r.LiveMeshes(), 4);
}

// Destroying a material retires its id: GetMaterial then returns null, and SetMaterial returns
// false without bringing it back. A default id is refused in the same way.
TEST_F(PlanFixture, MaterialsCanChangeAndDisappear) {
    Material red;
    red.color = {1, 0, 0, 1};
    EXPECT_TRUE(r.SetMaterial(mats[2], red));
    EXPECT_FLOAT_EQ(r.GetMaterial(mats[2])->color.g, 0);
    r.DestroyMaterial(mats[2]);
    EXPECT_EQ(r.GetMaterial(mats[2]), nullptr);
    EXPECT_FALSE(r.SetMaterial(mats[2], red));
    EXPECT_FALSE(r.SetMaterial(MaterialId{}, red));
}

TEST_F(PlanFixture, ShadowPassFollowsTheWorldCameraAndSkipsNonCasters) {
    RenderCamera weapon;
    weapon.position = {500, 0, 0};  // far from everything: must not decide the shadow area
    weapon.clearFlags = ClearFlags::Depth;
    // Depth -1 makes this camera the first to draw, so the test fails if the shadow area is taken
    // from the first camera in order and not from the one that draws the world.
    weapon.depth = -1;
    RenderCamera eye;  // standing 10 m south of the origin, looking north
    eye.position = {0, 2, -10};
    frame.cameras = {weapon, eye};
    frame.environment.shadows.distance = 30;
    DrawItem noCast = Item(sphere, mats[0], {2, 0, 0});
    noCast.castShadows = false;
    frame.items = {Item(box, mats[0], {0, 0, 0}), noCast, Item(capsule, mats[0], {90, 0, 0})};

    r.Render(frame);
    const PlannedShadow& sh = r.LastPlan().shadow;
    ASSERT_TRUE(sh.active);
    ASSERT_EQ(sh.batches.size(), 1u);  // the capsule is 90 m away, beyond the 30 m the map covers
    EXPECT_EQ(sh.batches[0].mesh, box);
    EXPECT_EQ(sh.resolution, 1024);
    // The map reaches 30 m to either side of its centre, so 60 m are spread over 1024 texels,
    // about 0.059 m each.
    EXPECT_NEAR(sh.texelSize, 60.0f / 1024, 1e-6f);
    // Centred a little ahead of the eye camera.
    EXPECT_NEAR(sh.center.x, 0, 0.1f);
    EXPECT_GT(sh.center.z, -10);

    // Sampling a point under the box lands inside the map.
    Vector3 uv = sh.lightViewProjection.MultiplyPoint({0, 0, 0});
    EXPECT_LT(std::fabs(uv.x), 1);
    EXPECT_LT(std::fabs(uv.y), 1);
    EXPECT_LT(std::fabs(uv.z), 1);

    // Map sizes are powers of two within 256..4096.
    const std::pair<int, int> sizes[] = {{3000, 2048}, {100, 256}, {9000, 4096}, {512, 512}};
    // The frame is rendered again for each size because the resolution is settled during Render.
    // 3000 becomes 2048 and not 4096, 100 and 9000 land on the two limits, and 512 is kept.
    for (auto [asked, used] : sizes) {
        frame.environment.shadows.resolution = asked;
        r.Render(frame);
        EXPECT_EQ(r.LastPlan().shadow.resolution, used) << asked;
    }

    frame.environment.shadows.enabled = false;
    r.Render(frame);
    EXPECT_FALSE(r.LastPlan().shadow.active);
    EXPECT_EQ(ShadowDraws(), 0);
}

TEST_F(PlanFixture, ParticlesDrawOncePerSystemAndCamera) {
    ParticleSettings s;
    // No emission over time, so the particle counts come from the Emit calls alone.
    s.emissionRate = 0;
    ParticleSim sparks(s), dust(s), idle(s);
    // Changed after the three systems were built: sparks keeps the additive default, and only dust
    // is given the new settings.
    s.additive = false;
    dust.SetSettings(s);
    sparks.Emit(7);
    dust.Emit(3);
    RenderCamera a = Overhead(), b = Overhead();
    b.cullingMask = 1u << 2;  // sees only layer 2
    b.depth = 1;
    frame.cameras = {a, b};
    // Each entry pairs a system with its layer. The idle system holds no particles and the last
    // entry has no system, so neither may produce a draw.
    frame.particles = {{&sparks, 0}, {&dust, 2}, {&idle, 0}, {nullptr, 0}};
    frame.environment.shadows.enabled = false;

    r.Render(frame);
    const FramePlan& plan = r.LastPlan();
    ASSERT_EQ(plan.cameras[0].particles.size(), 2u);
    ASSERT_EQ(plan.cameras[1].particles.size(), 1u);
    EXPECT_EQ(plan.cameras[0].particles[0].count, 7u);
    EXPECT_TRUE(plan.cameras[0].particles[0].additive);
    EXPECT_FALSE(plan.cameras[1].particles[0].additive);
    // Camera a sees sparks and dust, 7 + 3, and camera b sees dust again, 3. Instances are written
    // per camera, so dust's appear twice in the 13.
    EXPECT_EQ(r.Stats().particles, 7 + 3 + 3);
    // Two skies and three particle draws.
    EXPECT_EQ(r.Stats().drawCalls, 2 + 3);
    EXPECT_EQ(plan.particleInstances.size(), 13u);
}

}  // namespace
}  // namespace fps
