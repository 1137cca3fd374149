#pragma once
/// The one player controller of a match, on the player object next to the
/// kit's PlayerMotor, InputState and SightsController.
///
/// Health: hitPoints start at 200 of 200 on the first frame. ApplyDamage
/// shows the hit-direction indicator for 2 s, may block a hit with a blocking
/// weapon (the attacker strictly within blockCoverage of the facing, strictly
/// after the weapon's last swing + fire rate), subtracts the damage (unless
/// invulnerable), plays a pain sound (painBig above 30 damage or below 40 hit
/// points, then none for 0.5..0.75 s), kicks the first-person camera by
/// t = damage / (painScreenKickAmt x 10) clamped to 0.15 (0.025 for a
/// blocked hit), and at below 1 hit point sends "Die": the death camera
/// (behind the fallen player, looking at whoever hurt him last, following
/// him), and the game-over screen 2 s later. Regeneration refills towards
/// maxRegenHealth 7 s after the last hit; it is off unless switched on. In a
/// match it is on (UseMatchRegeneration): 5 s after the last hit the player
/// regains 20 hit points a second, up to 150 of the 200, so a hard fight
/// leaves its mark.
///
/// Every frame (Update), in order: the bullet-time switch and the time-scale
/// ease (3 per scaled second towards bulletTimeSpeed or 1, an enter and an
/// exit sound once each; both stand aside while a shot's replay runs, which
/// holds the time scale itself, and a slow motion asked for meanwhile is
/// not started), the zoom delay from the sights' zoom mode,
/// regeneration, the zoom button (tap/hold rules of zoom modes 0, 1 and 2,
/// the scope overlay, which then always follows the zoom: both up or both
/// down), prone, the hit marker (0.3 s after UpdateHitTime; the kill marker
/// instead when the hit killed),
/// the crosshair's visibility (shown again 0.2 s after a zoom ends), the use
/// button (a pick-up needs a second press within 0.4 s of releasing the
/// first), the backstab test and the reach ray, friendly orders, automatic
/// fire on aimed TagLocationDamage parts, and the controller state.
/// After all per-frame work (LateUpdate) the crosshair point.
///
/// The camera (CameraControl), the scope overlay (DynamicScopeSystem) and
/// the crosshair (WeaponCrosshair) are reached through their own
/// components; each is skipped when absent.

#include <memory>
#include <vector>

#include "kit/PlayerHooks.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Scene.h"
#include "platform/physics/Physics.h"
#include "player/ControllerBase.h"

namespace fps {

class AimPivot;
class AudioSource;
class CameraControl;
class ImpactEffects;
class InputState;
class MouseLook;
class NpcAgent;
class NpcRegistry;
class OriginShifter;
class ParticleSystem;
class PlayerMotor;
class SightsController;
class Slider;
class UIImage;
class WeaponController;
class WeaponInventory;

class FPSPlayer : public ControllerBase, public KitPlayer {
public:
    FPSPlayer();

    /// The death camera: metres behind and above the fallen player (away
    /// from the killer), and the height on the killer it looks at.
    static constexpr float kDeathCameraBack = 3.0f;
    static constexpr float kDeathCameraHeight = 2.2f;
    static constexpr float kDeathCameraAimHeight = 1.2f;

    /// The live player (set when the object is created).
    static FPSPlayer* instance() { return _instance.get(); }

    // ---- Components (fetched on the first frame unless set) ----
    Ref<SightsController> IronsightsComponent;
    Ref<InputState> InputComponent;
    Ref<PlayerMotor> FPSWalkerComponent;
    Ref<WeaponInventory> PlayerWeaponsComponent;
    Ref<OriginShifter> WorldRecenterComponent;
    /// The current weapon; kept current by the player every frame.
    Ref<WeaponController> WeaponBehaviorComponent;
    Ref<MouseLook> MouseLookComponent;
    Ref<ImpactEffects> WeaponEffectsComponent;
    Ref<AimPivot> WeaponPivotComponent;
    Ref<CameraControl> CameraControlComponent;
    Ref<NpcRegistry> NPCRegistryComponent;
    Ref<GameObject> NPCMgrObj;
    std::vector<Ref<GameObject>> children;
    Ref<GameObject> weaponCameraObj;
    Ref<GameObject> weaponObj;

    // ---- Health (hit points) ----
    /// Unwrap the player from its template root on the first frame.
    bool removeTemplateRoot = true;
    float hitPoints = 100.0f;
    float maximumHitPoints = 200.0f;
    bool showAmmo = true;
    /// When false, damage after death pins hitPoints to 0.
    bool showHpUnderZero = true;
    bool invulnerable = false;
    bool regenerateHealth = false;
    float maxRegenHealth = 100.0f;
    /// Seconds after the last damage before regeneration starts.
    float healthRegenDelay = 7.0f;
    /// Hit points per second.
    float healthRegenRate = 25.0f;
    /// The match's regeneration (see the class comment).
    static constexpr float kMatchRegenDelay = 5.0f;
    static constexpr float kMatchRegenRate = 20.0f;
    static constexpr float kMatchRegenCap = 150.0f;
    /// Scale of the camera kick (a divisor).
    float painScreenKickAmt = 0.016f;
    AudioClip painLittle, painBig, reloadingVoiceOver, catchBreath, die, jumpfx;
    /// Shown on a blocked hit; each direct child carries a particle effect.
    Ref<GameObject> blockParticles;
    /// Distance of the block effect in front of the camera, metres.
    float blockParticlesPos = 0;
    /// Pain, death and bullet-time sounds; hit-marker sound.
    Ref<AudioSource> otherfx;
    Ref<AudioSource> hitmarkfx;
    bool blockState = false;
    /// Cosine between the facing and the direction to the last attacker tested for a block.
    float blockAngle = 0;
    Ref<UIImage> DamageIndicator;
    bool PlayerisDead = false;
    Ref<Slider> HealthSlider;
    /// Last hit angle, degrees.
    float angle = 0;

    // ---- Actions ----
    /// Time of the last hit the player landed.
    float hitTime = -10.0f;
    bool hitMarkerState = false;
    /// This object controls the global time scale.
    bool allowBulletTime = true;
    float bulletTimeSpeed = 0.35f;
    /// Move-speed multiplier while bullet time is switched on by input (at least 1).
    float sloMoMoveSpeed = 2.0f;
    bool bulletTimeActive = false;
    float backstabBtTime = 0;
    bool backstabBtState = false;
    float usePressTime = 0;
    float useReleaseTime = 0;
    bool pressButtonUpState = false;
    /// The collider aimed at when the use button went down.
    Ref<Collider> objToPickup;
    bool zoomed = false;
    float zoomStart = -2.0f;
    bool zoomStartState = false;
    float zoomEnd = 0;
    bool zoomEndState = false;
    /// Dead-zone aiming (set from outside).
    bool dzAiming = false;
    /// Layers hit by the reach, far and crosshair rays.
    LayerMask rayMask = 0;
    LayerMask NPCMask = 0;
    float reachDistance = 2.1f;
    bool raycastCrosshair = false;
    /// The level is restarting; the time scale is left alone.
    bool restarting = false;
    AudioClip enterBulletTimeFx, exitBulletTimeFx, hitMarker;
    /// A melee attack now would be a backstab.
    bool canBackstab = false;
    float menuTime = 0;
    float pauseTime = 0;
    bool paused = false;
    float currentSpeed = 0;
    /// Automatic fire at aimed NPC body parts is on.
    bool _autofire = false;
    /// Fire has been released since the aim left a body part.
    bool setautofire = false;

    // ---- Operations ----
    /// Damage to the player; `attacker` may be null.
    void ApplyDamage(float damage, Transform* attacker, bool isMeleeAttack) override;
    /// (damage as float, attacker transform, melee flag) packed in std::any.
    void ApplyDamageFromArray(const std::vector<std::any>& DamageArray);
    void HealPlayer(float healAmt) override;
    /// Regeneration on, with the match's delay, rate and cap.
    void UseMatchRegeneration();
    /// Signed angle in degrees between the player's flat forward and the
    /// reverse of `incomingDir` (its y ignored), in [-180, 180].
    static float GetHitAngle(const Transform* player, Vector3 incomingDir);
    void RestartMap();
    /// A hit of the player's landed: show the hit marker.
    void UpdateHitTime() override;
    /// A shot of the player's killed: the kill marker (and the head-shot
    /// mark) shows in place of the hit marker.
    void KillConfirmed(bool headShot) override;
    /// Bullet time for `duration` seconds (nothing when it is already on).
    Routine ActivateBulletTime(float duration);
    /// Level set-up: the live player's look now applies from `rotation`
    /// (its MouseLook's reference rotation). Nothing without a player.
    static void SetLookReference(Quaternion rotation);

    // KitPlayer.
    bool IsZoomed() const override { return zoomed; }
    bool IsDead() const override { return PlayerisDead; }

    // ControllerBase.
    ControllerState GetState() const override { return controllerState; }
    bool CompareState(ControllerState value) const override { return controllerState == value; }
    bool HasState(ControllerState value) const override { return HasFlags(controllerState, value); }

    // ---- Read by tests and tools ----
    float zoomDelay() const { return zoomDelay_; }
    float initialFixedTime() const { return initialFixedTime_; }
    bool crosshairVisibleState() const { return crosshairVisibleState_; }
    Vector3 camCrosshairPos() const { return camCrosshairPos_; }
    float timeLastDamaged() const { return timeLastDamaged_; }
    const Hit& reachHit() const { return hit_; }
    NpcAgent* AIComponent() const;

    static inline Ref<FPSPlayer> _instance;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Die();
    void AimDeathCamera();
    Routine IndicatorRoutine();
    void BulletTimeStep();
    void ZoomButton(WeaponController* weapon);
    void SetScope(WeaponController* weapon, bool activate, float delay);
    void SyncScope(WeaponController* weapon);
    void HitMarkerUpdate();
    void CrosshairVisibility(WeaponController* weapon);
    void UseAndReach(WeaponController* weapon);
    void UpdateControllerState(WeaponController* weapon);
    bool ThirdPerson() const;
    Transform* CameraTransform() const;

    ControllerState controllerState = ControllerState::Idle;
    float timeLastDamaged_ = 0;
    float gotHitTimer_ = -1.0f;
    Ref<ParticleSystem> blockParticleSys_;
    std::vector<Ref<AudioSource>> aSources_;
    Ref<Transform> myTransform_;
    Ref<Transform> mainCamTransform_;
    InterfaceRef<NpcAgent> AIComponent_;
    float initialFixedTime_ = 0;
    bool useState_ = false;
    bool zoomBtnState_ = true;
    float zoomStopTime_ = 0;
    float zoomDelay_ = 0.4f;
    bool crosshairVisibleState_ = true;
    Hit hit_;
    Hit hit2_;
    Vector3 camCrosshairPos_;
    bool pickUpBtnState_ = true;
    bool bullettimefxstate_ = false;
    float moveCommandedTime_ = 0;
    float bulletTimeStart_ = 0;
    /// A kill was confirmed since the last hit marker showed.
    bool killShown_ = false;
    /// Who hurt the player last (what the death camera looks at).
    Ref<Transform> lastAttacker_;
};

}  // namespace fps
