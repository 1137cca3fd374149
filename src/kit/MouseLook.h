#pragma once
/// Look control on the camera pivot: turns the view by the InputState's look
/// delta times the current sensitivity, keeps the pitch within its limits and
/// adds the weapons' recoil.
///
/// First person: the pivot's world rotation = referenceRotation x yaw about
/// +Y x pitch about -X (positive pitch looks up), recoil included. Third
/// person (thirdPerson set by the camera): yaw and pitch still follow the
/// input, but the camera control places and turns the pivot itself.
///
/// The reference rotation is the rotation from which look input applies;
/// level set-up turns it to the start point.

#include "platform/engine/Scene.h"
#include "platform/math/Quaternion.h"

namespace fps {

class InputState;

class MouseLook : public Behaviour {
public:
    /// Base look speed: degrees per look unit.
    float sensitivity = 1.0f;
    /// Look speed in use, degrees per look unit (the sights set it every frame
    /// from the base, the saved sensitivity and the zoom).
    float sensitivityAmt = 1.0f;
    /// View angles, degrees: yaw turns right, pitch looks up.
    float yaw = 0;
    float pitch = 0;
    /// First-person pitch limits, degrees.
    float minimumPitch = -85.0f;
    float maximumPitch = 85.0f;
    /// Recoil offsets, degrees (x to the right, y up); they recover towards 0.
    float recoilX = 0;
    float recoilY = 0;
    /// Degrees per second at which recoil returns to 0.
    float recoilRecoverySpeed = 12.0f;
    /// Yaw change of this frame, degrees (look input and idle orbit alike).
    float horizontalDelta = 0;
    float verticalDelta = 0;
    /// Game time of the last look input.
    float lastMovedTime = 0;
    /// The third-person camera drives the pivot.
    bool thirdPerson = false;
    /// The third-person camera orbits the idle player.
    bool idleOrbit = false;
    /// Dead-zone aiming: the crosshair follows the weapon instead of the centre.
    bool dzAiming = false;

    /// The three stored rotations: the reference and the last yaw and pitch turns.
    Quaternion referenceRotation = Quaternion::identity;
    Quaternion yawRotation = Quaternion::identity;
    Quaternion pitchRotation = Quaternion::identity;

    /// Where the look delta comes from (the player's InputState).
    Ref<InputState> inputComponent;

    /// Look input now applies from `rotation`; yaw, pitch and recoil start at 0.
    void SetReferenceRotation(Quaternion rotation);
    /// Kicks the view by a shot's recoil, degrees.
    void AddRecoil(float up, float right);
    /// Writes the first-person rotation for the current angles.
    void ApplyRotation();

protected:
    void Update() override;
};

}  // namespace fps
