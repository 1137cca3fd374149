/*
 * Turns one frame of input into a swept move of the player's capsule. Update settles stance,
 * facing and sprint first, builds the velocity from them, sweeps, and then works out falls, lean,
 * breath and footsteps from where the sweep ended. The grounded flag links frames: the last
 * sweep's result decides whether this frame may sprint, jump, go prone or only steer in the air.
 * Stance changes set flags at once, while the capsule height follows over several frames and grows
 * only where Fits finds room.
 */
#include "kit/PlayerMotor.h"

#include <string>

#include "kit/InputState.h"
#include "kit/PlayerHooks.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Physics.h"

namespace fps {

namespace {

// Downward speed kept while on the ground, so the sweep keeps touching it.
constexpr float kGroundStick = 2.0f;
// A move this long that the motor did not make is a teleport.
constexpr float kTeleportDistance = 1.0f;
// Gap kept between the leaning head and a wall: it lengthens the probe and is taken off the hit
// distance.
constexpr float kLeanRadius = 0.25f;

const KitPlayer* PlayerOf(const Component* c) { return c->GetComponent<KitPlayer>(); }

}  // namespace

void PlayerMotor::Start() {
    height_ = standingHeight;
    midPos = standingEyeHeight;
    breathLeft = breathHoldDuration;
    lastPosition_ = transform()->position();
    placed_ = true;
    if (footstepSource) KitHooks::RegisterSource(footstepSource.get(), KitHooks::SfxVolume());
}

void PlayerMotor::Teleport(Vector3 position) {
    transform()->setPosition(position);
    // Recorded here so the next Update does not take this move for an outside one and teleport
    // again.
    lastPosition_ = position;
    velocity = Vector3::zero;
    // The peak restarts at the new height; otherwise being placed lower down would count as a
    // fall.
    fallPeakY_ = position.y;
    fallingDistance = 0;
    teleportTime = Time::time();
}

bool PlayerMotor::Fits(float height) const {
    // Shrinking or keeping the height needs no test, because the capsule already fills that space.
    if (height <= height_) return true;
    const Vector3 base = transform()->position() + Vector3::up * capsuleRadius;
    Hit hit;
    // Distance the sphere's centre travels from the bottom of the capsule to its top: 2.0 m tall
    // with a 0.4 m radius gives 1.2 m. The cast sphere is a tenth thinner so that walls touching
    // the sides do not count as a ceiling.
    const float probe = height - 2.0f * capsuleRadius;
    if (probe <= 0) return true;
    return !Physics::SphereCast(base, capsuleRadius * 0.9f, Vector3::up, hit, probe, collisionMask,
                                QueryTriggerInteraction::Ignore);
}

// Changes only the crouched and prone flags, and no branch leaves both set. Crouch is handled
// first and prone acts on its result, so pressing both while standing on the ground ends prone.
void PlayerMotor::UpdateStance(bool crouchPress, bool pronePress) {
    if (crouchPress) {
        if (prone) {
            if (Fits(crouchHeight)) {
                prone = false;
                crouched = true;
            }
        } else if (crouched) {
            if (Fits(standingHeight)) crouched = false;
        } else {
            crouched = true;
        }
    }
    if (pronePress) {
        if (prone) {
            // Standing is preferred, crouching is the fallback under a low ceiling, and with room
            // for neither the player stays prone.
            if (Fits(standingHeight)) {
                prone = false;
            } else if (Fits(crouchHeight)) {
                prone = false;
                crouched = true;
            }
        } else if (grounded) {
            prone = true;
            crouched = false;
        }
    }
}

void PlayerMotor::UpdateLean(bool left, bool right, float dt) {
    float target = 0;
    // Holding both sides cancels out to 0.
    if (grounded && !sprintActive && !prone) target = (right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f);
    // A wall beside the head shortens the lean.
    if (target != 0) {
        const Vector3 head = transform()->position() + Vector3::up * midPos;
        const Vector3 side = transform()->right() * target;
        Hit hit;
        if (Physics::Raycast(head, side, hit, leanDistance + kLeanRadius, collisionMask,
                             QueryTriggerInteraction::Ignore)) {
            // With a reach of 0.55 m, a wall 0.525 m away gives (0.525 - 0.25) / 0.55 = 0.5, half
            // a lean; at 0.25 m or closer there is none.
            target *= Mathf::Clamp01((hit.distance - kLeanRadius) / leanDistance);
        }
    }
    leanAmt = Mathf::MoveTowards(leanAmt, target, leanSpeed * dt);
    leanPos = leanAmt * leanDistance;
    if (GameObject* proxy = leanObj.get()) {
        proxy->transform()->setPosition(transform()->position() + Vector3::up * midPos +
                                        transform()->right() * leanPos);
    }
}

void PlayerMotor::Footsteps(float travelled) {
    AudioSource* src = footstepSource.get();
    if (!src || !grounded || !moving || prone) {
        // Half a stride is left on every stop, so the first step sounds 1.1 m after setting off at
        // the default stride.
        strideLeft_ = footstepStride * 0.5f;
        return;
    }
    strideLeft_ -= travelled;
    if (strideLeft_ > 0) return;
    // Adding instead of assigning carries the overshoot into the next stride: at -0.05 the next
    // step is due after 2.15 m.
    strideLeft_ += footstepStride;
    const std::string name = std::string(sounds::kFootstepPrefix) + std::to_string(footstepVariant_);
    footstepVariant_ = (footstepVariant_ + 1) % sounds::kFootstepVariants;
    if (const AudioClip* clip = AudioEngine::bank().Find(name)) src->PlayOneShot(*clip, crouched ? 0.4f : 1.0f);
}

void PlayerMotor::Update() {
    const float dt = Time::deltaTime();
    const float now = Time::time();
    Transform* t = transform();

    // Someone else moved the player (level set-up): start from there.
    if (placed_ && Vector3::Distance(t->position(), lastPosition_) > kTeleportDistance) Teleport(t->position());

    const KitPlayer* player = PlayerOf(this);
    const bool dead = player && player->IsDead();
    InputState* in = inputComponent.get();
    const bool live = in && !dead;
    // Without live input only the controls go to zero; gravity and the sweep still run, so a
    // player who dies in the air keeps falling.
    inputX = live ? in->moveX : 0.0f;
    inputY = live ? in->moveY : 0.0f;

    UpdateStance(live && in->crouchPress, live && in->pronePress);

    // Face the view's yaw.
    if (Transform* view = viewTransform.get()) {
        Vector3 f = view->forward();
        f.y = 0;
        // Looking straight up or down leaves almost no horizontal direction, so the last facing is
        // kept.
        if (f.sqrMagnitude() > 1e-6f) t->setRotation(Quaternion::LookRotation(f));
    }

    // Sprint.
    const bool sprintHeld = live && in->sprintHold;
    if (!sprintHeld) cancelSprint = false;
    const bool zoomed = player && player->IsZoomed();
    canRun = sprintHeld && !cancelSprint && !crouched && !prone && !zoomed;
    moving = Vector2(inputX, inputY).magnitude() > moveDeadZone;
    sprintActive = canRun && grounded && inputY > moveDeadZone;
    // Compares with the previous frame, so the time is stamped once, on the frame sprinting ends.
    if (wasSprinting_ && !sprintActive) sprintStopTime = now;
    wasSprinting_ = sprintActive;
    hideWeapon = sprintActive;
    proneMove = prone && moving;

    // Gait speed and the wanted horizontal velocity.
    float gait = prone ? proneSpeed : crouched ? crouchSpeed : sprintActive ? sprintSpeed : walkSpeed;
    if (inputY < -moveDeadZone) gait *= backwardSpeedPercentage;
    currentSpeed = moving ? gait : 0.0f;
    Vector3 wish = t->forward() * inputY + t->right() * inputX;
    wish.y = 0;
    // Normalizing makes diagonal and half-pushed input move at exactly the gait speed. The
    // multiplier is floored at 0 so a negative one cannot reverse the direction.
    wish = wish.normalized() * (currentSpeed * Mathf::Max(moveSpeedMult, 0.0f));
    if (grounded) {
        velocity.x = wish.x;
        velocity.z = wish.z;
    } else {
        // Some steering in the air, no more speed than the take-off gave.
        const Vector3 flat(velocity.x, 0, velocity.z);
        // The change is limited to walkSpeed per second. Sprinting needs ground, so a 7 m/s
        // running jump is drawn towards the 4 m/s walk over 0.75 s, and with no input towards a
        // stop.
        const Vector3 steered = Vector3::MoveTowards(flat, wish, walkSpeed * dt);
        velocity.x = steered.x;
        velocity.z = steered.z;
    }

    // Jump and gravity.
    if (grounded) {
        if (live && in->jumpPress && !crouched && !prone) {
            velocity.y = jumpSpeed;
            jumping = true;
        } else {
            // Set afresh on each grounded frame, so gravity does not build up while standing and
            // stepping off a ledge starts the fall at 2 m/s.
            velocity.y = -kGroundStick;
        }
    } else {
        velocity.y -= gravity * dt;
    }

    // Stance height, eased; standing up waits for room.
    const float wantHeight = prone ? proneHeight : crouched ? crouchHeight : standingHeight;
    const float nextHeight = Mathf::MoveTowards(height_, wantHeight, stanceSpeed * dt);
    // When the next bit of height does not fit, the old one stays and the test repeats next frame.
    // The eye height below switches at once and does not wait for this.
    if (Fits(nextHeight)) height_ = nextHeight;
    midPos = prone ? proneEyeHeight : crouched ? crouchEyeHeight : standingEyeHeight;
    heightModifier = standingEyeHeight - midPos;
    if (CapsuleCollider* c = capsule.get()) {
        c->setHeight(height_);
        c->setRadius(capsuleRadius);
        // Centring at half the height keeps the capsule's bottom at the feet while its height
        // changes.
        c->setCenter({0, height_ * 0.5f, 0});
    }

    // The sweep.
    const Vector3 start = t->position();
    if (dt > 0) {
        CharacterCapsule shape{capsuleRadius, height_, {0, height_ * 0.5f, 0}};
        CharacterSettings settings;
        settings.stepHeight = stepHeight;
        settings.slopeLimit = slopeLimit;
        settings.layerMask = collisionMask;
        const CharacterMoveResult r =
            Physics::MoveCharacter(shape, start, velocity * dt, settings, capsule.get());
        t->setPosition(r.newPosition);
        grounded = r.grounded;
        // Without this the player would hang under a ceiling until gravity had used up the upward
        // speed.
        if ((r.collisionFlags & kCollidedAbove) && velocity.y > 0) velocity.y = 0;
    }
    const Vector3 end = t->position();
    // Taken after the sweep, so the motor's own moves never look like a teleport, however long.
    lastPosition_ = end;

    // Falls.
    if (grounded) {
        if (!wasGrounded_) {
            dropTime = Time::time();
            // Falling 7 m with the defaults costs (7 - 5) x 12 = 24 hit points.
            const float fall = Mathf::Max(fallPeakY_ - end.y, 0.0f);
            if (fall > fallDamageThreshold) {
                if (auto* p = GetComponent<KitPlayer>()) {
                    p->ApplyDamage((fall - fallDamageThreshold) * fallDamageMultiplier, nullptr, false);
                }
            }
        }
        // A take-off frame whose sweep still reports ground keeps the flag, as the velocity points
        // up.
        if (velocity.y <= 0) jumping = false;
        fallPeakY_ = end.y;
        fallingDistance = 0;
    } else {
        // The peak starts where the ground was left and then rises with the player, so a fall is
        // measured from the top of the jump.
        if (wasGrounded_) fallPeakY_ = end.y;
        fallPeakY_ = Mathf::Max(fallPeakY_, end.y);
        fallingDistance = fallPeakY_ - end.y;
    }
    wasGrounded_ = grounded;

    UpdateLean(live && in->leanLeftHold, live && in->leanRightHold, dt);

    // Breath: holding it drains, letting go refills; an empty breath must refill fully.
    const bool wantsBreath = live && in->holdBreathHold && zoomed;
    // An emptied breath stays locked until full: at the defaults it returns at 6 / 4 = 1.5 s per
    // second, so 4 s. Letting go earlier leaves the rest usable at once. The refill is capped at
    // exactly breathHoldDuration, which the unlocking test relies on.
    if (breathLeft <= 0) exhausted_ = true;
    if (exhausted_ && breathLeft >= breathHoldDuration) exhausted_ = false;
    holdingBreath = wantsBreath && !exhausted_ && breathLeft > 0;
    if (holdingBreath) {
        breathLeft = Mathf::Max(breathLeft - dt, 0.0f);
    } else if (breathRecoveryDuration > 0) {
        breathLeft = Mathf::Min(breathLeft + dt * breathHoldDuration / breathRecoveryDuration, breathHoldDuration);
    }

    Vector3 travelled = end - start;
    // Only the ground distance really covered counts, so pushing against a wall makes no steps.
    travelled.y = 0;
    Footsteps(travelled.magnitude());
}

}  // namespace fps
