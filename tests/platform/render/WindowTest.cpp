// Tests that open a real window and render with the GLES renderer (Mesa's
// software GL under Xvfb). They skip when there is no display.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define FPS_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FPS_TEST_ASAN 1
#endif
#endif
#if defined(FPS_TEST_ASAN)
#include <sanitizer/lsan_interface.h>
#endif

#include "platform/render/GlesRenderer.h"
#include "platform/render/HeadlessRenderer.h"
#include "platform/render/Particles.h"
#include "platform/render/Window.h"

namespace fps {
namespace {

constexpr int kWidth = 640, kHeight = 360;

#if defined(FPS_TEST_ASAN)
using ThirdPartyAllocations = __lsan::ScopedDisabler;
#else
struct ThirdPartyAllocations {
    ThirdPartyAllocations() {}  // user-provided, so an unused instance draws no warning
};
#endif

bool HasDisplay() {
    const char* d = std::getenv("DISPLAY");
    return d && *d;
}

std::string OutputPath(const std::string& name) { return std::string(FPS_RENDER_TEST_OUTPUT) + "/" + name; }

// The meshes and materials of a small yard: a checkered floor, crates, a capsule.
struct Yard {
    MeshId box, capsule;
    MaterialId floor, crate, figure, glow;

    explicit Yard(Renderer& r) {
        box = r.CreateMesh(MakeBox());
        capsule = r.CreateMesh(MakeCapsule(0.4f, 1.8f, 12, 3));
        Material f;
        f.color = Color32(190, 170, 130, 255);
        f.pattern = TexturePattern::Checker;
        f.patternScale = 0.5f;
        f.patternContrast = 0.15f;
        floor = r.CreateMaterial(f);
        Material c;
        c.color = Color32(120, 110, 60, 255);
        c.pattern = TexturePattern::Noise;
        crate = r.CreateMaterial(c);
        Material g;
        g.color = Color32(60, 90, 170, 255);
        figure = r.CreateMaterial(g);
        Material e;
        e.color = {0, 0, 0, 1};
        e.emissive = {1, 0, 0, 1};
        glow = r.CreateMaterial(e);
    }
};

DrawItem Item(MeshId mesh, MaterialId mat, Vector3 at, Vector3 size = Vector3::one) {
    DrawItem d;
    d.mesh = mesh;
    d.material = mat;
    d.model = Matrix4x4::TRS(at, Quaternion::identity, size);
    return d;
}

const Vector3 kSun = Vector3(0.6f, -0.6f, -0.5f).normalized();
const Vector3 kCrateAt{0, 1, 6};

FrameDesc YardFrame(const Yard& y) {
    FrameDesc f;
    RenderCamera cam;
    cam.position = {0, 2.5f, -2};
    cam.rotation = Quaternion::Euler(12, 0, 0);
    cam.fieldOfView = 60;
    cam.farClip = 200;
    f.cameras.push_back(cam);
    f.environment.sun.direction = kSun;
    f.environment.fog = {true, {0.7f, 0.75f, 0.8f, 1}, 15, 60};
    f.environment.shadows.distance = 20;
    f.items.push_back(Item(y.box, y.floor, {0, -0.1f, 10}, {40, 0.2f, 40}));
    f.items.push_back(Item(y.box, y.crate, kCrateAt, {2, 2, 2}));
    f.items.push_back(Item(y.box, y.crate, {-4, 0.75f, 12}, {1.5f, 1.5f, 1.5f}));
    f.items.push_back(Item(y.box, y.crate, {5, 1.5f, 18}, {3, 3, 3}));
    f.items.push_back(Item(y.capsule, y.figure, {2.5f, 0.9f, 9}));
    return f;
}

// Mean luminance of a 5 x 5 patch around where a world point appears.
float LuminanceAt(const Image& img, const RenderCamera& cam, Vector3 world) {
    Vector3 v = WorldToViewportPoint(cam, static_cast<float>(kWidth) / kHeight, world);
    int x = static_cast<int>(v.x * kWidth), y = static_cast<int>((1 - v.y) * kHeight);
    return MeanLuminance(img, {x - 2, y - 2, 5, 5});
}

class WindowRender : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HasDisplay()) {
            GTEST_SKIP() << "DISPLAY is not set: window tests need an X server (./test runs them under xvfb-run)";
        }
        WindowSettings ws;
        ws.title = "render test";
        ws.width = kWidth;
        ws.height = kHeight;
        ws.hidden = true;
        ws.vsync = false;
        std::string error;
        {
            // SDL, D-Bus and Mesa keep a few allocations for the life of the
            // process while connecting to the display; they are not ours to free.
            ThirdPartyAllocations ignore;
            window = Window::Open(ws, &error);
            if (window) renderer = GlesRenderer::Create(*window, &error);
        }
        ASSERT_TRUE(window) << error;
        ASSERT_TRUE(renderer) << error;
    }
    void TearDown() override {
        if (renderer) {
            EXPECT_EQ(renderer->firstGlError(), 0u);
        }
        renderer.reset();
        window.reset();
    }

    Image RenderAndRead(const FrameDesc& frame) {
        renderer->Render(frame);
        Image img;
        EXPECT_TRUE(renderer->ReadPixels(img));
        window->SwapBuffers();
        return img;
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<GlesRenderer> renderer;
};

TEST_F(WindowRender, WindowOpensHiddenWithAnEsContext) {
    EXPECT_EQ(window->width(), kWidth);
    EXPECT_EQ(window->drawableWidth(), kWidth);
    EXPECT_EQ(window->drawableHeight(), kHeight);
    EXPECT_NE(window->glVersion().find("OpenGL ES"), std::string::npos) << window->glVersion();
    EXPECT_FALSE(renderer->IsHeadless());
}

// Surfaces draw with programs built for the features they use; a mistake in
// one rare mix (a skinned body under lamps without a shadow, say) would only
// show when a level first drew it. Every mix builds here.
TEST_F(WindowRender, WindowEveryLitProgramBuilds) {
    std::string error;
    EXPECT_TRUE(renderer->BuildEveryLitProgram(&error)) << error;
}

TEST_F(WindowRender, WindowYardRendersAsPlannedAndSavesAScreenshot) {
    Yard yard(*renderer);
    FrameDesc frame = YardFrame(yard);
    Image img = RenderAndRead(frame);
    ASSERT_EQ(img.width, kWidth);
    ASSERT_EQ(img.height, kHeight);
    EXPECT_TRUE(IsNotBlank(img, 64)) << CountDistinctColors(img) << " colours";
    std::string path = OutputPath("window_yard.png"), error;
    ASSERT_TRUE(WritePng(img, path, &error)) << error;
    EXPECT_GT(std::filesystem::file_size(path), 1000u);

    // Mesh + material pairs: floor, crates, capsule; the shadow map: box, capsule; and the sky.
    EXPECT_EQ(renderer->Stats().drawCalls, 3 + 2 + 1);
    EXPECT_EQ(renderer->Stats().shadowDrawCalls, 2);
    EXPECT_EQ(renderer->Stats().instances, 5);
    HeadlessRenderer headless(kWidth, kHeight);
    Yard sameYard(headless);
    headless.Render(YardFrame(sameYard));
    EXPECT_EQ(headless.Stats().drawCalls, renderer->Stats().drawCalls);
    EXPECT_EQ(headless.Stats().triangles, renderer->Stats().triangles);

    // The sky above the horizon is brighter blue than red; the floor below is tan.
    Color32 sky = img.AtViewport(0.5f, 0.97f);
    EXPECT_GT(sky.b, sky.r);
    Color32 floor = img.AtViewport(0.1f, 0.05f);
    EXPECT_GT(floor.r, floor.b);

    // No GL state leaks from one frame into the next (a face-culling leak once hid the sky).
    Image again = RenderAndRead(frame);
    EXPECT_EQ(again.pixels, img.pixels);
}

TEST_F(WindowRender, WindowShadowDarkensTheFloorNearACrate) {
    Yard yard(*renderer);
    FrameDesc frame = YardFrame(yard);
    // Where the sunlight through the crate's top centre meets the floor: in its shadow, in view.
    Vector3 top = kCrateAt + Vector3(0, 1, 0);
    Vector3 shaded = top + kSun * (top.y / -kSun.y);
    Vector3 open{-4, 0, 4};  // toward the sun from every crate: lit either way

    Image on = RenderAndRead(frame);
    WritePng(on, OutputPath("window_shadow_on.png"));
    frame.environment.shadows.enabled = false;
    Image off = RenderAndRead(frame);
    WritePng(off, OutputPath("window_shadow_off.png"));

    const RenderCamera& cam = frame.cameras[0];
    float shadedOn = LuminanceAt(on, cam, shaded), shadedOff = LuminanceAt(off, cam, shaded);
    EXPECT_LT(shadedOn, 0.75f * shadedOff) << "shaded floor: " << shadedOn << " with shadows, " << shadedOff
                                           << " without";
    float openOn = LuminanceAt(on, cam, open), openOff = LuminanceAt(off, cam, open);
    EXPECT_NEAR(openOn, openOff, 0.03f * openOff);
    EXPECT_EQ(renderer->Stats().shadowDrawCalls, 0);
}

TEST_F(WindowRender, WindowProjectionAndViewportsMatchThePicture) {
    Yard yard(*renderer);
    FrameDesc frame;
    frame.environment.fog.enabled = false;
    frame.environment.shadows.enabled = false;
    RenderCamera left;
    left.viewport = {0, 0, 0.5f, 1};
    left.clearFlags = ClearFlags::SolidColor;
    left.backgroundColor = {0, 0, 0, 1};
    RenderCamera right = left;
    right.viewport = {0.5f, 0, 0.5f, 1};
    right.backgroundColor = {0, 1, 0, 1};
    right.cullingMask = 0;  // paints its background only
    right.depth = 1;
    RenderCamera off = left;
    off.viewport = {0, 0, 1, 1};
    off.backgroundColor = {0, 0, 1, 1};
    off.enabled = false;
    off.depth = 2;
    frame.cameras = {right, off, left};
    const Vector3 target{1.2f, -0.6f, 9};
    frame.items.push_back(Item(yard.box, yard.glow, target, {0.4f, 0.4f, 0.4f}));

    Image img = RenderAndRead(frame);
    Vector3 s = WorldToScreenPoint(left, kWidth, kHeight, target);
    Color32 hit = img.At(static_cast<int>(s.x), kHeight - 1 - static_cast<int>(s.y));
    EXPECT_GT(hit.r, 240);
    EXPECT_LT(hit.g, 10);
    Color32 beside = img.At(static_cast<int>(s.x) + 20, kHeight - 1 - static_cast<int>(s.y));
    EXPECT_LT(beside.r, 10);
    Color32 rightHalf = img.AtViewport(0.75f, 0.5f);
    EXPECT_GT(rightHalf.g, 240);
    EXPECT_LT(rightHalf.b, 10);
    EXPECT_EQ(renderer->Stats().drawCalls, 1);
}

TEST_F(WindowRender, WindowFogHidesFarThings) {
    Yard yard(*renderer);
    FrameDesc frame;
    RenderCamera cam;
    cam.clearFlags = ClearFlags::SolidColor;
    cam.backgroundColor = {0, 0, 0, 1};
    cam.farClip = 1000;
    frame.cameras.push_back(cam);
    frame.environment.fog = {true, {0.2f, 0.4f, 0.6f, 1}, 20, 100};
    frame.environment.shadows.enabled = false;
    frame.items.push_back(Item(yard.box, yard.glow, {-2, 0, 10}));
    frame.items.push_back(Item(yard.box, yard.glow, {20, 0, 300}, {20, 20, 20}));

    Image img = RenderAndRead(frame);
    Vector3 nearV = WorldToViewportPoint(cam, static_cast<float>(kWidth) / kHeight, {-2, 0, 10});
    Vector3 farV = WorldToViewportPoint(cam, static_cast<float>(kWidth) / kHeight, {20, 0, 300});
    Color32 nearPx = img.AtViewport(nearV.x, nearV.y), farPx = img.AtViewport(farV.x, farV.y);
    EXPECT_GT(nearPx.r, 240);  // before the fog starts: pure emissive red
    EXPECT_NEAR(farPx.r, 0.2f * 255, 3);
    EXPECT_NEAR(farPx.g, 0.4f * 255, 3);
    EXPECT_NEAR(farPx.b, 0.6f * 255, 3);
}

TEST_F(WindowRender, WindowAdditiveParticlesBrightenInOneDraw) {
    FrameDesc frame;
    RenderCamera cam;
    cam.clearFlags = ClearFlags::SolidColor;
    cam.backgroundColor = {0.05f, 0.05f, 0.05f, 1};
    frame.cameras.push_back(cam);
    frame.environment.fog.enabled = false;
    ParticleSettings s;
    s.emissionRate = 0;
    s.startSpeed = 0;
    s.startSize = 1.0f;
    s.startColor = {1, 0.6f, 0.2f, 1};
    ParticleSim flash(s);
    flash.SetEmitterPose({0, 0, 5}, Quaternion::identity);
    flash.Emit(3);  // stacked: red and green add up past white, blue stays short of it
    frame.particles.push_back({&flash, 0});

    Image img = RenderAndRead(frame);
    Color32 centre = img.AtViewport(0.5f, 0.5f), corner = img.AtViewport(0.05f, 0.05f);
    EXPECT_EQ(centre.r, 255);
    EXPECT_NEAR(centre.b, (3 * 0.2f + 0.05f) * 255, 4);  // over the background
    EXPECT_LT(corner.r, 20);
    EXPECT_EQ(renderer->Stats().drawCalls, 1);
    EXPECT_EQ(renderer->Stats().particles, 3);
}

TEST_F(WindowRender, WindowMirroredItemsShowTheirOutside) {
    Yard yard(*renderer);
    FrameDesc frame;
    RenderCamera cam;
    cam.clearFlags = ClearFlags::SolidColor;
    cam.backgroundColor = {0, 0, 0, 1};
    frame.cameras.push_back(cam);
    frame.environment.fog.enabled = false;
    frame.environment.shadows.enabled = false;
    frame.environment.sun.direction = {0, 0, 1};  // from behind the camera: faces toward it are lit
    frame.items.push_back(Item(yard.box, yard.figure, {-1.5f, 0, 8}));
    DrawItem mirrored = Item(yard.box, yard.figure, {1.5f, 0, 8});
    mirrored.model = Matrix4x4::TRS({1.5f, 0, 8}, Quaternion::identity, {-1, 1, 1});
    frame.items.push_back(mirrored);

    Image img = RenderAndRead(frame);
    float aspect = static_cast<float>(kWidth) / kHeight;
    Vector3 a = WorldToViewportPoint(cam, aspect, {-1.5f, 0, 7.5f}), b = WorldToViewportPoint(cam, aspect, {1.5f, 0, 7.5f});
    Color32 plain = img.AtViewport(a.x, a.y), flipped = img.AtViewport(b.x, b.y);
    EXPECT_GT(plain.b, 100);
    EXPECT_NEAR(flipped.b, plain.b, 2);  // the lit front face, not the dark inside of the back face
    EXPECT_EQ(renderer->Stats().drawCalls, 2);
}

TEST_F(WindowRender, WindowResizeChangesTheDrawable) {
    window->SetSize(800, 450);
    window->PollEvents();
    EXPECT_EQ(window->drawableWidth(), 800);
    EXPECT_EQ(window->drawableHeight(), 450);
    FrameDesc frame;
    frame.cameras.emplace_back();
    Image img = RenderAndRead(frame);
    EXPECT_EQ(img.width, 800);
    EXPECT_EQ(img.height, 450);
    EXPECT_FALSE(window->QuitRequested());
}

TEST_F(WindowRender, WindowFullscreenAndVsyncToggle) {
    // Without a window manager the new size arrives later, so only the mode is checked here.
    window->Show();
    ASSERT_TRUE(window->SetFullscreen(true));
    EXPECT_TRUE(window->IsFullscreen());
    ASSERT_TRUE(window->SetFullscreen(false));
    EXPECT_FALSE(window->IsFullscreen());
    // Xvfb may refuse a swap interval; the window must then say so and keep its old state.
    bool was = window->IsVsync();
    bool ok = window->SetVsync(!was);
    EXPECT_EQ(window->IsVsync(), ok ? !was : was);
}

TEST(DisplaylessOpen, FailsWithAReason) {
    // Hide every display from SDL for the duration of the test.
    std::string savedDisplay = HasDisplay() ? std::getenv("DISPLAY") : "";
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    std::string savedDriver = driver ? driver : "";
    unsetenv("DISPLAY");
    setenv("SDL_VIDEODRIVER", "x11", 1);
    std::string error;
    WindowSettings ws;
    ws.hidden = true;
    std::unique_ptr<Window> w = Window::Open(ws, &error);
    EXPECT_FALSE(w);
    EXPECT_NE(error.find("SDL"), std::string::npos) << error;
    if (!savedDisplay.empty()) setenv("DISPLAY", savedDisplay.c_str(), 1);
    if (driver)
        setenv("SDL_VIDEODRIVER", savedDriver.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
}  // namespace fps
