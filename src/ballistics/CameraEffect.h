#pragma once
/// The records of a bullet-time camera effect: an ordered list of stages,
/// each placing, aiming, rolling and shaking the camera and ending on its
/// trigger. Vectors are offsets in the local frame of the stage's anchor;
/// times are seconds of real time; shares are 0..1 of the path.

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/math/AnimationCurve.h"
#include "platform/math/Vector.h"

namespace fps {

/// Where a stage places the camera.
enum class PositionType : int { OnBullet = 0, OnTarget = 1, OnPath = 2 };

/// What ends a stage.
enum class TriggerNextMethod : int {
    Duration = 0,
    BulletTravelDistance = 1,
    DistanceToBulletBiggerThan = 2,
    DistanceToBulletSmallerThan = 3,
    DistanceToTargetSmallerThan = 4,
    BulletPathPercentage = 5,
    WhenTargetIsHit = 6,
};

/// A curve with no keys eases linearly (value = input).
float EvaluateEasing(const AnimationCurve& curve, float t);

struct CameraEffectStage {
    std::string m_name = "Stage";
    /// Skipped at hand-over; the first stage of a sequence runs whatever this says.
    bool m_enabled = true;
    bool m_playAudio = false;
    std::shared_ptr<AudioClip> m_inClip;
    std::shared_ptr<AudioClip> m_outClip;
    TriggerNextMethod m_triggerNextMethod = TriggerNextMethod::Duration;
    float m_triggerNextDuration = 0;            ///< s, real time
    float m_triggerNextDistance = 0;            ///< m
    float m_triggerNextBulletPathPercent = 0;   ///< share 0..1
    bool m_timescaleConnectedToHitDistance = false;
    float m_startTimescale = 0;
    float m_endTimescale = 0;
    bool m_interpolateTimescale = false;
    float m_timescaleDuration = 0;  ///< s, real time
    AnimationCurve m_timescaleCurve;
    bool m_continueFromPrevious = false;
    PositionType m_positionType = PositionType::OnBullet;
    float m_pathPercent = 0.5f;  ///< share of the path up to the target, for OnPath
    Vector3 m_startPosition;
    bool m_randomizeStartPosition = false;
    bool m_randomizeStartDirectionX = false;
    bool m_randomizeStartDirectionY = false;
    bool m_randomizeStartDirectionZ = false;
    Vector3 m_minStartPosition;
    Vector3 m_maxStartPosition;
    bool m_randomizeEndPosition = false;
    bool m_randomizeEndDirectionX = false;
    bool m_randomizeEndDirectionY = false;
    bool m_randomizeEndDirectionZ = false;
    Vector3 m_minEndPosition;
    Vector3 m_maxEndPosition;
    bool m_interpolatePosition = false;
    Vector3 m_endPosition;
    AnimationCurve m_positionCurve;
    float m_positionDuration = 0;  ///< s, real time
    /// Aim at the bullet; otherwise at the target.
    bool m_lookAtBullet = true;
    float m_startLookSpeed = 10;  ///< slerp fraction per real second
    float m_endLookSpeed = 0;
    float m_lookSpeedDuration = 0;
    bool m_interpolateLookSpeed = false;
    AnimationCurve m_lookSpeedCurve;
    Vector3 m_lookAtOffset;  ///< in the aimed object's local frame
    bool m_interpolateZTilt = false;
    float m_startZTilt = 0;  ///< degrees
    float m_endZTilt = 0;    ///< degrees
    float m_zTiltSpeed = 0;  ///< per second
    float m_zTiltDuration = 0;
    AnimationCurve m_zTiltCurve;
    bool m_shakeEnabled = false;
    Vector3 m_shakeAmount;  ///< degrees: pitch, yaw, roll
    Vector3 m_shakeSpeed;   ///< radians per second per axis
    float m_shakeDuration = 1;
    bool m_foldout = false;
};

struct CameraEffect {
    std::string m_name;
    /// Disabled effects are dropped when the camera component is created.
    bool m_enabled = true;
    /// Above 0: the bullet jumps point to point until it covered this share.
    float m_startPathPercentage = 0;
    float m_timeToResetTimescale = 1;  ///< s, real time
    float m_timeToEndAfterReset = 1;   ///< s, real time
    std::vector<CameraEffectStage> m_stages;
    bool m_foldout = false;
    std::string m_previousName;
};

}  // namespace fps
