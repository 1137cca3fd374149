#pragma once
/// The player's body: an upright capsule moved by the physics layer's
/// sweep-and-slide every frame, with walk, sprint, crouch, prone, jump,
/// gravity, fall damage, lean (a proxy object with its own collider that NPCs
/// can see and shoot), breath holding and a move-speed multiplier.
///
/// Positions: the object's position is the point between the feet; the
/// capsule stands on it and the eye height (midPos) is measured from it.
/// Movement is relative to the view's yaw (viewTransform's forward flattened)
/// and the object is turned to face that yaw.
///
/// Speeds: a stick pushed past its dead zone moves at the full speed of the
/// gait (prone, crouch, sprint or walk speed, times backwardSpeedPercentage
/// when backing up), times moveSpeedMult. currentSpeed reports that gait
/// speed exactly (without moveSpeedMult), 0 when not moving, so the player's
/// state flags can compare it with the walk and sprint speeds.
///
/// Sprint cancel: while cancelSprint is set sprinting is refused; letting go
/// of the sprint input clears it.
///
/// Fall damage: on touching down after a fall of more than
/// fallDamageThreshold metres, (fall - threshold) x fallDamageMultiplier hit
/// points through the player's ApplyDamage (no attacker, not melee).
///
/// A move of more than 1 m that the motor did not make itself (level set-up
/// placing the player) counts as a teleport: velocity and fall tracking reset
/// and teleportTime is stamped (the camera snaps instead of gliding).
///
/// Budget: one character sweep and at most two short probes per frame; no
/// allocation in Update.

#include "platform/engine/Scene.h"
#include "platform/physics/PhysicsTypes.h"

namespace fps {

class AudioSource;
class CapsuleCollider;
class InputState;
class SphereCollider;

class PlayerMotor : public Behaviour {
public:
    // ---- Tuning (metres, seconds, metres per second) ----
    float walkSpeed = 4.0f;
    float sprintSpeed = 7.0f;
    float crouchSpeed = 2.0f;
    float proneSpeed = 1.0f;
    /// Fraction of the gait speed while backing up, 0..1.
    float backwardSpeedPercentage = 0.6f;
    /// Stick magnitude below which the player stands still.
    float moveDeadZone = 0.1f;
    float jumpSpeed = 6.0f;
    /// m/s^2, downwards.
    float gravity = 20.0f;
    float capsuleRadius = 0.4f;
    float standingHeight = 2.0f;
    float crouchHeight = 1.3f;
    float proneHeight = 0.7f;
    float standingEyeHeight = 1.65f;
    float crouchEyeHeight = 1.05f;
    float proneEyeHeight = 0.45f;
    /// Seconds the camera takes to follow a change of eye height.
    float eyeDamping = 0.12f;
    /// Height change per second while changing stance.
    float stanceSpeed = 5.0f;
    float fallDamageThreshold = 5.0f;
    /// Hit points per metre fallen beyond the threshold.
    float fallDamageMultiplier = 12.0f;
    /// Sideways reach of a full lean.
    float leanDistance = 0.55f;
    /// Lean amount change per second.
    float leanSpeed = 6.0f;
    /// Seconds of breath the player can hold, and seconds to get it all back.
    float breathHoldDuration = 6.0f;
    float breathRecoveryDuration = 4.0f;
    /// Metres between two footsteps at walking pace.
    float footstepStride = 2.2f;
    float stepHeight = 0.35f;
    float slopeLimit = 50.0f;
    /// Layers that block the player.
    LayerMask collisionMask = kAllLayers;

    // ---- Inputs of this frame (zeroed while dead) ----
    float inputX = 0;
    float inputY = 0;

    // ---- State ----
    /// Multiplies every move speed (slow motion raises it), at least 0.
    float moveSpeedMult = 1.0f;
    bool cancelSprint = false;
    bool grounded = false;
    bool jumping = false;
    bool crouched = false;
    bool prone = false;
    /// A move input beyond the dead zone.
    bool moving = false;
    bool proneMove = false;
    /// Sprint is possible now: the sprint input is held and nothing forbids it.
    bool canRun = false;
    /// Sprinting now (canRun, moving forward, on the ground).
    bool sprintActive = false;
    /// The weapon is lowered (while sprinting).
    bool hideWeapon = false;
    /// Carrying an object in the hands (no carry feature lowers the weapon yet).
    bool holdingObject = false;
    bool holdingBreath = false;
    /// Breath left, seconds.
    float breathLeft = 6.0f;
    /// Gait speed, see above.
    float currentSpeed = 0;
    /// Metres fallen since the highest point of the current airborne phase; 0 on the ground.
    float fallingDistance = 0;
    /// Game time sprinting last ended.
    float sprintStopTime = -10.0f;
    /// Game time of the last touch-down after being airborne (a landing).
    float dropTime = -10.0f;
    /// Game time of the last teleport (see above).
    float teleportTime = -10.0f;
    /// Lean, -1 (left) .. 1 (right), and its sideways offset in metres.
    float leanAmt = 0;
    float leanPos = 0;
    /// Eye height above the feet for the current stance, metres.
    float midPos = 1.65f;
    /// Reach bonus for a lowered stance: standing eye height - eye height.
    float heightModifier = 0;
    /// World velocity, m/s.
    Vector3 velocity;

    // ---- References (set when the rig is built) ----
    /// Whose yaw sets the move direction (the camera pivot).
    Ref<Transform> viewTransform;
    Ref<InputState> inputComponent;
    Ref<CapsuleCollider> capsule;
    /// The lean proxy object and its collider.
    Ref<GameObject> leanObj;
    Ref<SphereCollider> leanCol;
    /// The rig's root object, where the player sits when it is not unwrapped.
    Ref<GameObject> mainObj;
    /// Plays footsteps.
    Ref<AudioSource> footstepSource;

    /// The capsule's current height, metres.
    float CapsuleHeight() const { return height_; }
    /// Moves the player now (velocity and fall tracking reset).
    void Teleport(Vector3 position);

protected:
    void Start() override;
    void Update() override;

private:
    bool Fits(float height) const;
    void UpdateStance(bool crouchPress, bool pronePress);
    void UpdateLean(bool left, bool right, float dt);
    void Footsteps(float travelled);

    float height_ = 2.0f;
    float fallPeakY_ = 0;
    bool wasGrounded_ = true;
    bool wasSprinting_ = false;
    bool exhausted_ = false;
    float strideLeft_ = 0;
    int footstepVariant_ = 0;
    Vector3 lastPosition_;
    bool placed_ = false;
};

}  // namespace fps
