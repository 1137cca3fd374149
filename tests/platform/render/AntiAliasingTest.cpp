// Anti-aliasing follows the graphics quality: none on low, 4x multisampling
// on medium and high. Drawn for real under Xvfb, a tilted white box on black
// gets soft edge pixels only with it. The window test is skipped without a display.

#include <gtest/gtest.h>

#include <string>

#include "platform/render/GlesWindowFixture.h"

namespace fps {
namespace {

constexpr int kW = 320, kH = 240;

TEST(AntiAliasing, FollowsTheQuality) {
    struct Case {
        GraphicsQuality quality;
        int samples;
    };
    for (const Case& c : {Case{GraphicsQuality::Low, 0}, Case{GraphicsQuality::Medium, 4}, Case{GraphicsQuality::High, 4}}) {
        GraphicsSettings s;
        s.quality = c.quality;
        EXPECT_EQ(s.antiAliasingSamples(), c.samples) << static_cast<int>(c.quality);
    }
}

class AntiAliasingWindow : public test::GlesWindowFixture {
protected:
    void SetUp() override { OpenWindow(kW, kH); }

    // Pixels neither black nor white: the edge's blend of the two.
    int SoftPixels(GraphicsQuality quality, const char* shot) {
        const Image img = Capture(quality, std::string(FPS_RENDER_TEST_OUTPUT) + "/" + shot);
        int soft = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const float l = Luminance(img.At(x, y));
                soft += l > 30 && l < 225 ? 1 : 0;
            }
        return soft;
    }
};

TEST_F(AntiAliasingWindow, WindowEdgesSoftenOnlyWithMultisampling) {
    Camera* cam = MakeCamera({0, 0, -4});
    cam->clearFlags = ClearFlags::SolidColor;
    cam->backgroundColor = Color::black;
    Material white{Color::black};
    white.emissive = Color::white;
    MeshRenderer* box = MakeBox("Box", {0, 0, 0}, white);
    box->transform()->setRotation(Quaternion::Euler(0, 0, 20));
    box->castShadows = false;

    const int low = SoftPixels(GraphicsQuality::Low, "window_aa_low.png");
    const int medium = SoftPixels(GraphicsQuality::Medium, "window_aa_medium.png");
    EXPECT_EQ(gles->antiAliasing(), 4);
    EXPECT_LT(low, 10) << "hard steps without anti-aliasing";
    EXPECT_GT(medium, 80) << "the edges' steps blend with 4x multisampling";
}

// The multisampled picture resolves straight into the window where the
// driver allows it, in the window's own colour format: red stays red.
TEST_F(AntiAliasingWindow, WindowMultisampledPictureKeepsItsColours) {
    Camera* cam = MakeCamera({0, 0, -4});
    cam->clearFlags = ClearFlags::SolidColor;
    cam->backgroundColor = Color(0, 0, 1);
    Material red{Color::black};
    red.emissive = Color(1, 0, 0);
    MeshRenderer* box = MakeBox("Box", {0, 0, 0}, red);
    box->castShadows = false;
    for (GraphicsQuality q : {GraphicsQuality::Medium, GraphicsQuality::Low}) {
        const Image img = Capture(q);
        const Color32 centre = img.At(kW / 2, kH / 2), corner = img.At(2, 2);
        EXPECT_GT(centre.r, 240) << static_cast<int>(q);
        EXPECT_LT(centre.b, 15) << static_cast<int>(q);
        EXPECT_GT(corner.b, 240) << static_cast<int>(q);
        EXPECT_LT(corner.r, 15) << static_cast<int>(q);
    }
}

}  // namespace
}  // namespace fps
