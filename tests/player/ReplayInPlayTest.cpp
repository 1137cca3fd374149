// The shot replay in the real game: the bot plays the first sniper level of
// the shipped content until one of its shots at a marked soldier is
// replayed in slow motion. The time scale is sampled every frame of the
// replay, and fire is pressed again while it runs.

#include <vector>

#include "ai/EnemyTemplate.h"
#include "ballistics/BulletTimeCameraDefault.h"
#include "ballistics/DynamicScopeSystem.h"
#include "ballistics/SniperAndBallisticsSystem.h"
#include "bot/PlaytestBot.h"
#include "bot/RealGameFixture.h"
#include "core/ApplicationController.h"
#include "core/DataController.h"
#include "core/GameController.h"
#include "crosshair/Crosshair.h"
#include "kit/HudNavigation.h"
#include "kit/InputState.h"
#include "kit/Layers.h"
#include "kit/WeaponController.h"
#include "kit/WeaponInventory.h"
#include "levels/GameScenes.h"
#include "levels/GameplayPlayer.h"
#include "levels/InGameController.h"
#include "menus/ControlsManager.h"
#include "kit/ThirdPersonCharacter.h"
#include "platform/render/Camera.h"
#include "platform/render/CharacterModel.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderEnvironment.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/math/Mathf.h"
#include "platform/ui/UiSystem.h"
#include "camera/CameraControl.h"
#include "player/FPSPlayer.h"
#include "player/PlayerKitHooks.h"

namespace fps::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Sample {
    double realTime = 0;
    float timeScale = 1;
    bool running = false;
    bool bulletCamOn = false;
};

// Whether a root canvas is drawn.
bool Shown(const Canvas* c) { return c && c->IsShown(); }

class ReplayInPlayTest : public RealGameFixture {
protected:
    ReplayInPlayTest() : ui(engine) {}
    ~ReplayInPlayTest() override {
        using B = SniperAndBallisticsSystem;
        B::EBulletTimeUpdated.Unsubscribe(this);
        B::ENormalHit.Unsubscribe(this);
        B::EBulletTimeStarted.Unsubscribe(this);
        B::EBulletTimePathFinished.Unsubscribe(this);
    }

    /// The Gameplay scene of level 0 of `mode` (sniper by default), with the
    /// bot on the player or in play; campaign starts with the scoped rifle.
    void OpenSniperLevel(bool bot = true, GameMode mode = GameMode::sniper) {
        GameSceneConfig config;
        config.enemyTemplates = LoadEnemyPrefabs(config.contentDir);
        RegisterGameScenes(engine, config);
        DataController::setLastSelectedGameMode(static_cast<int>(mode));
        DataController::setLastSelectedWeaponIndex(3);
        ApplicationController::SelectedLevel = 0;
        engine.LoadSceneNow(static_cast<int>(Scenes::Gameplay));
        Step(kFrame);
        player = FPSPlayer::instance();
        ASSERT_NE(player, nullptr);
        if (bot) player->gameObject()->AddComponent<PlaytestBot>();
        input = player->GetComponent<InputState>();
        ballistics = SniperAndBallisticsSystem::instance();
        ASSERT_NE(ballistics, nullptr);
        using B = SniperAndBallisticsSystem;
        B::EBulletTimeUpdated.Subscribe(this, [this](float, float) { lastPathMove = Time::unscaledTimeAsDouble(); });
        B::EBulletTimeStarted.Subscribe(this, [this](Transform*, Transform* target, std::vector<BulletPoint>&, float) {
            if (target) targetAt = target->position();
        });
        B::EBulletTimePathFinished.Subscribe(this, [this] { pathFinished = true; });
        B::ENormalHit.Subscribe(this, [this](const BulletPoint&) {
            if (ballistics->BulletTimeRunning()) hitScales.push_back(Time::timeScale());
        });
        if (!bot) {
            ASSERT_TRUE(StepUntil([] { return GameController::gameStatus() == GameStatus::INGAME; }, 600, kFrame));
        }
    }

    WeaponController* Weapon() const { return player->PlayerWeaponsComponent->CurrentWeapon(); }

    UiSystem ui;
    FPSPlayer* player = nullptr;
    InputState* input = nullptr;
    SniperAndBallisticsSystem* ballistics = nullptr;
    double lastPathMove = -1;
    Vector3 targetAt;
    bool pathFinished = false;
    std::vector<float> hitScales;
};

TEST_F(ReplayInPlayTest, MarkedShotHoldsTheWorldAtOneHundredthAndDropsShotsFiredDuringIt) {
    OpenSniperLevel();
    ASSERT_TRUE(StepUntil([&] { return ballistics->BulletTimeRunning(); }, static_cast<int>(90 / kFrame), kFrame))
        << "the bot's shot at a marked soldier is replayed";

    // Fire pressed again and again during the replay: every shot is dropped.
    WeaponController* weapon = Weapon();
    // Ready to fire at every press, so only the replay can hold the shots.
    weapon->fireRate = 0;
    auto* crosshair = weapon->GetComponent<Crosshair>();
    const int rounds = weapon->bulletsLeft;
    const int fired = weapon->shotsFired;
    const int pending = PlayerKitHooks::PendingBallisticShots();
    EXPECT_EQ(pending, 1) << "the replayed shot";
    const float spread = crosshair ? crosshair->spread : 0.0f;
    // What the replay covers and shows.
    const Canvas* hudCanvas = InGameController::instance()->GetComponent<Canvas>();
    ControlsManager* controls = FindObjectOfType<ControlsManager>();
    const Canvas* controlsCanvas = controls ? controls->Gameplay->GetComponent<Canvas>() : nullptr;
    HudNavigation* nav = FindObjectOfType<HudNavigation>();
    const Canvas* healthCanvas = nav ? nav->GetComponent<Canvas>() : nullptr;
    MatchHudCover* cover = FindObjectOfType<MatchHudCover>();
    ASSERT_NE(cover, nullptr);
    const Canvas* bars = cover->letterbox.get();
    RenderEnvironment* env = FindObjectOfType<RenderEnvironment>();
    ASSERT_TRUE(nav && controlsCanvas && healthCanvas && bars && env);
    Camera* bulletCam = FindObjectOfType<BulletTimeCameraDefault>()->GetComponent<Camera>();
    Transform* round = weapon->m_bulletTimeBullet.get();
    ASSERT_NE(round, nullptr);
    ASSERT_GE(round->GetComponentsInChildren<MeshRenderer>(true).size(), 2u) << "a round and its trail";

    std::vector<Sample> samples;
    int frame = 0;
    int roundFrames = 0;
    while (ballistics->BulletTimeRunning() && frame < 1200) {
        if (frame % 20 == 10) input->TapButton(InputButton::Fire);
        Step(kFrame);
        const bool running = ballistics->BulletTimeRunning();
        samples.push_back({Time::unscaledTimeAsDouble(), Time::timeScale(), running, bulletCam->enabled()});
        ++frame;
        if (running) {
            EXPECT_FALSE(Shown(hudCanvas)) << "frame " << frame << ": clock and count hidden";
            EXPECT_FALSE(Shown(controlsCanvas)) << "frame " << frame << ": controls hidden";
            EXPECT_FALSE(Shown(healthCanvas)) << "frame " << frame << ": health bar hidden";
            EXPECT_FALSE(nav->showRadar || nav->showCompass || nav->showIndicator) << "frame " << frame;
            EXPECT_TRUE(Shown(bars)) << "frame " << frame << ": letterbox";
            EXPECT_GT(env->fog.desaturate, 0.1f) << "frame " << frame << ": a greyer picture";
            EXPECT_TRUE(bulletCam->enabled()) << "frame " << frame << ": the bullet cam films throughout";
            if (round->gameObject()->activeInHierarchy()) ++roundFrames;
            // From the impact on, the camera stays on the target's place (the
            // falling body), never turning to something unrelated.
            if (pathFinished) {
                // On screen (a margin for the orbit's swing), or the camera right over it.
                const Vector3 v = bulletCam->WorldToViewportPoint(targetAt);
                const bool onScreen = v.z > 0 && v.x > -0.3f && v.x < 1.3f && v.y > -0.3f && v.y < 1.3f;
                const bool over = Vector3::Distance(bulletCam->transform()->position(), targetAt) < 2.0f;
                EXPECT_TRUE(onScreen || over)
                    << "frame " << frame << ": the target's place at (" << v.x << ", " << v.y << ", " << v.z << ")";
            }
        }
        EXPECT_EQ(weapon->bulletsLeft, rounds) << "frame " << frame << ": no round used";
        EXPECT_EQ(weapon->shotsFired, fired) << "frame " << frame;
        EXPECT_LE(PlayerKitHooks::PendingBallisticShots(), pending) << "frame " << frame << ": nothing queued";
        if (crosshair) {
            EXPECT_LE(crosshair->spread, spread + 1e-3f) << "frame " << frame << ": no kick";
        }
    }
    ASSERT_FALSE(ballistics->BulletTimeRunning()) << "the replay ends";
    EXPECT_GT(roundFrames, 5) << "the round is seen along its path";
    // The replayed shot killed a counted soldier: kill marker and "+100",
    // kept for when the crosshair is back.
    ASSERT_NE(crosshair, nullptr);
    EXPECT_EQ(InGameController::instance()->CurrentEnemies, InGameController::instance()->TotalEnemies - 1);
    EXPECT_GT(crosshair->StoredKillSpread(), crosshair->killHideValue) << "the kill marker";
    EXPECT_EQ(crosshair->RewardText(), "+100");
    EXPECT_GT(crosshair->RewardLeft(), 0.5f);
    // Given back as they were.
    EXPECT_TRUE(Shown(hudCanvas));
    EXPECT_TRUE(Shown(healthCanvas));
    const bool scoped = DynamicScopeSystem::instance()->IsActive();
    EXPECT_EQ(nav->showRadar && nav->showCompass, !scoped) << "the scope, up again, still hides them";
    EXPECT_FALSE(Shown(bars));
    EXPECT_EQ(env->fog.desaturate, 0.0f);
    ASSERT_GT(lastPathMove, 0);
    ASSERT_EQ(hitScales.size(), 1u) << "the replayed bullet hits once";
    EXPECT_FLOAT_EQ(hitScales[0], SniperAndBallisticsSystem::BT_GENERALTIMESCALE) << "the hit lands in slow motion";

    // Every frame until a real second after the path's last point: 0.01.
    int held = 0;
    for (const Sample& s : samples) {
        if (s.realTime > lastPathMove + 1.0 - kFrame) break;
        EXPECT_FLOAT_EQ(s.timeScale, SniperAndBallisticsSystem::BT_GENERALTIMESCALE) << "at real " << s.realTime;
        ++held;
    }
    EXPECT_GT(held, 60) << "the path and the second after it";
    // The bullet cam holds on the impact and the falling body.
    double camOff = -1;
    for (const Sample& s : samples) {
        if (s.realTime > lastPathMove && !s.bulletCamOn) {
            camOff = s.realTime;
            break;
        }
    }
    if (camOff < 0) camOff = samples.back().realTime;
    EXPECT_GE(camOff - lastPathMove, 0.5) << "real seconds filmed after the bullet's last move";
    // Afterwards the time scale stays where the replay left it.
    for (int i = 0; i < 60; ++i) {
        Step(kFrame);
        if (ballistics->BulletTimeRunning()) break;  // the next marked shot
        EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f) << "frame " << i << " after the replay";
    }
}

// However short or long the press of the zoom button, the zoom and the scope
// are up together or down together, on every frame.
struct ZoomPressCase {
    const char* name;
    double seconds;
};

void PrintTo(const ZoomPressCase& c, std::ostream* os) { *os << c.name; }

class ZoomPressInPlay : public ReplayInPlayTest, public ::testing::WithParamInterface<ZoomPressCase> {};

TEST_P(ZoomPressInPlay, ZoomAndScopeGoUpAndDownTogether) {
    OpenSniperLevel(false);
    DynamicScopeSystem* scope = DynamicScopeSystem::instance();
    ASSERT_NE(scope, nullptr);
    ASSERT_TRUE(Weapon()->m_useDynamicScopeSystem);
    for (int press = 0; press < 2; ++press) {
        const int frames = static_cast<int>(GetParam().seconds / kFrame + 0.5);
        for (int i = 0; i < frames + 90; ++i) {
            input->SetButton(InputButton::Zoom, i < frames);
            Step(kFrame);
            ASSERT_EQ(player->zoomed, scope->IsActive()) << "press " << press << ", frame " << i;
        }
    }
}

// Through a raised scope nothing of the player shows (the held weapon, the
// body in third person) and the clock, the compass and the radar stand
// aside; lowered, all of it is back as the view had it.
struct ScopedViewCase {
    const char* name;
    GameMode mode;
    bool thirdPerson;
};

void PrintTo(const ScopedViewCase& c, std::ostream* os) { *os << c.name; }

class ScopedViewInPlay : public ReplayInPlayTest, public ::testing::WithParamInterface<ScopedViewCase> {};

TEST_P(ScopedViewInPlay, NothingOfThePlayerAndNoClockCompassOrRadarThroughTheScope) {
    OpenSniperLevel(false, GetParam().mode);
    DynamicScopeSystem* scope = DynamicScopeSystem::instance();
    ASSERT_TRUE(Weapon()->m_useDynamicScopeSystem);
    ASSERT_EQ(player->CameraControlComponent->thirdPersonActive, GetParam().thirdPerson);
    Camera* view = player->CameraControlComponent->mainCameraTransform->GetComponent<Camera>();
    const std::uint32_t before = view->cullingMask;
    Text* clock = InGameController::instance()->TimerText.get();
    HudNavigation* nav = FindObjectOfType<HudNavigation>();
    ASSERT_TRUE(clock && nav);
    ASSERT_TRUE(clock->gameObject()->activeInHierarchy());

    input->TapButton(InputButton::Zoom);
    StepFor(1.0, kFrame);
    ASSERT_TRUE(player->zoomed);
    ASSERT_TRUE(scope->IsActive());
    ASSERT_FLOAT_EQ(scope->Alpha(), 1.0f);
    ASSERT_NE(scope->weaponCamera.get(), nullptr) << "the view weapon's camera is wired into the scope";
    EXPECT_FALSE(scope->weaponCamera->IsOn());
    EXPECT_EQ(view->cullingMask & (1u << kLayerPlayerWeapon), 0u) << "no rifle across the bottom of the scope";
    EXPECT_EQ(view->cullingMask & (1u << kLayerPlayer), 0u) << "no head or shoulders";
    EXPECT_FALSE(clock->gameObject()->activeInHierarchy());
    EXPECT_FALSE(nav->showRadar || nav->showCompass || nav->showIndicator);

    input->TapButton(InputButton::Zoom);
    StepFor(1.0, kFrame);
    ASSERT_FALSE(player->zoomed);
    EXPECT_FALSE(scope->IsActive());
    EXPECT_EQ(view->cullingMask, before) << "the view as it was";
    EXPECT_TRUE(clock->gameObject()->activeInHierarchy());
    EXPECT_TRUE(nav->showRadar && nav->showCompass && nav->showIndicator);
}

// While scoped the mouse wheel steps 4x, 8x, 12x (and back), the gamepad's
// button steps on round to 4x; the label shows while the level changes.
TEST_F(ReplayInPlayTest, WheelAndGamepadStepTheMagnificationWithItsLabel) {
    OpenSniperLevel(false);
    DynamicScopeSystem* scope = DynamicScopeSystem::instance();
    input->TapButton(InputButton::Zoom);
    StepFor(1.0, kFrame);
    ASSERT_TRUE(scope->IsActive());
    ASSERT_EQ(scope->CurrentZoomLevel(), 0);
    Text* label = scope->m_zoomLevelText.get();
    ASSERT_NE(label, nullptr);
    Camera* view = player->CameraControlComponent->mainCameraTransform->GetComponent<Camera>();

    struct Turn {
        const char* what;
        float wheel;
        float pad;
        int level;
        const char* label;
    };
    const Turn turns[] = {
        {"wheel up", 0.1f, 0, 1, "8x"},    {"wheel up", 0.1f, 0, 2, "12x"}, {"wheel up at 12x", 0.1f, 0, 2, "12x"},
        {"wheel down", -0.1f, 0, 1, "8x"}, {"wheel down", -0.1f, 0, 0, "4x"}, {"wheel down at 4x", -0.1f, 0, 0, "4x"},
        {"pad", 0, 1, 1, "8x"},            {"pad", 0, 1, 2, "12x"},           {"pad at 12x", 0, 1, 0, "4x"},
    };
    for (const Turn& t : turns) {
        if (t.wheel != 0) InputState::AddAxis(InputState::kScrollAxis, t.wheel);
        if (t.pad != 0) InputState::AddAxis(DynamicScopeSystem::kMagnificationAxis, t.pad);
        Step(kFrame);
        EXPECT_EQ(scope->CurrentZoomLevel(), t.level) << t.what;
        EXPECT_EQ(label->text, t.label) << t.what;
        EXPECT_TRUE(label->gameObject()->activeInHierarchy()) << t.what << ": the label shows";
        EXPECT_FLOAT_EQ(view->fieldOfView, scope->m_zoomLevels[static_cast<size_t>(t.level)].m_cameraFOV) << t.what;
        EXPECT_TRUE(scope->IsActive() && player->zoomed) << t.what << ": the scope stays up";
        Step(kFrame);
    }
    StepFor(DynamicScopeSystem::kLevelLabelSeconds + 0.1, kFrame);
    EXPECT_FALSE(label->gameObject()->activeInHierarchy()) << "the label goes once the level stays";
}

// In the third-person modes the body stands to one side of the view: off
// the aim point, on a small part of the screen, whatever the match does
// with the zoom at its start (survival raises the sights once).
class ThirdPersonBodyInPlay : public ReplayInPlayTest, public ::testing::WithParamInterface<ScopedViewCase> {};

TEST_P(ThirdPersonBodyInPlay, BodySitsToOneSideOfTheAimPoint) {
    OpenSniperLevel(false, GetParam().mode);
    StepFor(1.5, kFrame);  // the camera settles
    CameraControl* cc = player->CameraControlComponent.get();
    ASSERT_TRUE(cc->thirdPersonActive);
    Camera* view = cc->mainCameraTransform->GetComponent<Camera>();
    // The body's box (shoulders, the gun at the side) in the viewport.
    const Transform* body = player->transform();
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (int i = 0; i < 8; ++i) {
        const Vector3 local((i & 1) ? 0.4f : -0.4f, (i & 2) ? 1.85f : 0.0f, (i & 4) ? 0.3f : -0.3f);
        const Vector3 v = view->WorldToViewportPoint(body->TransformPoint(local));
        ASSERT_GT(v.z, 0) << "the body is in front of the camera";
        x0 = Mathf::Min(x0, v.x), x1 = Mathf::Max(x1, v.x);
        y0 = Mathf::Min(y0, v.y), y1 = Mathf::Max(y1, v.y);
    }
    const float width = Mathf::Clamp01(x1) - Mathf::Clamp01(x0);
    const float height = Mathf::Clamp01(y1) - Mathf::Clamp01(y0);
    EXPECT_TRUE(x1 < 0.48f || x0 > 0.52f) << "the aim point is clear: " << x0 << ".." << x1;
    EXPECT_LT(width * height, 1.0f / 3.0f) << "share of the screen: " << x0 << ".." << x1 << " x " << y0 << ".." << y1 << " at " << cc->smoothedDistance << " m";
    EXPECT_LT(width, 1.0f / 3.0f) << "share of the width";

    // A shot flashes at the gun in the body's hands, on a layer the view draws.
    input->TapButton(InputButton::Fire);
    Step(kFrame);
    ASSERT_EQ(Weapon()->shotsFired, 1);
    GameObject* flash = GameObject::Find("TpMuzzle");
    ASSERT_NE(flash, nullptr);
    EXPECT_TRUE(flash->activeInHierarchy());
    EXPECT_NE(view->cullingMask & (1u << flash->layer()), 0u);
    CharacterModel* model = cc->ThirdPersonCharacterComponent->model.get();
    ASSERT_NE(model, nullptr);
    EXPECT_LT(Vector3::Distance(flash->transform()->position(), model->MuzzlePosition()), 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Modes, ThirdPersonBodyInPlay,
                         ::testing::Values(ScopedViewCase{"Sniper", GameMode::sniper, true},
                                           ScopedViewCase{"Survival", GameMode::survival, true}),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Views, ScopedViewInPlay,
                         ::testing::Values(ScopedViewCase{"SniperThirdPerson", GameMode::sniper, true},
                                           ScopedViewCase{"CampaignFirstPerson", GameMode::compaign, false}),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Presses, ZoomPressInPlay,
                         ::testing::Values(ZoomPressCase{"Click80ms", 0.08}, ZoomPressCase{"Tap300ms", 0.3},
                                           ZoomPressCase{"Hold600ms", 0.6}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fps::test
