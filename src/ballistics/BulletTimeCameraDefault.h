#pragma once
/// The camera that films a bullet-time sequence. It listens to the ballistics
/// component's bullet-time events while active, switches its ViewCamera (on
/// the same object) on at the start and off at the end, and plays one camera
/// effect: stage after stage, each placing the camera against the bullet, the
/// target or a point of the path, aiming it, rolling and shaking it, setting
/// the bullet's virtual time scale, and handing over when its trigger holds.
/// Everything runs on real (unscaled) time: the world is at 0.01 meanwhile.
///
/// Choices made here:
/// - A curve without keys eases linearly.
/// - The path anchor lies at the end point of the chosen path point and looks
///   along that point's direction.
/// - Stage clips play on m_audioSource when set; onClipPlayed reports every
///   clip played (for subtitles and tests) either way.
/// - The first placement of a sequence aims the camera at once; from then on
///   it turns at the stage's look speed.
/// - Aiming at the bullet in flight aims at it as the sequence last placed it:
///   the round may hang under a weapon that moves before the sequence places
///   it again, and that must not swing the camera.

#include <string>
#include <vector>

#include "ballistics/BulletPoint.h"
#include "ballistics/CameraEffect.h"
#include "ballistics/ViewCamera.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Scene.h"
#include "platform/physics/PhysicsTypes.h"

namespace fps {

class BulletTimeCameraDefault : public Behaviour {
public:
    // ---- Settings ----
    bool m_randomizeEffects = false;
    int m_selectedEffect = 0;
    /// Set before the component is created (CameraEffectFile loads the
    /// designed ones): the disabled effects are dropped then.
    std::vector<CameraEffect> m_cameraEffects;
    /// Layers that push the camera out of walls.
    LayerMask m_collisionDetectionMask = 0;
    bool m_dontCheckCollisionsInSameHierarchy = false;
    /// Hits closer than this to the aimed object are ignored, m.
    float m_negligibleCollisionDistance = 0.1f;
    Ref<AudioSource> m_audioSource;

    /// Every stage clip played (in or out), in order.
    Event<const AudioClip&> onClipPlayed;

    bool RandomizeEffects() const { return m_randomizeEffects; }
    void SetRandomizeEffects(bool v) { m_randomizeEffects = v; }
    int SelectedEffectIndex() const { return m_selectedEffect; }
    void SetSelectedEffectIndex(int i) { m_selectedEffect = i; }
    int CameraEffectsCount() const { return static_cast<int>(m_cameraEffects.size()); }

    /// Selects the first effect named `name`; logs an error when none is.
    void ChangeSelectedEffect(const std::string& name);
    /// Selects effect `index`; logs an error when there is no such effect.
    void ChangeSelectedEffect(int index);
    /// The effect's name, or "" after logging the same error.
    std::string GetEffectName(int index) const;

    // ---- Bullet-time listeners (subscribed while active) ----
    void BulletTimeStarted(Transform* bullet, Transform* hitTarget, std::vector<BulletPoint>& bulletPath,
                           float totalDistance);
    void BulletTimeUpdated(float distanceTravelled, float totalDistance);
    void BulletTimePathFinished();
    void BulletTimeEnded();

    /// Keeps the bullet's virtual time scale where it is now for the rest of
    /// the sequence: the stages stop setting it (a fast-forward holds it).
    void HoldVirtualTimescale() { m_timescaleHeld = true; }
    bool VirtualTimescaleHeld() const { return m_timescaleHeld; }

    /// Index of the path point at `percentage` (0..1) of the path up to the target hit.
    static int GetIndexOfPathPoint(const std::vector<BulletPoint>& path, float percentage);
    /// `desiredPosition` pulled in front of the walls between `target` and it (x and z only).
    Vector3 CheckForCollisions(const Transform* target, Vector3 desiredPosition) const;

    // ---- Observers ----
    ViewCamera* camera() const { return m_camera.get(); }
    int CurrentStageIndex() const { return m_currentStageIndex; }
    /// The stage being played; null outside a sequence.
    const CameraEffectStage* CurrentStage() const;
    /// The trigger is armed (waiting for its condition).
    bool TriggerArmed() const { return m_checkForNextStage; }
    Vector3 CurrentOffset() const { return m_currentPositionOffset; }
    float CurrentLookSpeed() const { return m_currentLookSpeed; }
    Vector3 ShakeAngles() const { return m_cameraShakeEuler; }
    float UsedZTilt() const { return m_usedZTilt; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;

private:
    // One running value interpolation (s to e over d real seconds on curve c).
    struct Interp {
        bool running = false;
        float i = 0, d = 0;
        AnimationCurve curve;
        float Step(float dt);  // returns the eased fraction 0..1
    };
    struct Shake {
        bool running = false;
        float i = 0, d = 1;
        Vector3 amount, speed;
    };

    Routine StageRoutine(int index);
    Routine WaitThenTrigger(float seconds);
    void TriggerNextStage();
    void PlayClip(const std::shared_ptr<AudioClip>& clip);
    void TakePathAnchor(float percent);
    Vector3 AnchorPosition(PositionType type) const;
    float ScaledTimescale(float v) const;
    void StepInterpolations(float dt);
    void StepShake(float dt);
    void SetTimescale(float ts);
    void ClearState();
    /// The rotation the current stage aims the camera at (shake and roll included).
    Quaternion WantedRotation() const;

    Ref<ViewCamera> m_camera;
    Ref<Transform> m_cameraTransform;
    Ref<Transform> m_bullet;
    Ref<Transform> m_hitTarget;
    std::vector<BulletPoint> m_currentPath;
    float m_currentHitDistance = 0;
    int m_currentEffect = -1;
    int m_currentStageIndex = 0;
    bool m_hasStage = false;
    PositionType m_currentPositionType = PositionType::OnBullet;
    PositionType m_previousPositionType = PositionType::OnBullet;
    Vector3 m_currentPositionOffset;
    Vector3 m_pathPosition;
    Quaternion m_pathRotation = Quaternion::identity;
    Ref<Transform> m_lookTarget;
    Vector3 m_lookOffset;
    float m_currentLookSpeed = 0;
    float m_currentZTilt = 0;
    float m_usedZTilt = 0;
    float m_zTiltSpeed = 0;
    Vector3 m_cameraShakeEuler;
    TriggerNextMethod m_triggerMethod = TriggerNextMethod::Duration;
    float m_triggerDistance = 0;
    float m_triggerPercent = 0;
    float m_distanceMark = -1;
    float m_currentPathPercent = -1;
    Vector3 m_bulletLastPosition;
    Quaternion m_bulletLastRotation = Quaternion::identity;
    // Where the target was last seen: a target killed by the shot goes (its
    // body falls there), and the camera stays on that place, not the origin.
    Vector3 m_targetLastPosition;
    Quaternion m_targetLastRotation = Quaternion::identity;
    bool m_lookAtTarget = false;
    void RememberTarget();
    bool m_updateEnabled = false;
    bool m_lateUpdateEnabled = false;
    bool m_checkForNextStage = false;
    bool m_bulletsPathFinished = false;
    // Interpolations: offset, look speed, roll, virtual time scale.
    Interp m_posInterp, m_lookInterp, m_tiltInterp, m_timeInterp;
    Vector3 m_posFrom, m_posTo;
    float m_lookFrom = 0, m_lookTo = 0, m_tiltFrom = 0, m_tiltTo = 0, m_timeFrom = 0, m_timeTo = 0;
    Shake m_shake;
    RoutineHandle m_waitRoutine;
    bool m_timescaleHeld = false;
    // Set at the start of a sequence: the first placement also aims at once.
    bool m_aimPending = false;
    // The bullet's pose at its last update event.
    Vector3 m_bulletPlacedPosition;
    Quaternion m_bulletPlacedRotation = Quaternion::identity;
    bool m_bulletPlaced = false;
};

}  // namespace fps
