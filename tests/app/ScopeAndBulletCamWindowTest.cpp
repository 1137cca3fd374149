// The first sniper level in the real window (Mesa's GLES under Xvfb,
// 1280 x 720): the scope at 4x, 8x and 12x with its label, stepped by the
// mouse wheel, and the bullet cam of the bot's marked shot mid-flight and at
// the impact. Screenshots are kept beside the test program
// ("scope_4x.png", "bulletcam_flight.png", ...). Skipped without a display.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "WindowGame.h"
#include "WindowTestSupport.h"
#include "ballistics/BulletTimeCameraDefault.h"
#include "ballistics/DynamicScopeSystem.h"
#include "ballistics/SniperAndBallisticsSystem.h"
#include "bot/PlaytestBot.h"
#include "camera/CameraControl.h"
#include "core/GameController.h"
#include "core/GameTypes.h"
#include "kit/InputState.h"
#include "kit/WeaponController.h"
#include "kit/WeaponInventory.h"
#include "platform/device/PlayerPrefs.h"
#include "platform/engine/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Image.h"
#include "platform/ui/Text.h"
#include "player/FPSPlayer.h"

namespace fps {
namespace {

using namespace test;  // the window tests' shared support

bool InPlay() {
    return SceneManager::activeSceneIndex() == static_cast<int>(Scenes::Gameplay) &&
           GameController::gameStatus() == GameStatus::INGAME;
}

// Share of the pixels of rows [y0, y1) that are black.
float BlackShare(const Image& img, int y0, int y1) {
    int black = 0, all = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = 0; x < img.width; x += 4) {
            const Color32 c = img.At(x, y);
            black += c.r < 6 && c.g < 6 && c.b < 6;
            ++all;
        }
    }
    return all ? static_cast<float>(black) / static_cast<float>(all) : 0.0f;
}

// The first sniper level straight after the splash, its data in `folder`.
GameOptions SniperLevelWindow(const char* folder) {
    PlayerPrefs::Install(nullptr);
    GameOptions opt = HiddenWindow(Output(folder));
    opt.autostartMode = static_cast<int>(GameMode::sniper);
    opt.autostartLevel = 0;
    return opt;
}

void Keep(const Image& shot, const std::string& name) {
    std::string error;
    EXPECT_TRUE(WritePng(shot, Output(name), &error)) << error;
    EXPECT_TRUE(IsNotBlank(shot, 64)) << name << ": " << CountDistinctColors(shot) << " colours";
    std::printf("[ shot     ] %s\n", name.c_str());
}

TEST(ScopeWindow, WheelStepsFourEightTwelveTimesWithTheLabel) {
    if (!HasDisplay()) GTEST_SKIP() << "DISPLAY is not set: window tests run under xvfb-run (./test)";
    const GameOptions opt = SniperLevelWindow("scope-data");

    struct Shot {
        const char* file;
        const char* label;
        Image image;
        float fov = 0;
        std::string shownLabel;
        bool labelShown = false;
    };
    Shot shots[] = {{"scope_4x.png", "4x", {}}, {"scope_8x.png", "8x", {}}, {"scope_12x.png", "12x", {}}};
    int frames = 0, playFrames = 0, next = 0, wait = 0;
    auto script = [&](WindowFrame& f) {
        if (++frames > 4000) return false;
        if (!InPlay()) return true;
        ++playFrames;
        FPSPlayer* player = FPSPlayer::instance();
        DynamicScopeSystem* scope = DynamicScopeSystem::instance();
        if (!player || !scope) return true;
        if (playFrames == 30) player->InputComponent->TapButton(InputButton::Zoom);
        if (playFrames < 30) return true;
        // The label shows for a moment after each change; a slow frame (a
        // loaded machine) must not hide it before the picture, so any frame
        // that shows it counts.
        if (next < 3 && scope->m_zoomLevelText->gameObject()->activeInHierarchy() &&
            scope->m_zoomLevelText->text == shots[next].label)
            shots[next].labelShown = true;
        if (!scope->IsActive() || scope->Alpha() < 1) return true;
        if (next > 0 && wait == 0) {
            InputState::AddAxis(InputState::kScrollAxis, 0.1f);  // one notch up
            wait = 1;
            return true;
        }
        if (++wait < 8) return true;  // the field of view and the label settle
        Shot& s = shots[next];
        f.capture(s.image);
        s.fov = player->CameraControlComponent->mainCameraTransform->GetComponent<Camera>()->fieldOfView;
        s.shownLabel = scope->m_zoomLevelText->text;
        wait = 0;
        return ++next < 3;
    };
    std::string why;
    const int rc = RunWindowed(opt, script, &why);
    ASSERT_NE(rc, kExitNoWindow) << why;
    float lastFov = 1000;
    for (const Shot& s : shots) {
        ASSERT_FALSE(s.image.empty()) << s.file << ": never taken";
        Keep(s.image, s.file);
        EXPECT_EQ(s.shownLabel, s.label) << s.file;
        EXPECT_LT(s.fov, lastFov) << s.file << ": each step magnifies";
        lastFov = s.fov;
    }
    for (const Shot& s : shots) EXPECT_TRUE(s.labelShown) << s.file << ": the label shows as the level changes";
    PlayerPrefs::Install(nullptr);
}

TEST(BulletCamWindow, MarkedShotIsFilmedWithTheRoundInFlightAndAtTheImpact) {
    if (!HasDisplay()) GTEST_SKIP() << "DISPLAY is not set: window tests run under xvfb-run (./test)";
    const GameOptions opt = SniperLevelWindow("bulletcam-data");

    Image flight, impact;
    bool roundActive = false, barsOn = false;
    float travelled = 0, total = 1;
    double pathDoneAt = -1;
    int frames = 0;
    bool botAdded = false;
    using B = SniperAndBallisticsSystem;
    int listener = 0;
    B::EBulletTimeUpdated.Subscribe(&listener, [&](float d, float t) {
        travelled = d;
        total = t;
    });
    B::EBulletTimePathFinished.Subscribe(&listener, [&] { pathDoneAt = Time::unscaledTimeAsDouble(); });
    auto script = [&](WindowFrame& f) {
        if (++frames > 6000) return false;
        if (!InPlay() && !(B::instance() && B::instance()->BulletTimeRunning())) return true;
        FPSPlayer* player = FPSPlayer::instance();
        if (!player) return true;
        if (!botAdded) {
            player->gameObject()->AddComponent<PlaytestBot>();
            botAdded = true;
        }
        const B* ballistics = B::instance();
        if (!ballistics || !ballistics->BulletTimeRunning()) return true;
        WeaponController* weapon = player->PlayerWeaponsComponent->CurrentWeapon();
        if (flight.empty() && total > 0 && travelled / total > 0.35f && travelled / total < 0.8f) {
            f.capture(flight);
            roundActive = weapon->m_bulletTimeBullet->gameObject()->activeInHierarchy();
            barsOn = true;
        }
        if (impact.empty() && pathDoneAt > 0 && Time::unscaledTimeAsDouble() > pathDoneAt + 0.35) {
            f.capture(impact);
            return false;
        }
        return true;
    };
    std::string why;
    const int rc = RunWindowed(opt, script, &why);
    B::EBulletTimeUpdated.Unsubscribe(&listener);
    B::EBulletTimePathFinished.Unsubscribe(&listener);
    ASSERT_NE(rc, kExitNoWindow) << why;
    ASSERT_FALSE(flight.empty()) << "no marked shot was filmed mid-flight";
    ASSERT_FALSE(impact.empty()) << "the impact was not filmed";
    Keep(flight, "bulletcam_flight.png");
    Keep(impact, "bulletcam_impact.png");
    EXPECT_TRUE(roundActive && barsOn) << "the round flies in the picture";
    // Letterbox bars over the top and the bottom, the picture between them.
    for (const Image* img : {&flight, &impact}) {
        const int h = img->height;
        EXPECT_GT(BlackShare(*img, 4, h / 10), 0.97f) << "top bar";
        EXPECT_GT(BlackShare(*img, h - h / 10, h - 4), 0.97f) << "bottom bar";
        EXPECT_LT(BlackShare(*img, h / 4, h * 3 / 4), 0.5f) << "the picture between";
    }
    PlayerPrefs::Install(nullptr);
}

}  // namespace
}  // namespace fps
