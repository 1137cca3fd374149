// The render service building frames from scene components, headless.

#include <gtest/gtest.h>

#include <set>

#include "platform/device/PlayerPrefs.h"
#include "platform/render/Light.h"
#include "platform/render/ParticlePresets.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PartModel.h"
#include "platform/render/RenderEnvironment.h"
#include "platform/render/RenderFixture.h"

namespace fps {
namespace {

using test::RenderFixture;

// Builds small scenes from components, steps the engine with a headless renderer and inspects what
// was gathered, planned and counted. Objects are set up first; a call to Frame then advances 1/60
// second and yields the plan, while the render service holds the gathered items and counters. The
// suites cover batching, culling, environment and renderer changes, then camera selection and
// projection, then particle components tied to object activation and game time. The last test
// needs no scene and sends graphics settings through the preference store.
class RenderSystemTest : public RenderFixture {};

TEST_F(RenderSystemTest, EqualMeshesAndMaterialsShareOneUploadAndOneDraw) {
    MakeCamera();
    Material crate;
    crate.color = {0.6f, 0.5f, 0.3f, 1};
    MeshRenderer* a = MakeBox("A", {-1, 0, 0}, crate);
    MakeBox("B", {1, 0, 0}, crate);
    a->tint = {2, 0.5f, 0.5f, 1};  // a hit flash must not break the batch
    // Differs from the first material only in its pattern, which is enough for a second cached
    // material and a second batch. The mesh stays shared, since all three boxes have the same
    // size.
    Material other = crate;
    other.pattern = TexturePattern::Checker;
    MakeBox("C", {0, 0, 2}, other);

    // Frame returns a reference, so the plan is examined before the next frame is stepped.
    const FramePlan& plan = Frame();
    EXPECT_EQ(render->cachedMeshCount(), 1);
    EXPECT_EQ(render->cachedMaterialCount(), 2);
    ASSERT_EQ(plan.cameras.size(), 1u);
    EXPECT_EQ(plan.cameras[0].batches.size(), 2u) << "one batch per material of the shared box";
    EXPECT_EQ(render->counters().instances, 3);
    EXPECT_EQ(render->counters().frames, 1);
    // Nothing new is uploaded on later frames.
    Frame();
    EXPECT_EQ(render->cachedMeshCount(), 1);
    EXPECT_EQ(render->renderer().Stats().invalidItems, 0);
}

TEST_F(RenderSystemTest, OnlyActiveEnabledRenderersOnVisibleLayersAreDrawn) {
    Camera* cam = MakeCamera();
    MeshRenderer* shown = MakeBox("Shown", {0, 0, 0});
    MeshRenderer* disabled = MakeBox("Disabled", {1, 0, 0});
    MeshRenderer* inactive = MakeBox("Inactive", {-1, 0, 0});
    MeshRenderer* weapon = MakeBox("Weapon", {0, 1, 0});
    disabled->setEnabled(false);
    inactive->gameObject()->SetActive(false);
    weapon->gameObject()->setLayer(8);
    // Clears only bit 8, the weapon's layer, so the camera still sees the others.
    cam->cullingMask = ~(1u << 8);

    Frame();
    // Gathering skips disabled and inactive renderers but knows nothing of layers. The mask is
    // applied later, per camera, which is why two items are gathered and one is drawn.
    EXPECT_EQ(render->lastFrame().items.size(), 2u) << "shown and the weapon are gathered";
    EXPECT_EQ(render->counters().instances, 1) << "the weapon layer is culled by the mask";

    inactive->gameObject()->SetActive(true);
    cam->cullingMask = 0xFFFFFFFFu;
    Frame();
    // Shown, inactive and weapon now count. The disabled renderer stays out, as nothing has
    // enabled it again.
    EXPECT_EQ(render->counters().instances, 3);
    (void)shown;
}

TEST_F(RenderSystemTest, MovedObjectsAreDrawnWhereTheyAreNow) {
    MakeCamera();
    GameObject* parent = GameObject::Create("Parent");
    parent->transform()->setLocalScale({2, 1, 1});
    MeshRenderer* box = MakeBox("Box", {0, 0, 0});
    box->transform()->SetParent(parent->transform(), false);
    box->transform()->setLocalPosition({1, 0, 0});

    Frame();
    // The parent's scale applies to the child's offset: local x 1 times 2 gives world x 2.
    EXPECT_EQ(render->lastFrame().items[0].model.GetPosition(), Vector3(2, 0, 0));
    // Moving the parent moves the child; the cached matrix must notice.
    parent->transform()->setPosition({0, 3, 0});
    Frame();
    EXPECT_EQ(render->lastFrame().items[0].model.GetPosition(), Vector3(2, 3, 0));
    // MultiplyVector ignores translation, so this shows that the parent's scale survived the move:
    // a unit X axis comes out 2 long.
    EXPECT_EQ(render->lastFrame().items[0].model.MultiplyVector({1, 0, 0}), Vector3(2, 0, 0));
}

TEST_F(RenderSystemTest, WithoutACameraTheScreenIsClearedToBlack) {
    MakeBox("Box", {0, 0, 5});
    const FramePlan& plan = Frame();
    // The plan still holds one camera entry, whose only work is the clear. Without it, the
    // previous picture could stay on the screen.
    ASSERT_EQ(plan.cameras.size(), 1u);
    EXPECT_TRUE(plan.cameras[0].clearColor);
    EXPECT_EQ(plan.cameras[0].clearColorValue, Color(0, 0, 0, 1));
    EXPECT_EQ(render->counters().drawCalls, 0);
    EXPECT_TRUE(render->lastFrame().items.empty()) << "an unseen scene is not gathered";
}

TEST_F(RenderSystemTest, SunEnvironmentAndQualityShapeTheFrame) {
    MakeCamera();
    MakeBox("Box", {0, 0, 0});
    GameObject* sunGo = GameObject::Create("Sun");
    Light* sun = sunGo->AddComponent<Light>();
    auto* env = GameObject::Create("Environment")->AddComponent<RenderEnvironment>();
    env->ApplyLook(EnvironmentLook::GreenNight, sun);

    Frame();
    const Environment& e = render->lastFrame().environment;
    const Environment night = MakeEnvironment(EnvironmentLook::GreenNight);
    EXPECT_EQ(e.fog.color, night.fog.color);
    EXPECT_FLOAT_EQ(e.fog.end, night.fog.end);
    // The preset's direction is normalised before comparing because the frame carries a unit
    // vector.
    EXPECT_EQ(e.sun.direction, night.sun.direction.normalized());
    EXPECT_TRUE(e.shadows.enabled);
    EXPECT_GT(render->counters().shadowDrawCalls, 0);

    GraphicsSettings low;
    low.quality = GraphicsQuality::Low;
    render->SetSettings(low);
    // New settings are seen in the next frame, so a frame is stepped before the shadow state is
    // read again.
    Frame();
    EXPECT_FALSE(render->lastFrame().environment.shadows.enabled);
    EXPECT_EQ(render->counters().shadowDrawCalls, 0);

    sun->shadows = LightShadows::None;
    // Low quality is taken away first, so that the missing shadows can only be put down to the
    // sun's own setting.
    render->SetSettings({});
    Frame();
    EXPECT_FALSE(render->lastFrame().environment.shadows.enabled) << "the sun itself casts none";
}

TEST_F(RenderSystemTest, ANewRendererGetsEveryMeshAgain) {
    MakeCamera();
    MakeBox("Box", {0, 0, 0});
    MakeCharacter(CharacterFaction::Enemy, {2, 0, 0});
    Frame();
    // Mesh ids belong to the renderer that issued them. The generation changes with the renderer,
    // which tells holders of ids that theirs are stale and must be requested again.
    const unsigned before = render->generation();
    HeadlessRenderer other(640, 360);
    render->SetRenderer(&other);
    EXPECT_NE(render->generation(), before);
    Frame();
    EXPECT_EQ(other.Stats().invalidItems, 0) << "ids of the old renderer were kept";
    EXPECT_GT(other.LiveMeshes(), 1);
    // Detaches the local renderer before it is destroyed, since the render service belongs to the
    // fixture and outlives it. Passing null brings back a headless renderer.
    render->SetRenderer(nullptr);
    EXPECT_TRUE(render->headless());
}

TEST_F(RenderSystemTest, FrameTimeCountsRealTime) {
    MakeCamera();
    Step(0.02);
    Step(0.02);
    Step(0.04);
    // frameMs is the latest step, 40 ms. The average of 30 ms is the mean of 20 and 40; taking all
    // three steps equally would give 26.7.
    EXPECT_NEAR(render->counters().frameMs, 40.0, 1e-6);
    EXPECT_NEAR(render->counters().averageFrameMs, 30.0, 1e-6);
}

class RenderCameraTest : public RenderFixture {};

TEST_F(RenderCameraTest, MainIsTheFirstEnabledTaggedCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* untagged = MakeCamera({}, {}, "Untagged");
    // MakeCamera tags each camera as main, so the tag has to be replaced to get one that is not.
    untagged->gameObject()->setTag("Untagged");
    EXPECT_EQ(Camera::main(), nullptr) << "an untagged camera is not the main camera";
    Camera* first = MakeCamera({}, {}, "First");
    Camera* second = MakeCamera({}, {}, "Second");
    EXPECT_EQ(Camera::main(), first);
    first->setEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    first->setEnabled(true);
    EXPECT_EQ(Camera::main(), second) << "re-enabling puts a camera after the others";

    second->depth = -1;
    // The list includes the untagged camera and is ordered by depth, so a depth of -1 moves the
    // second camera to the front although it was enabled earlier than the first.
    std::vector<Camera*> all = Camera::allCameras();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], second);
}

TEST_F(RenderCameraTest, ProjectionFollowsTheTransformAndTheScreen) {
    Camera* cam = MakeCamera({0, 2, 0}, {0, 90, 0});  // looking along +X
    Vector3 ahead = cam->WorldToViewportPoint({10, 2, 0});
    EXPECT_NEAR(ahead.x, 0.5f, 1e-5f);
    EXPECT_NEAR(ahead.y, 0.5f, 1e-5f);
    EXPECT_NEAR(ahead.z, 10.0f, 1e-4f);
    Vector3 screen = cam->WorldToScreenPoint({10, 2, 0});
    EXPECT_NEAR(screen.x, 640.0f, 1e-3f);
    EXPECT_NEAR(screen.y, 360.0f, 1e-3f);
    CameraRay ray = cam->ScreenPointToRay({640, 360});
    EXPECT_NEAR(ray.direction.x, 1.0f, 1e-5f);

    // A point to the right of the view lands right of centre; a half-width
    // viewport keeps the same viewport point but half the screen x.
    Vector3 right = cam->WorldToViewportPoint({10, 2, -3});
    EXPECT_GT(right.x, 0.5f);
    // Half of 1280 is 640 pixels, so the view's centre moves from screen x 640 to 320, while the
    // height and the vertical centre stay the same.
    cam->rect = {0, 0, 0.5f, 1};
    EXPECT_EQ(cam->pixelWidth(), 640);
    EXPECT_NEAR(cam->aspect(), 640.0f / 720.0f, 1e-5f);
    EXPECT_NEAR(cam->WorldToScreenPoint({10, 2, 0}).x, 320.0f, 1e-3f);

    Screen::SetResolution(2340, 1080, true);
    // The viewport is relative, so it follows the new size: half of 2340 is 1170, with its centre
    // at 585. No new camera or frame is needed for that.
    EXPECT_NEAR(cam->WorldToScreenPoint({10, 2, 0}).x, 585.0f, 1e-3f);
    EXPECT_NEAR(cam->ScreenToViewportPoint({585, 540, 0}).x, 0.5f, 1e-5f);
}

class ParticleSystemTest : public RenderFixture {};

TEST_F(ParticleSystemTest, ReactivatingTheObjectReplaysTheBurst) {
    MakeCamera();
    GameObject* go = GameObject::Create("Muzzle");
    // Deactivated before the component is added, so the effect cannot start until the object is
    // switched on.
    go->SetActive(false);
    auto* flash = go->AddComponent<ParticleSystem>(MuzzleFlashParticles());
    // Read from the preset so that retuning the flash does not break the test.
    const int burst = MuzzleFlashParticles().bursts[0].count;

    Frame();
    EXPECT_EQ(flash->particleCount(), 0) << "an inactive effect does nothing";
    go->SetActive(true);
    Frame();
    EXPECT_EQ(flash->particleCount(), burst);
    EXPECT_EQ(render->counters().particles, burst);
    // Ten frames are about 0.17 seconds, enough for the flash to fade. It is also finished as an
    // effect, not merely empty.
    StepFrames(10, 1.0 / 60.0);
    EXPECT_EQ(flash->particleCount(), 0) << "a flash is gone within a few frames";
    EXPECT_FALSE(flash->IsAlive());

    // No frame passes between the two calls, so the replay has to come from the activation change
    // itself and not from a per-frame check.
    go->SetActive(false);
    go->SetActive(true);
    Frame();
    EXPECT_EQ(flash->particleCount(), burst) << "deactivate + activate replays it";
    go->SetActive(false);
    EXPECT_EQ(flash->particleCount(), 0) << "deactivating clears the live particles";
}

TEST_F(ParticleSystemTest, GameTimeDrivesParticlesAndQualityScalesEmission) {
    GameObject* go = GameObject::Create("Sparks");
    ParticleSettings s = ImpactSparkParticles();
    // A fixed lifetime of half a second makes the pause test meaningful: the 60 frames below would
    // last a full second and kill the sparks if game time ran.
    s.lifetime = 0.5f;
    s.lifetimeVariation = 0;
    s.maxParticles = 100;
    auto* sparks = go->AddComponent<ParticleSystem>(s);
    Frame();
    const int full = sparks->particleCount();
    EXPECT_EQ(full, s.bursts[0].count);

    Time::setTimeScale(0);
    StepFrames(60, 1.0 / 60.0);
    EXPECT_EQ(sparks->particleCount(), full) << "paused time freezes the effect";
    Time::setTimeScale(1);

    GraphicsSettings low;
    low.quality = GraphicsQuality::Low;
    render->SetSettings(low);
    sparks->Clear();
    // Low quality scales a request by 0.35, so 20 becomes 7. A single particle would scale to 0.35
    // and vanish, so the result is held at 1.
    sparks->Emit(20);
    EXPECT_EQ(sparks->particleCount(), 7) << "20 x 0.35";
    sparks->Clear();
    sparks->Emit(1);
    EXPECT_EQ(sparks->particleCount(), 1) << "a single particle stays";
}

TEST_F(ParticleSystemTest, EmitsFromTheObjectPose) {
    GameObject* go = GameObject::Create("Blood");
    go->transform()->SetPositionAndRotation({3, 1, 2}, Quaternion::Euler(0, 90, 0));
    ParticleSettings s = BloodParticles();
    // Gravity, cone and speed variation are all zeroed, which leaves the velocity at exactly the
    // start speed along the object's forward axis.
    s.gravityModifier = 0;
    s.coneAngle = 0;
    s.speedVariation = 0;
    auto* blood = go->AddComponent<ParticleSystem>(s);
    Step(1.0 / 60.0);
    // Has to stop the test when nothing was emitted, because the first particle is read next.
    ASSERT_GT(blood->particleCount(), 0);
    const Particle& p = blood->simulation().particles()[0];
    EXPECT_NEAR(p.velocity.x, s.startSpeed, 1e-4f) << "flies along the object's forward (+X here)";
    EXPECT_NEAR(p.position.y, 1.0f, 0.1f);
}

TEST(GraphicsSettingsTest, RoundTripsThroughTheStoreAndClamps) {
    // Starts from an empty store, so the first Load shows the defaults and not values saved by
    // another test.
    PlayerPrefs::Install(nullptr);
    GraphicsSettings d = GraphicsSettings::Load();
    EXPECT_EQ(d.frameCap, 60);
    EXPECT_FLOAT_EQ(d.renderScale, 1.0f);
    EXPECT_EQ(d.quality, GraphicsQuality::High);

    GraphicsSettings s;
    s.frameCap = 30;
    s.renderScale = 0.75f;
    s.quality = GraphicsQuality::Medium;
    s.vsync = false;
    s.Save();
    GraphicsSettings back = GraphicsSettings::Load();
    EXPECT_EQ(back.frameCap, 30);
    EXPECT_FLOAT_EQ(back.renderScale, 0.75f);
    EXPECT_EQ(back.quality, GraphicsQuality::Medium);
    EXPECT_FALSE(back.vsync);
    // These two are derived from the quality level and not stored, so they show that Medium itself
    // came back.
    EXPECT_FLOAT_EQ(back.particleScale(), 0.65f);
    EXPECT_EQ(back.shadowResolution(), 512);

    // Written straight to the store to get past Save. A cap of 45 is not an accepted choice and
    // gives 60, and quality 9 gives High, while a scale of 0.1 is raised to the lower limit of 0.5
    // instead of returning to the default of 1.
    PlayerPrefs::SetInt(GraphicsSettings::kFrameCapKey, 45);
    PlayerPrefs::SetFloat(GraphicsSettings::kRenderScaleKey, 0.1f);
    PlayerPrefs::SetInt(GraphicsSettings::kQualityKey, 9);
    GraphicsSettings odd = GraphicsSettings::Load();
    EXPECT_EQ(odd.frameCap, 60);
    EXPECT_FLOAT_EQ(odd.renderScale, 0.5f);
    EXPECT_EQ(odd.quality, GraphicsQuality::High);
    // Drops the odd values so that they cannot reach tests that run later in the same process.
    PlayerPrefs::Install(nullptr);
}

}  // namespace
}  // namespace fps
