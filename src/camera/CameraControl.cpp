/*
 * Places the camera late in the frame, either at the player's eyes or behind the body. LateUpdate
 * first lets ViewToggle and ScopeZoom settle thirdPersonActive, then Follow works out the smoothed
 * anchor camPos, and then ThirdPerson or FirstPerson turns and places the camera from it. tpState
 * records which of the two views ran last, so the first frame after a change can hand angles,
 * distances and weapon visibility over to the new view. That order matters, because both views
 * read the camPos of the same frame. LandingDip runs last and feeds the landing movement to the
 * sights.
 */
#include "camera/CameraControl.h"

#include <cmath>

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
#include "platform/anim/AnimatorRuntime.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

namespace fps {

namespace {

// a eases towards b at rate k.
float Ease(float a, float b, float k) { return a + (b - a) * Mathf::Clamp01(k); }

}  // namespace

// The remainder keeps its sign, so 370 becomes 10 and -370 becomes -10 before the limits apply.
// With limits of -360 and 360 the call therefore just wraps.
float CameraControl::ClampAngle(float angle, float min, float max) {
    return Mathf::Clamp(std::fmod(angle, 360.0f), min, max);
}

// Null when there is no camera or it has no parent, so callers test the result before use.
Transform* CameraControl::pivot() const {
    const Transform* cam = mainCameraTransform.get();
    return cam ? cam->parent() : nullptr;
}

bool CameraControl::Zoomed() const {
    const KitPlayer* p = FPSPlayerComponent.get();
    return p && p->IsZoomed();
}

void CameraControl::Start() {
    myTransform = transform();
    if (!mainCameraTransform) mainCameraTransform = transform();
    GameObject* player = playerObj.get();
    if (player) {
        playerObjTransform = player->transform();
        FPSPlayerComponent = player->GetComponent<KitPlayer>();
        FPSWalkerComponent = player->GetComponent<PlayerMotor>();
        SightsComponent = player->GetComponent<SightsController>();
        InputComponent = player->GetComponent<InputState>();
        OriginShifterComponent = player->GetComponent<OriginShifter>();
        if (!ThirdPersonCharacterComponent) ThirdPersonCharacterComponent = player->GetComponentInChildren<ThirdPersonCharacter>(true);
    }
    if (Transform* parent = transform()->parent()) {
        MouseLookComponent = parent->GetComponent<MouseLook>();
        ViewAnimatorComponent = parent->GetComponent<ViewAnimator>();
    }
    if (GameObject* weapon = weaponObj.get()) {
        WeaponSwayComponent = weapon->GetComponent<WeaponSway>();
        PlayerWeaponsComponent = weapon->GetComponent<WeaponInventory>();
    }
    // offsetAmt is the working copy that the switch to first person squeezes; offset keeps the
    // resting values it eases back to.
    offsetAmt = offset;
    currentDistance = 0;
    zoomDistance = 0;
}

// Changes a single layer bit in the camera's culling mask and leaves the other layers as they
// were.
void CameraControl::ShowViewWeapon(bool show) {
    Transform* cam = mainCameraTransform.get();
    Camera* view = cam ? cam->GetComponent<Camera>() : nullptr;
    if (!view) return;
    const uint32_t bit = 1u << kLayerPlayerWeapon;
    view->cullingMask = show ? (view->cullingMask | bit) : (view->cullingMask & ~bit);
}

// Tells a tap of the camera button from a hold. tpPressState means the current press has been used
// up: a tap that starts in third person asks for first person on release, while a hold turns on
// the free orbit.
void CameraControl::ViewToggle(float now, float dt) {
    const InputState* in = InputComponent.get();
    if (!allowThirdPerson || !in) return;
    if (in->toggleCameraPress) {
        tpPressTime = now;
        tpPressState = false;
        // From first person the press itself enters third person.
        if (!thirdPersonActive) {
            thirdPersonActive = true;
            // Without this, the release of the same press would find third person active and start
            // the switch straight back.
            tpPressState = true;
        }
    }
    if (!in->toggleCameraHold) {
        // The tap window is 30 frames at the current frame time: 0.5 s when dt is 1/60.
        if (now < tpPressTime + 30.0f * dt && !tpPressState) {
            if (!thirdPersonActive) {
                thirdPersonActive = true;
            } else if (allowFirstPerson && !tpSwitching) {
                // This merely starts the move inwards; ThirdPerson clears thirdPersonActive once
                // the camera is close enough.
                tpSwitching = true;
            }
        }
        rotating = false;
        // An orbit that ended without movement keeps the yaw the player orbited to. If rotated
        // stayed set, ThirdPerson would put back the pivot's yaw.
        if (idleRotating) rotated = false;
        tpPressState = true;
    } else if (now > tpPressTime + 0.2f && !Zoomed()) {
        rotating = true;
    }
}

// Weapons with fpZoomForThirdPerson zoom through the first-person view. tpScopeState remembers
// that the zoom caused the change, so zooming out returns to third person, while a player who was
// in first person already stays there. Changing to a weapon without the flag forgets the return.
void CameraControl::ScopeZoom(float now) {
    const WeaponController* w = WeaponBehaviorComponent.get();
    if (!w || !w->fpZoomForThirdPerson) {
        tpScopeState = false;
        return;
    }
    const WeaponInventory* inv = PlayerWeaponsComponent.get();
    // Holds the view change back until the weapon just drawn is ready; with no inventory there is
    // nothing to wait for.
    const bool ready = !inv || now > inv->switchTime + w->readyTime;
    if (Zoomed() && thirdPersonActive && ready) {
        tpScopeState = true;
        thirdPersonActive = false;
    }
    if (tpScopeState && !Zoomed()) {
        thirdPersonActive = true;
        tpScopeState = false;
    }
}

// Smooths the player's position into tempLerpPos and the eye height into dampOrg, then builds
// camPos from them. How tightly it follows depends on the case: a recentred origin, a recent
// teleport or start of movement, or ordinary walking.
void CameraControl::Follow(float now, float dt, float sdt) {
    PlayerMotor* motor = FPSWalkerComponent.get();
    Transform* player = playerObjTransform.get();
    // A teleport counts as fresh movement, so the snap branch below carries the camera along
    // instead of letting it glide across the gap.
    if (motor) movingTime = Mathf::Max(movingTime, motor->teleportTime);

    targetPos = player->position();
    if (!thirdPersonActive && motor) targetPos += player->right() * motor->leanPos;

    float smoothTime;
    const OriginShifter* shifter = OriginShifterComponent.get();
    if (shifter && now < shifter->recenterTime + 0.1f * Time::timeScale()) {
        // The world has just been shifted, so the old smoothed position is stale; starting again
        // from the player avoids a sweep over the shift distance.
        tempLerpPos = player->position();
        smoothTime = lerpSpeedAmt;
    } else if (now < movingTime + kMovingSnapTime) {
        // Resetting lerpSpeedAmt makes the smoothing grow back from zero afterwards, by one unit
        // per second: a camSmoothSpeed of 0.1 is reached after 0.1 s.
        lerpSpeedAmt = 0;
        smoothTime = 0;
    } else {
        // Parented to something else (a moving platform): follow it tightly.
        const Transform* parent = player->parent();
        const Transform* home = motor && motor->mainObj ? motor->mainObj->transform() : nullptr;
        // Home is no parent at all when the template root is removed, otherwise the motor's main
        // object. Any other parent brings the smoothing time towards 0.01.
        const bool sitsAtHome = playerRemovesTemplateRoot ? parent == nullptr : parent == home;
        lerpSpeedAmt = Mathf::MoveTowards(lerpSpeedAmt, sitsAtHome ? camSmoothSpeed : 0.01f, dt);
        smoothTime = lerpSpeedAmt;
    }
    tempLerpPos = Vector3::SmoothDamp(tempLerpPos, targetPos, dampVel, smoothTime, Mathf::Infinity, sdt);
    if (motor) dampOrg = Mathf::SmoothDamp(dampOrg, motor->midPos, dampVelocity, motor->eyeDamping, sdt);

    // Stance and eye point.
    stancePos = 0;
    // With an offset height of 0.5, crouched movement raises the third-person anchor by 0.25 and
    // lying prone lowers it by 0.35. First person takes its height from dampOrg instead.
    if (motor && motor->crouched && motor->moving) {
        stancePos = offsetAmt.y * 0.5f;
    } else if (motor && motor->prone) {
        stancePos = offsetAmt.y * -0.7f;
    }
    stancePosAmt = Ease(stancePosAmt, stancePos, 4.0f * dt);
    if (thirdPersonActive) {
        camPos = tempLerpPos + player->up() * stancePosAmt;
    } else {
        Vector2 animPos, bob{1, 1};
        if (const ViewAnimator* va = ViewAnimatorComponent.get()) animPos = va->cameraPositionAnim;
        if (const SightsController* s = SightsComponent.get()) bob = s->positionBobAmt;
        camPos = tempLerpPos + player->right() * (animPos.x * bob.x) + Vector3::up * (dampOrg + animPos.y * bob.y);
    }
}

// The camera's distance is the sum of two parts: smoothedDistance eases towards the wanted
// zoomDistance, and currentDistance is a correction, negative when something stands in the way.
// Both are measured along direction, which points from the player back to the camera.
void CameraControl::ThirdPerson(float now, float dt, float sdt) {
    Transform* pv = pivot();
    Transform* cam = mainCameraTransform.get();
    Transform* player = playerObjTransform.get();
    MouseLook* look = MouseLookComponent.get();
    PlayerMotor* motor = FPSWalkerComponent.get();
    const WeaponController* weapon = WeaponBehaviorComponent.get();
    const WeaponInventory* inv = PlayerWeaponsComponent.get();

    // Runs once on entry. Yaw and camRotation start from the pivot so the view does not swing, and
    // the distance starts short and grows towards 65% of maxZoom, for example 2.6 for a maxZoom of
    // 4.
    if (!tpState) {
        if (look) {
            look->lastMovedTime = now;
            if (pv) look->yaw = pv->eulerAngles().y;
        }
        if (pv) camRotation = pv->rotation();
        currentDistance = 0;
        smoothedDistance = tpModeSwitchZoomDist + (motor && motor->sprintActive ? kSprintEntryAdjust : kWalkEntryAdjust);
        zoomDistance = maxZoom * 0.65f;
        if (WeaponSway* sway = WeaponSwayComponent.get()) sway->setEnabled(false);
        // The body outside carries its own gun: the view's weapon would float in front of it.
        ShowViewWeapon(false);
        tpState = true;
    }
    if (GameObject* w = weaponObj.get()) w->transform()->setRotation(cam->rotation());
    if (look) look->thirdPerson = true;

    if (look) {
        horizontal = look->yaw;
        // Recoil is added for the view without being written into the look pitch. Positive values
        // look up, hence the minus sign where the rotation is built.
        vertical = look->pitch + look->recoilY;
    }
    vertical = ClampAngle(vertical, verticalMin, verticalMax);
    horizontal = ClampAngle(horizontal, -360.0f, 360.0f);

    smoothedDistance = Ease(smoothedDistance, zoomDistance, 9.0f * sdt);
    targetPos2 = camPos + player->up() * (offsetAmt.y * 1.25f);
    // Dividing by the time scale cancels the slowed delta time, so the camera turns at the same
    // real speed in slow motion. At normal speed and 60 frames per second the share is 0.35 per
    // frame. LateUpdate's guard keeps the divisor above zero.
    camRotation = Quaternion::Slerp(camRotation, Quaternion::Euler(-vertical, horizontal, 0),
                                    sdt * 0.35f * 60.0f / Time::timeScale());
    // The sideways part is divided by the distance because the placement multiplies by it again:
    // an offset of 0.5 at distance 2 gives 0.25 per unit, so 0.5 in total. At distance zero the
    // previous direction is kept.
    if (smoothedDistance != 0) {
        direction = camRotation * (-Vector3::forward - Vector3::right * (offsetAmt.x / smoothedDistance));
    }

    if (tpSwitching) {
        offsetAmt.x = Ease(offsetAmt.x, 0, 6.0f * sdt);
        offsetAmt.y = Ease(offsetAmt.y, fpZoomHeadHeight, 6.0f * sdt);
        zoomDistance = tpModeSwitchZoomDist;
        currentDistance = Mathf::SmoothDamp(currentDistance, 0, distanceVelocity, 0.075f, dt);
        // The zoom eases towards the switch distance and would take long to meet it exactly, so
        // being within 0.2 counts as arrived. FirstPerson takes over on the next frame.
        if (smoothedDistance < tpModeSwitchZoomDist + 0.2f) {
            currentDistance = 0;
            smoothedDistance = 0;
            targetDistance = 0;
            zoomDistance = 0;
            if (ThirdPersonCharacter* body = ThirdPersonCharacterComponent.get()) body->switchTime = now;
            thirdPersonActive = false;
            const float height = motor ? motor->CapsuleHeight() : 2.0f;
            targetPos2 = camPos + player->up() * (offsetAmt.y * (height * 0.5f));
            tpSwitching = false;
        }
    } else {
        targetDistance = AdjustLineOfSight(targetPos2, direction);
        // Damping alone could leave the camera behind a wall for a while; the cap lets it lag at
        // most 0.5 beyond the corrected distance.
        currentDistance = Mathf::Min(Mathf::SmoothDamp(currentDistance, targetDistance, distanceVelocity, 0.15f, dt),
                                     targetDistance + 0.5f);
        offsetAmt.x = Ease(offsetAmt.x, offset.x, 6.0f * sdt);
        offsetAmt.y = Ease(offsetAmt.y, offset.y, 6.0f * sdt);
        if (Zoomed()) {
            // Saved once per zoom. Saving again on later frames would store minZoom and lose the
            // distance to return to.
            if (!zoomState) {
                previousZoomDist = zoomDistance;
                zoomState = true;
            }
            const bool ready = weapon && (!inv || now > inv->switchTime + weapon->readyTime);
            // A weapon with a meleeSwingDelay keeps its distance while zoomed.
            if (ready && weapon->meleeSwingDelay == 0) zoomDistance = minZoom;
        } else {
            if (zoomState) {
                zoomDistance = previousZoomDist;
                zoomState = false;
            }
            // The scroll axis changes the distance only while the camera button is held; more
            // scroll brings the camera closer.
            if (rotating) {
                zoomDistance = Mathf::Clamp(zoomDistance - 5.0f * InputState::GetAxis(InputState::kScrollAxis),
                                            minZoom, maxZoom);
            }
        }
    }

    // Idle orbit or follow.
    const InputState* in = InputComponent.get();
    const bool moveInput = in && (in->moveX != 0 || in->moveY != 0);
    // Idle needs an InputState and no movement, attack, throw or zoom, with the last release at
    // least 0.1 s old. The camera may then orbit without turning the pivot.
    const bool idle = in && !moveInput && !in->fireHold && !in->grenadeHold && !in->meleePress &&
                      (!weapon || weapon->releaseTime + 0.1f <= now) && !(inv && inv->offhandThrowActive) &&
                      !constantLooking && !Zoomed();
    // While orbiting, the camera itself is turned and placed and the pivot keeps its rotation;
    // while following, the pivot is moved and the camera rides on it as its child. angleState is
    // true while the camera is seated on the pivot.
    Transform* placed = pv;
    if (rotating || idle) {
        if (angleState) {
            if (pv) pv->setRotation(cam->rotation());
            angleState = false;
        }
        if (rotating && moveInput) {
            idleRotating = false;
            rotated = true;
        } else {
            idleRotating = true;
        }
        if (look) look->idleOrbit = true;
        cam->setRotation(camRotation);
        placed = cam;
    } else {
        if (!angleState) {
            // After an orbit made while moving, the look yaw returns to the pivot's heading. It
            // has to be read before the pivot is turned below.
            if (rotated) {
                if (look && pv) look->yaw = pv->eulerAngles().y;
                rotated = false;
            }
            // Seats the camera back on the pivot first, otherwise the orbit's offset would remain
            // when the pivot moves.
            if (pv) cam->SetPositionAndRotation(pv->position(), pv->rotation());
            angleState = true;
        }
        idleRotating = false;
        if (look) look->idleOrbit = false;
        if (pv) pv->setRotation(camRotation);
    }
    if (placed) {
        placed->setPosition(camPos + direction * (currentDistance + smoothedDistance) + player->up() * offsetAmt.y);
    }

    if (motor && !motor->moving) {
        if (SightsController* s = SightsComponent.get()) {
            s->side = 0;
            s->raise = 0;
        }
    }
}

// On the first frame after third person, passes the last orbit angles to MouseLook and brings the
// view weapon back. After that it sets the position and adds the roll and animation angles.
void CameraControl::FirstPerson(float dt) {
    Transform* pv = pivot();
    Transform* cam = mainCameraTransform.get();
    MouseLook* look = MouseLookComponent.get();
    const SightsController* sights = SightsComponent.get();
    const PlayerMotor* motor = FPSWalkerComponent.get();

    if (tpState) {
        const Quaternion view = Quaternion::Euler(-vertical, horizontal, 0);
        if (look) {
            look->lastMovedTime = Time::time();
            look->setEnabled(false);
        }
        if (pv) pv->setRotation(view);
        cam->setRotation(view);
        if (look) {
            look->setEnabled(true);
            look->yaw = horizontal;
            // vertical already contains recoilY, so the recoil is cleared below; keeping it would
            // count it twice.
            look->pitch = vertical;
            look->horizontalDelta = 0;
            look->recoilX = 0;
            look->recoilY = 0;
            look->referenceRotation = Quaternion::identity;
            look->yawRotation = Quaternion::identity;
            look->pitchRotation = Quaternion::identity;
        }
        if (WeaponSway* sway = WeaponSwayComponent.get()) {
            sway->setEnabled(true);
            sway->sideOffset = 0;
            sway->raiseOffset = 0;
        }
        ShowViewWeapon(true);
        tpState = false;
    }
    if (pv) pv->setPosition(camPos);
    // Set as well as the pivot, because an orbit may have left the camera away from its parent.
    cam->setPosition(camPos);
    if (look) look->thirdPerson = false;

    // During the first second of a level the high rate brings the view level quickly.
    if (Time::timeSinceLevelLoad() < 1.0f) {
        returnSpeedAmt = 32.0f;
    } else if (sights) {
        returnSpeedAmt = viewUnderwater ? sights->rollReturnSpeedSwim : sights->rollReturnSpeed;
    }

    const float scale = Time::timeScale();
    if (sights) {
        if (motor && motor->sprintActive) {
            rollAmt = sights->sprintStrafeRoll;
            // Zero at normal speed, so sprinting rolls with the look only in slow motion: at a
            // time scale of 0.5 the factor is -500, against -250 when walking.
            lookRollAmt = (1.0f - scale) * -1000.0f * sights->bulletTimeLookRoll;
        } else {
            rollAmt = sights->walkStrafeRoll;
            if (viewUnderwater) {
                lookRollAmt = sights->swimLookRoll * -100.0f;
            } else if (scale < 1.0f) {
                lookRollAmt = (1.0f - scale) * -500.0f * sights->bulletTimeLookRoll;
            } else {
                lookRollAmt = sights->lookRoll * -100.0f;
            }
        }
    }

    Transform* rig = myTransform.get();
    // Pulls the rotation back towards level before this frame's offsets are added, so they fade
    // once their cause ends.
    rig->setLocalRotation(Quaternion::Slerp(rig->localRotation(), Quaternion::identity, dt * returnSpeedAmt));
    deltaAmt = Mathf::Clamp01(dt) * 75.0f;

    const Vector3 e = cam->localEulerAngles();
    Vector3 A, B{1, 1, 1};
    if (const ViewAnimator* va = ViewAnimatorComponent.get()) A = va->cameraAngleAnim;
    if (sights) B = sights->angleBobAmt;
    const Vector3& C = CameraAnglesAnim;
    const float R = returnSpeedAmt;
    const float lean = motor ? motor->leanAmt : 0.0f;
    const float sideways = motor ? motor->inputX : 0.0f;
    const float side = sights ? sights->side : 0.0f;
    const float pitch = e.x - A.y * B.y * deltaAmt + deltaAmt * C.x;
    const float yaw = e.y - A.x * B.x * deltaAmt + deltaAmt * C.y;
    // Lean, strafe and look roll use the same dt * R share that the pull to level removes. When
    // the camera is this very transform, a steady lean of 1 therefore settles at -3 degrees
    // whatever the frame rate.
    const float roll = e.z - A.z * B.z * deltaAmt + deltaAmt * C.z - 3.0f * lean * dt * R -
                       sideways * rollAmt * dt * R - side * lookRollAmt * dt * R;
    tempCamAngles = Quaternion::Euler(pitch, yaw, roll);
    rig->setLocalRotation(tempCamAngles);
}

// Moves down for the first half of landTime and back up for the second. With landTime 0.4 and
// landAmt 0.5 the lowest point is about -0.1. landState keeps one landing from restarting the dip
// while the player stays on the ground.
void CameraControl::LandingDip(float now, float dt) {
    const PlayerMotor* motor = FPSWalkerComponent.get();
    if (motor && motor->fallingDistance < 1.25f && !motor->jumping) {
        if (!landState) {
            landStartTime = now;
            landState = true;
        }
    } else if (now > landStartTime + landTime) {
        // Leaving the ground re-arms the dip only after the current one has run out, so a short
        // hop does not restart it.
        landState = false;
    }
    if (now < landStartTime + landTime) {
        // The cap stops one long frame from making a large jump in the dip.
        const float step = landAmt * Mathf::Min(dt, 0.1f);
        landValue += now < landStartTime + landTime * 0.5f ? -step : step;
    } else {
        // Uneven frames leave the steps down and up slightly unequal; zeroing removes the
        // remainder.
        landValue = 0;
    }
    gunDown = landValue * (Zoomed() ? kZoomedDipWeight : kDipWeight);
    // Held at zero while the camera is snapping after a teleport or start of movement.
    if (SightsController* s = SightsComponent.get()) s->jumpAmt = now > movingTime + kMovingSnapTime ? gunDown : 0.0f;
}

void CameraControl::LateUpdate() {
    const float now = Time::time();
    const float dt = Time::deltaTime();
    const float sdt = Time::smoothDeltaTime();
    // A paused game or a zero time step skips the camera work, which divides by the time scale.
    // The landing dip still runs.
    if (Time::timeScale() > 0 && dt > 0 && sdt > 0 && now > 0 && playerObjTransform && mainCameraTransform) {
        WeaponBehaviorComponent = PlayerWeaponsComponent ? PlayerWeaponsComponent->CurrentWeapon() : nullptr;
        ViewToggle(now, dt);
        ScopeZoom(now);
        // Drops the animated angles once the clip is practically over, so its last offset does not
        // stay on the view.
        if (animator && animator->GetCurrentStateInfo().normalizedTime > 0.99f) CameraAnglesAnim = Vector3::zero;
        Follow(now, dt, sdt);
        if (thirdPersonActive) {
            ThirdPerson(now, dt, sdt);
        } else {
            FirstPerson(dt);
        }
    }
    LandingDip(now, dt);
}

// Returns a correction to add to the wanted distance, not a distance itself. With zoomDistance 3
// and a hit at 2 it gives -1 before padding, which brings the settled camera to 2. A clear path
// gives 0, as does a hit on a collider tagged Usable or NoHitMark.
float CameraControl::AdjustLineOfSight(Vector3 target, Vector3 dir) {
    Hit hit;
    if (Physics::SphereCast(target, sphereSizeTpCol, dir, hit, zoomDistance, clipMask) && hit.collider &&
        !hit.collider->CompareTag("Usable") && !hit.collider->CompareTag("NoHitMark")) {
        return hit.distance - zoomDistance + rayTestPadding;
    }
    return 0;
}

}  // namespace fps
