// Lamps and surfaces drawn for real under Xvfb: a point light brightens the
// night ground round it (not the ground elsewhere) and low quality leaves it
// out; material surfaces show their detail. Skipped without a display.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/render/GlesWindowFixture.h"
#include "platform/render/Light.h"
#include "platform/render/RenderEnvironment.h"

namespace fps {
namespace {

// The height serves twice: it sizes the window and it flips screen Y into image rows below.
constexpr int kW = 480, kH = 270;

std::string Output(const std::string& name) { return std::string(FPS_RENDER_TEST_OUTPUT) + "/" + name; }

class LampWindow : public test::GlesWindowFixture {
protected:
    void SetUp() override { OpenWindow(kW, kH); }

    // Mean luminance of a 9 x 9 block round where `world` projects.
    float LuminanceAt(const Image& shot, Camera* cam, Vector3 world) {
        // Screen Y counts up from the bottom edge while image rows count down from the top, so y =
        // 0 becomes row 269.
        const Vector3 s = cam->WorldToScreenPoint(world);
        const int x = static_cast<int>(s.x), y = kH - 1 - static_cast<int>(s.y);
        // Starting 4 pixels up and left puts the projected point in the middle of the 9 x 9 block.
        // Nothing clamps the block here, so pick points that project at least 4 pixels inside the
        // picture.
        return MeanLuminance(shot, {x - 4, y - 4, 9, 9});
    }
};

TEST_F(LampWindow, WindowALampLightsTheNightGroundRoundIt) {
    Camera* cam = MakeCamera({0, 4, -7}, {30, 0, 0});
    Light* sun = GameObject::Create("Sun")->AddComponent<Light>();
    GameObject::Create("Environment")->AddComponent<RenderEnvironment>()->ApplyLook(EnvironmentLook::GreenNight, sun);
    Material ground;
    ground.color = {0.47f, 0.37f, 0.26f, 1};
    // Centred at -0.1 and 0.2 thick, the slab has its top face at y = 0, the height of the points
    // measured below.
    MakeBox("Ground", {0, -0.1f, 0}, ground, {30, 0.2f, 30});
    GameObject* lampGo = GameObject::Create("Lamp");
    lampGo->transform()->setPosition({3, 2.5f, 0});
    Light* lamp = lampGo->AddComponent<Light>();
    lamp->type = LightType::Point;
    lamp->color = {1, 0.85f, 0.6f, 1};
    lamp->intensity = 1.6f;
    // The lamp hangs at (3, 2.5, 0), so (-3, 0, 0) is about 6.5 away and out of range, while (3,
    // 0, 4.5) is about 5.1 away and still inside it.
    lamp->range = 6;

    const Image lit = Capture(GraphicsQuality::High, Output("window_lamp_night.png"));
    // The same scene without the lamp is the baseline.
    const Image low = Capture(GraphicsQuality::Low);
    const Vector3 under(3, 0, 0), away(-3, 0, 0);
    EXPECT_GT(LuminanceAt(lit, cam, under), LuminanceAt(low, cam, under) + 25.0f) << "a pool of light under the lamp";
    // Both points come from one picture here, so a difference between the quality levels cannot
    // explain the gap.
    EXPECT_GT(LuminanceAt(lit, cam, under), LuminanceAt(lit, cam, away) + 25.0f);
    EXPECT_NEAR(LuminanceAt(lit, cam, away), LuminanceAt(low, cam, away), 3.0f) << "beyond its range, nothing";
    EXPECT_GT(LuminanceAt(lit, cam, under), LuminanceAt(lit, cam, {3, 0, 4.5f}) + 10.0f) << "it falls off";
}

TEST_F(LampWindow, WindowMaterialSurfacesShowTheirDetail) {
    Camera* cam = MakeCamera({0, 1.6f, -4}, {10, 0, 0});
    Light* sun = GameObject::Create("Sun")->AddComponent<Light>();
    GameObject::Create("Environment")->AddComponent<RenderEnvironment>()->ApplyLook(EnvironmentLook::DustyDay, sun);
    sun->transform()->setRotation(Quaternion::LookRotation(Vector3(0.3f, -0.6f, 1.0f).normalized()));
    Material wall;
    wall.color = {0.6f, 0.33f, 0.25f, 1};
    // Centred at z = 1 and 0.3 deep, the wall has its near face at z = 0.85, the depth that the
    // patch below is projected from.
    MeshRenderer* r = MakeBox("Wall", {0, 1.5f, 1}, wall, {8, 3, 0.3f});
    const auto spread = [&](const Image& shot) {
        // Standard deviation of luminance over a patch of the wall in front of the camera.
        const Vector3 s = cam->WorldToScreenPoint({0, 1.6f, 0.85f});
        const int x0 = static_cast<int>(s.x) - 30, y0 = kH - 1 - static_cast<int>(s.y) - 30;
        double sum = 0, sq = 0;
        for (int y = y0; y < y0 + 60; ++y)
            for (int x = x0; x < x0 + 60; ++x) {
                const double l = Luminance(shot.At(x, y));
                sum += l;
                sq += l * l;
            }
        // 3600 is the 60 x 60 patch, so it must change with the loop bounds.
        const double n = 3600.0, mean = sum / n;
        // On an even patch, rounding can push the variance just below zero, and the square root
        // would then give NaN.
        return std::sqrt(std::max(0.0, sq / n - mean * mean));
    };
    // The plain wall has to be captured before the pattern is set, since both later readings are
    // compared with it.
    const double flat = spread(Capture(GraphicsQuality::High));
    r->material.pattern = TexturePattern::Brick;
    r->material.patternScale = 2.0f;
    r->material.patternContrast = 0.6f;
    const double brick = spread(Capture(GraphicsQuality::High, Output("window_brick_wall.png")));
    EXPECT_LT(flat, 2.0);
    EXPECT_GT(brick, flat + 8.0) << "courses and mortar show on the wall";
    EXPECT_GT(spread(Capture(GraphicsQuality::Low)), flat + 8.0) << "low quality keeps the detail: one sample a pixel";
}

}  // namespace
}  // namespace fps
