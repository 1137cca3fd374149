#pragma once
/// One weapon of the player: fire rate, clip and ammunition, reloads, recoil,
/// instant-hit and ballistic shots, melee swings and blocking settings. The
/// weapon's object is active only while it is the inventory's current weapon.
///
/// Every frame (current weapon only, once ready after a switch): reload on
/// the reload input or on an empty clip, quick melee on the melee input, and
/// fire on the fire hold (or press, for semi-automatic weapons) when the fire
/// rate allows. A melee weapon swings on fire instead. Firing is refused while
/// reloading, swinging, switching, sprinting (weapon lowered) or dead.
///
/// For every shot that passes those checks (hook 5): the crosshair's
/// ApplyFireSpread when showCrosshair, then either the ballistics hook (when
/// useActionCamera and the installed hook can fly it; the game reports the
/// bullet's hit back through ApplyShotHit) or the kit's own instant hits: one ray per
/// pellet from the aim origin along the look direction, spread at random
/// within the cone. A hit on something Damageable damages it (hook 6: and
/// shows the player's hit marker unless the object is tagged "NoHitMark");
/// every hit leaves an impact effect.
///
/// Each shot also leaves its effects (ShotEffects, through the impacts'
/// component): a tracer on one round in a few of automatic fire, and a casing
/// from the ejection port (a pump or bolt action throws it out when it cycles;
/// melee weapons throw none).
///
/// Animation events go by name to the weapon model ("PlayMuzzle",
/// "AddShakeProperty" with fireShakeIndex, "PlaySound" with the shot clip);
/// without a receiver the weapon plays its shot sound on its own source.
///
/// Melee: a swing strikes after its delay (meleeSwingDelay for melee weapons,
/// quickMeleeDelay for the quick melee of a gun) with a short sphere cast and
/// is over after meleeDuration; meleeActive is set meanwhile.

#include <memory>
#include <string>

#include "kit/PlayerHooks.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Scene.h"
#include "platform/physics/PhysicsTypes.h"

namespace fps {

class AudioSource;
class Collider;
class ImpactEffects;
class InputState;
class MouseLook;
class PlayerMotor;
class SightsController;
class WeaponInventory;

class WeaponController : public Behaviour {
public:
    WeaponController();

    // ---- Identity ----
    std::string weaponName;
    /// Its model in hand (content/models/weapons/<modelName>.glb); empty for
    /// a weapon made in code, which then goes by its name's words.
    std::string modelName;
    /// Index in the inventory.
    int weaponNumber = 0;
    /// The empty-handed "weapon" (no crosshair rules, no shots).
    bool unarmed = false;

    // ---- Firing ----
    /// Hit points per pellet (per bullet for ballistic shots).
    float damage = 25.0f;
    /// Metres an instant-hit ray reaches.
    float range = 150.0f;
    /// Seconds between two shots (or swings).
    float fireRate = 0.1f;
    /// Fires on the press only.
    bool semiAuto = false;
    /// Rays per shot (shotguns fire several).
    int pellets = 1;
    /// Half angle of the shot cone, degrees, from the hip and with the sights raised.
    float shotSpread = 1.0f;
    float zoomSpread = 0.2f;
    /// Push on a struck body part.
    float force = 50.0f;
    LayerMask hitMask = kAllLayers;
    /// NPCs do not hear these shots.
    bool silentShots = false;

    // ---- Ammunition ----
    int bulletsPerClip = 30;
    int bulletsLeft = 30;
    /// Spare rounds.
    int ammo = 90;
    /// Rounds one reload step loads (the clip size for magazines, 1 for shell by shell).
    int bulletsToReload = 30;
    /// Seconds of one reload step.
    float reloadTime = 2.0f;

    // ---- Recoil, degrees per shot ----
    float recoilUp = 1.0f;
    float recoilSide = 0.3f;

    // ---- Zoom and blocking ----
    bool canZoom = true;
    float zoomFov = 45.0f;
    /// Look-speed factor while zoomed (the scope overlay sets it per magnification).
    float zoomSensitivity = 0.6f;
    /// The crosshair stays while zoomed.
    bool showZoomedCrosshair = false;
    /// In third person the zoom switches to first person (scopes).
    bool fpZoomForThirdPerson = false;
    /// The zoom input blocks instead of aiming.
    bool zoomIsBlock = false;
    /// Fraction of a blocked hit's damage taken away, 0..1.
    float blockDefense = 0;
    /// Cosine: a hit is blocked when the attacker lies within this of the facing.
    float blockCoverage = 0.5f;
    bool onlyBlockMelee = false;
    /// A hit taken while blocking drops the block.
    bool hitCancelsBlock = false;
    /// Seconds after a switch before the weapon is ready.
    float readyTime = 0.4f;

    // ---- Melee ----
    /// Seconds from the start of a swing to the strike; above 0 for melee weapons.
    float meleeSwingDelay = 0;
    /// A swing (or a gun's quick melee) is in progress.
    bool meleeActive = false;
    float meleeDamage = 50.0f;
    float meleeRange = 1.8f;
    /// Seconds a swing lasts.
    float meleeDuration = 0.6f;
    /// Strike delay of a gun's quick melee, seconds.
    float quickMeleeDelay = 0.15f;

    // ---- Hook fields (hook 5) ----
    /// Shots fly as simulated ballistic bullets.
    bool useActionCamera = false;
    /// The bullet record those shots use, and its name in the content.
    std::shared_ptr<BulletProperties> m_bulletProperties;
    std::string m_bulletRecord;
    /// The visible bullet that bullet time films.
    Ref<Transform> m_bulletTimeBullet;
    /// The zoom also shows the scope overlay.
    bool m_useDynamicScopeSystem = false;
    bool showCrosshair = true;
    InterfaceRef<WeaponCrosshair> crosshair;
    /// Where ballistic bullets leave.
    Ref<Transform> shotOrigin;

    // ---- Animation events ----
    /// Camera shake index sent with each shot (-1: none).
    int fireShakeIndex = -1;
    AudioClip fireSound;
    AudioClip reloadSound;
    AudioClip emptySound;

    // ---- State ----
    /// Game time of the last shot or swing.
    float shootStartTime = -10.0f;
    /// Fire is held and shots are going out.
    bool shooting = false;
    /// Game time fire was last released after shooting.
    float releaseTime = -10.0f;
    /// Game time the current (or last) reload step began.
    float reloadStartTime = -10.0f;
    /// A reload is running (its last step included).
    bool lastReload = false;
    /// Shots fired since the weapon was made.
    int shotsFired = 0;

    // ---- References (set when the rig is built) ----
    Ref<InputState> input;
    Ref<WeaponInventory> inventory;
    Ref<SightsController> sights;
    Ref<MouseLook> mouseLook;
    Ref<PlayerMotor> motor;
    /// Whose forward aims the shots and whose position they leave from (the camera pivot).
    Ref<Transform> aimTransform;
    Ref<ImpactEffects> impacts;
    /// The player object (its KitPlayer is told about hits).
    Ref<GameObject> playerObj;
    /// The visible model that receives the animation events.
    Ref<GameObject> model;
    Ref<AudioSource> audioSource;

    /// A melee weapon, or a melee swing in progress.
    bool IsMelee() const { return meleeSwingDelay > 0 || meleeActive; }
    /// Past its ready time since the last switch.
    bool Ready() const;
    Vector3 LookDirection() const;
    Vector3 AimOrigin() const;
    /// The shot's damage lands on `collider` (instant hits, and the game's
    /// report of a ballistic bullet's hit). Null does nothing.
    void ApplyShotHit(Collider* collider, Vector3 point, Vector3 normal, Vector3 direction);
    /// Starts a reload when the clip is not full and spare rounds are left.
    void StartReload();
    /// Starts a swing (melee weapons) or a quick melee (guns).
    void MeleeAttack();

protected:
    void Awake() override;
    void OnDisable() override;
    void Update() override;

private:
    void Fire();
    /// Where the first pellet stopped (its hit, or the end of its range).
    Vector3 InstantHits();
    void LeaveShotEffects(Vector3 shotEnd);
    Routine EjectRoutine(float delay);
    void EjectCasing();
    Routine ReloadRoutine();
    Routine MeleeRoutine(float strikeDelay);
    void Strike();
    void SendEvent(const char* name, const std::any& arg, const AudioClip* fallback);
    KitPlayer* Player() const;
};

}  // namespace fps
