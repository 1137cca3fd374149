// A rifle in a real campaign match, in the real window (Mesa's GLES under
// Xvfb, 1280 x 720), screenshots kept beside the test program:
// - fired at a wall: once a tracer, casings and a row of bullet marks are in
//   play ("shot_effects_rifle.png"); the marks must show darker than the
//   wall beside them, and the frame's draw calls under sustained fire stay
//   within the phone budget (printed);
// - fired at a soldier: blood on him ("shot_effects_blood.png"), red pixels
//   where the mark on his body projects.
// Skipped without a display.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "WindowGame.h"
#include "WindowTestSupport.h"
#include "core/GameController.h"
#include "core/GameTypes.h"
#include "kit/ImpactEffects.h"
#include "kit/Layers.h"
#include "kit/MouseLook.h"
#include "kit/ShotEffects.h"
#include "kit/TagLocationDamage.h"
#include "kit/WeaponController.h"
#include "kit/WeaponInventory.h"
#include "platform/device/PlayerPrefs.h"
#include "platform/input/InputEvent.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "player/FPSPlayer.h"

namespace fps {
namespace {

using namespace test;  // the window tests' shared support

constexpr int kRifle = 1;
constexpr int kPhoneDrawBudget = 150;

bool InPlay() {
    return SceneManager::activeSceneIndex() == static_cast<int>(Scenes::Gameplay) &&
           GameController::gameStatus() == GameStatus::INGAME;
}

GameOptions CampaignMatch(const char* data) {
    GameOptions opt = HiddenWindow(Output(data));
    opt.autostartMode = static_cast<int>(GameMode::compaign);
    opt.autostartLevel = 0;
    return opt;
}

// The rifle in hand, straight away.
void TakeTheRifle(WeaponInventory& inventory) {
    inventory.GiveWeapon(kRifle);
    inventory.SelectWeapon(kRifle, true);
}

// A magazine that never runs dry, so no reload breaks the burst.
void KeepLoaded(WeaponInventory& inventory) {
    if (WeaponController* w = inventory.CurrentWeapon(); w && w->bulletsLeft < 5) w->bulletsLeft = 30;
}

// Turns the view towards the nearest upright face of drawn level geometry
// 5..16 m away, looking level or a little down; false when there is none.
bool FaceAWall(MouseLook& look) {
    const Transform* pivot = look.transform();
    const Vector3 eye = pivot->position();
    const Vector3 ahead = Vector3::ProjectOnPlane(pivot->forward(), Vector3::up).normalized();
    float best = 1e9f, bestTurn = 0, bestPitch = 0;
    for (float pitch : {0.0f, -4.0f, -7.0f}) {
        for (int turn = -180; turn < 180; turn += 5) {
            const Quaternion yaw = Quaternion::AngleAxis(static_cast<float>(turn), Vector3::up);
            const Vector3 dir =
                yaw * (Quaternion::LookRotation(ahead) * (Quaternion::AngleAxis(-pitch, Vector3::right) * Vector3::forward));
            Hit hit;
            if (!Physics::Raycast(eye, dir, hit, 16.0f, LayerBit(kLayerDefault), QueryTriggerInteraction::Ignore)) {
                continue;
            }
            if (hit.distance < 5.0f || Mathf::Abs(hit.normal.y) > 0.2f) continue;
            if (!hit.collider->GetComponent<MeshRenderer>()) continue;  // an invisible barrier
            if (hit.distance < best) {
                best = hit.distance;
                bestTurn = static_cast<float>(turn);
                bestPitch = pitch;
            }
        }
    }
    if (best > 1e8f) return false;
    look.yaw += bestTurn;
    look.pitch = bestPitch;
    return true;
}

TEST(ShotEffectsWindow, ARifleAtAWallShowsTracersCasingsAndMarks) {
    if (!HasDisplay()) GTEST_SKIP() << "DISPLAY is not set: window tests run under xvfb-run (./test)";
    PlayerPrefs::Install(nullptr);
    const GameOptions opt = CampaignMatch("shot-effects-data");

    Image shot;
    int frames = 0, step = 0, playFrames = 0, firingFrames = 0, peakDraws = 0, idleDraws = 0;
    bool wall = false;
    Vector3 markAt, wallBeside;
    Camera* view = nullptr;
    auto script = [&](WindowFrame& f) {
        if (++frames > 4000) return false;
        if (!InPlay()) return step == 0;
        FPSPlayer* player = FPSPlayer::instance();
        if (!player || !player->PlayerWeaponsComponent || !player->MouseLookComponent) return true;
        WeaponInventory& inv = *player->PlayerWeaponsComponent;
        switch (step) {
            case 0:
                if (++playFrames < 30) return true;
                TakeTheRifle(inv);
                step = 1;
                return true;
            case 1:
                if (++playFrames < 60) return true;
                wall = FaceAWall(*player->MouseLookComponent);
                if (!wall) return false;
                step = 2;
                return true;
            case 2:
                // The view settles on the wall, then fire is held.
                if (++playFrames < 70) return true;
                idleDraws = f.render.drawCalls;
                f.inject(InputEvent::MouseClick(MouseButton::Left, true, {640, 360}));
                step = 3;
                return true;
            default: {
                ++firingFrames;
                peakDraws = Mathf::Max(peakDraws, f.render.drawCalls);
                KeepLoaded(inv);
                ImpactEffects* fx = ImpactEffects::Current();
                ShotEffects* shots = fx ? fx->shots() : nullptr;
                if (!shots) return false;
                // The rifle's own tracer, drawn from its muzzle on this very frame.
                const Camera* cam = Camera::main();
                bool tracerOut = false;
                for (const auto& s : shots->tracers()) {
                    tracerOut = tracerOut || (cam && s.live && s.travelled <= shots->tracerLength + 1e-3f &&
                                              Vector3::Distance(s.from, cam->transform()->position()) < 1.5f);
                }
                const bool ready = firingFrames > 90 && tracerOut && shots->liveCasings() >= 2 && shots->liveMarks() >= 8;
                if (!ready) return firingFrames < 1500;
                f.capture(shot);
                view = Camera::main();
                // A wall mark whose dust has settled, and a point of the same wall a
                // hand's width beside it that the camera sees.
                const Vector3 eye = view ? view->transform()->position() : Vector3::zero;
                for (const auto& s : shots->marks()) {
                    if (!view || !s.live || s.blood || s.age < 0.6f || Mathf::Abs(s.normal.y) > 0.3f) continue;
                    const Vector3 side = Vector3::Cross(s.normal, Vector3::up).normalized();
                    for (Vector3 off : {side, -side, Vector3::up, -Vector3::up}) {
                        const Vector3 p = s.from + off * 0.25f;
                        Hit hit;
                        if (!Physics::Raycast(eye, (p - eye).normalized(), hit, 100.0f, kPlayerShotMask,
                                              QueryTriggerInteraction::Ignore) ||
                            Vector3::Distance(hit.point, p) > 0.03f) {
                            continue;
                        }
                        markAt = view->WorldToViewportPoint(s.from);
                        wallBeside = view->WorldToViewportPoint(p);
                        break;
                    }
                    if (markAt.z > 0) break;
                }
                return false;
            }
        }
    };
    std::string why;
    const int rc = RunWindowed(opt, script, &why);
    ASSERT_NE(rc, kExitNoWindow) << why;
    ASSERT_TRUE(wall) << "no wall within 14 m of the player's start";
    ASSERT_FALSE(shot.empty()) << "never a frame with a tracer, casings and marks at once";
    KeepPicture(shot, "shot_effects_rifle.png", 200);
    std::printf("sustained rifle fire: idle %d draw calls, peak %d over %d frames\n", idleDraws, peakDraws,
                firingFrames);
    EXPECT_LE(peakDraws, kPhoneDrawBudget);

    // Viewport points count rows from the bottom, the picture from the top.
    // The darkest pixel of a small square: a hole's centre is a few pixels wide.
    auto luma = [&](Vector3 p, bool darkest) {
        const int cx = static_cast<int>(p.x * static_cast<float>(shot.width));
        const int cy = static_cast<int>((1.0f - p.y) * static_cast<float>(shot.height));
        float out = darkest ? 1e9f : -1.0f;
        for (int y = cy - 2; y <= cy + 2; ++y) {
            for (int x = cx - 2; x <= cx + 2; ++x) {
                if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) return -1.0f;
                const Color32 c = shot.At(x, y);
                const float l = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
                out = darkest ? Mathf::Min(out, l) : Mathf::Max(out, l);
            }
        }
        return out;
    };
    ASSERT_GT(markAt.z, 0) << "a settled wall mark in view";
    const float mark = luma(markAt, true), beside = luma(wallBeside, false);
    ASSERT_GE(mark, 0);
    ASSERT_GE(beside, 0);
    EXPECT_LT(mark, beside * 0.6f) << "a bullet mark reads darker than its wall (" << mark << " vs " << beside << ")";
    PlayerPrefs::Install(nullptr);
}

// Degrees the view must turn right and up to look at `target`.
Vector2 TurnTowards(const Transform& view, Vector3 target) {
    const Vector3 f = view.forward();
    const Vector3 d = (target - view.position()).normalized();
    float yaw = (Mathf::Atan2(d.x, d.z) - Mathf::Atan2(f.x, f.z)) * Mathf::Rad2Deg;
    if (yaw > 180) yaw -= 360;
    if (yaw < -180) yaw += 360;
    return {yaw, (Mathf::Asin(d.y) - Mathf::Asin(f.y)) * Mathf::Rad2Deg};
}

TEST(ShotEffectsWindow, ARifleOnASoldierLeavesBloodOnHim) {
    if (!HasDisplay()) GTEST_SKIP() << "DISPLAY is not set: window tests run under xvfb-run (./test)";
    PlayerPrefs::Install(nullptr);
    const GameOptions opt = CampaignMatch("shot-blood-data");

    Image shot;
    Vector3 markAt;
    int frames = 0, playFrames = 0, bloodBursts = 0;
    bool firing = false;
    auto script = [&](WindowFrame& f) {
        if (++frames > 4000) return false;
        if (!InPlay()) return playFrames == 0;
        FPSPlayer* player = FPSPlayer::instance();
        if (!player || !player->PlayerWeaponsComponent || !player->MouseLookComponent) return true;
        ++playFrames;
        if (playFrames == 30) {
            TakeTheRifle(*player->PlayerWeaponsComponent);
            // Closer to the checkpoint's soldiers, with a clear line past the barriers.
            player->transform()->setPosition(player->transform()->position() + Vector3(0, 0, 6));
        }
        if (playFrames < 60) return true;
        KeepLoaded(*player->PlayerWeaponsComponent);
        // Keep the sights on the nearest soldier's chest.
        MouseLook& look = *player->MouseLookComponent;
        const Vector3 eye = look.transform()->position();
        const Transform* chest = nullptr;
        for (TagLocationDamage* t : FindObjectsOfType<TagLocationDamage>()) {
            if (t->location != HitLocation::Torso) continue;
            if (!chest || Vector3::Distance(eye, t->transform()->position()) <
                              Vector3::Distance(eye, chest->position())) {
                chest = t->transform();
            }
        }
        if (!chest) return playFrames < 1500;
        const Vector2 turn = TurnTowards(*look.transform(), chest->position());
        look.yaw += turn.x;
        look.pitch += turn.y;
        if (!firing) {
            f.inject(InputEvent::MouseClick(MouseButton::Left, true, {640, 360}));
            firing = true;
        }
        ImpactEffects* fx = ImpactEffects::Current();
        ShotEffects* shots = fx ? fx->shots() : nullptr;
        if (!shots) return false;
        bloodBursts = fx->Count(ImpactKind::Blood);
        Camera* view = Camera::main();
        for (const auto& s : shots->marks()) {
            if (!view || !s.live || !s.blood || s.age < 0.05f) continue;
            // Shown when nothing stands between the camera and the mark and
            // it faces the camera, as this frame left them: the picture is
            // this frame's (a mark a frame old may since have turned away
            // with its soldier, over a long frame on a loaded machine).
            const Vector3 toMark = s.from - view->transform()->position();
            if (Vector3::Dot(s.normal, toMark) >= 0) continue;
            Hit hit;
            if (Physics::Raycast(view->transform()->position(), toMark.normalized(), hit, toMark.magnitude() + 0.3f,
                                 kPlayerShotMask, QueryTriggerInteraction::Ignore) &&
                hit.collider->transform() == s.anchor.get()) {
                f.capture(shot);
                markAt = view->WorldToViewportPoint(s.from);
                return false;
            }
        }
        return playFrames < 1500;
    };
    std::string why;
    const int rc = RunWindowed(opt, script, &why);
    ASSERT_NE(rc, kExitNoWindow) << why;
    EXPECT_GT(bloodBursts, 0) << "hits on the soldier splash blood";
    ASSERT_FALSE(shot.empty()) << "never a blood mark in view";
    KeepPicture(shot, "shot_effects_blood.png", 200);
    // Red pixels around where the mark projects.
    const int cx = static_cast<int>(markAt.x * static_cast<float>(shot.width));
    const int cy = static_cast<int>((1.0f - markAt.y) * static_cast<float>(shot.height));
    int red = 0;
    for (int y = cy - 6; y <= cy + 6; ++y) {
        for (int x = cx - 6; x <= cx + 6; ++x) {
            if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) continue;
            const Color32 c = shot.At(x, y);
            // Blood in the light, or on a side the sun leaves in shade (dark,
            // but still nothing but red).
            const bool lit = c.r > 70 && c.r > 2 * c.g && c.r > 2 * c.b;
            const bool shaded = c.r >= 20 && c.r > 4 * c.g && c.r > 4 * c.b;
            if (lit || shaded) ++red;
        }
    }
    EXPECT_GE(red, 3) << "blood shows on the body";
    PlayerPrefs::Install(nullptr);
}

}  // namespace
}  // namespace fps
