#include "levels/GameplayPlayer.h"

#include <cmath>

#include "ballistics/BulletTimeCameraDefault.h"
#include "ballistics/BulletTimeFastForward.h"
#include "ballistics/CameraEffectFile.h"
#include "ballistics/CameraView.h"
#include "ballistics/DynamicScopeSystem.h"
#include "ballistics/KitScopePlayerLink.h"
#include "ballistics/SniperAndBallisticsSystem.h"
#include "core/DataController.h"
#include "core/GameController.h"
#include "core/UiBuild.h"
#include "crosshair/Crosshair.h"
#include "crosshair/CrosshairPresetFile.h"
#include "kit/HudNavigation.h"
#include "kit/Layers.h"
#include "kit/SightsController.h"
#include "kit/WeaponController.h"
#include "levels/InGameController.h"
#include "levels/PlayerController.h"
#include "menus/InventoryCards.h"
#include "menus/WeaponUpgrade.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderEnvironment.h"
#include "platform/ui/UI.h"
#include "player/FPSPlayer.h"

namespace fps {

namespace {

// Sorting order of the scope picture: over the world and the HUD bars,
// under the touch controls (5) and every screen of the match.
constexpr int kScopeOrder = 3;
// The replay's letterbox bars: over the touch controls (5), under the pause screen.
constexpr int kLetterboxOrder = 6;

// Pixels of gap between opposite bars for each exact player state; a state
// missing from the table keeps the last spread.
std::vector<CrosshairState> CrosshairStates() {
    using S = ControllerState;
    return {
        {S::Idle, {18, 6}},
        {S::Crouched, {12, 6}},
        {S::Walking, {30, 5}},
        {S::Walking | S::Crouched, {22, 5}},
        {S::Sprinting, {52, 4}},
        {S::Jumped, {64, 8}},
        {S::InAir, {60, 5}},
        {S::Idle | S::HitMark, {18, 6}},
    };
}

struct CrosshairPresets {
    std::shared_ptr<CrosshairPreset> base, hit, kill;
};

CrosshairPresets LoadCrosshairPresets() {
    CrosshairPresetLoad load = CrosshairPresetFile::LoadFolder(CrosshairPresetFile::DefaultFolder());
    CrosshairPresets p{load.Find("PlainCross"), load.Find("HitMarker"), load.Find("KillMarker")};
    // Only the base preset has a substitute. A hit or kill preset that was not found stays null
    // and is passed on to the crosshairs that way.
    if (!p.base) {
        Debug::LogError("crosshairs: no \"PlainCross\" preset; the built-in cross is drawn instead");
        p.base = std::make_shared<DefaultCrosshairPreset>();
    }
    return p;
}

// All weapons share the same preset objects through shared pointers, so changing a preset at run
// time would show on every weapon.
void AddCrosshair(GameObject& weapon, const CrosshairPresets& presets) {
    auto* c = weapon.AddComponent<Crosshair>();
    c->crosshairPreset = presets.base;
    c->crosshairStates = CrosshairStates();
    c->fireSpread = {14, 0.35f};
    c->spreadUpdateFunction = SpreadUpdateFunction::SmoothStep;
    // Matches the gap of the Idle row, so the crosshair starts at its resting size.
    c->spread = 18;
    c->hitPreset = presets.hit;
    c->hitSpread = {24, 6};
    c->hitHideValue = 2;
    c->killPreset = presets.kill;
    c->killSpread = {32, 4};
    c->killHideValue = 2;
}

// The scope picture: black outside a circle, a thin reticle with a centre gap.
Texture2DRef ScopeTexture() {
    constexpr int kSize = 512;
    auto t = std::make_shared<Texture2D>(kSize, kSize);
    const float c = kSize * 0.5f;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Measured from pixel centres. The middle (256) lies between pixels 255 and 256, which
            // get -0.5 and 0.5, so the picture comes out symmetric.
            const float dx = x + 0.5f - c, dy = y + 0.5f - c;
            // r is 1 where the circle meets the middle of a side and about 1.41 in the corners,
            // which is why the corners end up black.
            const float r = std::hypot(dx, dy) / c;
            Color px = Color::clear;
            if (r > 0.985f) {
                px = Color::black;
            } else if (r > 0.955f) {
                px = Color(0.05f, 0.05f, 0.05f, 0.9f);  // the tube's rim
            } else {
                // Offsets of ±0.5 pass the test and ±1.5 do not, so the thin lines are two pixels
                // wide.
                const bool onAxis = std::fabs(dx) < 1.0f || std::fabs(dy) < 1.0f;
                // The thick posts are six pixels wide and begin about 141 pixels from the centre
                // (0.55 * 256).
                const bool thick = (std::fabs(dx) < 3.0f && std::fabs(dy) > c * 0.55f) ||
                                   (std::fabs(dy) < 3.0f && std::fabs(dx) > c * 0.55f);
                // Leaves a hole of 16 by 16 pixels: 0.03 * 256 = 7.68, so offsets up to 7.5 fall
                // inside.
                const bool gap = std::fabs(dx) < c * 0.03f && std::fabs(dy) < c * 0.03f;
                if ((onAxis && !gap) || thick) px = Color(0, 0, 0, 0.95f);
                // Drop marks below the centre, every tenth of the radius.
                for (int k = 1; k <= 4; ++k) {
                    // The marks lie at negative dy, 25.6 pixels apart, and get shorter going down:
                    // about 13 pixels to each side for k = 1, about 7 for k = 4.
                    const float my = c * 0.1f * k;
                    if (std::fabs(dy + my) < 1.0f && std::fabs(dx) < c * (0.06f - 0.008f * k)) px = Color(0, 0, 0, 0.95f);
                }
            }
            t->SetPixel(x, y, px);
        }
    }
    t->Apply();
    return t;
}

DynamicScopeSystem* BuildScope(PlayerRig& rig) {
    Canvas* canvas = MakeScreenCanvas("ScopeOverlay", kScopeOrder, true);
    // A square picture as high as the reference screen with black bars round
    // it, wide enough for any phone; the labels and the slider sit on the
    // right bar. The scope fades the picture and everything on it.
    const Vector2 centre{0.5f, 0.5f};
    UIImage* picture = MakePanel(canvas, "Scope", {centre, centre, {}, {720, 720}}, Color::white);
    picture->texture = ScopeTexture();
    MakePanel(picture, "LeftBar", {{0, 0.5f}, {1, 0.5f}, {}, {2000, 4000}}, Color::black);
    MakePanel(picture, "RightBar", {{1, 0.5f}, {0, 0.5f}, {}, {2000, 4000}}, Color::black);
    MakePanel(picture, "TopBar", {{0.5f, 1}, {0.5f, 0}, {}, {4000, 2000}}, Color::black);
    MakePanel(picture, "BottomBar", {{0.5f, 0}, {0.5f, 1}, {}, {4000, 2000}}, Color::black);

    GameObject* go = picture->gameObject();
    auto* scope = go->AddComponent<DynamicScopeSystem>();
    // The readouts and the slider sit low in the tube, in the middle: the
    // sides of a phone's screen belong to the thumbs' controls. The picture
    // is taller than the shortest screens by up to 40 units, hence the lift.
    scope->m_zoomLevelText = MakeLabel(picture, "ZoomLevel", {{0.5f, 0}, {0, 0}, {16, 100}, {140, 44}}, "4x", 30,
                                       TextAnchor::MiddleLeft);
    scope->m_zeroDistanceText = MakeLabel(picture, "ZeroDistance", {{0.5f, 0}, {1, 0}, {-16, 100}, {140, 44}}, "000",
                                          30, TextAnchor::MiddleRight);
    Slider* slider = MakeSlider(picture, "ZoomSlider", {{0.5f, 0}, {0.5f, 0}, {0, 64}, {240, 36}}, 0, 3);
    // The scope's picture lets touches through to the look area; its slider must not.
    slider->gameObject()->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
    scope->m_ZoomSlider = slider;
    scope->m_fadeDuration = 0.25f;
    scope->m_zoomLevels = {{"4x", 15, 0.5f}, {"8x", 7.5f, 0.3f}, {"12x", 5, 0.2f}};
    auto* mainView = rig.mainCamera->gameObject()->AddComponent<CameraView>();
    scope->m_mainCamera = mainView;
    // One camera draws the world and the held weapon: the weapon's "camera"
    // is its layer in that camera, and the body's layer with it, so nothing
    // of the player shows through the scope in either view.
    auto* weaponView = rig.mainCamera->gameObject()->AddComponent<CullingLayersView>();
    weaponView->camera = rig.mainCamera->GetComponent<Camera>();
    weaponView->layers = (1u << kLayerPlayerWeapon) | (1u << kLayerPlayer);
    scope->weaponCamera = weaponView;
    if (auto* sights = rig.player->GetComponent<SightsController>()) sights->scopeDrivesView = true;
    auto* link = rig.player->AddComponent<KitScopePlayerLink>();
    link->input = rig.input;
    link->inventory = rig.inventory;
    scope->fpsPlayer = link;
    return scope;
}

BulletTimeCameraDefault* BuildBulletTimeCamera() {
    GameObject* go = GameObject::Create("BulletTimeCamera");
    auto* cam = go->AddComponent<Camera>();
    cam->depth = 10;
    cam->nearClipPlane = 0.02f;
    cam->farClipPlane = 1500;
    cam->fieldOfView = 50;
    go->AddComponent<CameraView>();
    auto* bt = go->AddComponent<BulletTimeCameraDefault>();
    CameraEffectLoad effects = CameraEffectFile::LoadFolder(CameraEffectFile::DefaultFolder());
    bt->m_cameraEffects = effects.effects;
    bt->m_randomizeEffects = true;
    bt->m_collisionDetectionMask = kPlayerShotMask;
    bt->m_dontCheckCollisionsInSameHierarchy = true;
    auto* source = go->AddComponent<AudioSource>();
    source->spatialBlend = 0;
    bt->m_audioSource = source;
    // An empty effect list is only reported; the camera object is still built and returned, so
    // callers get a valid pointer either way.
    if (effects.effects.empty()) Debug::LogError("cameraeffects: no camera effect loaded; bullet time plays without its camera");
    return bt;
}

// "+100" under the crosshair for every enemy the match counts as killed (the
// coins it pays per enemy), whoever's shot it was; an enemy that left the
// match without dying pays nothing and shows nothing.
class CountedKillReward final : public Behaviour {
protected:
    void LateUpdate() override {
        const InGameController* hud = InGameController::instance();
        if (!hud) return;
        const int now = hud->kills();
        const int counted = now - seen_;
        seen_ = now;
        if (counted <= 0) return;
        const FPSPlayer* player = FPSPlayer::instance();
        const WeaponController* weapon = player ? player->WeaponBehaviorComponent.get() : nullptr;
        if (auto* crosshair = weapon ? weapon->GetComponent<Crosshair>() : nullptr) {
            crosshair->ShowReward(counted * InGameController::kRewardPerEnemy);
        }
    }

private:
    int seen_ = 0;
};

// Black bars over the top and the bottom eighth of the screen while a
// replay plays (shown by MatchHudCover).
Canvas* BuildLetterbox() {
    Canvas* canvas = MakeScreenCanvas("BulletCamLetterbox", kLetterboxOrder, false);
    MakePanel(canvas, "TopBar", {{0.5f, 1}, {0.5f, 1}, {}, {4000, 90}}, Color::black);
    MakePanel(canvas, "BottomBar", {{0.5f, 0}, {0.5f, 0}, {}, {4000, 90}}, Color::black);
    return canvas;
}

// Each weapon gets what its card's upgrades earned; weapons no card gives
// stay as they are.
void ApplyUpgrades(const std::vector<WeaponController*>& weapons) {
    // Without a data controller there are no saved levels to read, and the weapons keep the values
    // they were built with.
    DataController* data = DataController::instance();
    if (!data) return;
    const InventoryCardsResult cards = LoadInventoryCards(DefaultInventoryCardsPath());
    for (size_t i = 0; i < weapons.size(); ++i) {
        WeaponController* w = weapons[i];
        // Cards are matched by the weapon's position in the list, so this vector must stay in
        // index order with null entries left in place.
        const int card = CardForWeapon(cards.cards, static_cast<int>(i));
        if (!w || card < 0) continue;
        const UpgradeEffect effect = UpgradeFor(data->GetLastUpgradeLevel(card));
        // The factors are multiplied into the live values, so this may run only once per freshly
        // built rig. A factor of 1.2 applied twice would give 1.44.
        w->damage *= effect.damageMultiplier;
        w->shotSpread *= effect.spreadMultiplier;
        w->zoomSpread *= effect.spreadMultiplier;
    }
}

}  // namespace

void MatchHudCover::LateUpdate() {
    const bool replay = ballistics && ballistics->BulletTimeRunning();
    const bool scoped = !replay && scope && scope->IsActive();
    Apply(scoped, replay);
}

void MatchHudCover::OnDestroy() { Apply(false, false); }

void MatchHudCover::Apply(bool scoped, bool replay) {
    const bool hideNavigation = scoped || replay;
    const bool wasHidingNavigation = scoped_ || replay_;
    if (hideNavigation != wasHidingNavigation) {
        if (hideNavigation) {
            for (HudNavigation* nav : FindObjectsOfType<HudNavigation>()) {
                hiddenNavigation_.push_back({nav, nav->showRadar, nav->showCompass, nav->showIndicator});
                nav->showRadar = nav->showCompass = nav->showIndicator = false;
            }
            if (InGameController* hud = InGameController::instance()) clock_ = hud->TimerText;
            if (Text* t = clock_.get()) t->gameObject()->SetActive(false);
        } else {
            for (const NavFlags& f : hiddenNavigation_) {
                if (HudNavigation* nav = f.nav.get()) {
                    nav->showRadar = f.radar;
                    nav->showCompass = f.compass;
                    nav->showIndicator = f.indicator;
                }
            }
            hiddenNavigation_.clear();
            if (Text* t = clock_.get()) t->gameObject()->SetActive(true);
            clock_.reset();
        }
    }
    if (replay != replay_) {
        if (replay) {
            for (Canvas* c : FindObjectsOfType<Canvas>()) {
                if (!c->isRootCanvas() || !c->enabled() || c->sortingOrder >= kScreensOrder) continue;
                if (c == letterbox.get()) continue;
                c->setEnabled(false);
                hiddenCanvases_.push_back(c);
            }
            for (Crosshair* x : FindObjectsOfType<Crosshair>()) {
                if (!x->GameVisible()) continue;
                x->HideCrosshair();
                hiddenCrosshairs_.push_back(x);
            }
            if (RenderEnvironment* env = FindObjectOfType<RenderEnvironment>()) {
                greyed_ = env;
                greyBefore_ = env->fog.desaturate;
                env->fog.desaturate = kReplayDesaturation;
            }
        } else {
            for (const Ref<Canvas>& c : hiddenCanvases_) {
                if (Canvas* canvas = c.get()) canvas->setEnabled(true);
            }
            hiddenCanvases_.clear();
            // A match that ended meanwhile keeps its crosshairs down.
            const bool inPlay = GameController::gameStatus() == GameStatus::INGAME;
            for (const Ref<Crosshair>& x : hiddenCrosshairs_) {
                if (Crosshair* crosshair = x.get(); crosshair && inPlay) crosshair->ShowCrossHair();
            }
            hiddenCrosshairs_.clear();
            if (RenderEnvironment* env = greyed_.get()) env->fog.desaturate = greyBefore_;
            greyed_.reset();
        }
        if (Canvas* bars = letterbox.get()) bars->setEnabled(replay);
    }
    scoped_ = scoped;
    replay_ = replay;
}

GameplayPlayer BuildGameplayPlayer(bool bulletCam) {
    GameplayPlayer out;
    const CrosshairPresets presets = LoadCrosshairPresets();
    PlayerRigOptions options;
    options.decorateWeapon = [&presets](GameObject& weapon, const WeaponDefinition& def) {
        if (def.crosshair) AddCrosshair(weapon, presets);
    };
    out.rig = BuildPlayerRig(options);
    PlayerRig& rig = out.rig;
    ApplyUpgrades(rig.weapons);

    Engine* engine = Engine::Current();
    engine->BeginBuild();
    for (WeaponController* w : rig.weapons) {
        if (!w) continue;
        if (auto* c = w->GetComponent<Crosshair>()) c->SetController(rig.fps);
    }

    GameObject* ballisticsGo = GameObject::Create("Ballistics");
    auto* ballistics = ballisticsGo->AddComponent<SniperAndBallisticsSystem>();
    ballistics->m_zeroDistances = {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000};
    ballistics->m_rayMask = kPlayerShotMask;
    ballistics->m_bulletTimeEnabled = bulletCam;
    auto* fastForward = ballisticsGo->AddComponent<BulletTimeFastForward>();
    fastForward->input = rig.input;
    out.ballistics = ballistics;
    out.bulletTimeCamera = BuildBulletTimeCamera();
    out.scope = BuildScope(rig);
    auto* cover = ballisticsGo->AddComponent<MatchHudCover>();
    cover->scope = out.scope;
    cover->ballistics = ballistics;
    cover->letterbox = BuildLetterbox();
    out.hudCover = cover;
    ballisticsGo->AddComponent<CountedKillReward>();

    GameObject* survival = GameObject::Create("SurvivalTPSPlayer", rig.player->transform());
    auto* players = GameObject::Create("PlayerController")->AddComponent<PlayerController>();
    players->SurvivalTPSPlayer = survival;
    players->FPSPlayer = rig.root;
    out.fpsPlayer = rig.root;
    out.survivalBody = survival;
    engine->EndBuild();
    return out;
}

}  // namespace fps
