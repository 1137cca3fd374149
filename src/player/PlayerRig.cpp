/*
 * Builds the player's whole object tree in code: body, camera pivot, main and death cameras,
 * weapons and, on request, the HUD. Weapon, bullet and shake data are gathered first, then the
 * objects are created and wired to each other by pointer between BeginBuild and EndBuild. Load
 * errors do not stop the build; they collect in the returned rig and are logged at the end. Two
 * behaviours defined here go on working each frame: one scales the radar and compass with the HUD
 * canvas, the other drives the skinned third-person body from the procedural one.
 */
#include "player/PlayerRig.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "ballistics/BulletFile.h"
#include "ballistics/ReplayRound.h"
#include "camera/CameraControl.h"
#include "camera/CameraShake.h"
#include "camera/ShakeMapping.h"
#include "core/UiBuild.h"
#include "kit/AimPivot.h"
#include "kit/HudNavigation.h"
#include "kit/ImpactEffects.h"
#include "kit/InputState.h"
#include "kit/Layers.h"
#include "kit/MouseLook.h"
#include "kit/OriginShifter.h"
#include "kit/PlayerMotor.h"
#include "kit/SightsController.h"
#include "kit/ThirdPersonCharacter.h"
#include "kit/ViewAnimator.h"
#include "kit/WeaponController.h"
#include "kit/WeaponInventory.h"
#include "kit/WeaponSway.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/CharacterModel.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelPieces.h"
#include "platform/render/PartModel.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SkinnedModel.h"
#include "platform/ui/UI.h"
#include "player/FPSPlayer.h"
#include "player/FPSPlayerSa.h"
#include "player/HealthHud.h"
#include "player/NpcPlayerLink.h"
#include "player/PlayerKitHooks.h"
#include "player/TpsBodyTag.h"
#include "player/ViewWeaponModel.h"
#include "player/WeaponAnimationEventHandler.h"

namespace fps {

namespace {

// Third person: metres of the camera to the side of the body, and its
// nearest distance behind it.
constexpr float kThirdPersonSideOffset = 0.9f;
constexpr float kThirdPersonNearest = 3.0f;
// The main camera's near plane when it draws the first-person arms, metres.
constexpr float kViewModelNearClip = 0.05f;
// The arms' eye from the camera, metres: a little forward and to the right,
// so the weapon sits smaller in the lower right corner.
constexpr Vector3 kViewArmsEye{0.05f, -0.03f, 0.1f};

// What the player's body bumps into: everything but its own rig.
constexpr LayerMask kPlayerMoveMask =
    kAllLayers & ~LayerBit(kLayerPlayer) & ~LayerBit(kLayerPlayerWeapon) & ~LayerBit(kLayerIgnoreRaycast);

const AudioClip& Clip(std::string_view name) { return AudioEngine::bank().Get(name); }

// A spatial blend of 0 makes the source 2D, so its sound is not panned or faded by its place in
// the scene.
AudioSource* FlatSource(GameObject* go) {
    auto* s = go->AddComponent<AudioSource>();
    s->spatialBlend = 0;
    return s;
}

// Neither looping nor started on its own, so the emitters stay quiet until something plays them.
// At 24 sparks a second living 0.25 s, about 6 are alive per emitter while it runs.
ParticleSettings SparkSettings() {
    ParticleSettings s;
    s.looping = false;
    s.playOnStart = false;
    s.emissionRate = 24;
    s.lifetime = 0.25f;
    s.startSpeed = 4;
    s.speedVariation = 0.5f;
    s.startSize = 0.03f;
    s.endSize = 0.01f;
    s.startColor = {1.0f, 0.85f, 0.4f, 1};
    s.endColor = {1.0f, 0.5f, 0.1f, 0};
    s.coneAngle = 60;
    s.gravityModifier = 0.6f;
    return s;
}

// With an emission rate of 0 the particles come from the burst alone. Because playOnStart is set,
// the object has to stay inactive until a shot; both places that use these settings deactivate it
// right after creation.
ParticleSettings MuzzleSettings() {
    ParticleSettings s;
    s.duration = 0.06f;
    s.looping = false;
    s.playOnStart = true;
    s.emissionRate = 0;
    s.bursts = {{0, 3}};
    s.shape = ParticleShape::Flash;  // star sprites at random rolls
    s.lifetime = 0.05f;
    s.startSpeed = 0.6f;
    s.startSize = 0.2f;
    s.endSize = 0.08f;
    s.startColor = {1.0f, 0.85f, 0.45f, 1};
    s.endColor = {1.0f, 0.5f, 0.1f, 0};
    s.coneAngle = 15;
    return s;
}

// A red arc at the top of a square: turned about its centre it points round the crosshair.
Texture2DRef IndicatorTexture() {
    constexpr int kSize = 128;
    auto t = std::make_shared<Texture2D>(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float dx = x + 0.5f - kSize * 0.5f, dy = y + 0.5f - kSize * 0.5f;
            const float r = std::hypot(dx, dy) / (kSize * 0.5f);
            // The arguments are swapped from the usual y, x order, which measures the angle from
            // the vertical axis towards positive x: dx = dy > 0 gives 45.
            const float a = std::atan2(dx, dy) * Mathf::Rad2Deg;  // 0 straight up
            // On the 64 pixel half-width the band runs from about 52.5 to 60.8 pixels, and the
            // angle limit makes the arc 60 degrees wide, centred on the top.
            const bool arc = r > 0.82f && r < 0.95f && std::fabs(a) < 30.0f;
            t->SetPixel(x, y, arc ? Color(0.9f, 0.1f, 0.05f, 0.85f) : Color::clear);
        }
    }
    t->Apply();
    return t;
}

// The gun model of a weapon kind; melee weapons have none.
std::optional<GunKind> GunFor(WeaponKind kind) {
    switch (kind) {
        case WeaponKind::Pistol: return GunKind::Pistol;
        case WeaponKind::Rifle: return GunKind::Rifle;
        case WeaponKind::Smg: return GunKind::Smg;
        case WeaponKind::Shotgun: return GunKind::Shotgun;
        case WeaponKind::Sniper: return GunKind::Sniper;
        case WeaponKind::Melee: break;
    }
    return std::nullopt;
}

// Weapons given in the options replace the folder completely, which is then not read. Otherwise a
// bad file only adds an error, and the definitions that did load are still returned.
std::vector<WeaponDefinition> WeaponsFor(const PlayerRigOptions& o, std::vector<std::string>& errors) {
    if (!o.weapons.empty()) return o.weapons;
    WeaponSet set = LoadWeaponFolder(DefaultWeaponFolder());
    errors.insert(errors.end(), set.errors.begin(), set.errors.end());
    return set.weapons;
}

// The bullet folder is read only if some weapon is ballistic, so a rig without such weapons
// reports no bullet errors. Records are keyed by id, and a later record with the same id replaces
// the earlier one.
std::map<std::string, std::shared_ptr<BulletProperties>> BulletsFor(const PlayerRigOptions& o,
                                                                     const std::vector<WeaponDefinition>& weapons,
                                                                     std::vector<std::string>& errors) {
    std::map<std::string, std::shared_ptr<BulletProperties>> bullets;
    bool any = false;
    for (const auto& w : weapons) any = any || w.ballistic;
    if (!any) return bullets;
    for (const BulletLoadResult& r : LoadBulletFolder(o.bulletFolder.empty() ? DefaultBulletFolder() : o.bulletFolder)) {
        if (r.ok()) {
            bullets[r.id] = r.properties;
        } else {
            errors.push_back(r.error);
        }
    }
    return bullets;
}

// The radar, the compass and the arrow to the nearest enemy are drawn in
// screen pixels. Their sizes are set for a 1280 x 720 screen: they grow with
// the HUD canvas's scale, as the health bar above them does, and keep to the
// safe margin at the sides (a phone's camera cut-out), as the canvas does.
class HudNavigationLayout final : public Behaviour {
public:
    Ref<HudNavigation> nav;
    Ref<Canvas> canvas;

    // Remembers the sizes at scale 1. It has to run once after nav is set and before the first
    // Update: with nav null it returns early, and the sizes left at 0 would make the radar and
    // compass vanish.
    void Capture() {
        const HudNavigation* n = nav.get();
        if (!n) return;
        radar_ = n->radarRect;
        blip_ = n->blipSize;
        compassWidth_ = n->compassWidth;
        compassHeight_ = n->compassHeight;
        compassTop_ = n->compassTop;
        indicatorMargin_ = n->indicatorMargin;
        indicatorSize_ = n->indicatorSize;
    }

protected:
    void Update() override {
        HudNavigation* n = nav.get();
        const Canvas* c = canvas.get();
        if (!n || !c) return;
        const float k = c->scaleFactor();
        const float margin = Screen::safeMargin();
        // Each value is worked out from the captured size, not from the current one, or the scale
        // would compound every frame: at k = 1.5 a size of 10 must stay 15, not go on to 22.5. The
        // safe margin is added unscaled, so a margin of 40 and a captured x of 16 give 40 + 24 =
        // 64.
        n->radarRect = Rect(margin + radar_.x * k, radar_.y * k, radar_.width * k, radar_.height * k);
        n->blipSize = blip_ * k;
        n->compassWidth = compassWidth_ * k;
        n->compassHeight = compassHeight_ * k;
        n->compassTop = compassTop_ * k;
        n->indicatorMargin = margin + indicatorMargin_ * k;
        n->indicatorSize = indicatorSize_ * k;
    }

private:
    Rect radar_;
    float blip_ = 0, compassWidth_ = 0, compassHeight_ = 0, compassTop_ = 0, indicatorMargin_ = 0,
          indicatorSize_ = 0;
};

// Needs rig.player to be set already. The pieces are handed to the player, HealthHud and the
// navigation by pointer, and each new panel goes on top of those made before it.
void BuildHud(PlayerRig& rig, FPSPlayer* fps, Transform* pivot) {
    Canvas* canvas = MakeScreenCanvas("PlayerHUD", 1, true);
    // First, so it lies under the rest of the HUD.
    UIImage* vignette = MakePanel(canvas, "LowHealthVignette", {}, Color(1, 1, 1, 0), true);
    vignette->texture = HealthHud::VignetteTexture();
    // The image spans the whole screen, so as a raycast target it could catch touches meant for
    // something else.
    vignette->raycastTarget = false;
    Slider* health = MakeSlider(canvas, "HealthBar", {{0, 1}, {0, 1}, {16, -16}, {260, 28}}, 0, 200);
    health->interactable = false;
    // A gauge, not a control: no knob.
    if (health->handleRect) health->handleRect->gameObject()->SetActive(false);
    fps->HealthSlider = health;
    auto* healthHud = canvas->gameObject()->AddComponent<HealthHud>();
    healthHud->player = fps;
    healthHud->vignette = vignette;
    healthHud->label = MakeLabel(canvas, "HealthText", {{0, 1}, {0, 1}, {286, -12}, {220, 36}}, "HEALTH 200", 24,
                                 TextAnchor::MiddleLeft);
    UIImage* indicator = MakePanel(canvas, "DamageIndicator", {{0.5f, 0.5f}, {0.5f, 0.5f}, {}, {220, 220}}, Color::white);
    indicator->texture = IndicatorTexture();
    indicator->raycastTarget = false;
    indicator->gameObject()->SetActive(false);
    fps->DamageIndicator = indicator;
    auto* layout = canvas->gameObject()->AddComponent<HudNavigationLayout>();
    auto* nav = canvas->gameObject()->AddComponent<HudNavigation>();
    nav->player = rig.player->transform();
    nav->view = pivot;
    layout->nav = nav;
    layout->canvas = canvas;
    // Has to come after nav is assigned and before the navigation sizes are first scaled.
    layout->Capture();
    rig.navigation = nav;
}

// The third-person body as the skinned player model: it shows when the
// procedural body would, plays the clip of the body's pose kind and holds
// the current weapon's model in its right hand.
class SkinnedTpsBody final : public Behaviour {
public:
    Ref<ThirdPersonCharacter> tps;
    Ref<SkinnedModel> skin;

protected:
    void LateUpdate() override {
        ThirdPersonCharacter* t = tps.get();
        SkinnedModel* s = skin.get();
        if (!t || !s) return;
        // Follows the procedural body's visibility, so the code that shows or hides that body
        // needs to know nothing of the skinned one.
        if (s->enabled() != t->visible) s->setEnabled(t->visible);
        s->Play(ClipOfPose(t->kind), t->normalizedTime);
        const WeaponController* w = t->inventory ? t->inventory->CurrentWeapon() : nullptr;
        // The model changes with the weapon in hand, not every frame.
        if (attached_ && w == heldWeapon_) return;
        attached_ = true;
        heldWeapon_ = w;
        const std::string gun = w ? WeaponModelFile(*w) : std::string();
        // Detaching comes first and is unconditional, so switching to a weapon without a model, or
        // to no weapon, leaves the hand empty instead of still holding the old gun.
        s->Detach("Weapon.R");
        if (auto model = gun.empty() ? nullptr : ModelLibrary::Get(gun)) s->Attach("Weapon.R", model);
    }

private:
    const WeaponController* heldWeapon_ = nullptr;
    // Lets the first pass through even with no weapon in hand, when heldWeapon_ already equals the
    // null current weapon.
    bool attached_ = false;
};

}  // namespace

// Needs a current engine. Options left empty fall back to the default weapon, bullet and shake
// files. The order inside matters: the hooks go first, then the data, the objects, the wiring, and
// last the HUD, which uses pieces made before it.
PlayerRig BuildPlayerRig(const PlayerRigOptions& o) {
    // The automatic-fire hook is called when an InputState is created, so the hooks have to be in
    // place before the player object is built.
    PlayerKitHooks::Install();
    PlayerRig rig;
    const std::vector<WeaponDefinition> defs = WeaponsFor(o, rig.errors);
    auto bullets = BulletsFor(o, defs, rig.errors);
    std::shared_ptr<ShakeMapping> shakes = o.shakes;
    // A mapping passed in is used as it is. If the default file fails to load, shakes stays null,
    // the error is recorded, and every weapon's event handler is given that null mapping.
    if (!shakes) {
        ShakeMappingLoadResult r = LoadShakeMappingFile(DefaultShakeFile());
        if (r.ok()) {
            shakes = r.mapping;
        } else {
            rig.errors.push_back(r.error);
        }
    }

    Engine* engine = Engine::Current();
    // The matching EndBuild comes after all the wiring, so a new object, component or pointer
    // belongs between the two calls.
    engine->BeginBuild();

    GameObject* root = GameObject::Create("FPS Player");
    root->transform()->setPosition(o.position);
    root->AddComponent<FPSPlayerSa>();
    rig.root = root;

    // The body.
    GameObject* player = GameObject::Create("Player", root->transform());
    player->setLayer(kLayerPlayer);
    player->setTag("Player");
    // The player sits at the root's origin, so o.position is where its feet stand.
    player->transform()->setLocalPosition(Vector3::zero);
    rig.player = player;
    auto* capsule = player->AddComponent<CapsuleCollider>();
    // Three sources on one object cannot be told apart by a component lookup, so each is handed on
    // by pointer: two to FPSPlayer below and the third to the motor for footsteps.
    AudioSource* otherfx = FlatSource(player);
    AudioSource* hitmarkfx = FlatSource(player);
    AudioSource* footsteps = FlatSource(player);
    auto* input = player->AddComponent<InputState>();
    auto* motor = player->AddComponent<PlayerMotor>();
    auto* sights = player->AddComponent<SightsController>();
    player->AddComponent<OriginShifter>();
    auto* fps = player->AddComponent<FPSPlayer>();
    auto* link = player->AddComponent<NpcPlayerLink>();
    rig.input = input;
    rig.motor = motor;
    rig.fps = fps;

    GameObject* lean = GameObject::Create("LeanProxy", player->transform());
    lean->setLayer(kLayerPlayer);
    auto* leanCol = lean->AddComponent<SphereCollider>();
    leanCol->setRadius(0.25f);
    GameObject* body = GameObject::Create("TPSBody", player->transform());
    // With the player's own layer the scoped view can leave the body out.
    body->setLayer(kLayerPlayer);
    auto* bodyModel = body->AddComponent<CharacterModel>(CharacterFaction::Player, GunKind::Rifle);
    // Starts hidden; the third-person component, which gets this model as a pointer, decides when
    // the body is visible.
    bodyModel->setEnabled(false);
    auto* tps = body->AddComponent<ThirdPersonCharacter>();
    tps->model = bodyModel;
    // Without this model file the block is skipped and the mannequin itself remains the drawn
    // body.
    if (auto skinned = ModelLibrary::Get("characters/player.glb")) {
        // The skinned body is drawn instead; the mannequin keeps its pose and
        // visibility for whoever reads them, with no parts to draw.
        bodyModel->SetFaction(CharacterFaction::Player, GunKind::Rifle);  // dressed now, not again on Awake
        bodyModel->parts().clear();
        bodyModel->PartsChanged();
        auto* skin = body->AddComponent<SkinnedModel>(skinned);
        // Hidden until the driver's LateUpdate first copies the visibility of the procedural body.
        skin->setEnabled(false);
        auto* driver = body->AddComponent<SkinnedTpsBody>();
        driver->tps = tps;
        driver->skin = skin;
    }
    body->AddComponent<TpsBodyTag>();
    // The third-person body's muzzle flash, placed at its gun at each shot.
    GameObject* tpMuzzle = GameObject::Create("TpMuzzle", player->transform());
    tpMuzzle->setLayer(kLayerDefault);
    tpMuzzle->AddComponent<ParticleSystem>(MuzzleSettings());
    tpMuzzle->SetActive(false);
    GameObject* death = GameObject::Create("DeathCamera", player->transform());
    // From 4 m up and 4 m back, a 45 degree downward pitch points the view at the player's feet.
    // This is only the resting placement, and the camera stays inactive until it is needed.
    death->transform()->setLocalPosition({0, 4.0f, -4.0f});
    death->transform()->setLocalEulerAngles({45, 0, 0});
    death->AddComponent<Camera>();
    death->SetActive(false);
    rig.deathCamera = death;
    GameObject* block = GameObject::Create("BlockParticles", player->transform());
    for (int i = 0; i < 2; ++i) {
        GameObject* sparks = GameObject::Create("Sparks" + std::to_string(i), block->transform());
        sparks->AddComponent<ParticleSystem>(SparkSettings())->playOnAwake = false;
    }
    GameObject* sightsAudio = GameObject::Create("SightsAudio", player->transform());
    sights->audioSource = FlatSource(sightsAudio);

    // The view.
    GameObject* pivotGo = GameObject::Create("CameraPivot", root->transform());
    Transform* pivot = pivotGo->transform();
    pivot->setLocalPosition({0, motor->standingEyeHeight, 0});
    // The starting yaw is applied to the pivot alone; the player object is not turned here.
    pivot->setRotation(Quaternion::Euler(0, o.yaw, 0));
    auto* look = pivotGo->AddComponent<MouseLook>();
    auto* viewAnim = pivotGo->AddComponent<ViewAnimator>();
    rig.pivot = pivot;
    rig.look = look;

    GameObject* camGo = GameObject::Create("MainCamera", pivot);
    camGo->setTag("MainCamera");
    auto* view = camGo->AddComponent<Camera>();
    view->fieldOfView = sights->defaultFieldOfView;
    sights->viewCamera = view;
    auto* camera = camGo->AddComponent<CameraControl>();
    camGo->AddComponent<CameraShake>();
    camGo->AddComponent<AudioListener>();
    rig.mainCamera = camGo->transform();
    rig.camera = camera;

    GameObject* weaponObj = GameObject::Create("WeaponObj", pivot);
    weaponObj->setLayer(kLayerPlayerWeapon);
    auto* inventory = weaponObj->AddComponent<WeaponInventory>();
    auto* sway = weaponObj->AddComponent<WeaponSway>();
    auto* impacts = weaponObj->AddComponent<ImpactEffects>();
    inventory->audioSource = FlatSource(weaponObj);
    rig.weaponObj = weaponObj;
    rig.inventory = inventory;
    // A level of its own between WeaponObj, which carries the sway, and the weapons, so sway and
    // aiming each have a separate transform to work on.
    GameObject* aimGo = GameObject::Create("AimPivot", weaponObj->transform());
    auto* aim = aimGo->AddComponent<AimPivot>();

    for (const WeaponDefinition& def : defs) {
        GameObject* w = GameObject::Create(def.name, aimGo->transform());
        w->setLayer(kLayerPlayerWeapon);
        auto* wsrc = FlatSource(w);
        auto* wc = w->AddComponent<WeaponController>();
        // Applied before the wiring below, which sets its own fields on top and, for melee
        // weapons, checks whether the definition left the fire sound empty.
        ApplyWeaponDefinition(def, *wc);
        GameObject* model = GameObject::Create("Model", w->transform());
        model->setLayer(kLayerPlayerWeapon);
        const std::optional<GunKind> gun = GunFor(def.kind);
        if (gun) model->AddComponent<PartModel>(GunParts(*gun, PartBone::Root), StyleFor(CharacterFaction::Player).palette);
        auto* events = model->AddComponent<WeaponAnimationEventHandler>();
        FlatSource(model);
        events->SetShakePropertiesMapping(shakes);
        GameObject* muzzle = GameObject::Create("Muzzle", model->transform());
        muzzle->transform()->setLocalPosition(gun ? GunMuzzle(*gun) : Vector3(0, 0, 0.3f));
        muzzle->AddComponent<ParticleSystem>(MuzzleSettings());
        muzzle->SetActive(false);
        events->MuzzleParticles = muzzle;
        // One third-person flash is shared by all weapons, while each weapon has a first-person
        // flash of its own.
        events->TpMuzzleParticles = tpMuzzle;
        // The arms holding the weapon's own model, where both load; the eye
        // sits at the camera while the aim pivot holds the hip position.
        if (BuildViewWeaponModel(*model, *wc, muzzle, kViewArmsEye - aim->hipPosition)) {
            // The hands come closer to the eye than the world ever does.
            view->nearClipPlane = std::min(view->nearClipPlane, kViewModelNearClip);
        }
        // Parented to the weapon and not to its model, so animating the model does not move the
        // point shots start from. Melee weapons have no gun muzzle and use a point 0.3 m ahead.
        GameObject* origin = GameObject::Create("ShotOrigin", w->transform());
        origin->transform()->setLocalPosition(gun ? GunMuzzle(*gun) : Vector3(0, 0, 0.3f));
        GameObject* bullet = BuildReplayRound(w->transform());

        wc->audioSource = wsrc;
        wc->input = input;
        wc->inventory = inventory;
        wc->sights = sights;
        wc->mouseLook = look;
        wc->motor = motor;
        // The pivot is the camera's parent, so moving the camera object, as the third-person view
        // does, leaves the aim transform where it is.
        wc->aimTransform = pivot;
        wc->impacts = impacts;
        wc->playerObj = player;
        wc->model = model;
        wc->shotOrigin = origin->transform();
        wc->m_bulletTimeBullet = bullet->transform();
        wc->reloadSound = Clip(sounds::kReload);
        wc->emptySound = Clip(sounds::kEmptyClick);
        // Only a melee weapon whose definition brought no fire sound gets this substitute.
        if (def.melee && wc->fireSound.empty()) wc->fireSound = Clip(sounds::kShotSilenced);
        if (def.ballistic) {
            // Weapons naming the same bullet share one record, so zero distances calculated
            // through one weapon serve the others too. With an unknown id the weapon gets no
            // record here and the error is reported; the ballistics hook returns false for a
            // weapon without a record.
            auto it = bullets.find(def.bullet);
            if (it != bullets.end()) {
                wc->m_bulletProperties = it->second;
            } else {
                rig.errors.push_back(DefaultWeaponFolder().generic_string() + ": " + def.name +
                                     ": ballistic.bullet: no bullet record \"" + def.bullet + "\"");
            }
        }
        // Runs when the weapon is fully wired, so the callback can override any field set above,
        // but before the weapon enters the inventory list.
        if (o.decorateWeapon) o.decorateWeapon(*w, def);
        // A weapon left out (its file was bad) leaves its place empty, so
        // every other keeps its index.
        while (rig.weapons.size() < static_cast<size_t>(def.index)) {
            // Both lists are padded together so that they stay parallel. With indexes 0, 1 and 3,
            // the third definition finds a size of 2, adds one null and lands at 3. This relies on
            // definitions arriving in ascending index order, and readers of either list must
            // expect null entries.
            inventory->weapons.emplace_back();
            rig.weapons.push_back(nullptr);
        }
        inventory->weapons.push_back(wc);
        rig.weapons.push_back(wc);
    }

    // Wiring.
    capsule->setRadius(motor->capsuleRadius);
    capsule->setHeight(motor->standingHeight);
    // The centre lies at half the height because the player's origin is at its feet: a capsule 1.8
    // m high would be centred at 0.9 and end exactly at the ground.
    capsule->setCenter({0, motor->standingHeight * 0.5f, 0});
    motor->viewTransform = pivot;
    motor->inputComponent = input;
    motor->capsule = capsule;
    motor->leanObj = lean;
    motor->leanCol = leanCol;
    motor->mainObj = root;
    motor->footstepSource = footsteps;
    motor->collisionMask = kPlayerMoveMask;
    sights->mouseLook = look;
    sights->inventory = inventory;
    look->inputComponent = input;
    viewAnim->motor = motor;
    sway->mouseLook = look;
    sway->motor = motor;
    aim->sights = sights;
    aim->inventory = inventory;
    aim->motor = motor;
    inventory->input = input;
    inventory->aimTransform = pivot;
    inventory->playerObj = player;
    inventory->impacts = impacts;
    tps->motor = motor;
    tps->mouseLook = look;
    tps->inventory = inventory;
    link->player = fps;
    link->motor = motor;
    link->inventory = inventory;

    camera->playerObj = player;
    camera->weaponObj = weaponObj;
    camera->mainCameraTransform = camGo->transform();
    camera->DeathCameraTransform = death->transform();
    camera->clipMask = kPlayerShotMask;
    camera->ThirdPersonCharacterComponent = tps;
    // The game's third-person framing: the body a small figure to the right
    // of the aim point, even with the sights raised (the nearest distance).
    camera->offset = {kThirdPersonSideOffset, camera->offset.y};
    camera->minZoom = kThirdPersonNearest;

    // Only what the player cannot look up for itself is set from here on. Component references
    // left null, such as the motor and the input, are fetched on its first frame.
    fps->otherfx = otherfx;
    fps->hitmarkfx = hitmarkfx;
    // The same mask as the camera's clipMask, so the reach and crosshair rays meet the same layers
    // that the camera is tested against.
    fps->rayMask = kPlayerShotMask;
    fps->weaponObj = weaponObj;
    fps->WeaponPivotComponent = aim;
    fps->blockParticles = block;
    fps->painLittle = Clip(std::string(sounds::kPainPrefix) + "0");
    fps->painBig = Clip(std::string(sounds::kPainPrefix) + "1");
    fps->die = Clip(sounds::kDeath);
    fps->enterBulletTimeFx = Clip(sounds::kBulletTimeIn);
    fps->exitBulletTimeFx = Clip(sounds::kBulletTimeOut);
    fps->hitMarker = Clip(sounds::kHitMarker);
    // Without the HUD the player's HealthSlider and DamageIndicator and the rig's navigation are
    // not assigned here, so code using them has to cope with their absence.
    if (o.buildHud) BuildHud(rig, fps, pivot);

    engine->EndBuild();

    // Logged once here and also returned, so a caller can inspect the same messages in rig.errors.
    for (const std::string& e : rig.errors) Debug::LogError(e);
    return rig;
}

}  // namespace fps
