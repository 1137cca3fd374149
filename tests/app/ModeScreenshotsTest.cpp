// Level 0 of every mode in the real window (Mesa's GLES under Xvfb): the
// match starts straight after the splash, plays a second (survival: a second
// after its first wave is released), and a screenshot
// is kept beside the test program ("mode_<name>.png"). The picture must be a
// place: many draws (the level's pieces, the enemies, the player's weapon)
// and no blank screen. Skipped without a display.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "WindowGame.h"
#include "WindowTestSupport.h"
#include "core/GameController.h"
#include "core/GameTypes.h"
#include "levels/WaveManager.h"
#include "platform/device/PlayerPrefs.h"
#include "platform/engine/Scene.h"
#include "platform/render/Image.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"
#include "support/CaseName.h"

namespace fps {

// Cases of the mode table print as the mode's name.
void PrintTo(GameMode m, std::ostream* os) { *os << ToString(m); }

namespace {

using namespace test;  // the window tests' shared support

class ModeScreenshots : public ::testing::TestWithParam<GameMode> {};

TEST_P(ModeScreenshots, WindowShowsLevelZeroAsAPlace) {
    if (!HasDisplay()) GTEST_SKIP() << "DISPLAY is not set: window tests run under xvfb-run (./test)";
    PlayerPrefs::Install(nullptr);
    const GameMode mode = GetParam();
    GameOptions opt = HiddenWindow(Output("mode-data"));
    opt.autostartMode = static_cast<int>(mode);
    opt.autostartLevel = 0;

    Image shot;
    int drawCalls = 0, playFrames = 0, frames = 0;
    auto script = [&](WindowFrame& f) {
        if (++frames > 3000) return false;
        if (SceneManager::activeSceneIndex() != static_cast<int>(Scenes::Gameplay)) return true;
        if (GameController::gameStatus() != GameStatus::INGAME) return true;
        // Survival's enemies come with its first wave, at the end of the first countdown.
        if (mode == GameMode::survival) {
            const WaveManager* waves = FindObjectOfType<WaveManager>();
            if (waves && waves->warmingUp() && waves->countDown > 0) return true;
        }
        if (++playFrames < 60) return true;
        f.capture(shot);
        drawCalls = f.render.drawCalls;
        return false;
    };
    std::string why;
    const int rc = RunWindowed(opt, script, &why);
    ASSERT_NE(rc, kExitNoWindow) << why;
    ASSERT_FALSE(shot.empty()) << "the match never started playing";
    const std::string name = std::string("mode_") + ToString(mode) + ".png";
    std::string error;
    EXPECT_TRUE(WritePng(shot, Output(name), &error)) << error;
    EXPECT_TRUE(IsNotBlank(shot, 64)) << name << ": " << CountDistinctColors(shot) << " colours";
    EXPECT_GT(drawCalls, 30) << "a level of pieces, enemies and a weapon";
    std::printf("[ mode     ] %s: %d draw calls\n", name.c_str(), drawCalls);
    PlayerPrefs::Install(nullptr);
}

INSTANTIATE_TEST_SUITE_P(AllModes, ModeScreenshots,
                         ::testing::Values(GameMode::compaign, GameMode::sniper, GameMode::zombie, GameMode::survival),
                         test::PrintedCaseName());

}  // namespace
}  // namespace fps
