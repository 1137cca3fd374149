#pragma once
/// The sights: how the zoom button behaves (zoomMode), whether the weapon is
/// being reloaded, how strongly the view bobs and rolls, the camera's field of
/// view, and the look speed (hook 3): every frame the MouseLook's speed is its
/// base sensitivity x the saved sensitivity, and while the sights are raised
/// with a weapon whose zoom is not a block, x that weapon's zoomSensitivity.
///
/// Whether the sights are raised comes from the player (KitPlayer::IsZoomed
/// on the same object); the player decides zoom, the sights follow it.

#include "platform/engine/Scene.h"
#include "platform/math/Vector.h"

namespace fps {

class AudioSource;
class Camera;
class MouseLook;
class WeaponInventory;

class SightsController : public Behaviour {
public:
    /// 0: zoomed while the button is held; 1: each press toggles; 2: a tap
    /// toggles, a hold zooms until release.
    int zoomMode = 2;
    /// The current weapon is reloading (written by the weapon).
    bool reloading = false;
    /// The sights are raised (followed from the player every frame).
    bool raised = false;

    // ---- View bob: weights of the view animator's position and angle values ----
    Vector2 positionBobAmt{1, 1};
    Vector3 angleBobAmt{1, 1, 1};
    Vector2 hipPositionBob{1, 1};
    Vector3 hipAngleBob{1, 1, 1};
    Vector2 zoomPositionBob{0.15f, 0.15f};
    Vector3 zoomAngleBob{0.1f, 0.1f, 0.1f};
    /// Rate at which the weights follow the sights, per second.
    float bobBlendSpeed = 8.0f;

    // ---- Rolls, degrees at rest ----
    float walkStrafeRoll = 1.0f;
    float sprintStrafeRoll = 2.0f;
    /// Roll per degree per frame of look turn.
    float lookRoll = 0.01f;
    float swimLookRoll = 0.01f;
    float bulletTimeLookRoll = 0.01f;
    /// Rates at which the view roll returns to level, per second.
    float rollReturnSpeed = 4.0f;
    float rollReturnSpeedSwim = 2.0f;

    /// Landing dip handed down by the camera (negative lowers the weapon).
    float jumpAmt = 0;
    /// Smoothed look turn of the last frames, degrees per frame: side to the
    /// right, raise up (the camera zeroes them when the player stands still in
    /// third person).
    float side = 0;
    float raise = 0;
    /// Smoothing rate of side and raise, per second.
    float swayFollowSpeed = 10.0f;

    /// Field of view in use, degrees; eases to the weapon's zoom field of view
    /// and is handed to viewCamera every frame.
    float fieldOfView = 65.0f;
    float defaultFieldOfView = 65.0f;
    float fovBlendSpeed = 10.0f;
    /// The scene's scope overlay sets the view's field of view for weapons
    /// that use it (its magnifications); the sights then only follow it.
    bool scopeDrivesView = false;

    Ref<MouseLook> mouseLook;
    /// The camera the player sees through (optional).
    Ref<Camera> viewCamera;
    Ref<WeaponInventory> inventory;
    /// Plays the raise and lower sounds.
    Ref<AudioSource> audioSource;

protected:
    void Start() override;
    void Update() override;
};

}  // namespace fps
