#pragma once
/// The scene-wide ballistics component (one per gameplay scene): flies the
/// simulated bullets of weapons marked for it, step by step, reports their
/// hits through class-level events, keeps the zero distance, and replays a
/// shot that will hit a bullet-time target in slow motion.
///
/// A shot (FireBallisticsBullet) with a record whose zero distances were
/// calculated (ActivateBullet) is either
/// - a normal flight: 0.01 s steps that keep pace with game time (a long
///   frame flies every step its time covers), one ray per step, ending at
///   the first hit (ENormalHit, EAnyHit) or when the record's life time is
///   used up; or
/// - for a bullet-time candidate, a check flight: the whole path within the
///   frame, no events. If its first hit is an active BulletTimeTarget farther
///   than m_btMinDistance, the path is replayed by the bullet-time sequence;
///   otherwise the shot is flown again as a normal flight, from the same pose.
///
/// The bullet-time sequence sets the global time scale to 0.01 (the physics
/// step with it), moves the visible bullet along the path in real time at
/// 360 m per second x BulletTimeVirtualTimescale, raising the bullet-time and
/// hit events, hides the bullet, waits BulletTimeWaitBeforeResettingTimescale
/// real seconds, restores the world speed, waits BulletTimeWaitBeforeEnding
/// real seconds and ends. Shots are dropped while it runs.
///
/// Choices made here:
/// - The world speed is restored to the physics step in force when the
///   sequence began, remembered then, whatever changed the time scale
///   meanwhile (a pause sets it to 0, which must not be divided by).
/// - A sequence cut short (its routine stopped: the object deactivated, the
///   component or its object destroyed, or its routines stopped) restores
///   what it changed: time scale 1 and the remembered physics step if the
///   world was still slowed, the virtual time scale, m_isBulletTimeRunning;
///   it hides the bullet if it was still on the path, and raises
///   EBulletTimeEnded so the listeners leave bullet time too. The routine's
///   own frame does this when it is destroyed, so every way of stopping it is
///   covered. Disabling only the component (enabled = false) stops nothing:
///   the sequence goes on.
/// - A path of one point plays that one segment (the bullet turned along its
///   direction); an empty path starts nothing.
/// - With no zero distances, CurrentZeroDistance reads 0.
/// - A missing record or fire transform skips the shot.
///
/// Budget: a check flight costs about one path query and one to three step
/// rays in its frame (BallisticFlight.h), not a ray per step; a normal flight
/// casts one ray per step.

#include <functional>
#include <memory>
#include <vector>

#include "ballistics/BallisticFlight.h"
#include "ballistics/BulletPoint.h"
#include "ballistics/BulletProperties.h"
#include "platform/engine/Scene.h"
#include "platform/physics/PhysicsTypes.h"

namespace fps {

class SniperAndBallisticsSystem : public Behaviour {
public:
    // Handler types of the class-level events.
    using BulletHitEvent = Event<const BulletPoint&>;
    using BulletPropertiesEvent = Event<BulletProperties&>;
    using ZeroDistanceEvent = Event<>;
    /// (bullet, hitTarget, bulletPath by reference, totalDistance in m)
    using BulletTimeStartEvent = Event<Transform*, Transform*, std::vector<BulletPoint>&, float>;
    /// (distanceTravelled, totalDistance), m
    using BulletTimeUpdateEvent = Event<float, float>;
    using BulletTimeEndEvent = Event<>;
    /// Told once when one shot's flight is over: its hit point, or null when
    /// it hit nothing (or its flight was stopped). Pairs a hit with the shot
    /// that made it, which the class-level events cannot.
    using ShotDone = std::function<void(const BulletPoint*)>;

    /// Global time scale during a sequence.
    static constexpr float BT_GENERALTIMESCALE = 0.01f;
    /// Bullet speed along the path during a sequence, m per real second at virtual time scale 1.
    static constexpr float kBulletTimeSpeed = 360.0f;
    /// The bullet counts as at the target within this distance, m.
    static constexpr float kPathFinishedDistance = 1.0f;

    // Hit events, one per point of kind PenetrationIn, PenetrationOut, Ricochet, Normal; then EAnyHit.
    static inline BulletHitEvent EPenetrationInHit;
    static inline BulletHitEvent EPenetrationOutHit;
    static inline BulletHitEvent ERicochetHit;
    static inline BulletHitEvent ENormalHit;
    static inline BulletHitEvent EAnyHit;
    /// Declared for listeners; this system never raises it.
    static inline BulletPropertiesEvent EBulletActivated;
    /// The selected zero distance changed.
    static inline ZeroDistanceEvent EZeroDistanceChanged;
    /// Once per sequence, after the bullet is placed at the weapon.
    static inline BulletTimeStartEvent EBulletTimeStarted;
    /// Every time the bullet moves.
    static inline BulletTimeUpdateEvent EBulletTimeUpdated;
    /// At most once per sequence: the bullet ended a segment within 1 m of the target.
    static inline BulletTimeEndEvent EBulletTimePathFinished;
    /// Once, at the very end of a sequence.
    static inline BulletTimeEndEvent EBulletTimeEnded;

    /// The component registered when it was created (the last one wins), or
    /// the first live one in the loaded scenes; null when there is none.
    static SniperAndBallisticsSystem* instance() { return _instance.Get(); }

    // ---- Bullet-time tuning (read and written by the bullet-time camera) ----
    /// Multiplier on the bullet's progress during a sequence; reset to 1 at its end.
    float BulletTimeVirtualTimescale = 1;
    /// Real seconds between the end of the path and restoring the world speed.
    float BulletTimeWaitBeforeResettingTimescale = 1;
    /// Real seconds between restoring the world speed and EBulletTimeEnded.
    float BulletTimeWaitBeforeEnding = 1;
    /// Jump the bullet from point to point instead of moving it smoothly.
    bool BulletTimeSkipPoint = false;

    // ---- Scene settings ----
    /// Selectable zero distances in m, in cycling order; should hold at least one.
    std::vector<float> m_zeroDistances;
    /// Layers a bullet can hit.
    LayerMask m_rayMask = 0;
    /// Where every flight starts and what aims it (pose at the moment of the shot).
    Ref<Transform> m_fireTransform;
    bool m_bulletTimeEnabled = false;
    /// Chance 0..1 that a shot becomes a bullet-time candidate.
    float m_btChance = 1;
    /// A bullet-time target must be farther than this from the fire transform, m.
    float m_btMinDistance = 90;

    float CurrentZeroDistance() const;
    Transform* FireTransform() const { return m_fireTransform.get(); }
    void SetFireTransform(Transform* t) { m_fireTransform = t; }
    bool UseBulletTime() const { return m_bulletTimeEnabled; }
    void SetUseBulletTime(bool v) { m_bulletTimeEnabled = v; }
    float BulletTimeChance() const { return m_btChance; }
    void SetBulletTimeChance(float v) { m_btChance = v; }
    /// A bullet-time sequence is running (from its start to EBulletTimeEnded).
    bool BulletTimeRunning() const { return m_isBulletTimeRunning; }
    int CurrentZeroDistanceIndex() const { return m_currentZeroDistanceIndex; }

    // ---- Operations ----
    /// Fires one simulated bullet of `properties` from m_fireTransform.
    /// `bulletTimeTransform` is the weapon's shot origin and
    /// `bulletTimeBullet` its visible bullet, both used only by bullet time.
    /// Returns at once; the flight runs as a routine of this component.
    /// False when the shot was dropped (a sequence runs, no record, an
    /// uncalculated record): then `onDone` is never called.
    bool FireBallisticsBullet(std::shared_ptr<BulletProperties> properties, Transform* bulletTimeTransform,
                              Transform* bulletTimeBullet, ShotDone onDone = {});
    /// Fills the record's zeroing table for every zero distance and marks it calculated.
    void ActivateBullet(BulletProperties& properties);
    void CycleZeroDistanceUp();
    void CycleZeroDistanceDown();
    /// Raises the hit events of one point (nothing for kind None).
    static void CheckForHitEvents(const BulletPoint& point);
    static BulletPoint CreateNewBulletPoint(const Hit& hit, PointHitType hitType, Vector3 origin, Vector3 hitPoint,
                                            Vector3 velocity, Vector3 direction, float kineticEnergy, float travelTime,
                                            bool isPointAfterTargetHit);
    /// The flight routine: a normal flight, or with `checkForBulletTime` a check flight.
    Routine FireBallisticsBulletRoutine(std::shared_ptr<BulletProperties> properties,
                                        Ref<Transform> bulletTimeFireTransform, Ref<Transform> bulletTimeBullet,
                                        bool checkForBulletTime, ShotDone onDone = {});
    /// The bullet-time sequence over `bulletPath` (its own copy).
    Routine BulletTime(std::vector<BulletPoint> bulletPath, Ref<Transform> bulletTimeFireTransform,
                       Ref<Transform> bulletTransform, Ref<Transform> hitTarget, ShotDone onDone = {});

protected:
    void Awake() override;

private:
    enum class SequencePhase { Idle, Playing, WaitingBeforeReset, WaitingBeforeEnd };
    struct SequenceGuard;
    struct ShotDoneGuard;

    void EndCutShortSequence();

    static inline InstanceSlot<SniperAndBallisticsSystem> _instance;

    bool m_isBulletTimeRunning = false;
    int m_currentZeroDistanceIndex = 0;

    // The running sequence's own state, for restoring it when it is cut short.
    SequencePhase m_sequencePhase = SequencePhase::Idle;
    float m_physicsStepBeforeBulletTime = 0;
    Ref<Transform> m_sequenceBullet;
};

}  // namespace fps
