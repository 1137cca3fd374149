// The bullet cam in the real game: the bot plays the first sniper level of
// the shipped content until its shot at a marked soldier is replayed, the
// bullet cam playing one of the game's effects (each in turn). Every frame
// of the flight the round, drawn through the bullet cam at 1280 x 720, rides
// close in front of it, big and in the lower middle of the picture; from the
// impact on the camera stays on the soldier's place (the falling body) for
// the rest of the sequence, without a cut.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ai/EnemyTemplate.h"
#include "ballistics/BulletTimeCameraDefault.h"
#include "ballistics/ReplayRound.h"
#include "ballistics/SniperAndBallisticsSystem.h"
#include "bot/PlaytestBot.h"
#include "bot/RealGameFixture.h"
#include "core/ApplicationController.h"
#include "core/DataController.h"
#include "kit/WeaponController.h"
#include "kit/WeaponInventory.h"
#include "levels/GameScenes.h"
#include "platform/render/Camera.h"
#include "platform/ui/Screen.h"
#include "player/FPSPlayer.h"

namespace fps::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;
using B = SniperAndBallisticsSystem;

struct EffectCase {
    const char* effect;
};

void PrintTo(const EffectCase& c, std::ostream* os) { *os << c.effect; }

class BulletCamInPlay : public RealGameFixture, public ::testing::WithParamInterface<EffectCase> {
protected:
    // The events are static and outlive the test, while the handlers capture locals of its body by
    // reference. Unsubscribing in the destructor also covers a test that an ASSERT ends early.
    ~BulletCamInPlay() override {
        B::EBulletTimeStarted.Unsubscribe(this);
        B::EBulletTimePathFinished.Unsubscribe(this);
        B::EBulletTimeEnded.Unsubscribe(this);
    }
};

TEST_P(BulletCamInPlay, TheRoundRidesBigInThePictureAndTheFallIsHeld) {
    GameSceneConfig config;
    config.enemyTemplates = LoadEnemyPrefabs(config.contentDir);
    RegisterGameScenes(engine, config);
    // Mode, weapon and level are chosen before the scene is loaded, since the match is built from
    // them.
    DataController::setLastSelectedGameMode(static_cast<int>(GameMode::sniper));
    DataController::setLastSelectedWeaponIndex(3);
    ApplicationController::SelectedLevel = 0;
    engine.LoadSceneNow(static_cast<int>(Scenes::Gameplay));
    Step(kFrame);
    Screen::SetCurrentResolution(1280, 720);
    FPSPlayer* player = FPSPlayer::instance();
    ASSERT_NE(player, nullptr);
    auto* bulletCam = FindObjectOfType<BulletTimeCameraDefault>();
    ASSERT_NE(bulletCam, nullptr);
    // Without this the bullet cam could pick another effect than the case's; the ASSERT below then
    // proves that the name was found.
    bulletCam->SetRandomizeEffects(false);
    bulletCam->ChangeSelectedEffect(GetParam().effect);
    ASSERT_EQ(bulletCam->GetEffectName(bulletCam->SelectedEffectIndex()), GetParam().effect);
    const Camera* camera = bulletCam->GetComponent<Camera>();
    ASSERT_NE(camera, nullptr);

    // A Ref, because the struck part can be destroyed with its soldier during the sequence;
    // targetPlace then keeps the last position seen.
    Ref<Transform> target;
    Vector3 targetPlace;
    bool hit = false, ended = false;
    B::EBulletTimeStarted.Subscribe(this, [&](Transform*, Transform* t, std::vector<BulletPoint>&, float) { target = t; });
    B::EBulletTimePathFinished.Subscribe(this, [&] { hit = true; });
    B::EBulletTimeEnded.Subscribe(this, [&] { ended = true; });
    player->gameObject()->AddComponent<PlaytestBot>();
    B* ballistics = B::instance();
    ASSERT_NE(ballistics, nullptr);
    // Up to 90 s of play, 5400 frames, for the bot to find and shoot a marked soldier.
    ASSERT_TRUE(StepUntil([&] { return ballistics->BulletTimeRunning(); }, static_cast<int>(90 / kFrame), kFrame))
        << "the bot's shot at a marked soldier is replayed";
    Transform* round = player->PlayerWeaponsComponent->CurrentWeapon()->m_bulletTimeBullet.get();
    ASSERT_NE(round, nullptr);
    const auto* motion = round->GetComponent<ReplayRoundMotion>();
    ASSERT_NE(motion, nullptr);
    float spinAtStart = -1, spinLater = -1;

    int flightFrames = 0, heldFrames = 0, offFrames = 0;
    // The extremes start at the opposite end of their range, so that the first flight frame sets
    // them.
    float farthest = 0, smallest = 1e9f, biggestJump = 0;
    Vector3 lowest{1, 1, 0}, highest{0, 0, 0};
    Vector3 lastAt;
    bool hitSeen = false;
    // At most 2400 frames, 40 s, so a sequence that does not end fails at the ASSERT below instead
    // of hanging.
    for (int frame = 0; frame < 2400 && !ended; ++frame) {
        Step(kFrame);
        // The step that ends the sequence is not measured, as the bullet cam no longer has to film
        // then.
        if (ended) break;
        ASSERT_TRUE(camera->enabled()) << "frame " << frame << ": the bullet cam films the whole sequence";
        if (target) targetPlace = target->position();  // the struck part goes with its soldier
        const Vector3 at = camera->transform()->position();
        if (!hit) {
            // Until the round is shown there is nothing to measure, so such frames do not count as
            // flight.
            if (!round->gameObject()->activeInHierarchy()) continue;
            ++flightFrames;
            if (flightFrames == 1) spinAtStart = motion->SpinDegrees();
            // The tenth frame exists whenever the test passes, since more than 10 flight frames
            // are demanded below; otherwise this reading could stay at -1.
            if (flightFrames == 10) spinLater = motion->SpinDegrees();
            farthest = std::max(farthest, Vector3::Distance(at, round->position()));
            const Vector3 c = camera->WorldToScreenPoint(round->position());
            // A second point one radius from the centre, along the camera's own up, so the
            // distance on screen is the radius in pixels whichever way the camera is rolled.
            // Doubled it is the diameter: 20 pixels give 40, above the limit of 36.
            const Vector3 e = camera->WorldToScreenPoint(round->position() +
                                                         camera->transform()->rotation() * Vector3::up *
                                                             replay_round::kRadius);
            // A round behind the camera projects to a meaningless point, so it counts as 0 pixels
            // and fails the size check.
            smallest = std::min(smallest, c.z > 0 ? 2.0f * Vector2::Distance({c.x, c.y}, {e.x, e.y}) : 0.0f);
            const Vector3 v = camera->WorldToViewportPoint(round->position());
            // Behind the camera the height becomes -1 here and 2 below, both outside the limits of
            // 0.15 and 0.45, so one such frame fails the test.
            lowest = {std::min(lowest.x, v.x), std::min(lowest.y, v.z > 0 ? v.y : -1.0f), 0};
            highest = {std::max(highest.x, v.x), std::max(highest.y, v.z > 0 ? v.y : 2.0f), 0};
        } else {
            // Jumps count from the second frame after the impact; the camera's move across the
            // impact itself is left out.
            if (hitSeen) biggestJump = std::max(biggestJump, Vector3::Distance(at, lastAt));
            hitSeen = true;
            const Vector3 v = camera->WorldToViewportPoint(targetPlace);
            const bool inPicture = v.z > 0 && v.x > 0.1f && v.x < 0.9f && v.y > 0.1f && v.y < 0.9f;
            heldFrames += inPicture;
            offFrames += !inPicture;
        }
        lastAt = at;
    }
    std::printf("[ in play  ] %s: %d flight frames, camera within %.2f m of the round, round >= %.0f px, "
                "x %.2f..%.2f y %.2f..%.2f; after the impact %d frames on the body, %d off, jump <= %.2f m\n",
                GetParam().effect, flightFrames, farthest, smallest, lowest.x, highest.x, lowest.y, highest.y,
                heldFrames, offFrames, biggestJump);
    ASSERT_TRUE(ended) << "the sequence ends";
    ASSERT_GT(flightFrames, 10);
    EXPECT_LT(farthest, 0.4f) << "the camera rides beside the round";
    EXPECT_NE(spinAtStart, spinLater) << "the round spins while the world stands nearly still";
    EXPECT_GT(smallest, 36.0f) << "the round reads as a bullet";
    EXPECT_GT(lowest.x, 0.3f) << "the middle";
    EXPECT_LT(highest.x, 0.7f) << "the middle";
    EXPECT_GT(lowest.y, 0.15f) << "above the letterbox bar";
    EXPECT_LT(highest.y, 0.45f) << "below the centre";
    // At 60 frames a second this takes 30 frames.
    EXPECT_GE(heldFrames * kFrame, 0.5) << "the impact and the falling body are held";
    // 6 frames are a tenth of a second for the turn.
    EXPECT_LE(offFrames, 6) << "the camera turns to the soldier as the round strikes, then stays on him";
    EXPECT_LT(biggestJump, 0.5f) << "no cut after the impact";
}

INSTANTIATE_TEST_SUITE_P(GameEffects, BulletCamInPlay,
                         ::testing::Values(EffectCase{"FollowBehind"}, EffectCase{"OrbitTarget"},
                                           EffectCase{"FlyAlongPath"}),
                         [](const ::testing::TestParamInfo<EffectCase>& info) { return std::string(info.param.effect); });

}  // namespace
}  // namespace fps::test
