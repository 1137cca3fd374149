/*
 * Turns each accepted shot into a coroutine that casts a ray per step, or into a check flight
 * whose recorded path BulletTime replays in slow motion. FireBallisticsBullet filters the shot and
 * draws the bullet-time chance; the check flight then starts either BulletTime or a second, normal
 * flight. The duty to call onDone travels along that chain inside a ShotDoneGuard, and
 * SequenceGuard with m_sequencePhase tells how much of a sequence must be undone when its frame
 * dies early. ActivateBullet has to run on a record before it can be fired.
 */
#include "ballistics/SniperAndBallisticsSystem.h"

#include <utility>

#include "ballistics/BulletTimeTarget.h"
#include "ballistics/BulletTimeUtility.h"
#include "platform/math/Mathf.h"
#include "platform/math/Random.h"

namespace fps {

namespace {

constexpr const char* kNotZeroedError =
    "The bullet properties you are trying to shoot do not have it's zero distances calculated. Please use "
    "CalculateBulletZeroDistances method, preferably in Awake, to calculate the zero distances on your bullet "
    "properties object. See documentation for more details.";

// Below this squared length a vector counts as zero (the engine's vector equality).
constexpr float kZeroSqrLength = 9.99999944e-11f;

}  // namespace

// Lives in the sequence routine's frame: when the frame goes before the
// sequence reached its end (the routine was stopped), it undoes the sequence.
struct SniperAndBallisticsSystem::SequenceGuard {
    // The owner must outlive the routine's frame, because the destructor writes to its fields and
    // raises its events.
    SniperAndBallisticsSystem* owner;
    explicit SequenceGuard(SniperAndBallisticsSystem* o) : owner(o) {}
    // A copy would run the undo a second time, so the guard stays tied to one frame.
    SequenceGuard(const SequenceGuard&) = delete;
    SequenceGuard& operator=(const SequenceGuard&) = delete;
    ~SequenceGuard() {
        // BulletTime sets Idle itself on reaching its end, so another phase here means the frame
        // was destroyed while a sequence was under way.
        if (owner->m_sequencePhase != SequencePhase::Idle) owner->EndCutShortSequence();
    }
};

// Tells a shot's owner once that its flight is over; a flight stopped
// before its end reports no hit.
struct SniperAndBallisticsSystem::ShotDoneGuard {
    ShotDone onDone;
    explicit ShotDoneGuard(ShotDone d) : onDone(std::move(d)) {}
    ShotDoneGuard(const ShotDoneGuard&) = delete;
    ShotDoneGuard& operator=(const ShotDoneGuard&) = delete;
    ~ShotDoneGuard() { Report(nullptr); }
    // The callback is moved out and cleared before it is called, so a second Report, the
    // destructor or a re-entrant call finds nothing to call. The hit pointer refers to the
    // caller's local point; a callback that needs it later must copy the point.
    void Report(const BulletPoint* hit) {
        if (!onDone) return;
        const ShotDone d = std::move(onDone);
        onDone = nullptr;
        d(hit);
    }
    // Hands the duty to report over to another routine. The guard is left empty, so the end of
    // this frame does not report a miss for a shot that is still going on.
    ShotDone Take() { return std::exchange(onDone, nullptr); }
};

void SniperAndBallisticsSystem::Awake() { _instance.Register(this); }

// The range check also covers the index -1 that CycleZeroDistanceUp leaves when the list is empty.
float SniperAndBallisticsSystem::CurrentZeroDistance() const {
    const int i = m_currentZeroDistanceIndex;
    if (i < 0 || i >= static_cast<int>(m_zeroDistances.size())) return 0;
    return m_zeroDistances[static_cast<size_t>(i)];
}

// Stops at the last entry instead of wrapping round, and raises no event there. With three
// distances, index 1 goes to 2 and then stays at 2.
void SniperAndBallisticsSystem::CycleZeroDistanceUp() {
    const int count = static_cast<int>(m_zeroDistances.size());
    const int next = m_currentZeroDistanceIndex + 1;
    if (next < count) {
        m_currentZeroDistanceIndex = next;
        EZeroDistanceChanged();
    } else {
        m_currentZeroDistanceIndex = count - 1;
    }
}

void SniperAndBallisticsSystem::CycleZeroDistanceDown() {
    const int next = m_currentZeroDistanceIndex - 1;
    if (next >= 0) {
        m_currentZeroDistanceIndex = next;
        EZeroDistanceChanged();
    } else {
        m_currentZeroDistanceIndex = 0;
    }
}

// Only the distances in the list at this moment are calculated. The flag does not follow later
// changes to m_zeroDistances, so FireBallisticsBullet cannot notice a distance added afterwards.
void SniperAndBallisticsSystem::ActivateBullet(BulletProperties& properties) {
    for (float d : m_zeroDistances) properties.CalculateTrajectoryForDistance(d, Vector3::forward, 0, false);
    properties.m_zeroCalculated = true;
}

void SniperAndBallisticsSystem::CheckForHitEvents(const BulletPoint& point) {
    switch (point.m_hitType) {
        case PointHitType::Normal: ENormalHit(point); break;
        case PointHitType::PenetrationIn: EPenetrationInHit(point); break;
        case PointHitType::PenetrationOut: EPenetrationOutHit(point); break;
        case PointHitType::Ricochet: ERicochetHit(point); break;
        // Returning here, rather than breaking, keeps EAnyHit from being raised for a point
        // without a hit.
        default: return;
    }
    EAnyHit(point);
}

BulletPoint SniperAndBallisticsSystem::CreateNewBulletPoint(const Hit& hit, PointHitType hitType, Vector3 origin,
                                                            Vector3 hitPoint, Vector3 velocity, Vector3 direction,
                                                            float kineticEnergy, float travelTime,
                                                            bool isPointAfterTargetHit) {
    return MakeBulletPoint(hit, hitType, origin, hitPoint, velocity, direction, kineticEnergy, travelTime,
                           isPointAfterTargetHit);
}

bool SniperAndBallisticsSystem::FireBallisticsBullet(std::shared_ptr<BulletProperties> properties,
                                                     Transform* bulletTimeTransform, Transform* bulletTimeBullet,
                                                     ShotDone onDone) {
    if (m_isBulletTimeRunning) return false;
    if (!properties) return false;
    if (!properties->m_zeroCalculated) {
        Debug::LogError(kNotZeroedError);
        return false;
    }
    // The random number is drawn last, so shots that cannot become candidates use none. With
    // m_btChance 0.25 a draw must exceed 0.75. With no listener on EBulletTimeStarted the shot
    // stays a normal flight.
    const bool candidate = bulletTimeBullet && m_bulletTimeEnabled && !EBulletTimeStarted.empty() &&
                           Random::value() > 1 - m_btChance;
    StartRoutine("FireBallisticsBulletRoutine", FireBallisticsBulletRoutine(std::move(properties), bulletTimeTransform,
                                                                            bulletTimeBullet, candidate,
                                                                            std::move(onDone)));
    return true;
}

Routine SniperAndBallisticsSystem::FireBallisticsBulletRoutine(std::shared_ptr<BulletProperties> properties,
                                                               Ref<Transform> bulletTimeFireTransform,
                                                               Ref<Transform> bulletTimeBullet,
                                                               bool checkForBulletTime, ShotDone onDone) {
    ShotDoneGuard done{std::move(onDone)};
    // The raw pointer is used only before the first co_await, so it need not survive a frame. The
    // pose and zero distance are read into the setup here; moving the weapon later does not bend a
    // flight under way.
    Transform* fire = m_fireTransform.get();
    if (!properties || !fire) co_return;
    const ShotSetup shot = MakeShotSetup(fire->position(), fire->rotation(), *properties, CurrentZeroDistance());

    if (checkForBulletTime) {
        std::vector<BulletPoint> points;
        Hit hit;
        Ref<Transform> target;
        // A negative result means the path met nothing. Otherwise hit describes what was struck,
        // and points becomes the path that BulletTime replays.
        if (RunCheckFlight(shot, m_rayMask, points, hit) >= 0) {
            GameObject* hitObject = hit.gameObject();
            BulletTimeTarget* marker = hitObject ? hitObject->GetComponent<BulletTimeTarget>() : nullptr;
            if (marker && marker->IsActive() && Vector3::Distance(fire->position(), hit.point) > m_btMinDistance) {
                target = marker->transform();
            }
        }
        if (target) {
            StartRoutine("BulletTime",
                         BulletTime(points, bulletTimeFireTransform, bulletTimeBullet, target, done.Take()));
        } else {
            // Passing false sends the new routine straight to the normal branch, so a shot is
            // checked at most once.
            StartRoutine("FireBallisticsBulletRoutine", FireBallisticsBulletRoutine(properties, bulletTimeFireTransform,
                                                                                    bulletTimeBullet, false,
                                                                                    done.Take()));
        }
        co_return;
    }

    float remaining = shot.lifeTime;
    float travel = 0;
    Vector3 position = shot.position;
    // The flight keeps pace with game time: each frame it flies every step
    // whose time has come, however long the frame was, so the hit lands at
    // its flight time whatever the frame rate.
    const double launched = Time::timeAsDouble();
    double flown = 0;
    while (remaining > 0) {
        // The last step is cut to the life time that is left: with 0.025 s and steps of 0.01 s the
        // flight makes two full steps and one of about 0.005 s.
        float dt = remaining > shot.stepTime ? shot.stepTime : remaining;
        travel += dt;
        const FlightStep step{position, AdvancePosition(shot, position, dt), dt, travel};
        Hit hit;
        const bool struck = CastFlightStep(step, m_rayMask, hit);
        BulletPoint point;
        if (struck) {
            // Only the part of the step up to the hit counts as flown. After 30 steps of 0.01 s, a
            // hit 0.004 s into the next one is reported 0.304 s after launch.
            dt = ShortenedStepTime(step, hit);
            // Made before the wait: the point holds the hit object by a
            // reference that survives its destruction, the raw hit does not.
            point = MakeStepPoint(step, hit, shot);
        }
        flown += dt;
        // The wait is measured from the launch, so waking late does not add up. At 60 frames a
        // second the steps due at 0.01 and 0.02 s each wait for a frame; the one due at 0.03 s is
        // already late at 0.033 s and is flown at once.
        const double due = launched + flown - Time::timeAsDouble();
        if (due > 1e-6) co_await Seconds{static_cast<float>(due)};
        if (struck) {
            CheckForHitEvents(point);
            done.Report(&point);
            break;
        }
        if (shot.kineticEnergy <= 0) break;
        position = step.next;
        remaining -= dt;
    }
}

Routine SniperAndBallisticsSystem::BulletTime(std::vector<BulletPoint> bulletPath,
                                              Ref<Transform> bulletTimeFireTransform, Ref<Transform> bulletTransform,
                                              Ref<Transform> hitTarget, ShotDone onDone) {
    ShotDoneGuard done{std::move(onDone)};
    if (bulletPath.empty()) co_return;
    // Declared after done, so it is destroyed first: when the routine is stopped, the world is
    // restored before the shot's owner is told. An empty path returns above it and leaves nothing
    // to undo.
    SequenceGuard guard{this};

    m_isBulletTimeRunning = true;
    m_physicsStepBeforeBulletTime = BulletTimeUtility::SetActualTimescale(BT_GENERALTIMESCALE);
    m_sequencePhase = SequencePhase::Playing;
    m_sequenceBullet = bulletTransform;

    if (bulletTransform) bulletTransform->gameObject()->SetActive(true);
    // Taken before the first origin is moved to the weapon below; afterwards the difference would
    // no longer follow the simulated path.
    const Vector3 aim =
        bulletPath.size() >= 2 ? bulletPath[1].m_origin - bulletPath[0].m_origin : bulletPath[0].m_direction;
    if (bulletTransform && aim.sqrMagnitude() >= kZeroSqrLength) {
        bulletTransform->setRotation(Quaternion::LookRotation(aim));
    }
    // The check flight started at the aiming point; the visible bullet starts at the weapon.
    if (bulletTimeFireTransform) bulletPath[0].m_origin = bulletTimeFireTransform->position();
    const Vector3 firstPoint = bulletPath[0].m_origin;
    Vector3 bulletPosition = firstPoint;
    if (bulletTransform) bulletTransform->setPosition(bulletPosition);

    Vector3 targetPosition = hitTarget ? hitTarget->position() : bulletPath.back().m_endPoint;
    const float totalDistance = Vector3::Distance(targetPosition, firstPoint);
    EBulletTimeStarted(bulletTransform.get(), hitTarget.get(), bulletPath, totalDistance);

    // The transform is looked up again on each call because the bullet's object may be destroyed
    // between frames; the distance events go on without it.
    auto place = [&](Vector3 p) {
        bulletPosition = p;
        if (Transform* b = bulletTransform.get()) b->setPosition(p);
        EBulletTimeUpdated(Vector3::Distance(firstPoint, p), totalDistance);
    };

    bool firstFrame = true;
    bool pathFinished = false;
    for (size_t i = 0; i < bulletPath.size(); ++i) {
        // A copy: listeners hold the list by reference and may change it between frames.
        const BulletPoint point = bulletPath[i];
        const Vector3 start = point.m_origin;
        const Vector3 end = point.m_origin + point.m_direction;
        // m_direction holds the whole displacement of the segment, so its length over the speed is
        // the time to play it: 9 m at 360 m/s takes 0.025 s.
        const float duration = point.m_direction.magnitude() / kBulletTimeSpeed;
        if (Transform* b = bulletTransform.get(); b && point.m_direction != Vector3::zero) {
            b->setRotation(Quaternion::LookRotation(point.m_direction));
        }

        if (BulletTimeSkipPoint) {
            place(end);
        } else {
            float j = 0;
            while (j < 1) {
                if (firstFrame) {
                    firstFrame = false;  // the first frame shows the bullet at the weapon
                } else if (duration > 0) {
                    // Real frame time is used because game time is slowed too. For a 0.025 s
                    // segment a frame of 1/60 s adds about 0.67, so the second one passes 1 and is
                    // clamped to the end point. The virtual scale is read each frame, so a
                    // listener can slow the bullet within a segment, and 0 holds it still.
                    j += (Time::unscaledDeltaTime() / duration) * BulletTimeVirtualTimescale;
                } else {
                    j = 1;  // a zero-length segment is done at once (no division by zero)
                }
                place(start + (end - start) * Mathf::Clamp01(j));
                co_await NextFrame{};
            }
        }

        // The target may move or be destroyed during the replay; once it is gone, its last known
        // position is used.
        if (hitTarget) targetPosition = hitTarget->position();
        if (!pathFinished && Vector3::Distance(bulletPosition, targetPosition) < kPathFinishedDistance) {
            pathFinished = true;
            EBulletTimePathFinished();
        }
        CheckForHitEvents(point);
        // The guard empties itself on its first report, so the shot's owner hears of the first hit
        // on the path, while the class-level events are raised for later ones too.
        if (point.m_hitType != PointHitType::None) done.Report(&point);
    }

    if (Transform* b = bulletTransform.get()) b->gameObject()->SetActive(false);
    m_sequencePhase = SequencePhase::WaitingBeforeReset;
    // Waits in real time: at a time scale of 0.01, one second of game time would last 100 real
    // seconds.
    co_await RealSeconds{BulletTimeWaitBeforeResettingTimescale};

    BulletTimeUtility::ResetActualTimescale(m_physicsStepBeforeBulletTime);
    // From here a cut-short sequence must not restore the time scale again, which
    // EndCutShortSequence reads from this phase.
    m_sequencePhase = SequencePhase::WaitingBeforeEnd;
    co_await RealSeconds{BulletTimeWaitBeforeEnding};

    // Idle comes before the event so that the guard finds nothing left to undo and the end is not
    // announced twice. m_isBulletTimeRunning is still true during the event, so a shot fired by a
    // listener is dropped.
    m_sequencePhase = SequencePhase::Idle;
    EBulletTimeEnded();
    BulletTimeUtility::ResetVirtualTimescale();
    // The registered instance may be another component; this one's sequence is over either way.
    BulletTimeVirtualTimescale = 1;
    m_isBulletTimeRunning = false;
    m_sequenceBullet.reset();
}

// Undoes what the phase says is still in force: Playing restores the world speed and hides the
// bullet, WaitingBeforeReset restores the speed alone, and WaitingBeforeEnd needs neither. The
// phase is cleared first so that listeners of the end event cannot set off a second undo.
void SniperAndBallisticsSystem::EndCutShortSequence() {
    const SequencePhase phase = m_sequencePhase;
    m_sequencePhase = SequencePhase::Idle;
    if (phase == SequencePhase::Playing || phase == SequencePhase::WaitingBeforeReset) {
        BulletTimeUtility::ResetActualTimescale(m_physicsStepBeforeBulletTime);
    }
    if (phase == SequencePhase::Playing) {
        if (Transform* b = m_sequenceBullet.get()) b->gameObject()->SetActive(false);
    }
    m_sequenceBullet.reset();
    EBulletTimeEnded();
    BulletTimeVirtualTimescale = 1;
    m_isBulletTimeRunning = false;
}

}  // namespace fps
