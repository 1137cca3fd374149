/*
 * Switches a view camera on when a bullet-time sequence starts and off when it ends, without
 * moving or aiming it here. In between it holds the bullet, the target and the path, which the end
 * event drops again.
 */
#include "ballistics/BulletTimeCameraEmpty.h"

#include "ballistics/SniperAndBallisticsSystem.h"

namespace fps {

using Ballistics = SniperAndBallisticsSystem;

void BulletTimeCameraEmpty::Awake() {
    // A camera assigned beforehand is kept; the lookup on this object is only the fallback.
    if (!m_camera) m_camera = GetComponent<ViewCamera>();
    if (m_camera) {
        m_cameraTransform = m_camera->transform();
        m_camera->SetOn(false);
    }
}

void BulletTimeCameraEmpty::OnEnable() {
    Ballistics::EBulletTimeStarted.Subscribe(this, &BulletTimeCameraEmpty::BulletTimeStarted);
    Ballistics::EBulletTimeEnded.Subscribe(this, &BulletTimeCameraEmpty::BulletTimeEnded);
}

void BulletTimeCameraEmpty::OnDisable() {
    Ballistics::EBulletTimeStarted.Unsubscribe(this, &BulletTimeCameraEmpty::BulletTimeStarted);
    Ballistics::EBulletTimeEnded.Unsubscribe(this, &BulletTimeCameraEmpty::BulletTimeEnded);
}

void BulletTimeCameraEmpty::BulletTimeStarted(Transform* bullet, Transform* hitTarget,
                                              std::vector<BulletPoint>& bulletPath, float) {
    m_bullet = bullet;
    m_hitTarget = hitTarget;
    m_path = bulletPath;
    if (Ballistics* b = Ballistics::instance()) {
        // Written at every start, so changed wait times apply from the next sequence; without a
        // ballistics instance they are skipped.
        b->BulletTimeWaitBeforeResettingTimescale = m_timeToWaitBeforeResettingTimescale;
        b->BulletTimeWaitBeforeEnding = m_timeToWaitBeforeEnding;
    }
    if (m_camera) m_camera->SetOn(true);
}

void BulletTimeCameraEmpty::BulletTimeEnded() {
    m_bullet.reset();
    m_hitTarget.reset();
    m_path.clear();
    if (m_camera) m_camera->SetOn(false);
}

}  // namespace fps
