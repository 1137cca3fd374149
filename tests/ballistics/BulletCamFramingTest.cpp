// What the bullet cam shows with the game's own camera effects: a real
// replayed shot on a small range, filmed through a 50-degree camera at
// 1280 x 720. Every frame of the flight the round rides close in front of
// the camera, big and in the lower middle of the picture; from the impact on
// the camera stays on the target's place and never jumps, until the
// sequence ends well over half a second later.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "ballistics/BallisticsFixture.h"
#include "ballistics/BulletTimeCameraDefault.h"
#include "ballistics/CameraEffectFile.h"
#include "ballistics/CameraView.h"
#include "ballistics/ReplayRound.h"
#include "platform/render/Camera.h"
#include "platform/ui/Screen.h"
#include "support/CaseName.h"

namespace fps::test {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

struct FramingCase {
    const char* effect;
    float distance;
    friend void PrintTo(const FramingCase& c, std::ostream* os) {
        *os << c.effect << "At" << CaseNumber(c.distance) << "m";
    }
};

// What one effect showed over a whole sequence.
struct Filmed {
    int flightFrames = 0;
    float farthestFromRound = 0;   // m, camera to round in flight
    float smallestRound = 1e9f;    // px, the round's drawn diameter
    float lowestX = 1, highestX = 0, lowestY = 1, highestY = 0;  // viewport, y up
    double impactHeld = 0;         // real s with the target in the picture after the hit
    int impactFramesOff = 0;       // frames after the hit with the target out of the picture
    float biggestJump = 0;         // m the camera moved in one frame after the hit
};

class BulletCamFraming : public BallisticsFixture, public ::testing::WithParamInterface<FramingCase> {
protected:
    BulletCamFraming() : oldWidth(Screen::width()), oldHeight(Screen::height()) {
        Screen::SetCurrentResolution(kWidth, kHeight);
        // The game's round instead of the fixture's bare object.
        round = BuildReplayRound(nullptr)->transform();
    }
    ~BulletCamFraming() override { Screen::SetCurrentResolution(oldWidth, oldHeight); }

    // The game's bullet cam (a 50-degree camera) playing only `effect`.
    void MakeBulletCam(const std::string& effect) {
        CameraEffectLoad load = CameraEffectFile::LoadFolder(CameraEffectFile::DefaultFolder());
        ASSERT_TRUE(load.ok());
        GameObject* go = GameObject::Create("BulletTimeCamera");
        go->SetActive(false);
        camera = go->AddComponent<Camera>();
        camera->fieldOfView = 50;
        camera->nearClipPlane = 0.02f;
        go->AddComponent<CameraView>();
        bulletCam = go->AddComponent<BulletTimeCameraDefault>();
        bulletCam->m_cameraEffects = load.effects;
        bulletCam->m_collisionDetectionMask = kAllLayers;
        bulletCam->m_dontCheckCollisionsInSameHierarchy = true;
        go->SetActive(true);
        bulletCam->ChangeSelectedEffect(effect);
        ASSERT_EQ(bulletCam->GetEffectName(bulletCam->SelectedEffectIndex()), effect);
        // Left looking elsewhere, as an earlier sequence can leave it.
        go->transform()->setPosition({40, 8, -30});
        go->transform()->setRotation(Quaternion::Euler(10, 130, 0));
    }

    // Drawn diameter of the round in pixels.
    float RoundPixels() const {
        const Vector3 c = camera->WorldToScreenPoint(round->position());
        const Vector3 up = camera->transform()->rotation() * Vector3::up;
        const Vector3 e = camera->WorldToScreenPoint(round->position() + up * replay_round::kRadius);
        return 2.0f * Vector2::Distance({c.x, c.y}, {e.x, e.y});
    }

    Filmed Film(float distance) {
        Filmed f;
        EnableBulletTime();
        TargetAt(distance);
        Transform* target = nullptr;
        Ballistics::EBulletTimeStarted.Subscribe(
            this, [&](Transform*, Transform* t, std::vector<BulletPoint>&, float) { target = t; });
        bool hit = false, ended = false;
        Ballistics::EBulletTimePathFinished.Subscribe(this, [&] { hit = true; });
        Ballistics::EBulletTimeEnded.Subscribe(this, [&] { ended = true; });
        system->FireBallisticsBullet(Record(800), muzzle, round);
        Vector3 last;
        bool hitSeen = false;
        for (int frame = 0; frame < 5000 && !ended; ++frame) {
            Step(kFrame);
            if (ended || !camera->enabled()) continue;
            const Vector3 at = camera->transform()->position();
            if (!hit && round->gameObject()->activeInHierarchy()) {
                ++f.flightFrames;
                f.farthestFromRound = std::max(f.farthestFromRound, Vector3::Distance(at, round->position()));
                f.smallestRound = std::min(f.smallestRound, RoundPixels());
                const Vector3 v = camera->WorldToViewportPoint(round->position());
                f.lowestX = std::min(f.lowestX, v.x);
                f.highestX = std::max(f.highestX, v.x);
                f.lowestY = std::min(f.lowestY, v.z > 0 ? v.y : -1.0f);
                f.highestY = std::max(f.highestY, v.z > 0 ? v.y : 2.0f);
            } else if (hit && target) {
                if (hitSeen) f.biggestJump = std::max(f.biggestJump, Vector3::Distance(at, last));
                hitSeen = true;
                const Vector3 v = camera->WorldToViewportPoint(target->position());
                if (v.z > 0 && v.x > 0.1f && v.x < 0.9f && v.y > 0.1f && v.y < 0.9f) {
                    f.impactHeld += kFrame;
                } else {
                    ++f.impactFramesOff;
                }
            }
            last = at;
        }
        EXPECT_TRUE(ended) << "the sequence ends";
        Ballistics::EBulletTimeStarted.Unsubscribe(this);
        Ballistics::EBulletTimePathFinished.Unsubscribe(this);
        Ballistics::EBulletTimeEnded.Unsubscribe(this);
        return f;
    }

    const int oldWidth, oldHeight;
    Transform* round = nullptr;
    Camera* camera = nullptr;
    BulletTimeCameraDefault* bulletCam = nullptr;
};

TEST_P(BulletCamFraming, TheRoundRidesBigInTheLowerMiddleAndTheImpactIsHeld) {
    const FramingCase& c = GetParam();
    MakeBulletCam(c.effect);
    const Filmed f = Film(c.distance);
    std::printf("[ framing  ] %s at %.0f m: %d flight frames, camera within %.2f m, round >= %.0f px, "
                "x %.2f..%.2f y %.2f..%.2f, impact held %.2f s\n",
                c.effect, c.distance, f.flightFrames, f.farthestFromRound, f.smallestRound, f.lowestX, f.highestX,
                f.lowestY, f.highestY, f.impactHeld);
    ASSERT_GT(f.flightFrames, 10) << "the flight is filmed";
    EXPECT_LT(f.farthestFromRound, 0.4f) << "the camera rides beside the round";
    EXPECT_GT(f.smallestRound, 36.0f) << "the round reads as a bullet at 720 lines";
    // The lower middle: in the middle half across, below the centre and above the letterbox bar.
    EXPECT_GT(f.lowestX, 0.3f);
    EXPECT_LT(f.highestX, 0.7f);
    EXPECT_GT(f.lowestY, 0.15f);
    EXPECT_LT(f.highestY, 0.45f);
    EXPECT_GE(f.impactHeld, 0.5) << "the impact and the falling body are held";
    EXPECT_LE(f.impactFramesOff, 6) << "the camera turns to the target as the round strikes, then stays on it";
    EXPECT_LT(f.biggestJump, 0.5f) << "no cut after the impact";
}

INSTANTIATE_TEST_SUITE_P(GameEffects, BulletCamFraming,
                         ::testing::Values(FramingCase{"FollowBehind", 100}, FramingCase{"FollowBehind", 150},
                                           FramingCase{"FollowBehind", 320}, FramingCase{"OrbitTarget", 100},
                                           FramingCase{"OrbitTarget", 150}, FramingCase{"OrbitTarget", 320},
                                           FramingCase{"FlyAlongPath", 100}, FramingCase{"FlyAlongPath", 150},
                                           FramingCase{"FlyAlongPath", 320}),
                         PrintedCaseName());

}  // namespace
}  // namespace fps::test
