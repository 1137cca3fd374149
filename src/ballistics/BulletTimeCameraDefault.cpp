/*
 * Films a bullet in slow motion by running a chain of stages driven by events. BulletTimeStarted
 * picks an effect and starts StageRoutine, which loads one stage's settings into shared members
 * and then arms a trigger. Update eases those members and turns the camera, and LateUpdate places
 * it relative to its anchor. When BulletTimeUpdated, BulletTimePathFinished or a timed wait finds
 * the trigger met, TriggerNextStage moves on to the next enabled stage. BulletTimeEnded stops the
 * routines before ClearState resets the members, and the next start relies on that reset.
 */
#include "ballistics/BulletTimeCameraDefault.h"

#include <cmath>
#include <string>

#include "ballistics/BulletTimeUtility.h"
#include "ballistics/SniperAndBallisticsSystem.h"
#include "platform/math/Mathf.h"
#include "platform/math/Random.h"
#include "platform/physics/Physics.h"

namespace fps {

namespace {
using Ballistics = SniperAndBallisticsSystem;

// Draws a vector between min and max, then multiplies each flagged axis by its own
// GetRandomNegation factor, so the axes are negated independently of each other. An unflagged axis
// keeps the drawn value.
Vector3 RandomizedOffset(Vector3 min, Vector3 max, bool fx, bool fy, bool fz) {
    Vector3 v = BulletTimeUtility::GetRandomVector(min, max);
    v.x *= fx ? BulletTimeUtility::GetRandomNegation() : 1.0f;
    v.y *= fy ? BulletTimeUtility::GetRandomNegation() : 1.0f;
    v.z *= fz ? BulletTimeUtility::GetRandomNegation() : 1.0f;
    return v;
}
}  // namespace

float BulletTimeCameraDefault::Interp::Step(float dt) {
    // i is the share of the duration already spent: with d = 2 and dt = 0.5 it grows by 0.25. A
    // duration of zero or less finishes in a single step and avoids the division.
    i += d > 0 ? dt / d : 1.0f;
    // i is capped before the curve is read, so a long frame reads the curve at 1 and not beyond
    // it. The result is clamped as well, which cuts off curves that overshoot 0 or 1.
    const float f = Mathf::Clamp01(EvaluateEasing(curve, Mathf::Min(i, 1.0f)));
    if (i >= 1) running = false;
    return f;
}

void BulletTimeCameraDefault::Awake() {
    m_camera = GetComponent<ViewCamera>();
    m_cameraTransform = transform();
    if (m_camera) m_camera->SetOn(false);
    // Effect indices count only what remains after this. With A, a disabled B and C in the list, C
    // becomes index 1, and m_selectedEffect is read against that shortened list.
    std::erase_if(m_cameraEffects, [](const CameraEffect& e) { return !e.m_enabled; });
}

// The events belong to the ballistics class and not to an instance, so each subscription here
// needs its counterpart in OnDisable. Without it the events would go on calling a listener that is
// switched off.
void BulletTimeCameraDefault::OnEnable() {
    Ballistics::EBulletTimeStarted.Subscribe(this, &BulletTimeCameraDefault::BulletTimeStarted);
    Ballistics::EBulletTimeUpdated.Subscribe(this, &BulletTimeCameraDefault::BulletTimeUpdated);
    Ballistics::EBulletTimePathFinished.Subscribe(this, &BulletTimeCameraDefault::BulletTimePathFinished);
    Ballistics::EBulletTimeEnded.Subscribe(this, &BulletTimeCameraDefault::BulletTimeEnded);
}

void BulletTimeCameraDefault::OnDisable() {
    Ballistics::EBulletTimeStarted.Unsubscribe(this, &BulletTimeCameraDefault::BulletTimeStarted);
    Ballistics::EBulletTimeUpdated.Unsubscribe(this, &BulletTimeCameraDefault::BulletTimeUpdated);
    Ballistics::EBulletTimePathFinished.Unsubscribe(this, &BulletTimeCameraDefault::BulletTimePathFinished);
    Ballistics::EBulletTimeEnded.Unsubscribe(this, &BulletTimeCameraDefault::BulletTimeEnded);
}

// Scans from the front and stops at the first match; without a match the selection stays as it
// was. A running sequence is not affected, because it plays m_currentEffect, which is copied from
// the selection in BulletTimeStarted.
void BulletTimeCameraDefault::ChangeSelectedEffect(const std::string& name) {
    for (int i = 0; i < CameraEffectsCount(); ++i) {
        if (m_cameraEffects[static_cast<std::size_t>(i)].m_name == name) {
            m_selectedEffect = i;
            return;
        }
    }
    Debug::LogError("Can not find the camera effect with the name " + name);
}

void BulletTimeCameraDefault::ChangeSelectedEffect(int index) {
    if (index < 0 || index >= CameraEffectsCount()) {
        Debug::LogError("Camera effect with the index " + std::to_string(index) + " does not exists.");
        return;
    }
    m_selectedEffect = index;
}

std::string BulletTimeCameraDefault::GetEffectName(int index) const {
    if (index < 0 || index >= CameraEffectsCount()) {
        Debug::LogError("Camera effect with the index " + std::to_string(index) + " does not exists.");
        return "";
    }
    return m_cameraEffects[static_cast<std::size_t>(index)].m_name;
}

// Returns a pointer into m_cameraEffects, so it must not be kept across a change to that list.
// m_hasStage is tested separately because index 0 is also the resting value when no stage is
// playing, including the time between the last stage and the end event.
const CameraEffectStage* BulletTimeCameraDefault::CurrentStage() const {
    if (!m_hasStage || m_currentEffect < 0 || m_currentEffect >= CameraEffectsCount()) return nullptr;
    const auto& stages = m_cameraEffects[static_cast<std::size_t>(m_currentEffect)].m_stages;
    if (m_currentStageIndex < 0 || m_currentStageIndex >= static_cast<int>(stages.size())) return nullptr;
    return &stages[static_cast<std::size_t>(m_currentStageIndex)];
}

void BulletTimeCameraDefault::BulletTimeStarted(Transform* bullet, Transform* hitTarget,
                                                std::vector<BulletPoint>& bulletPath, float totalDistance) {
    if (m_cameraEffects.empty()) return;
    m_bullet = bullet;
    m_hitTarget = hitTarget;
    // The target's pose is stored right at the start, so a fallback exists even if the target
    // disappears before the first Update.
    RememberTarget();
    // The path is copied, so later stages can look up anchors in it whatever happens to the
    // caller's vector.
    m_currentPath = bulletPath;
    m_currentHitDistance = totalDistance;
    m_aimPending = true;
    if (m_camera) m_camera->SetOn(true);

    if (m_randomizeEffects) {
        // The random pick overwrites the selection itself, so SelectedEffectIndex reports the
        // effect that was drawn.
        m_selectedEffect = Random::Range(0, CameraEffectsCount());
    } else if (m_selectedEffect < 0 || m_selectedEffect >= CameraEffectsCount() ||
               m_cameraEffects[static_cast<std::size_t>(m_selectedEffect)].m_stages.empty()) {
        Debug::LogWarning("Selected effect is either -1 or it doesn't contain any stages. Effect:" +
                          std::to_string(m_selectedEffect));
        return;
    }
    m_currentEffect = m_selectedEffect;
    const CameraEffect& effect = m_cameraEffects[static_cast<std::size_t>(m_currentEffect)];
    if (effect.m_stages.empty()) {  // a random pick can land on an empty effect
        Debug::LogWarning("Selected effect is either -1 or it doesn't contain any stages. Effect:" +
                          std::to_string(m_selectedEffect));
        return;
    }
    Ballistics* ballistics = Ballistics::instance();
    if (effect.m_startPathPercentage != 0) {
        // Skipping stays on until BulletTimeUpdated sees the travelled share pass
        // m_currentPathPercent, which then switches it off.
        if (ballistics) ballistics->BulletTimeSkipPoint = true;
        m_currentPathPercent = effect.m_startPathPercentage;
    }
    if (ballistics) {
        ballistics->BulletTimeWaitBeforeResettingTimescale = effect.m_timeToResetTimescale;
        ballistics->BulletTimeWaitBeforeEnding = effect.m_timeToEndAfterReset;
    }
    // Seeding this with the first stage's own type means that a first stage set to continue from
    // the previous one finds no change of anchor and keeps the offset left by ClearState.
    m_previousPositionType = effect.m_stages.front().m_positionType;
    StartRoutine("Stage", StageRoutine(m_currentStageIndex));
}

// Long shots run faster: above 99 units of hit distance the value is multiplied by distance / 100
// and capped at 1. A scale of 0.2 becomes 0.6 at 300 units and stays 0.2 at 50. The setting is
// read through CurrentStage, so the stage index and m_hasStage must be set before the call.
float BulletTimeCameraDefault::ScaledTimescale(float v) const {
    const CameraEffectStage* stage = CurrentStage();
    if (stage && stage->m_timescaleConnectedToHitDistance && m_currentHitDistance > 99)
        return Mathf::Clamp(v * m_currentHitDistance / 100.0f, 0.0f, 1.0f);
    return v;
}

void BulletTimeCameraDefault::TakePathAnchor(float percent) {
    if (m_currentPath.empty()) return;
    const BulletPoint& p = m_currentPath[static_cast<std::size_t>(GetIndexOfPathPoint(m_currentPath, percent))];
    m_pathPosition = p.m_endPoint;
    // A direction of almost zero length gives no heading to look along, so the anchor then gets
    // the identity rotation.
    m_pathRotation = p.m_direction.sqrMagnitude() > 1e-10f ? Quaternion::LookRotation(p.m_direction)
                                                           : Quaternion::identity;
}

// Once the bullet's path has finished, the pose saved in BulletTimePathFinished is used even if
// the bullet object still exists. A missing target falls back to the pose kept by RememberTarget.
Vector3 BulletTimeCameraDefault::AnchorPosition(PositionType type) const {
    switch (type) {
        case PositionType::OnBullet:
            if (m_bulletsPathFinished || !m_bullet) return m_bulletLastPosition;
            return m_bullet->position();
        case PositionType::OnTarget: return m_hitTarget ? m_hitTarget->position() : m_targetLastPosition;
        case PositionType::OnPath: return m_pathPosition;
    }
    return {};
}

// Does nothing once the target is gone, which is what preserves its last known pose. Update calls
// it each frame to keep that pose fresh.
void BulletTimeCameraDefault::RememberTarget() {
    if (!m_hitTarget) return;
    m_targetLastPosition = m_hitTarget->position();
    m_targetLastRotation = m_hitTarget->rotation();
}

// Everything before the first co_await sets the stage up in one go; the rest arms its trigger. The
// references to effect and stage are used again after the wait, so m_cameraEffects must not change
// while a stage is pending.
Routine BulletTimeCameraDefault::StageRoutine(int index) {
    const CameraEffect& effect = m_cameraEffects[static_cast<std::size_t>(m_currentEffect)];
    const CameraEffectStage& stage = effect.m_stages[static_cast<std::size_t>(index)];
    // These two lines come before the time scale is computed because ScaledTimescale asks
    // CurrentStage for the settings.
    m_currentStageIndex = index;
    m_hasStage = true;
    if (stage.m_playAudio) PlayClip(stage.m_inClip);

    // Virtual time scale.
    m_timeInterp.running = false;
    const float v = ScaledTimescale(stage.m_startTimescale);
    SetTimescale(v);
    if (stage.m_interpolateTimescale) {
        m_timeFrom = v;
        m_timeTo = ScaledTimescale(stage.m_endTimescale);
        m_timeInterp = {true, 0, stage.m_timescaleDuration, stage.m_timescaleCurve};
        // The first step is taken right here, so the stage begins already one frame into its
        // easing. A duration of zero reaches the end of the curve immediately.
        SetTimescale(m_timeFrom + (m_timeTo - m_timeFrom) * m_timeInterp.Step(Time::unscaledDeltaTime()));
    }

    // Position.
    if (stage.m_continueFromPrevious) {
        // A continuing stage with the same anchor type keeps the current offset untouched. With
        // another type the offset is measured anew as camera minus anchor: a camera at (0, 2, 0)
        // and an anchor at (0, 1, 5) give (0, 1, -5). A path anchor has to be taken first, since
        // AnchorPosition returns the stored one.
        if (stage.m_positionType != m_previousPositionType) {
            if (stage.m_positionType == PositionType::OnPath) TakePathAnchor(stage.m_pathPercent);
            const Vector3 cam = m_cameraTransform ? m_cameraTransform->position() : Vector3{};
            m_currentPositionOffset = cam - AnchorPosition(stage.m_positionType);
        }
        m_currentPositionType = m_previousPositionType = stage.m_positionType;
    } else {
        m_currentPositionType = stage.m_positionType;
        m_currentPositionOffset = stage.m_randomizeStartPosition
                                      ? RandomizedOffset(stage.m_minStartPosition, stage.m_maxStartPosition,
                                                         stage.m_randomizeStartDirectionX,
                                                         stage.m_randomizeStartDirectionY,
                                                         stage.m_randomizeStartDirectionZ)
                                      : stage.m_startPosition;
        if (stage.m_positionType == PositionType::OnPath) TakePathAnchor(stage.m_pathPercent);
    }

    // Offset move.
    m_posInterp.running = false;
    if (stage.m_interpolatePosition) {
        // Starts from the offset chosen above, so a continuing stage glides on from where the
        // previous one had got to.
        m_posFrom = m_currentPositionOffset;
        m_posTo = stage.m_randomizeEndPosition
                      ? RandomizedOffset(stage.m_minEndPosition, stage.m_maxEndPosition, stage.m_randomizeEndDirectionX,
                                         stage.m_randomizeEndDirectionY, stage.m_randomizeEndDirectionZ)
                      : stage.m_endPosition;
        m_posInterp = {true, 0, stage.m_positionDuration, stage.m_positionCurve};
        m_currentPositionOffset = Vector3::LerpUnclamped(m_posFrom, m_posTo, m_posInterp.Step(Time::unscaledDeltaTime()));
    }

    // Aim.
    m_currentLookSpeed = stage.m_startLookSpeed;
    m_lookTarget = stage.m_lookAtBullet ? m_bullet : m_hitTarget;
    // Remembers which object was meant, so that WantedRotation can still aim at the target's last
    // pose when m_lookTarget has become empty.
    m_lookAtTarget = !stage.m_lookAtBullet;
    m_lookOffset = stage.m_lookAtOffset;
    m_lookInterp.running = false;
    if (stage.m_interpolateLookSpeed) {
        m_lookFrom = m_currentLookSpeed;
        m_lookTo = stage.m_endLookSpeed;
        m_lookInterp = {true, 0, stage.m_lookSpeedDuration, stage.m_lookSpeedCurve};
        m_currentLookSpeed = m_lookFrom + (m_lookTo - m_lookFrom) * m_lookInterp.Step(Time::unscaledDeltaTime());
    }

    // Roll.
    m_currentZTilt = stage.m_startZTilt;
    m_zTiltSpeed = stage.m_zTiltSpeed;
    m_tiltInterp.running = false;
    if (stage.m_interpolateZTilt) {
        m_tiltFrom = m_currentZTilt;
        m_tiltTo = stage.m_endZTilt;
        m_tiltInterp = {true, 0, stage.m_zTiltDuration, stage.m_zTiltCurve};
        m_currentZTilt = m_tiltFrom + (m_tiltTo - m_tiltFrom) * m_tiltInterp.Step(Time::unscaledDeltaTime());
    }

    // Shake.
    if (stage.m_shakeEnabled) {
        m_shake = {true, 0, stage.m_shakeDuration, stage.m_shakeAmount, stage.m_shakeSpeed};
        StepShake(Time::unscaledDeltaTime());
    } else {
        m_shake.running = false;
    }

    m_updateEnabled = true;
    m_lateUpdateEnabled = true;

    // The trigger is armed only after the frame has ended, so a new stage cannot be left through
    // an event trigger in the frame that set it up.
    co_await EndOfFrame{};
    switch (stage.m_triggerNextMethod) {
        case TriggerNextMethod::Duration:
            m_waitRoutine = StartRoutine(WaitThenTrigger(stage.m_triggerNextDuration));
            break;
        case TriggerNextMethod::BulletPathPercentage:
            m_triggerMethod = stage.m_triggerNextMethod;
            m_triggerPercent = stage.m_triggerNextBulletPathPercent;
            m_checkForNextStage = true;
            break;
        // Covers the distance triggers and the target hit. The hit ignores the distance and is
        // tested in BulletTimePathFinished, the others in BulletTimeUpdated.
        default:
            m_triggerMethod = stage.m_triggerNextMethod;
            m_triggerDistance = stage.m_triggerNextDistance;
            // A negative mark tells the next BulletTimeUpdated to take the distance travelled at
            // that moment as its zero point.
            if (m_triggerMethod == TriggerNextMethod::BulletTravelDistance) m_distanceMark = -1;
            m_checkForNextStage = true;
            break;
    }
}

Routine BulletTimeCameraDefault::WaitThenTrigger(float seconds) {
    // Waits in real seconds, because scaled time nearly stands still during the sequence.
    co_await RealSeconds{seconds};
    TriggerNextStage();
}

void BulletTimeCameraDefault::PlayClip(const std::shared_ptr<AudioClip>& clip) {
    if (!clip) return;
    if (m_audioSource) m_audioSource->PlayOneShot(*clip);
    onClipPlayed.Invoke(*clip);
}

// Advances past disabled stages: from stage 0, with 1 disabled and 2 enabled, it starts 2. Callers
// using an armed trigger clear m_checkForNextStage first, and the new stage arms its own trigger
// later.
void BulletTimeCameraDefault::TriggerNextStage() {
    if (m_currentEffect < 0 || m_currentEffect >= CameraEffectsCount()) return;
    const auto& stages = m_cameraEffects[static_cast<std::size_t>(m_currentEffect)].m_stages;
    // Fetched before the index moves, since CurrentStage follows the index and would otherwise
    // yield the incoming stage.
    const CameraEffectStage* handingOver = CurrentStage();
    while (true) {
        if (handingOver && handingOver->m_playAudio) PlayClip(handingOver->m_outClip);
        ++m_currentStageIndex;
        if (m_currentStageIndex >= static_cast<int>(stages.size())) {
            // Past the last stage: the camera keeps its last behaviour until the end event.
            m_currentStageIndex = 0;
            m_hasStage = false;
            return;
        }
        if (stages[static_cast<std::size_t>(m_currentStageIndex)].m_enabled) {
            StartRoutine("Stage", StageRoutine(m_currentStageIndex));
            return;
        }
    }
}

void BulletTimeCameraDefault::BulletTimeUpdated(float distanceTravelled, float totalDistance) {
    if (m_bullet) {
        // The pose is saved at the moment the sequence reports it, and WantedRotation aims at this
        // copy while the bullet is in flight.
        m_bulletPlacedPosition = m_bullet->position();
        m_bulletPlacedRotation = m_bullet->rotation();
        m_bulletPlaced = true;
    }
    const float share = totalDistance > 0 ? distanceTravelled / totalDistance : 0;
    // With a start share of 0.3 and a path of 100, skipping ends on the first update beyond 30.
    // Setting the marker to -1 makes this happen once per sequence.
    if (m_currentPathPercent > 0 && share > m_currentPathPercent) {
        if (Ballistics* b = Ballistics::instance()) b->BulletTimeSkipPoint = false;
        m_currentPathPercent = -1;
    }
    if (!m_checkForNextStage) return;
    const Vector3 cam = m_cameraTransform ? m_cameraTransform->position() : Vector3{};
    bool holds = false;
    switch (m_triggerMethod) {
        case TriggerNextMethod::BulletTravelDistance:
            // Distance counts from the first update after arming, not from the muzzle. If that
            // update comes at 40 and the trigger distance is 10, the stage ends once the bullet is
            // beyond 50.
            if (m_distanceMark < 0) m_distanceMark = distanceTravelled;
            holds = distanceTravelled - m_distanceMark > m_triggerDistance;
            break;
        case TriggerNextMethod::DistanceToBulletBiggerThan:
            holds = m_bullet && Vector3::Distance(cam, m_bullet->position()) > m_triggerDistance;
            break;
        case TriggerNextMethod::DistanceToBulletSmallerThan:
            holds = m_bullet && Vector3::Distance(cam, m_bullet->position()) < m_triggerDistance;
            break;
        case TriggerNextMethod::DistanceToTargetSmallerThan:
            holds = m_hitTarget && Vector3::Distance(cam, m_hitTarget->position()) < m_triggerDistance;
            break;
        case TriggerNextMethod::BulletPathPercentage: holds = share > m_triggerPercent; break;
        default: break;
    }
    if (holds) {
        // Must be cleared before moving on. After the last stage nothing arms again, and a flag
        // left set would call TriggerNextStage on the next update, which would walk on from index
        // 0 and replay stage 1.
        m_checkForNextStage = false;
        TriggerNextStage();
    }
}

// Freezes the bullet's pose before a possible stage change, because the next stage may read it
// through AnchorPosition while being set up.
void BulletTimeCameraDefault::BulletTimePathFinished() {
    m_bulletsPathFinished = true;
    if (m_bullet) {
        m_bulletLastPosition = m_bullet->position();
        m_bulletLastRotation = m_bullet->rotation();
    }
    if (m_checkForNextStage && m_triggerMethod == TriggerNextMethod::WhenTargetIsHit) {
        m_checkForNextStage = false;
        TriggerNextStage();
    }
}

void BulletTimeCameraDefault::BulletTimeEnded() {
    if (m_camera) m_camera->SetOn(false);
    // Routines stop before the state is cleared; a stage routine resuming afterwards would arm its
    // trigger with no sequence running.
    StopAllRoutines();
    ClearState();
}

// Returns everything belonging to one sequence to its resting value, while the effect list and the
// selection survive. The -1 values mean "none", as 0 is a valid effect index and a valid distance.
// BulletTimeStarted begins at m_currentStageIndex, so that has to be 0 again.
void BulletTimeCameraDefault::ClearState() {
    m_bullet.reset();
    m_hitTarget.reset();
    m_lookTarget.reset();
    m_currentPath.clear();
    m_currentHitDistance = 0;
    m_currentEffect = -1;
    m_currentStageIndex = 0;
    m_hasStage = false;
    m_currentPositionOffset = {};
    m_pathPosition = {};
    m_pathRotation = Quaternion::identity;
    m_lookOffset = {};
    m_currentLookSpeed = 0;
    m_currentZTilt = m_usedZTilt = m_zTiltSpeed = 0;
    m_cameraShakeEuler = {};
    m_triggerDistance = m_triggerPercent = 0;
    m_distanceMark = -1;
    m_currentPathPercent = -1;
    m_bulletLastPosition = {};
    m_bulletLastRotation = Quaternion::identity;
    m_targetLastPosition = {};
    m_targetLastRotation = Quaternion::identity;
    m_lookAtTarget = false;
    m_updateEnabled = m_lateUpdateEnabled = m_checkForNextStage = m_bulletsPathFinished = false;
    m_posInterp.running = m_lookInterp.running = m_tiltInterp.running = m_timeInterp.running = false;
    m_shake.running = false;
    m_waitRoutine = {};
    m_timescaleHeld = false;
    m_aimPending = false;
    m_bulletPlaced = false;
}

// Stage time scales all pass through here, so one flag can hold the scale. A held interpolation
// still advances but no longer has any effect.
void BulletTimeCameraDefault::SetTimescale(float ts) {
    if (!m_timescaleHeld) BulletTimeUtility::SetVirtualTimescale(ts);
}

// Each value is computed from its stored start and end and not from its current value, so errors
// do not add up over frames. A look speed going from 2 to 6 is 3 at an eased fraction of 0.25.
void BulletTimeCameraDefault::StepInterpolations(float dt) {
    if (m_posInterp.running) m_currentPositionOffset = Vector3::LerpUnclamped(m_posFrom, m_posTo, m_posInterp.Step(dt));
    if (m_lookInterp.running) m_currentLookSpeed = m_lookFrom + (m_lookTo - m_lookFrom) * m_lookInterp.Step(dt);
    if (m_tiltInterp.running) m_currentZTilt = m_tiltFrom + (m_tiltTo - m_tiltFrom) * m_tiltInterp.Step(dt);
    if (m_timeInterp.running)
        SetTimescale(m_timeFrom + (m_timeTo - m_timeFrom) * m_timeInterp.Step(dt));
}

void BulletTimeCameraDefault::StepShake(float dt) {
    if (m_shake.running) {
        m_shake.i += m_shake.d > 0 ? dt / m_shake.d : 1.0f;
        // The swing starts near 1.5 times the set amount and fades linearly to zero. After 0.5 s
        // of a 2 s shake the factor is 1.125, so an amount of 4 swings up to 4.5 degrees.
        const float fade = 1.5f * (1.0f - Mathf::Min(m_shake.i, 1.0f));
        const float t = Time::realtimeSinceStartup();
        m_cameraShakeEuler = {std::sin(t * m_shake.speed.x) * m_shake.amount.x * fade,
                              std::sin(t * m_shake.speed.y) * m_shake.amount.y * fade,
                              std::sin(t * m_shake.speed.z) * m_shake.amount.z * fade};
        if (m_shake.i >= 1) m_shake.running = false;
        return;
    }
    // Reached with angles left over when a stage without shake cuts a running one short. They
    // shrink by 3 degrees per second instead of snapping to zero.
    if (m_cameraShakeEuler.sqrMagnitude() > 0) {
        m_cameraShakeEuler = Vector3::MoveTowards(m_cameraShakeEuler, {}, 3.0f * dt);
        if (m_cameraShakeEuler.sqrMagnitude() < 1e-10f) m_cameraShakeEuler = {};
    }
}

// Interpolations, shake and roll are advanced before the turn because WantedRotation reads their
// results. The camera position it measures from is the one set by the previous LateUpdate.
void BulletTimeCameraDefault::Update() {
    const float dt = Time::unscaledDeltaTime();
    StepInterpolations(dt);
    StepShake(dt);
    RememberTarget();
    if (!m_updateEnabled || !m_cameraTransform) return;
    // Covers a share of the remaining roll each frame: from 0 towards 10 with dt 0.02 and speed 5,
    // the share is 0.1 and the roll becomes 1. The clamp prevents a long frame from overshooting,
    // and a speed of 0 leaves the roll unchanged.
    m_usedZTilt = Mathf::Lerp(m_usedZTilt, m_currentZTilt, Mathf::Clamp(dt * m_zTiltSpeed, 0.0f, 1.0f));
    m_cameraTransform->setRotation(Quaternion::Slerp(m_cameraTransform->rotation(), WantedRotation(), dt * m_currentLookSpeed));
}

// Callers must have checked m_cameraTransform, which is used here without a test. If there is
// nothing to aim at, m_lookOffset itself serves as a world position.
Quaternion BulletTimeCameraDefault::WantedRotation() const {
    Vector3 aim = m_lookOffset;
    if (m_lookTarget && m_lookTarget == m_bullet && m_bulletPlaced && !m_bulletsPathFinished) {
        aim = m_bulletPlacedPosition + m_bulletPlacedRotation * m_lookOffset;
    } else if (m_lookTarget) {
        aim = m_lookTarget->position() + m_lookTarget->rotation() * m_lookOffset;
    } else if (m_lookAtTarget) {
        aim = m_targetLastPosition + m_targetLastRotation * m_lookOffset;
    }
    const Vector3 toAim = aim - m_cameraTransform->position();
    // When the camera sits practically on the aim point there is no direction to look in, so
    // identity is used.
    const Quaternion look = toAim.sqrMagnitude() < 1e-10f ? Quaternion::identity : Quaternion::LookRotation(toAim);
    const Vector3 e = look.eulerAngles();
    // Only pitch and yaw come from the look direction; its own roll is replaced by the eased tilt
    // plus shake.
    return Quaternion::Euler(e.x + m_cameraShakeEuler.x, e.y + m_cameraShakeEuler.y,
                             m_usedZTilt + m_cameraShakeEuler.z);
}

void BulletTimeCameraDefault::LateUpdate() {
    if (!m_lateUpdateEnabled || !m_cameraTransform) return;
    Vector3 anchor = AnchorPosition(m_currentPositionType);
    Quaternion rot = Quaternion::identity;
    switch (m_currentPositionType) {
        case PositionType::OnBullet:
            rot = (m_bulletsPathFinished || !m_bullet) ? m_bulletLastRotation : m_bullet->rotation();
            break;
        case PositionType::OnTarget: rot = m_hitTarget ? m_hitTarget->rotation() : m_targetLastRotation; break;
        case PositionType::OnPath: rot = m_pathRotation; break;
    }
    // The offset turns with its anchor. On an anchor rotated half a turn about y, an offset of (0,
    // 1, -3) puts the camera at (0, 1, 3) from it.
    Vector3 wanted = anchor + rot * m_currentPositionOffset;
    const CameraEffectStage* stage = CurrentStage();
    const Transform* target = (stage == nullptr || stage->m_lookAtBullet) ? m_bullet.get() : m_hitTarget.get();
    // After the last stage there are no settings to consult, so the collision ray starts from the
    // object the camera is still aiming at.
    if (!stage) target = m_lookTarget.get();
    if (target) wanted = CheckForCollisions(target, wanted);
    m_cameraTransform->setPosition(wanted);
    // The first picture of a sequence already looks where the stage aims:
    // turning there from wherever the last sequence left the camera would
    // sweep across unrelated scenery before the round comes into view.
    if (m_aimPending && m_updateEnabled) {
        // The roll is set outright and the position is already in place, as WantedRotation depends
        // on both.
        m_usedZTilt = m_currentZTilt;
        m_cameraTransform->setRotation(WantedRotation());
        m_aimPending = false;
    }
}

Vector3 BulletTimeCameraDefault::CheckForCollisions(const Transform* target, Vector3 desiredPosition) const {
    if (!target) return desiredPosition;
    const Vector3 from = target->position();
    const Vector3 delta = desiredPosition - from;
    const float distance = delta.magnitude();
    // Too short to normalise; dividing by it would give the ray no usable direction.
    if (distance < 1e-6f) return desiredPosition;
    // Kept between calls so that the list's storage can be reused from frame to frame.
    static thread_local std::vector<Hit> hits;
    Physics::RaycastAll(from, delta / distance, hits, distance, m_collisionDetectionMask);
    for (const Hit& hit : hits) {
        const Transform* t = hit.transform();
        if (!t) continue;
        if (m_dontCheckCollisionsInSameHierarchy && t->root() == target->root()) continue;
        // The ray starts at the target's own position, so hits on the target or right beside it
        // are not treated as walls.
        if (t == target || hit.distance <= m_negligibleCollisionDistance) continue;
        // Stands the camera half a unit off the surface: a wall at x = 4 with normal (-1, 0, 0)
        // gives x = 3.5. The height stays as requested.
        desiredPosition.x = hit.point.x + hit.normal.x * 0.5f;
        desiredPosition.z = hit.point.z + hit.normal.z * 0.5f;
    }
    return desiredPosition;
}

// Takes the last point before the first one flagged as after the hit as the full length, then
// rounds down. With six points and the flag first set on index 5, the last usable index is 4, so
// 0.5 gives 2 and 1.0 gives 4. An empty path returns 0, which is no valid index, so callers must
// test for that before indexing.
int BulletTimeCameraDefault::GetIndexOfPathPoint(const std::vector<BulletPoint>& path, float percentage) {
    if (path.empty()) return 0;
    int n = -1;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i].m_isPointAfterTargetHit) {
            n = static_cast<int>(i) - 1;
            break;
        }
    }
    if (n < 0) n = static_cast<int>(path.size()) - 1;
    return Mathf::Clamp(static_cast<int>(std::floor(static_cast<float>(n) * percentage)), 0,
                        static_cast<int>(path.size()) - 1);
}

}  // namespace fps
