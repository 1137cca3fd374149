// A shipped level of each mode drawn for real under Xvfb from the player's
// start: the world fills the view (ground below the horizon, sky or fog
// above), each mode reads in its own palette, and the pieces batch into few
// draw calls. The pictures are written beside the test program. Skipped
// without a display.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "levels/LevelLibrary.h"
#include "platform/render/Image.h"
#include "platform/render/GlesWindowFixture.h"
#include "world/WorldBuilder.h"
#include "support/CaseName.h"

namespace fps {
namespace {

constexpr int kW = 480, kH = 270;

struct Shot {
    GameMode mode;
    int level;
    friend void PrintTo(const Shot& c, std::ostream* os) {
        *os << ToString(c.mode) + "_level" + std::to_string(c.level);
    }
};

class LevelWindow : public test::GlesWindowFixture, public ::testing::WithParamInterface<Shot> {
protected:
    void SetUp() override {
        Debug::SetEcho(false);
        OpenWindow(kW, kH);
    }
};

float Luma(Color32 c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

TEST_P(LevelWindow, WindowTheStartViewShowsThePlaceInItsModesPalette) {
    const Shot s = GetParam();
    LevelLibrary lib(DefaultContentDir(), {});
    const LevelLoadResult& r = lib.Get(s.mode, s.level);
    ASSERT_TRUE(r.ok()) << r.error;
    BuildLevelWorld(r.level.world, nullptr);
    const LevelSpawn& start = r.level.start;
    Camera* cam = MakeCamera(start.position + Vector3(0, 1.6f, 0), {6, start.euler.y, 0});
    cam->fieldOfView = 60;
    cam->farClipPlane = 1000;
    Frame();
    Frame();
    Image img;
    ASSERT_TRUE(gles->ReadPixels(img));
    const std::string name = ToString(s.mode) + "_level" + std::to_string(s.level);
    WritePng(img, std::string(FPS_WORLD_TEST_OUTPUT) + "/window_" + name + ".png");
    window->SwapBuffers();

    // The view is busy with the world (not one flat colour of sky or fog).
    float lo = 255, hi = 0;
    double r0 = 0, g0 = 0, b0 = 0;
    int n = 0;
    for (int y = 0; y < kH; y += 3) {
        for (int x = 0; x < kW; x += 3) {
            const Color32 c = img.At(x, y);
            lo = std::min(lo, Luma(c));
            hi = std::max(hi, Luma(c));
            r0 += c.r;
            g0 += c.g;
            b0 += c.b;
            ++n;
        }
    }
    EXPECT_GT(hi - lo, 30.0f) << name << ": the view is nearly one colour";
    r0 /= n;
    g0 /= n;
    b0 /= n;
    switch (s.mode) {
        case GameMode::compaign: EXPECT_GT(r0, b0 + 10) << name << ": dusty tan"; break;
        case GameMode::sniper: EXPECT_GT(b0 + 25, r0) << name << ": cool blue-grey"; break;
        case GameMode::zombie: EXPECT_LT((r0 + g0 + b0) / 3, 110.0) << name << ": night"; break;
        case GameMode::survival: EXPECT_GT(r0, b0 + 10) << name << ": orange and rust"; break;
    }
    // Equal pieces share meshes and materials: draws stay far below the object count.
    EXPECT_LT(render->counters().drawCalls, 400) << name;
}

INSTANTIATE_TEST_SUITE_P(Modes, LevelWindow,
                         ::testing::Values(Shot{GameMode::compaign, 4}, Shot{GameMode::sniper, 3},
                                           Shot{GameMode::zombie, 2}, Shot{GameMode::survival, 5}),
                         test::PrintedCaseName());

}  // namespace
}  // namespace fps
