/*
 * Runs the player's frame-by-frame play state: health, zoom and scope, slow motion, hit marker and
 * crosshair, the use ray and the state flags. Start gathers the components and the base physics
 * step. Update then works in a fixed order (time scale, regeneration, current weapon, zoom, scope,
 * markers, use, flags), because later steps read what earlier ones set, above all `zoomed` and the
 * current weapon. Damage arrives between those steps through ApplyDamage, which can end the zoom
 * and sends "Die" once hit points fall below 1. LateUpdate then aims the death camera and projects
 * the crosshair position.
 */
#include "player/FPSPlayer.h"

#include <algorithm>
#include <cmath>

#include "audio/GameplaySoundController.h"
#include "ballistics/DynamicScopeSystem.h"
#include "ballistics/SniperAndBallisticsSystem.h"
#include "camera/CameraControl.h"
#include "core/DataController.h"
#include "core/GameController.h"
#include "kit/AimPivot.h"
#include "kit/ImpactEffects.h"
#include "kit/InputState.h"
#include "kit/Layers.h"
#include "kit/MouseLook.h"
#include "kit/NpcAgent.h"
#include "kit/NpcHealth.h"
#include "kit/NpcHitbox.h"
#include "kit/NpcRegistry.h"
#include "kit/OriginShifter.h"
#include "kit/PlayerMotor.h"
#include "kit/SightsController.h"
#include "kit/TagLocationDamage.h"
#include "kit/WeaponController.h"
#include "kit/WeaponInventory.h"
#include "platform/audio/AudioSource.h"
#include "platform/math/Random.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderCamera.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UIImage.h"

namespace fps {

namespace {

// Layer pairs whose contacts the player's rig never needs.
constexpr int kIgnoredLayerPairs[][2] = {{11, 12}, {12, 12}, {8, 2}, {8, 13}, {8, 12}, {8, 11}, {8, 10}};

// A null source or an empty clip plays nothing, so callers pass optional sounds without checking
// them first.
void PlayOnce(AudioSource* source, const AudioClip& clip) {
    if (source && !clip.empty()) source->PlayOneShot(clip, 1.0f);
}

// The agent an object of a body carries: its own, or its hitbox's NPC's.
NpcAgent* AgentOn(GameObject* go) {
    if (!go) return nullptr;
    if (NpcAgent* a = AgentOf(go)) return a;
    if (auto* hb = go->GetComponent<NpcHitbox>()) {
        // A hitbox whose health link is empty yields null, which UseAndReach treats as no NPC at
        // all.
        if (NpcHealth* h = hb->health.get()) return h->agent();
    }
    return nullptr;
}

// A shot's slow-motion replay owns the time scale while it runs.
bool ReplayRunning() {
    const SniperAndBallisticsSystem* sys = SniperAndBallisticsSystem::instance();
    return sys && sys->BulletTimeRunning();
}

// `agent` must not be null. An agent without NpcHealth counts as having 0 hit points, so
// UseAndReach does not offer a backstab on it.
float AgentHitPoints(NpcAgent* agent) {
    const auto* h = agent->agentComponent().GetComponent<NpcHealth>();
    return h ? h->hitPoints : 0.0f;
}

}  // namespace

// The bound name must match the string that ApplyDamage passes to SendMessage, or death would not
// reach Die.
FPSPlayer::FPSPlayer() { Bind("Die", &FPSPlayer::Die); }

// The latest player to wake becomes the instance that SetLookReference works on.
void FPSPlayer::Awake() { _instance = this; }

void FPSPlayer::OnDestroy() {
    // Cleared only while it still points here: if another player woke before this one was
    // destroyed, that player stays registered.
    if (_instance.get() == this) _instance.reset();
    // Leaving the scene in slow motion (Restart, Home or Next pressed while
    // a kill's slow motion eased) must not hand the next scene slowed time.
    if (allowBulletTime && Time::timeScale() > 0 && Time::timeScale() != 1 && initialFixedTime_ > 0) {
        // Step and scale go back together, since BulletTimeStep shrinks the step along with the
        // scale. A scale of 0 (a pause) fails the test above and is left alone.
        Time::setFixedDeltaTime(initialFixedTime_);
        Time::setTimeScale(1);
    }
}

NpcAgent* FPSPlayer::AIComponent() const { return AIComponent_.get(); }

bool FPSPlayer::ThirdPerson() const {
    const CameraControl* cc = CameraControlComponent.get();
    return cc && cc->thirdPersonActive;
}

// Falls back to the player's own transform when no main camera was found, so callers can use the
// result without a null check. The cast is there because a const method hands out a mutable
// transform.
Transform* FPSPlayer::CameraTransform() const {
    return mainCamTransform_ ? mainCamTransform_.get() : const_cast<FPSPlayer*>(this)->transform();
}

// Component links that are already set are kept and only empty ones are looked up. The order
// matters: the camera leads to the camera control, that to the weapon object, and that to the
// effects and the inventory.
void FPSPlayer::Start() {
    // 1. Unwrap the player from the rig's template root.
    if (removeTemplateRoot) {
        if (Transform* root = transform()->parent()) {
            // The children, this player among them, must be detached first, or destroying the root
            // would take them with it.
            root->DetachChildren();
            Destroy(root->gameObject());
        }
    }
    // 2, 3. The camera and the kit.
    if (GameObject* cam = GameObject::FindWithTag("MainCamera")) mainCamTransform_ = cam->transform();
    myTransform_ = transform();
    if (!IronsightsComponent) IronsightsComponent = GetComponent<SightsController>();
    if (!InputComponent) InputComponent = GetComponent<InputState>();
    if (!FPSWalkerComponent) FPSWalkerComponent = GetComponent<PlayerMotor>();
    if (!WorldRecenterComponent) WorldRecenterComponent = GetComponent<OriginShifter>();
    if (Transform* cam = mainCamTransform_.get()) {
        if (!MouseLookComponent && cam->parent()) MouseLookComponent = cam->parent()->GetComponent<MouseLook>();
        if (!CameraControlComponent) CameraControlComponent = cam->GetComponent<CameraControl>();
    }
    if (CameraControl* cc = CameraControlComponent.get()) {
        // The camera control's weapon object wins over one already set here, and the lookups below
        // search in it.
        if (cc->weaponObj) weaponObj = cc->weaponObj;
        cc->playerRemovesTemplateRoot = removeTemplateRoot;
    }
    if (GameObject* w = weaponObj.get()) {
        if (!WeaponEffectsComponent) WeaponEffectsComponent = w->GetComponent<ImpactEffects>();
        if (!PlayerWeaponsComponent) PlayerWeaponsComponent = w->GetComponent<WeaponInventory>();
    }
    // 4. The NPC registry.
    NPCMgrObj = GameObject::Find("NPC Manager");
    if (NPCMgrObj) NPCRegistryComponent = NPCMgrObj->GetComponent<NpcRegistry>();
    // 5. Sounds: every source follows the effects volume; the first two play flat.
    aSources_.clear();
    for (AudioSource* s : GetComponents<AudioSource>()) aSources_.push_back(s);
    // The order of the AudioSource components on the player decides their roles: the first plays
    // pain, death and slow-motion sounds, the second the hit marker. With fewer sources the
    // pointers stay null and PlayOnce skips them.
    otherfx = aSources_.size() > 0 ? aSources_[0].get() : nullptr;
    hitmarkfx = aSources_.size() > 1 ? aSources_[1].get() : nullptr;
    DataController* data = DataController::instance();
    GameplaySoundController* sound = GameplaySoundController::instance();
    for (auto& s : aSources_) {
        if (sound) sound->RegisterSfx(s.get());
        if (data) s->volume = data->musicVolume();
    }
    for (AudioSource* s : {otherfx.get(), hitmarkfx.get()}) {
        if (!s) continue;
        if (data) s->volume = data->musicVolume();
        s->spatialBlend = 0;
    }
    // 6. Time. A scale left below 1 by another writer still scales the
    // physics step: take it out, or the base step would shrink with every
    // match started that way.
    if (Time::timeScale() > 0) Time::setFixedDeltaTime(Time::fixedDeltaTime() / Time::timeScale());
    // Must follow the division above, which needs the old scale: a step of 0.005 left at scale
    // 0.25 becomes 0.02 again.
    Time::setTimeScale(1);
    // The base step at scale 1, from which BulletTimeStep derives each scaled step and which
    // OnDestroy restores.
    initialFixedTime_ = Time::fixedDeltaTime();
    usePressTime = 0;
    // Puts the last release 8 seconds before the last press, far outside the 0.4 s double-tap
    // window in UseAndReach.
    useReleaseTime = -8;
    // 7. Contacts the rig never needs.
    for (const auto& pair : kIgnoredLayerPairs) Physics::IgnoreLayerCollision(pair[0], pair[1]);
    // 8. Health.
    PlayerisDead = false;
    hitPoints = 200;
    maximumHitPoints = 200;
    if (Slider* slider = HealthSlider.get()) {
        slider->setMaxValue(200);
        slider->setValue(200);
    }
}

// ---------------------------------------------------------------------------
// Health

float FPSPlayer::GetHitAngle(const Transform* player, Vector3 incomingDir) {
    // Signed angle about the up axis, from the player's heading to the reversed direction of the
    // hit, in degrees. Player facing +Z: a hit travelling along -Z gives 0 (from the front), one
    // travelling along -X gives +90 (from the right). Heights are dropped from both vectors.
    Vector3 f = player->forward();
    f = f - Vector3::up * Vector3::Dot(f, Vector3::up);
    const Vector3 v(-incomingDir.x, 0, -incomingDir.z);
    const float d = std::sqrt(f.sqrMagnitude() * v.sqrMagnitude());
    // A vertical or zero direction leaves nothing to measure and gives 0. The clamp keeps rounding
    // from pushing the cosine past 1, where acos returns NaN.
    const float unsignedAngle = d < 1e-15f ? 0.0f : std::acos(Mathf::Clamp(Vector3::Dot(f, v) / d, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    const float sign = Vector3::Dot(Vector3::Cross(f, v), Vector3::up) >= 0 ? 1.0f : -1.0f;
    return sign * unsignedAngle;
}

Routine FPSPlayer::IndicatorRoutine() {
    UIImage* image = DamageIndicator.get();
    // A hit that lands while the indicator is showing starts no new wait, so the two seconds are
    // not extended; ApplyDamage still turns the image to the new direction.
    if (!image || image->gameObject()->activeInHierarchy()) co_return;
    co_await NextFrame{};
    // The image may be destroyed during a wait, so the link is tested again after each one.
    if (!DamageIndicator) co_return;
    DamageIndicator->gameObject()->SetActive(true);
    co_await Seconds{2.0f};
    if (DamageIndicator) DamageIndicator->gameObject()->SetActive(false);
}

// Turns one hit into its effects. The order counts: a block reduces `damage` before it is
// subtracted, and the pain sound and camera kick then use the reduced amount. `attacker` may be
// null; such a hit cannot be blocked and leaves the indicator's angle as it was.
void FPSPlayer::ApplyDamage(float damage, Transform* attacker, bool isMeleeAttack) {
    const float now = Time::time();
    // 1, 2. The hit-direction indicator.
    if (gameObject()->activeInHierarchy()) StartRoutine(IndicatorRoutine());
    if (attacker) {
        angle = GetHitAngle(transform(), attacker->forward());
        // Negated because a positive angle means a hit from the right, while a positive turn about
        // z runs counter-clockwise on screen.
        if (UIImage* image = DamageIndicator.get()) image->transform()->setLocalEulerAngles({0, 0, -angle});
    }
    // Stored before the dead check, so a hit on a player who is already dead still turns the death
    // camera to its attacker.
    if (attacker) lastAttacker_ = attacker;
    // 3. Already dead.
    if (hitPoints < 1) {
        // The return below also keeps "Die" from being sent again by hits on a dead player.
        if (!showHpUnderZero) hitPoints = 0;
        return;
    }
    WeaponController* weapon = WeaponBehaviorComponent.get();
    const bool blockingWeapon = weapon && weapon->zoomIsBlock;
    // 4. Block.
    if (attacker && blockingWeapon && weapon->blockDefense > 0 && zoomed && (!weapon->onlyBlockMelee || isMeleeAttack) &&
        now > weapon->shootStartTime + weapon->fireRate) {
        const Vector3 dir = (attacker->position() - transform()->position()).normalized();
        // A cosine, not degrees: 1 is straight ahead, 0 is level with the player's side. A
        // blockCoverage of 0.5 therefore blocks attackers within 60 degrees of the player's
        // forward direction.
        blockAngle = Vector3::Dot(dir, transform()->forward());
        if (blockAngle > weapon->blockCoverage) {
            if (GameObject* fx = blockParticles.get()) {
                const Transform* cam = CameraTransform();
                Vector3 at;
                if (ThirdPerson()) {
                    at = transform()->position() + cam->forward() * blockParticlesPos + transform()->up() * 0.5f;
                } else {
                    const CameraControl* cc = CameraControlComponent.get();
                    const float extra = cc ? cc->zoomDistance + cc->currentDistance : 0.0f;
                    at = cam->position() + cam->forward() * (blockParticlesPos + extra);
                }
                fx->transform()->setPosition(at);
                for (Transform* child : fx->transform()->children()) {
                    if (auto* sys = child->GetComponent<ParticleSystem>()) {
                        // Emits the rate's number of particles in one burst: a rate of 30 gives 30
                        // at once for each blocked hit.
                        sys->Emit(Mathf::RoundToInt(sys->settings().emissionRate));
                        blockParticleSys_ = sys;
                    }
                }
            }
            // Silences the pain sound and fixes the camera kick below. If it outlasts this call,
            // it also keeps ZoomButton from zooming until the button is let go.
            blockState = true;
            // blockDefense is the fraction kept out: at 0.75 a hit of 40 costs 10.
            damage *= 1.0f - weapon->blockDefense;
        }
    }
    // 5. Hit points.
    timeLastDamaged_ = now;
    // The damage time above is set even when the player is invulnerable, so such a hit also
    // restarts the regeneration delay.
    if (!invulnerable) hitPoints -= damage;
    if (Slider* slider = HealthSlider.get()) slider->setValue(hitPoints);
    // 6. Pain sound.
    const PlayerMotor* motor = FPSWalkerComponent.get();
    if (!(motor && motor->holdingBreath) && !blockState && now > gotHitTimer_ && !painBig.empty() &&
        !painLittle.empty()) {
        // Tests the hit points left after the hit: 20 damage that takes the player from 55 to 35
        // plays the big sound, although 20 alone would not.
        PlayOnce(otherfx.get(), damage > 30 || hitPoints < 40 ? painBig : painLittle);
        // The random gap keeps rapid hits from piling up pain sounds.
        gotHitTimer_ = now + Random::Range(0.5f, 0.75f);
    }
    // 7. Camera kick, first person only.
    if (!ThirdPerson()) {
        // Lifts weak draws so that the kick can be felt: 12 becomes 50 and -7 becomes -50, while 0
        // stays 0 and leaves that axis still.
        auto kick = [] {
            int r = Random::Range(100, -100);
            if (r >= 1 && r <= 49) r = 50;
            if (r >= -50 && r <= -1) r = -50;
            return static_cast<float>(r);
        };
        const float r1 = kick();
        const float r2 = kick();
        Transform* cam = CameraTransform();
        const Vector3 e = cam->localEulerAngles();
        const Quaternion target = Quaternion::Euler(e.x - r1, e.y - r2, e.z);
        // The fraction of the way towards the kicked rotation, so a larger painScreenKickAmt means
        // a weaker kick. With an amount of 20, a hit of 20 gives 20 / 200 = 0.1, or about 0.033
        // when zoomed with a weapon that does not block. A blocked hit uses 0.025, and nothing
        // goes beyond 0.15.
        float t = damage / (painScreenKickAmt * 10.0f);
        if (zoomed && !blockingWeapon) t /= 3.0f;
        if (blockState) t = 0.025f;
        t = Mathf::Clamp(t, 0.0f, 0.15f);
        cam->setLocalRotation(Quaternion::Slerp(cam->localRotation(), target, t));
    }
    // 8. Blocking weapons.
    if (blockingWeapon) {
        if (weapon->hitCancelsBlock) {
            // The block drops. After a blocked hit blockState stays set, so holding the button on
            // does not raise it again; ZoomButton clears the flag on release.
            zoomed = false;
        } else {
            // Cleared at once, so the raised block is ready for the next hit.
            blockState = false;
        }
    }
    // 9. Death.
    if (hitPoints < 1) gameObject()->SendMessage("Die");
}

// Expects a float, a Transform* and a bool, in that order. any_cast wants the exact type, so an
// int or double in the first place is read as 0 damage. Missing or mistyped entries keep their
// defaults, and the hit is still applied.
void FPSPlayer::ApplyDamageFromArray(const std::vector<std::any>& DamageArray) {
    float damage = 0;
    Transform* attacker = nullptr;
    bool melee = false;
    if (DamageArray.size() > 0) {
        if (const float* d = std::any_cast<float>(&DamageArray[0])) damage = *d;
    }
    if (DamageArray.size() > 1) {
        if (Transform* const* a = std::any_cast<Transform*>(&DamageArray[1])) attacker = *a;
    }
    if (DamageArray.size() > 2) {
        if (const bool* m = std::any_cast<bool>(&DamageArray[2])) melee = *m;
    }
    ApplyDamage(damage, attacker, melee);
}

// Only sets the parameters; Update does the healing once the delay since the last hit has passed.
void FPSPlayer::UseMatchRegeneration() {
    regenerateHealth = true;
    healthRegenDelay = kMatchRegenDelay;
    healthRegenRate = kMatchRegenRate;
    maxRegenHealth = kMatchRegenCap;
}

void FPSPlayer::HealPlayer(float healAmt) {
    // Regeneration in Update comes through here too, so without this check it would bring a dead
    // player back.
    if (hitPoints < 1) return;
    const float sum = hitPoints + healAmt;
    if (sum > maximumHitPoints) {
        // At a maximum of 200, healing 25 from 190 stops at 200, not 215.
        hitPoints = maximumHitPoints;
    } else if (healAmt < 0) {
        ApplyDamage(healAmt, nullptr, false);
    } else {
        hitPoints = sum;
    }
    if (Slider* slider = HealthSlider.get()) slider->setValue(hitPoints);
}

void FPSPlayer::Die() {
    // Only lowers the flag; BulletTimeStep then eases the time scale back to 1 while it runs.
    bulletTimeActive = false;
    PlayOnce(otherfx.get(), die);
    if (PlayerMotor* motor = FPSWalkerComponent.get()) {
        // The inputs are zeroed so that the motor does not go on with the last movement pressed.
        motor->inputX = 0;
        motor->inputY = 0;
        motor->cancelSprint = true;
    }
    PlayerisDead = true;
    if (CameraControl* cc = CameraControlComponent.get()) {
        Transform* death = cc->DeathCameraTransform.get();
        Transform* main = cc->mainCameraTransform.get();
        if (death) death->gameObject()->SetActive(true);
        if (main) main->gameObject()->SetActive(false);
        // Aimed here already, so the first view from the death camera is right; LateUpdate repeats
        // it every frame from then on.
        AimDeathCamera();
    }
    if (GameController* game = GameController::instance()) game->displayGameOver(2);
}

void FPSPlayer::AimDeathCamera() {
    const CameraControl* cc = CameraControlComponent.get();
    Transform* death = cc ? cc->DeathCameraTransform.get() : nullptr;
    const Transform* killer = lastAttacker_.get();
    // A death with no known attacker leaves the death camera where it stands.
    if (!death || !killer) return;
    // Over the fallen player's shoulder, the killer in the middle of the view.
    const Vector3 body = transform()->position();
    const Vector3 face = killer->position() + Vector3::up * kDeathCameraAimHeight;
    Vector3 away = body - killer->position();
    away.y = 0;
    // With the killer almost straight above or below (less than 0.01 apart on the ground plane)
    // there is no usable direction, so the camera goes behind the player's back instead.
    away = away.sqrMagnitude() > 1e-4f ? away.normalized() : -transform()->forward();
    death->setPosition(body + away * kDeathCameraBack + Vector3::up * kDeathCameraHeight);
    // Needs the new position, so it comes after the move.
    death->LookAt(face);
}

void FPSPlayer::RestartMap() {
    Time::setTimeScale(1);
    // Stops BulletTimeStep from writing the time scale again, so the 1 set above holds.
    restarting = true;
    if (PlayerMotor* motor = FPSWalkerComponent.get()) {
        motor->inputX = 0;
        motor->inputY = 0;
        motor->cancelSprint = true;
    }
    if (WeaponController* w = WeaponBehaviorComponent.get()) w->shooting = false;
}

// ---------------------------------------------------------------------------
// Actions

void FPSPlayer::SetLookReference(Quaternion rotation) {
    // Without a living player the call does nothing.
    FPSPlayer* p = instance();
    if (!p) return;
    MouseLook* look = p->MouseLookComponent.get();
    if (!look) {
        // Level set-up may run before the player's first frame fetched it.
        if (GameObject* cam = GameObject::FindWithTag("MainCamera")) {
            if (Transform* parent = cam->transform()->parent()) look = parent->GetComponent<MouseLook>();
        }
    }
    if (look) look->SetReferenceRotation(rotation);
}

// Works with HitMarkerUpdate: killShown_ makes the next hit marker leave out its own effect while
// still playing its sound. The flag is set only if a kill effect was really shown, so without a
// crosshair nothing is suppressed.
void FPSPlayer::KillConfirmed(bool headShot) {
    WeaponController* w = WeaponBehaviorComponent.get();
    if (!w || !w->showCrosshair) return;
    if (WeaponCrosshair* c = w->crosshair.get()) {
        c->ShowKillEffect(headShot);
        killShown_ = true;
    }
}

// Opens a new 0.3 s window for HitMarkerUpdate and rearms it, so a hit during a running marker
// shows the marker afresh.
void FPSPlayer::UpdateHitTime() {
    hitTime = Time::time();
    hitMarkerState = false;
}

// Only raises and lowers the flag; BulletTimeStep does the slowing, so nothing changes speed
// unless allowBulletTime is set. The end is tested every 0.1 s and can come that much late.
Routine FPSPlayer::ActivateBulletTime(float duration) {
    // A kill made by the replayed shot is already in slow motion; a second
    // slow motion after it would only undo where the replay leaves the time.
    if (bulletTimeActive || ReplayRunning()) co_return;
    bulletTimeActive = true;
    bulletTimeStart_ = Time::time();
    while (true) {
        if (Time::time() > bulletTimeStart_ + duration) {
            bulletTimeActive = false;
            co_return;
        }
        co_await Seconds{0.1f};
    }
}

// Eases the time scale towards the target that bulletTimeActive selects, whoever set the flag: the
// button, ActivateBulletTime or Die.
void FPSPlayer::BulletTimeStep() {
    // The replay holds the world at its own scale until it ends (its press
    // fast-forwards it); easing here would bring the hit in at full speed.
    if (ReplayRunning()) return;
    PlayerMotor* motor = FPSWalkerComponent.get();
    const InputState* in = InputComponent.get();
    if (in && in->bulletTimePress) {
        if (bulletTimeActive) {
            bulletTimeActive = false;
            if (motor) motor->moveSpeedMult = 1;
        } else {
            bulletTimeActive = true;
            // The lower bound of 1 means slow motion can speed the player up but not slow his
            // movement further.
            if (motor) motor->moveSpeedMult = Mathf::Max(sloMoMoveSpeed, 1.0f);
        }
    }
    const float scale = Time::timeScale();
    // A scale of 0 is a pause; easing from it would set the game running again.
    if (scale <= 0 || restarting) return;
    // Shrinking the step with the scale keeps physics as frequent in real time: a base of 0.02 at
    // scale 0.25 gives 0.005. It uses the scale read above, so the step follows a change one frame
    // later.
    Time::setFixedDeltaTime(initialFixedTime_ * scale);
    const float dt = Time::deltaTime();
    float next;
    if (bulletTimeActive) {
        // Remembers which sound played last, so each change of the flag is heard once, whatever
        // caused it.
        if (!bullettimefxstate_) {
            PlayOnce(otherfx.get(), enterBulletTimeFx);
            bullettimefxstate_ = true;
        }
        next = Mathf::MoveTowards(scale, bulletTimeSpeed, 3.0f * dt);
    } else {
        if (bullettimefxstate_) {
            PlayOnce(otherfx.get(), exitBulletTimeFx);
            if (motor) motor->moveSpeedMult = 1;
            bullettimefxstate_ = false;
        }
        // Within 0.05 of normal speed the scale snaps to exactly 1: 0.96 becomes 1, while 0.9
        // keeps easing by 3 * dt. OnDestroy compares with exactly 1.
        next = 1.0f - std::fabs(scale) > 0.05f ? Mathf::MoveTowards(scale, 1.0f, 3.0f * dt) : 1.0f;
    }
    Time::setTimeScale(next);
}

void FPSPlayer::SetScope(WeaponController* weapon, bool activate, float delay) {
    // Weapons without the dynamic scope are ignored here; SyncScope lowers a scope left up after a
    // switch to one of them.
    if (!weapon || !weapon->m_useDynamicScopeSystem) return;
    if (DynamicScopeSystem* scope = DynamicScopeSystem::instance()) {
        scope->ScopeActivation(activate, weapon->m_bulletProperties, delay, false);
    }
}

// Serves tap and hold with one button. A press toggles `zoomed`; a release ends the zoom only if
// the press lasted longer than zoomDelay_. At 0.4, letting go after 0.5 s ends it, while letting
// go after 0.1 s leaves it on until the next press. The delay is multiplied by the time scale
// because the times compared are game time, so the feel stays the same in slow motion.
void FPSPlayer::ZoomButton(WeaponController* weapon) {
    const float now = Time::time();
    const float scale = Time::timeScale();
    const InputState* in = InputComponent.get();
    const SightsController* sights = IronsightsComponent.get();
    const PlayerMotor* motor = FPSWalkerComponent.get();
    const bool held = in && in->zoomHold;
    const bool allowed = weapon && weapon->canZoom && !blockState && !(sights && sights->reloading) &&
                         !(motor && (motor->proneMove || motor->hideWeapon));
    bool release = true;
    if (held && allowed) {
        release = false;
        // Allows one toggle per press; without it, a held button would flip the zoom every frame.
        if (!zoomStartState) {
            zoomStart = now;
            zoomStartState = true;
            zoomEndState = false;
            if (zoomEnd - now < zoomDelay_ * scale) {
                zoomed = !zoomed;
                SetScope(weapon, zoomed, zoomed ? 0.25f : 0.0f);
            }
        }
    } else if (!held) {
        blockState = false;
        // A tap that zoomed keeps its scope: zoom and scope go up and down together.
        if (!zoomed) SetScope(weapon, false, 0);
    }
    // Also reached with the button still down when zooming stops being allowed, as at a reload.
    // Clearing zoomStartState lets the held button toggle the zoom again afterwards without a new
    // press.
    if (release && !zoomEndState) {
        zoomEnd = now;
        zoomEndState = true;
        zoomStartState = false;
        if (now - zoomStart > zoomDelay_ * scale) {
            zoomed = false;
            SetScope(weapon, false, 0);
        }
    }
}

void FPSPlayer::SyncScope(WeaponController* weapon) {
    DynamicScopeSystem* scope = DynamicScopeSystem::instance();
    // The scope steps aside for a replay on its own and comes back after it.
    if (!scope || ReplayRunning()) return;
    const bool want = zoomed && weapon && weapon->m_useDynamicScopeSystem;
    // Acts only on a difference, so a scope that already matches the zoom is not activated again
    // each frame.
    if (scope->IsActive() == want) return;
    scope->ScopeActivation(want, weapon ? weapon->m_bulletProperties : nullptr, want ? 0.25f : 0.0f, false);
}

void FPSPlayer::HitMarkerUpdate() {
    const float now = Time::time();
    WeaponController* w = WeaponBehaviorComponent.get();
    if (now < hitTime + 0.3f) {
        // A melee swing only holds the marker back: the test repeats each frame, so the marker can
        // still start later within the 0.3 s window.
        if (!hitMarkerState && w && w->meleeSwingDelay == 0 && !w->meleeActive) {
            // The kill marker of a killing hit stands alone.
            if (w->showCrosshair && !killShown_) {
                if (WeaponCrosshair* c = w->crosshair.get()) c->ShowHitEffect();
            }
            // Used up by this marker, so the next ordinary hit shows its own effect again.
            killShown_ = false;
            controllerState = ControllerState::HitMark;
            PlayOnce(hitmarkfx.get(), hitMarker);
            hitMarkerState = true;
        }
    } else if (hitMarkerState) {
        hitMarkerState = false;
        controllerState = ControllerState::Idle;
    }
}

// Calls the crosshair only when its visibility changes, with crosshairVisibleState_ as the memory.
// Third person shows it even when zoomed or reloading.
void FPSPlayer::CrosshairVisibility(WeaponController* w) {
    if (!w) return;
    const float now = Time::time();
    const bool reloading = IronsightsComponent && IronsightsComponent->reloading;
    const bool show = ThirdPerson() ||
                      (!reloading && (!zoomed || (dzAiming && !w->zoomIsBlock) || w->showZoomedCrosshair));
    WeaponCrosshair* c = w->showCrosshair ? w->crosshair.get() : nullptr;
    if (show) {
        // Two waits before it returns: the reload time must be over, unless the weapon refills its
        // whole clip in one go, and 0.2 s must have passed since Update noted the end of the zoom.
        if ((w->bulletsPerClip == w->bulletsToReload || w->reloadStartTime + w->reloadTime < now) &&
            now > zoomStopTime_ + 0.2f && !crosshairVisibleState_) {
            if (c) c->SetVisible(true);
            crosshairVisibleState_ = true;
        }
    } else if ((w->meleeSwingDelay == 0 || w->zoomIsBlock) && !w->unarmed && crosshairVisibleState_) {
        if (c) c->SetVisible(false);
        crosshairVisibleState_ = false;
    }
}

void FPSPlayer::UseAndReach(WeaponController* weapon) {
    const float now = Time::time();
    InputState* in = InputComponent.get();
    PlayerMotor* motor = FPSWalkerComponent.get();
    const bool useHeld = in && in->useHold;

    // 9. The use button.
    if (useHeld) {
        if (!useState_) {
            usePressTime = now;
            // The reach ray is cast further down, so this is the collider of an earlier cast.
            // LateUpdate writes hit_ as well, so it may come from the crosshair's ray.
            objToPickup = hit_.collider;
            useState_ = true;
        }
    } else {
        if (useState_) {
            useReleaseTime = now;
            useState_ = false;
        }
        pressButtonUpState = false;
    }

    // 10. Busy: no backstab, no reach.
    const SightsController* sights = IronsightsComponent.get();
    const WeaponInventory* inv = PlayerWeaponsComponent.get();
    if ((sights && sights->reloading) || (weapon && weapon->lastReload) || (inv && inv->switching) ||
        (motor && (motor->holdingObject || (motor->canRun && motor->inputY != 0) || now <= motor->sprintStopTime + 0.4f))) {
        // Each way out must set canBackstab, or an old value would stay in force.
        canBackstab = false;
        return;
    }

    const Transform* cam = CameraTransform();
    const CameraControl* cc = CameraControlComponent.get();
    const bool tp = ThirdPerson();
    const Vector3 look = weapon ? weapon->LookDirection() : cam->forward();

    // 11. The reach ray.
    Vector3 origin = cam->position();
    Vector3 dir = look;
    if (tp) {
        const float extra = cc ? cc->zoomDistance + cc->currentDistance : 0.0f;
        // Starts the ray ahead of the camera by its distance plus 0.5, so that in third person the
        // reach is not spent on the space behind the player.
        origin = cam->position() + cam->forward() * (extra + 0.5f);
        dir = cam->forward();
    }
    const float reach = reachDistance + (motor ? motor->heightModifier : 0.0f);
    // Cleared so that a miss leaves no old collider for the next press to pick up.
    hit_ = Hit{};
    if (Physics::Raycast(origin, dir, hit_, reach, rayMask)) {
        GameObject* obj = hit_.gameObject();
        const bool body = obj->layer() == kLayerNpcBody;
        NpcAgent* agent = body ? AgentOn(obj) : nullptr;
        canBackstab = weapon && weapon->meleeSwingDelay > 0 && agent && agent->isPlayerBehind() &&
                      AgentHitPoints(agent) > 0;
        if (agent) AIComponent_ = agent;
        // Picking up takes a double tap: release at 10.1 and press again at 10.3 gives 0.2, under
        // the 0.4 limit. The object noted at the press must still be the one in view.
        if (obj->CompareTag("Usable")) {
            // pickUpBtnState with use held: the press is new this frame.
            if (pickUpBtnState_ && useHeld && usePressTime - useReleaseTime < 0.4f && now < usePressTime + 0.4f &&
                objToPickup.get() == hit_.collider) {
                hit_.collider->SendMessageUpwards("PickUpItem", std::any(gameObject()));
                hit_.collider->SendMessageUpwards("ActivateObject");
                pickUpBtnState_ = false;
                if (motor) motor->cancelSprint = false;
                // Together with the cleared target, this keeps the same press from counting twice.
                usePressTime = -8;
                objToPickup.reset();
            }
        } else {
            objToPickup.reset();
            if (agent) {
                // Unlike a pickup, an order to a follower takes one fresh press, not a double tap.
                auto* member = agent->agentComponent().GetComponent<SquadMember>();
                if (agent->faction() == 1 && member && member->FollowOnUse() && agent->agentComponent().enabled() &&
                    pickUpBtnState_ && useHeld) {
                    member->CommandNPC();
                    pickUpBtnState_ = false;
                    if (motor) motor->cancelSprint = false;
                }
            }
        }
        // Anything hit within reach ends the step, so move orders and automatic fire deal only
        // with targets farther away.
        return;
    }

    // 12. Nothing in reach: orders to followers and automatic fire.
    canBackstab = false;
    // For half a second after a move order the far ray rests, and with it the automatic fire
    // below.
    if (now <= moveCommandedTime_ + 0.5f) return;
    const Vector3 farDir = tp ? cam->forward() : look;
    hit2_ = Hit{};
    if (!Physics::Raycast(cam->position(), farDir, hit2_, 500.0f, rayMask)) return;
    GameObject* obj = hit2_.gameObject();
    if (obj->layer() == kLayerDefault && pickUpBtnState_ && useHeld) {
        if (GameObject* mgr = NPCMgrObj.get()) {
            if (auto* orders = mgr->GetComponent<SquadOrders>()) orders->MoveFollowers(hit2_.point);
        }
        moveCommandedTime_ = now;
        pickUpBtnState_ = false;
    }
    if (_autofire && in) {
        if (obj->GetComponent<TagLocationDamage>()) {
            in->AutoFireClicked(true);
            // Here false means the automatic trigger is down. The release is sent once when the
            // aim leaves the target, while the press is repeated every frame on it.
            setautofire = false;
        } else if (!setautofire) {
            in->AutoFireClicked(false);
            setautofire = true;
        }
    }
}

// Standing and airborne states replace the whole value; moving on the ground edits single flags
// and keeps the rest. Crouched, Jumped and Zooming must therefore be applied last.
void FPSPlayer::UpdateControllerState(WeaponController* weapon) {
    const PlayerMotor* m = FPSWalkerComponent.get();
    if (!m) return;
    currentSpeed = m->currentSpeed;
    if (currentSpeed == 0) {
        controllerState = m->grounded ? ControllerState::Idle : ControllerState::InAir;
    } else if (!m->grounded) {
        controllerState = ControllerState::InAir;
    } else {
        ControllerState s = controllerState;
        const float walkBack = m->walkSpeed * m->backwardSpeedPercentage;
        const float sprintBack = m->sprintSpeed * m->backwardSpeedPercentage;
        // Exact comparison: with a walk speed of 4 and a backward fraction of 0.5, only 4 and 2
        // count as walking. A speed of 3 on the way up sets neither Walking nor, unless it equals
        // a sprint speed, Sprinting.
        if (currentSpeed == m->walkSpeed || currentSpeed == walkBack) {
            s &= ~(ControllerState::Idle | ControllerState::InAir);
            s |= ControllerState::Walking;
        } else {
            s &= ~(ControllerState::Idle | ControllerState::Walking | ControllerState::InAir);
        }
        if (currentSpeed == m->sprintSpeed || currentSpeed == sprintBack) {
            s |= ControllerState::Sprinting;
        } else {
            s &= ~ControllerState::Sprinting;
        }
        controllerState = s;
    }
    if (m->crouched) {
        controllerState |= ControllerState::Crouched;
    } else {
        controllerState &= ~ControllerState::Crouched;
    }
    if (m->jumping) {
        controllerState |= ControllerState::Jumped;
    } else {
        controllerState &= ~ControllerState::Jumped;
    }
    if (zoomed) {
        if (ThirdPerson()) {
            controllerState &= ~ControllerState::Zooming;
        } else if (weapon && weapon->m_useDynamicScopeSystem) {
            controllerState |= ControllerState::Zooming;
        }
    }
}

// pickUpBtnState_ is refreshed only after UseAndReach, so there it still tells whether the use
// button was up in the frame before; updating it earlier would hide every new press.
void FPSPlayer::Update() {
    const float now = Time::time();
    // 1. Bullet time.
    if (allowBulletTime) BulletTimeStep();
    // 2. Tap/hold threshold from the zoom mode.
    if (const SightsController* s = IronsightsComponent.get()) {
        // 0 makes the zoom last as long as the button is held, 1 makes it a toggle in practice (a
        // release counts only after 999 s), and 2 allows both. Another mode keeps the previous
        // delay.
        if (s->zoomMode == 0) {
            zoomDelay_ = 0;
        } else if (s->zoomMode == 1) {
            zoomDelay_ = 999;
        } else if (s->zoomMode == 2) {
            zoomDelay_ = 0.4f;
        }
    }
    // 3. Regeneration.
    if (regenerateHealth && hitPoints < maxRegenHealth && now > timeLastDamaged_ + healthRegenDelay) {
        // The last step stops on the cap rather than a little past it.
        HealPlayer(std::min(healthRegenRate * Time::deltaTime(), maxRegenHealth - hitPoints));
    }
    // 4. The current weapon.
    WeaponController* weapon = PlayerWeaponsComponent ? PlayerWeaponsComponent->CurrentWeapon() : nullptr;
    // Kept for calls that come between updates, such as ApplyDamage and KillConfirmed; null when
    // there is no inventory or no weapon in hand.
    WeaponBehaviorComponent = weapon;
    // 5. The zoom button.
    ZoomButton(weapon);
    // 6. Prone.
    const PlayerMotor* motor = FPSWalkerComponent.get();
    const bool proneMove = motor && motor->proneMove;
    if (proneMove) {
        // Puts the button state as after a release, so a button still held can zoom again when the
        // crawling stops.
        zoomEndState = true;
        zoomStartState = false;
        zoomed = false;
    }
    if (proneMove || !zoomed) {
        // Notes the time only in the first frame without zoom; writing it every frame would keep
        // the crosshair's 0.2 s wait from ever ending.
        if (!zoomBtnState_) {
            zoomStopTime_ = now;
            zoomBtnState_ = true;
        }
    } else {
        zoomBtnState_ = false;
    }
    // Whatever ended or started the zoom (a tap, prone, a hit that breaks a
    // block, a weapon switch), the scope follows it.
    SyncScope(weapon);
    // 7, 8. Hit marker and crosshair.
    HitMarkerUpdate();
    CrosshairVisibility(weapon);
    // 9 to 12. Use, backstab, reach, orders and automatic fire.
    UseAndReach(weapon);
    // 13.
    pickUpBtnState_ = !(InputComponent && InputComponent->useHold);
    UpdateControllerState(weapon);
}

void FPSPlayer::LateUpdate() {
    // The death camera keeps the killer in view while he moves.
    if (PlayerisDead) AimDeathCamera();
    const WeaponController* w = WeaponBehaviorComponent.get();
    const MouseLook* look = MouseLookComponent.get();
    const Transform* cam = mainCamTransform_.get();
    // Viewport coordinates, where 0.5, 0.5 is the middle of the view; this stays the result when
    // no free aiming or ray-cast crosshair is in use.
    camCrosshairPos_ = Vector3(0.5f, 0.5f, 0);
    if (!cam || !w || w->unarmed || !((look && look->dzAiming) || raycastCrosshair)) return;
    // The main camera's projection; without a camera component, one posed like it.
    const Camera* camera = cam->GetComponent<Camera>();
    RenderCamera view;
    view.position = cam->position();
    view.rotation = cam->rotation();
    if (const SightsController* s = IronsightsComponent.get()) view.fieldOfView = s->fieldOfView;
    // Converted before dividing, since whole numbers would turn 1920 / 1080 into 1.
    const float aspect = static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
    auto project = [&](Vector3 p) {
        return camera ? camera->WorldToViewportPoint(p) : WorldToViewportPoint(view, aspect, p);
    };
    // Shares hit_ with UseAndReach, so the collider found here can become the pickup target of a
    // press in the next frame.
    if (Physics::Raycast(cam->position(), w->LookDirection(), hit_, 100.0f, rayMask)) {
        camCrosshairPos_ = project(hit_.point);
    } else {
        // With nothing hit within 100 units, a point 200 units along the weapon's direction stands
        // in for the target.
        const Vector3 forward = WeaponPivotComponent ? WeaponPivotComponent->ChildForward() : w->LookDirection();
        camCrosshairPos_ = project(w->transform()->position() + forward * 200.0f);
    }
}

}  // namespace fps
