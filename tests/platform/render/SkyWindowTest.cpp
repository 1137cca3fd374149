// The sky of each look drawn for real under Xvfb: a sun disc where the sun
// is, clouds over the gradient where the look has them, and none on low
// quality. Skipped without a display.

#include <gtest/gtest.h>

#include <string>

#include "platform/render/GlesWindowFixture.h"
#include "platform/render/Light.h"
#include "platform/render/RenderEnvironment.h"

namespace fps {
namespace {

constexpr int kW = 480, kH = 270;

class SkyWindow : public test::GlesWindowFixture {
protected:
    void SetUp() override { OpenWindow(kW, kH); }
};

// Mean luminance difference over the upper half of two pictures.
float SkyDifference(const Image& a, const Image& b) {
    float sum = 0;
    int n = 0;
    for (int y = 0; y < a.height / 2; ++y)
        for (int x = 0; x < a.width; ++x, ++n) sum += std::abs(Luminance(a.At(x, y)) - Luminance(b.At(x, y)));
    return n ? sum / static_cast<float>(n) : 0;
}

TEST_F(SkyWindow, WindowEachLookHasItsSunAndClouds) {
    struct Look {
        EnvironmentLook look;
        const char* name;
    };
    const Look looks[] = {{EnvironmentLook::DustyDay, "dusty_day"},
                          {EnvironmentLook::CoolDusk, "cool_dusk"},
                          {EnvironmentLook::GreenNight, "green_night"},
                          {EnvironmentLook::IndustrialRust, "industrial_rust"}};
    Camera* cam = MakeCamera({0, 1.6f, 0}, {-25, 0, 0});
    cam->fieldOfView = 70;
    Light* sun = GameObject::Create("Sun")->AddComponent<Light>();
    auto* env = GameObject::Create("Environment")->AddComponent<RenderEnvironment>();
    for (const Look& l : looks) {
        env->ApplyLook(l.look, sun);
        // Turn the sun into the view: a little right of centre, 20 degrees up.
        sun->transform()->setRotation(Quaternion::LookRotation(-(Quaternion::Euler(-20, 10, 0) * Vector3::forward)));
        GraphicsSettings s;
        Image shot[2];
        for (int k = 0; k < 2; ++k) {
            s.quality = k == 0 ? GraphicsQuality::High : GraphicsQuality::Low;
            render->SetSettings(s);
            Frame();
            ASSERT_TRUE(gles->ReadPixels(shot[k]));
            if (k == 0) WritePng(shot[k], std::string(FPS_RENDER_TEST_OUTPUT) + "/window_sky_" + l.name + ".png");
            window->SwapBuffers();
            // The disc: where the sun projects, brighter than the sky beside it.
            const Vector3 at = cam->WorldToScreenPoint(cam->transform()->position() +
                                                       Quaternion::Euler(-20, 10, 0) * Vector3::forward * 100.0f);
            const int x = static_cast<int>(at.x), y = kH - 1 - static_cast<int>(at.y);
            EXPECT_GT(Luminance(shot[k].At(x, y)), 150.0f) << l.name << ": the disc is bright";
            EXPECT_GT(Luminance(shot[k].At(x, y)), Luminance(shot[k].At(x + 40, y)) + 20.0f) << l.name;
        }
        // Low quality has the clear gradient; the look's clouds change the sky on high.
        EXPECT_GT(SkyDifference(shot[0], shot[1]), 2.0f) << l.name << ": clouds over the gradient";
    }
}

}  // namespace
}  // namespace fps
