#pragma once
/// The player's camera rig, driven every frame (after all Updates, so it sees
/// where the player moved to).
///
/// The rig: the camera pivot (the main camera's parent; MouseLook and
/// ViewAnimator live on it), the main camera (this component's object, the
/// "rig object" whose local rotation carries the first-person view angles),
/// the player object (PlayerMotor and the rest of the kit) and the weapon
/// object (WeaponInventory, WeaponSway).
///
/// First person: the pivot and the camera sit at the player's smoothed eye
/// point plus the head bob; the camera's local rotation eases back to level
/// while the bob angles, the stance, lean, strafe and look rolls are added.
/// Third person: the camera orbits behind and beside the player at a
/// distance the scroll axis changes while the toggle is held, pulled in front
/// of obstacles, idle-orbiting while the player stands still. A tap of the
/// toggle switches views (into third person on the press; back to first
/// person by an eased move into the head); a weapon that zooms in first
/// person leaves third person while zoomed. After every other step the
/// landing dip hands a small dip to the sights.
///
/// The camera reads the player only through the kit: zoomed through
/// KitPlayer, and playerRemovesTemplateRoot, which the player copies from its
/// own setting. movingTime follows the motor's teleports.

#include <memory>

#include "kit/PlayerHooks.h"
#include "platform/engine/Scene.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/PhysicsTypes.h"

namespace fps {

class AnimatorRuntime;
class InputState;
class MouseLook;
class OriginShifter;
class PlayerMotor;
class SightsController;
class ThirdPersonCharacter;
class ViewAnimator;
class WeaponController;
class WeaponInventory;
class WeaponSway;

class CameraControl : public Behaviour {
public:
    /// Entry distance adjustment when third person begins: sprinting, otherwise.
    static constexpr float kSprintEntryAdjust = -0.35f;
    static constexpr float kWalkEntryAdjust = -0.2f;
    /// Landing dip weight: zoomed, otherwise.
    static constexpr float kZoomedDipWeight = 0.1f;
    static constexpr float kDipWeight = 0.3f;
    /// Seconds after a forced move during which the camera snaps.
    static constexpr float kMovingSnapTime = 0.75f;

    Ref<GameObject> playerObj;
    Ref<GameObject> weaponObj;
    Ref<Transform> myTransform;

    // ---- Kit components (found when the component starts) ----
    Ref<PlayerMotor> FPSWalkerComponent;
    Ref<SightsController> SightsComponent;
    Ref<MouseLook> MouseLookComponent;
    Ref<OriginShifter> OriginShifterComponent;
    InterfaceRef<KitPlayer> FPSPlayerComponent;
    Ref<InputState> InputComponent;
    Ref<WeaponSway> WeaponSwayComponent;
    Ref<ViewAnimator> ViewAnimatorComponent;
    Ref<WeaponInventory> PlayerWeaponsComponent;
    Ref<WeaponController> WeaponBehaviorComponent;
    Ref<ThirdPersonCharacter> ThirdPersonCharacterComponent;
    /// The animator of this object (optional): drives CameraAnglesAnim.
    std::shared_ptr<AnimatorRuntime> animator;
    /// The player unwraps itself from its template root (copied by the player).
    bool playerRemovesTemplateRoot = true;

    bool constantLooking = false;
    /// Extra camera angles from this object's animator, degrees.
    Vector3 CameraAnglesAnim;
    Quaternion tempCamAngles;
    float deltaAmt = 0;
    float returnSpeedAmt = 4;
    bool landState = false;
    float landStartTime = 0;
    float landTime = 0.35f;
    float landAmt = 1;
    float landValue = 0;
    float gunDown = 0;
    bool allowThirdPerson = true;
    bool allowFirstPerson = true;
    bool thirdPersonActive = false;
    Vector3 dampVel;
    float camSmoothSpeed = 0.075f;
    float lerpSpeedAmt = 0;
    Ref<Transform> playerObjTransform;
    Ref<Transform> mainCameraTransform;
    Ref<Transform> DeathCameraTransform;
    /// Game time of the last forced move of the player.
    float movingTime = 0;
    Vector3 targetPos{1, 1, 1};
    Vector3 targetPos2;
    Vector3 camPos;
    Vector3 tempLerpPos{1, 1, 1};
    float rollAmt = 0;
    float lookRollAmt = 0;
    /// Third-person offset: x sideways, y height (metres above the feet).
    Vector2 offset{0.55f, 1.3f};
    Vector2 offsetAmt;
    float minZoom = 1.45f;
    float maxZoom = 10.0f;
    float vertical = 0;
    float horizontal = 0;
    float verticalMin = -25.0f;
    float verticalMax = 85.0f;
    bool angleState = false;
    bool tpState = false;
    float tpPressTime = 0;
    bool tpPressState = true;
    bool rotating = false;
    bool idleRotating = false;
    bool rotated = false;
    float zoomDistance = 0;
    float previousZoomDist = 0;
    bool zoomState = false;
    float sphereSizeTpCol = 0.3f;
    float rayTestPadding = -0.5f;
    float smoothedDistance = 0;
    float targetDistance = 0;
    float currentDistance = 0;
    Vector3 direction;
    Quaternion camRotation;
    bool tpSwitching = false;
    bool tpScopeState = false;
    float fpZoomHeadHeight = 1.27f;
    float tpModeSwitchZoomDist = 0.65f;
    float distanceVelocity = 0;
    float dampVelocity = 0;
    float dampOrg = 0;
    float stancePos = 0;
    float stancePosAmt = 0;
    bool viewUnderwater = false;
    /// Layers that block the third-person camera.
    LayerMask clipMask = kAllLayers;

    /// The camera pivot (the main camera's parent).
    Transform* pivot() const;
    /// The obstacle correction for the orbit centre `target` and camera
    /// direction `direction` (0, or negative metres).
    float AdjustLineOfSight(Vector3 target, Vector3 direction);
    /// `angle` mod 360 (sign of the angle kept), clamped to min..max.
    static float ClampAngle(float angle, float min, float max);

protected:
    void Start() override;
    void LateUpdate() override;

private:
    bool Zoomed() const;
    void ViewToggle(float now, float dt);
    void ScopeZoom(float now);
    void Follow(float now, float dt, float sdt);
    void ThirdPerson(float now, float dt, float sdt);
    void FirstPerson(float dt);
    void LandingDip(float now, float dt);
    /// The main camera draws the player's view weapon (first person) or not (third).
    void ShowViewWeapon(bool show);
};

}  // namespace fps
