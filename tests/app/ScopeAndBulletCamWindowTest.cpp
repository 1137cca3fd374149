// The first sniper level in the real window (Mesa's GLES under Xvfb,
// 1280 x 720): the scope at 4x, 8x and 12x with its label, stepped by the
// mouse wheel, and the bullet cam of the bot's marked shot mid-flight (the
// round drawn big in the lower middle), at the impact and on the falling
// body 1.3 s later, the bullet cam also at a phone's 2340 x 1080.
// Screenshots are kept beside the test program ("scope_4x.png",
// "bulletcam_flight.png", "bulletcam_flight_2340x1080.png", ...). Skipped
// without a display.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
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
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"
#include "player/FPSPlayer.h"
#include "support/CaseName.h"

namespace fps {
namespace {

using namespace test;  // the window tests' shared support

bool InPlay() {
    return SceneManager::activeSceneIndex() == static_cast<int>(Scenes::Gameplay) &&
           GameController::gameStatus() == GameStatus::INGAME;
}

// Share of the pixels of rows [y0, y1) and columns [x0, x1) (all when 0)
// that are black.
float BlackShare(const Image& img, int y0, int y1, int x0 = 0, int x1 = 0) {
    int black = 0, all = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < (x1 > 0 ? x1 : img.width); x += 4) {
            const Color32 c = img.At(x, y);
            black += c.r < 6 && c.g < 6 && c.b < 6;
            ++all;
        }
    }
    return all ? static_cast<float>(black) / static_cast<float>(all) : 0.0f;
}

// The first sniper level straight after the splash, its data in `folder`.
GameOptions SniperLevelWindow(const std::string& folder, int width = 1280, int height = 720) {
    PlayerPrefs::Install(nullptr);
    GameOptions opt = HiddenWindow(Output(folder), width, height);
    opt.autostartMode = static_cast<int>(GameMode::sniper);
    opt.autostartLevel = 0;
    return opt;
}

// Pixels of the replayed round in `rect`: its copper (warm, a clear step
// from red to blue even under the bullet cam's greyer picture) or the
// near-white glow of its wake.
int CountRoundPixels(const Image& img, PixelRect rect) {
    int n = 0;
    for (int y = std::max(rect.y, 0); y < std::min(rect.y + rect.height, img.height); ++y) {
        for (int x = std::max(rect.x, 0); x < std::min(rect.x + rect.width, img.width); ++x) {
            const Color32 c = img.At(x, y);
            const bool copper = c.r >= 90 && c.r - c.b >= 40 && c.g - c.b >= 10;
            const bool glow = c.r >= 225 && c.g >= 200 && c.b >= 160;
            n += copper || glow;
        }
    }
    return n;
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
        // A picture taken while the label showed, and where it was drawn.
        Image labelImage;
        PixelRect labelRect{};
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
            scope->m_zoomLevelText->text == shots[next].label) {
            shots[next].labelShown = true;
            f.capture(shots[next].labelImage);
            shots[next].labelRect = InPicture(scope->m_zoomLevelText->gameObject(), shots[next].labelImage);
        }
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
        // On the picture: the label drawn, the dark surround at both sides of
        // the lens, the magnified world inside it.
        EXPECT_GT(CountTextLikePixels(s.labelImage, s.labelRect), 30) << s.file << ": the label is drawn";
        const int w = s.image.width, h = s.image.height;
        EXPECT_GT(BlackShare(s.image, 0, h, 0, w / 8), 0.97f) << s.file << ": left of the lens";
        EXPECT_GT(BlackShare(s.image, 0, h, w - w / 8, w), 0.97f) << s.file << ": right of the lens";
        EXPECT_LT(BlackShare(s.image, h / 4, h * 3 / 4, w * 3 / 8, w * 5 / 8), 0.3f) << s.file << ": the view";
    }
    for (const Shot& s : shots) EXPECT_TRUE(s.labelShown) << s.file << ": the label shows as the level changes";
    PlayerPrefs::Install(nullptr);
}

struct Resolution {
    int width, height;
    friend void PrintTo(const Resolution& r, std::ostream* os) { *os << r.width << "x" << r.height; }
};

class BulletCamWindow : public ::testing::TestWithParam<Resolution> {};

TEST_P(BulletCamWindow, MarkedShotIsFilmedWithTheRoundInFlightAndAtTheImpact) {
    if (!HasDisplay()) GTEST_SKIP() << "DISPLAY is not set: window tests run under xvfb-run (./test)";
    const Resolution res = GetParam();
    // The first size keeps the plain names; a phone's wide screen adds its size.
    const std::string suffix =
        res.width == 1280 ? "" : "_" + std::to_string(res.width) + "x" + std::to_string(res.height);
    const GameOptions opt = SniperLevelWindow("bulletcam-data" + suffix, res.width, res.height);

    Image flight, impact, fall;
    bool roundActive = false, barsOn = false;
    // Where the round was drawn (screen pixels, y up) and where the target's
    // place was in the picture (viewport) at the impact and as the body falls.
    Vector3 roundOnScreen, targetAtImpact, targetAtFall;
    int roundX = 0, roundY = 0;
    bool filmingTheFall = false;
    // The struck part goes when its soldier dies: its last place is the body's.
    Ref<Transform> target;
    Vector3 targetPlace;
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
    B::EBulletTimeStarted.Subscribe(&listener, [&](Transform*, Transform* t, std::vector<BulletPoint>&, float) {
        target = t;
    });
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
        const auto* bulletCam = FindObjectOfType<BulletTimeCameraDefault>();
        const Camera* cam = bulletCam ? bulletCam->GetComponent<Camera>() : nullptr;
        if (!cam) return true;
        if (target) targetPlace = target->position();
        if (flight.empty() && total > 0 && travelled / total > 0.35f && travelled / total < 0.8f) {
            f.capture(flight);
            roundActive = weapon->m_bulletTimeBullet->gameObject()->activeInHierarchy();
            roundOnScreen = cam->WorldToScreenPoint(weapon->m_bulletTimeBullet->position());
            // In the picture's pixels, rows from the top.
            roundX = static_cast<int>(roundOnScreen.x * static_cast<float>(flight.width) / static_cast<float>(Screen::width()));
            roundY = flight.height - static_cast<int>(roundOnScreen.y * static_cast<float>(flight.height) /
                                                      static_cast<float>(Screen::height()));
            barsOn = true;
        }
        if (impact.empty() && pathDoneAt > 0 && Time::unscaledTimeAsDouble() > pathDoneAt + 0.35) {
            f.capture(impact);
            targetAtImpact = cam->WorldToViewportPoint(targetPlace);
        }
        // Still on the body as it falls, once the world is back at full speed.
        if (!impact.empty() && Time::unscaledTimeAsDouble() > pathDoneAt + 1.3) {
            f.capture(fall);
            filmingTheFall = cam->enabled();
            targetAtFall = cam->WorldToViewportPoint(targetPlace);
            return false;
        }
        return true;
    };
    std::string why;
    const int rc = RunWindowed(opt, script, &why);
    B::EBulletTimeUpdated.Unsubscribe(&listener);
    B::EBulletTimePathFinished.Unsubscribe(&listener);
    B::EBulletTimeStarted.Unsubscribe(&listener);
    ASSERT_NE(rc, kExitNoWindow) << why;
    ASSERT_FALSE(flight.empty()) << "no marked shot was filmed mid-flight";
    ASSERT_FALSE(impact.empty()) << "the impact was not filmed";
    Keep(flight, "bulletcam_flight" + suffix + ".png");
    Keep(impact, "bulletcam_impact" + suffix + ".png");
    ASSERT_FALSE(fall.empty()) << "the fall was not filmed";
    Keep(fall, "bulletcam_fall" + suffix + ".png");
    EXPECT_TRUE(roundActive && barsOn) << "the round flies in the picture";
    // Letterbox bars over the top and the bottom, the picture between them.
    for (const Image* img : {&flight, &impact, &fall}) {
        const int h = img->height;
        EXPECT_GT(BlackShare(*img, 4, h / 10), 0.97f) << "top bar";
        EXPECT_GT(BlackShare(*img, h - h / 10, h - 4), 0.97f) << "bottom bar";
        EXPECT_LT(BlackShare(*img, h / 4, h * 3 / 4), 0.5f) << "the picture between";
    }
    // The round itself: where it was drawn, a clump of its copper and its
    // glowing wake, in the lower middle of the picture.
    const int rx = roundX, ry = roundY;
    const int roundPixels = CountRoundPixels(flight, {rx - 80, ry - 80, 160, 160});
    const int elsewhere = CountRoundPixels(flight, {flight.width - rx - 80, flight.height - ry - 80, 160, 160});
    std::printf("[ round    ] drawn at (%d, %d), %d round pixels there, %d across the picture\n", rx, ry, roundPixels,
                elsewhere);
    EXPECT_GT(roundOnScreen.z, 0) << "in front of the bullet cam";
    EXPECT_GT(rx, flight.width * 3 / 10) << "the middle";
    EXPECT_LT(rx, flight.width * 7 / 10) << "the middle";
    EXPECT_GT(ry, flight.height / 2) << "below the centre";
    EXPECT_GT(roundPixels, 600) << "the round is big enough to read as a bullet";
    EXPECT_GT(roundPixels, 4 * elsewhere) << "what is counted is the round, not the scenery";
    const auto inPicture = [](Vector3 v) { return v.z > 0 && v.x > 0.05f && v.x < 0.95f && v.y > 0.05f && v.y < 0.95f; };
    EXPECT_TRUE(inPicture(targetAtImpact)) << "the impact: (" << targetAtImpact.x << ", " << targetAtImpact.y << ")";
    EXPECT_TRUE(filmingTheFall) << "1.3 s after the impact the bullet cam still films";
    EXPECT_TRUE(inPicture(targetAtFall)) << "the fall: (" << targetAtFall.x << ", " << targetAtFall.y << ")";
    PlayerPrefs::Install(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Phones, BulletCamWindow, ::testing::Values(Resolution{1280, 720}, Resolution{2340, 1080}),
                         test::PrintedCaseName());

}  // namespace
}  // namespace fps
