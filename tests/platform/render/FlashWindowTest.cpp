// The muzzle flash drawn for real under Xvfb: a star of petals, not a round
// disc, and each flash turned its own way. Skipped without a display.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/render/GlesWindowFixture.h"
#include "platform/render/ParticlePresets.h"
#include "platform/render/ParticleSystem.h"

namespace fps {
namespace {

constexpr int kW = 320, kH = 320;

class FlashWindow : public test::GlesWindowFixture {
protected:
    void SetUp() override { OpenWindow(kW, kH); }

    // The preset's bursts and rate are cleared so that Ring's Emit(1) is the sole source of
    // particles. Zero speed keeps the flash in the centre, and the long lifetime with equal start
    // and end values keeps its age from changing the picture.
    ParticleSystem* MakeFlash(ParticleShape shape) {
        GameObject* go = GameObject::Create("Flash");
        ParticleSettings s = MuzzleFlashParticles();
        s.shape = shape;
        s.bursts.clear();
        s.emissionRate = 0;
        s.startSpeed = 0;
        s.lifetime = 10;
        s.startSize = s.endSize = 1.6f;
        s.startColor = s.endColor = {1.0f, 0.7f, 0.3f, 1};
        return go->AddComponent<ParticleSystem>(s);
    }

    // One flash of `ps` alone; luminance round a circle about the centre, at 72 angles.
    std::vector<float> Ring(ParticleSystem* ps, const char* shot) {
        ps->Stop(true);
        ps->Emit(1);
        Frame();
        Image img;
        // Pixels are read before the swap, because the back buffer's contents are undefined after
        // it.
        EXPECT_TRUE(gles->ReadPixels(img));
        WritePng(img, std::string(FPS_RENDER_TEST_OUTPUT) + "/" + shot);
        window->SwapBuffers();
        // The particle has to go before another system is measured, since the soft and the star
        // systems live in the same scene.
        ps->Stop(true);
        std::vector<float> ring;
        for (int k = 0; k < 72; ++k) {
            // Steps of 5 degrees on a circle of 55 pixels: k = 18 is 90 degrees and samples x =
            // 160, y = 215, well inside the 320 x 320 window.
            const float a = static_cast<float>(k) * 6.2831853f / 72.0f;
            const int x = kW / 2 + static_cast<int>(std::lround(std::cos(a) * 55.0f));
            const int y = kH / 2 + static_cast<int>(std::lround(std::sin(a) * 55.0f));
            ring.push_back(Luminance(img.At(x, y)));
        }
        return ring;
    }
};

// Needs at least one value, as the iterators are dereferenced; Ring's 72 satisfy that.
float Spread(const std::vector<float>& v) {
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    return *hi - *lo;
}

TEST_F(FlashWindow, WindowTheFlashIsAStarAtItsOwnRoll) {
    Camera* cam = MakeCamera({0, 0, -2});
    cam->clearFlags = ClearFlags::SolidColor;
    cam->backgroundColor = Color::black;
    cam->fieldOfView = 60;
    const std::vector<float> soft = Ring(MakeFlash(ParticleShape::Soft), "window_flash_soft.png");
    ParticleSystem* flash = MakeFlash(ParticleShape::Flash);
    const std::vector<float> star = Ring(flash, "window_flash_star.png");
    EXPECT_LT(Spread(soft), 12.0f) << "a soft blob is round";
    EXPECT_GT(Spread(star), 80.0f) << "petals and the dark between them";
    // The same system emits again with unchanged settings, so the difference has to come from the
    // new particle's own roll.
    const std::vector<float> again = Ring(flash, "window_flash_star2.png");
    float differ = 0;
    for (size_t k = 0; k < star.size(); ++k) differ = std::max(differ, std::abs(star[k] - again[k]));
    EXPECT_GT(differ, 40.0f) << "the next flash is turned another way";
}

}  // namespace
}  // namespace fps
