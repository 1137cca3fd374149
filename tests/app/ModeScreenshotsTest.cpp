// Level 0 of every mode in the real window (Mesa's GLES under Xvfb): the
// match starts straight after the splash, plays a second (survival: a second
// after its first wave is released), and a screenshot
// is kept beside the test program ("mode_<name>.png"). The picture must be a
// place: many draws (the level's pieces, the enemies, the player's weapon)
// and no blank screen. Then, at the two landscape phone sizes, the nearest
// enemy of each mode's level 0 within 10 m of the player
// ("mode_<name>_<size>_close.png"), drawn where he projects, with the
// player's weapon in the lower right (in the third-person modes, sniper and
// survival, his body holding it). Skipped without a display.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>

#include "WindowGame.h"
#include "WindowTestSupport.h"
#include "ai/AI.h"
#include "camera/CameraControl.h"
#include "core/GameController.h"
#include "core/GameTypes.h"
#include "kit/Layers.h"
#include "kit/MouseLook.h"
#include "kit/NpcHealth.h"
#include "kit/WeaponController.h"
#include "kit/WeaponInventory.h"
#include "levels/WaveManager.h"
#include "platform/device/PlayerPrefs.h"
#include "platform/engine/Scene.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/CharacterModel.h"
#include "platform/render/Image.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SkinnedModel.h"
#include "platform/render/Window.h"
#include "player/FPSPlayer.h"
#include "player/TpsBodyTag.h"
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
    // The window runs on the real clock, so how many of the first wave have
    // walked into view varies: survival's open yard draws 30 to 32, the other
    // modes 45 to 60, a scene without its level a handful.
    EXPECT_GT(drawCalls, 24) << "a level of pieces, enemies and a weapon";
    std::printf("[ mode     ] %s: %d draw calls\n", name.c_str(), drawCalls);
    PlayerPrefs::Install(nullptr);
}

INSTANTIATE_TEST_SUITE_P(AllModes, ModeScreenshots,
                         ::testing::Values(GameMode::compaign, GameMode::sniper, GameMode::zombie, GameMode::survival),
                         test::PrintedCaseName());

// Degrees the view looks right of the enemy in the close-up pictures.
constexpr float kAside = 14.0f;

// The nearest live enemy of the match to `from`, else nullptr.
AI* NearestEnemy(Vector3 from) {
    AI* best = nullptr;
    for (AI* ai : FindObjectsOfType<AI>()) {
        const NpcHealth* h = ai->CharacterDamageComponent.get();
        if (ai->factionNum == 1 || !h || h->isdead || !ai->gameObject()->activeInHierarchy()) continue;
        if (!best || Vector3::Distance(from, ai->transform()->position()) <
                         Vector3::Distance(from, best->transform()->position()))
            best = ai;
    }
    return best;
}

// The ground under `at` (within 4 m), or false.
bool GroundUnder(Vector3 at, Vector3& ground) {
    Hit hit;
    if (!Physics::Raycast(at + Vector3(0, 1, 0), Vector3(0, -1, 0), hit, 5, kPlayerShotMask,
                          QueryTriggerInteraction::Ignore))
        return false;
    ground = hit.point;
    return true;
}

// The picture's rectangle round a figure standing at `feet`: up to the top
// of the head, half a metre either side.
PixelRect FigureBox(const Camera& view, Vector3 feet, const Image& img) {
    const Vector3 right = view.transform()->right() * 0.5f, up(0, 1.85f, 0);
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (Vector3 p : {feet - right, feet + right, feet + up - right, feet + up + right}) {
        const Vector3 v = view.WorldToViewportPoint(p);
        x0 = std::min(x0, v.x), x1 = std::max(x1, v.x), y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
    }
    const float w = static_cast<float>(img.width), h = static_cast<float>(img.height);
    return {static_cast<int>(x0 * w), static_cast<int>((1 - y1) * h), static_cast<int>((x1 - x0) * w),
            static_cast<int>((y1 - y0) * h)};
}

// Leaves every drawing component under `go` out of the next frames.
void HideDrawn(GameObject* go) {
    if (!go) return;
    for (SkinnedModel* s : go->GetComponentsInChildren<SkinnedModel>(true)) s->setEnabled(false);
    for (CharacterModel* c : go->GetComponentsInChildren<CharacterModel>(true)) c->setEnabled(false);
    for (MeshRenderer* m : go->GetComponentsInChildren<MeshRenderer>(true)) m->setEnabled(false);
}

using CloseCase = std::tuple<GameMode, SizeCase>;

std::string CloseCaseName(const ::testing::TestParamInfo<CloseCase>& info) {
    std::string s = std::get<1>(info.param).label;
    return CaseName(ToString(std::get<0>(info.param))) + "Size" + s.replace(s.find('x'), 1, "by");
}

// An enemy brought within 10 m of the player and looked at: the picture
// ("mode_<name>_<size>_close.png") shows him where he projects, and the
// player's weapon in the lower right (third person: the player's body).
// Each is checked by taking the next frame with it left out: the pixels of
// its box must change.
class EnemyCloseWindow : public ::testing::TestWithParam<CloseCase> {};

TEST_P(EnemyCloseWindow, EnemyWithinTenMetresDrawnWhereHeProjectsAndTheWeaponLowRight) {
    if (!HasDisplay()) GTEST_SKIP() << "DISPLAY is not set: window tests run under xvfb-run (./test)";
    PlayerPrefs::Install(nullptr);
    const struct {
        GameMode mode;
        SizeCase size;
    } c{std::get<0>(GetParam()), std::get<1>(GetParam())};
    GameOptions opt = HiddenWindow(Output(std::string("mode-close-data-") + c.size.label), c.size.width,
                                   c.size.height);
    opt.autostartMode = static_cast<int>(c.mode);
    opt.autostartLevel = 0;

    Image with, without;
    PixelRect enemyBox{}, weaponBox{};
    float distance = 0;
    bool thirdPerson = false;
    int frames = 0, playFrames = 0, placed = -1, nextSpot = 0;
    auto script = [&](WindowFrame& f) {
        if (++frames > 4000) return false;
        if (SceneManager::activeSceneIndex() != static_cast<int>(Scenes::Gameplay)) return true;
        // A match that ended has nothing more to show: no waiting out the frame limit.
        if (GameController::gameStatus() == GameStatus::GAMEOVER) return false;
        if (GameController::gameStatus() != GameStatus::INGAME) return true;
        // The picture is what is wanted, not the fight: on a slow machine the
        // frames are long and the enemies would win it before he is placed.
        if (FPSPlayer* p = FPSPlayer::instance()) p->invulnerable = true;
        if (c.mode == GameMode::survival) {
            const WaveManager* waves = FindObjectOfType<WaveManager>();
            if (waves && waves->warmingUp() && waves->countDown > 0) return true;
        }
        FPSPlayer* player = FPSPlayer::instance();
        if (!player || !player->MouseLookComponent || ++playFrames < 40) return true;
        MouseLook& look = *player->MouseLookComponent;
        Camera* view = Camera::main();
        if (!view) return true;
        if (!with.empty()) {
            // This frame was drawn without the enemy and the weapon.
            f.capture(without);
            return false;
        }
        if (placed < 0) {
            // The player steps to 6 m of the nearest enemy, on open ground with a clear line to him.
            AI* ai = NearestEnemy(player->transform()->position());
            if (!ai) return playFrames < 1500;
            Vector3 feet;
            if (!GroundUnder(player->transform()->position(), feet)) return playFrames < 1500;
            const float lift = player->transform()->position().y - feet.y;
            const Vector3 at = ai->transform()->position();
            const Vector3 chest = at + Vector3(0, 1.3f, 0);
            for (int k = nextSpot; k < 16 && placed < 0; ++k) {
                nextSpot = k + 1;
                const float a = static_cast<float>(k) * 22.5f * Mathf::Deg2Rad;
                const Vector3 dir(std::sin(a), 0, std::cos(a));
                // Open at the knee and at the chest: no low wall in between either.
                if (Physics::Raycast(chest, dir, 7, kPlayerShotMask, QueryTriggerInteraction::Ignore) ||
                    Physics::Raycast(at + Vector3(0, 0.4f, 0), dir, 7, kPlayerShotMask,
                                     QueryTriggerInteraction::Ignore))
                    continue;
                Vector3 ground;
                if (!GroundUnder(at + dir * 6, ground) || std::fabs(ground.y - at.y) > 0.6f) continue;
                player->transform()->setPosition(ground + Vector3(0, lift, 0));
                placed = playFrames;
            }
            return placed >= 0 || playFrames < 1500;
        }
        // The nearest enemy now (a level may swap an NPC for a fresh copy of it).
        AI* near = NearestEnemy(player->transform()->position());
        GameObject* e = near ? near->gameObject() : nullptr;
        if (!e) return playFrames < 1500;
        // Keep him in view while it settles, left of the crosshair: with the
        // sights on him the player's fire would take him down.
        const Transform& eye = *view->transform();
        const Vector3 chest = e->transform()->position() + Vector3(0, 1.1f, 0);
        const Vector3 f3 = eye.forward(), d = (chest - eye.position()).normalized();
        float yaw = (Mathf::Atan2(d.x, d.z) - Mathf::Atan2(f3.x, f3.z)) * Mathf::Rad2Deg;
        if (yaw > 180) yaw -= 360;
        if (yaw < -180) yaw += 360;
        look.yaw += yaw + kAside;
        look.pitch += (Mathf::Asin(d.y) - Mathf::Asin(f3.y)) * Mathf::Rad2Deg;
        if (playFrames < placed + 30) return true;
        // Nothing between the camera and him (in third person the camera
        // stands behind the player): else the next spot round him.
        bool hidden = false;
        for (float up : {0.4f, 1.3f}) {
            const Vector3 to = e->transform()->position() + Vector3(0, up, 0) - eye.position();
            Hit hit;
            hidden = hidden || (Physics::Raycast(eye.position(), to.normalized(), hit, to.magnitude(), kPlayerShotMask,
                                                 QueryTriggerInteraction::Ignore) &&
                                !hit.collider->transform()->IsChildOf(e->transform()));
        }
        if (hidden && nextSpot < 16) {
            placed = -1;
            return true;
        }
        f.capture(with);
        distance = Vector3::Distance(player->transform()->position(), e->transform()->position());
        enemyBox = FigureBox(*view, e->transform()->position(), with);
        // First person the weapon is drawn in the lower right; in third
        // person the player's own body holds it.
        thirdPerson = player->CameraControlComponent->thirdPersonActive;
        TpsBodyTag* body = FindObjectOfType<TpsBodyTag>();
        if (thirdPerson && body) {
            Vector3 feet = player->transform()->position();
            GroundUnder(feet, feet);
            weaponBox = FigureBox(*view, feet, with);
            body->gameObject()->SetActive(false);  // its driver would show a hidden model again
        } else {
            weaponBox = {with.width / 2, with.height / 2, with.width / 2, with.height / 2};
            const WeaponController* gun = player->PlayerWeaponsComponent->CurrentWeapon();
            HideDrawn(gun ? gun->model.get() : nullptr);
        }
        HideDrawn(e);
        return true;
    };
    std::string why;
    const int rc = RunWindowed(opt, script, &why);
    ASSERT_NE(rc, kExitNoWindow) << why;
    const std::string name =
        std::string("mode_") + ToString(c.mode) + "_" + c.size.label + "_close.png";
    ASSERT_FALSE(with.empty()) << name << ": no enemy was brought close";
    ASSERT_FALSE(without.empty()) << name;
    KeepPicture(with, name, 64);
    EXPECT_EQ(with.width, c.size.width) << name;
    EXPECT_LT(distance, 10.0f) << name << ": the enemy within 10 m";
    const float enemyShare = ChangedShare(with, without, enemyBox);
    const float weaponShare = ChangedShare(with, without, weaponBox);
    const char* holder = thirdPerson ? "the player's body holding the weapon" : "the weapon in the lower right";
    std::printf("[ mode     ] %s: enemy %.1f m from the player, box %d,%d %dx%d, %.0f%% his pixels; %.0f%% of %s\n",
                name.c_str(), distance, enemyBox.x, enemyBox.y, enemyBox.width, enemyBox.height, 100.0 * enemyShare,
                100.0 * weaponShare, holder);
    EXPECT_GT(enemyBox.width, c.size.width / 40) << name << ": big enough to read";
    EXPECT_GT(enemyBox.x + enemyBox.width / 2, 0) << name << ": in view";
    EXPECT_LT(enemyBox.x + enemyBox.width / 2, c.size.width) << name << ": in view";
    EXPECT_GT(enemyShare, 0.08f) << name << ": the enemy drawn where he projects";
    EXPECT_GT(weaponShare, 0.05f) << name << ": " << holder;
    EXPECT_EQ(thirdPerson, c.mode == GameMode::sniper || c.mode == GameMode::survival) << name;
    PlayerPrefs::Install(nullptr);
}

INSTANTIATE_TEST_SUITE_P(AllModes, EnemyCloseWindow,
                         ::testing::Combine(::testing::Values(GameMode::compaign, GameMode::sniper, GameMode::zombie,
                                                              GameMode::survival),
                                            PhoneSizes()),
                         CloseCaseName);

}  // namespace
}  // namespace fps
