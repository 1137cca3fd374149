/*
 * Turns a new fire press during a running bullet-time sequence into one raised virtual time scale.
 * The ballistics component's started and ended events open and close the span in which a press
 * counts, and Update finds presses by comparing the hold flag with last frame's.
 */
#include "ballistics/BulletTimeFastForward.h"

#include "ballistics/BulletTimeCameraDefault.h"
#include "ballistics/BulletTimeUtility.h"
#include "ballistics/SniperAndBallisticsSystem.h"

namespace fps {

using Ballistics = SniperAndBallisticsSystem;

void BulletTimeFastForward::OnEnable() {
    Ballistics::EBulletTimeStarted.Subscribe(this, &BulletTimeFastForward::Started);
    Ballistics::EBulletTimeEnded.Subscribe(this, &BulletTimeFastForward::Ended);
}

void BulletTimeFastForward::OnDisable() {
    Ballistics::EBulletTimeStarted.Unsubscribe(this, &BulletTimeFastForward::Started);
    Ballistics::EBulletTimeEnded.Unsubscribe(this, &BulletTimeFastForward::Ended);
    // Once unsubscribed, the end of a running sequence goes unheard, so the flags are cleared here
    // or they would stay set after re-enabling.
    m_running = m_fastForwarding = false;
}

void BulletTimeFastForward::Update() {
    const bool held = input && input->fireHold;
    if (held && !m_fireWasHeld) OnFirePressed();
    m_fireWasHeld = held;
}

void BulletTimeFastForward::Started(Transform*, Transform*, std::vector<BulletPoint>&, float) {
    m_running = true;
    m_fastForwarding = false;
    // The press that fired the shot is still down: only a new press counts.
    m_fireWasHeld = input && input->fireHold;
}

void BulletTimeFastForward::Ended() { m_running = m_fastForwarding = false; }

bool BulletTimeFastForward::OnFirePressed() {
    if (!m_running) return false;
    BulletTimeUtility::SetVirtualTimescale(m_fastForwardTimescale);
    // The cameras must hold too, or a stage could write its own time scale over the one just set.
    for (BulletTimeCameraDefault* cam : FindObjectsOfType<BulletTimeCameraDefault>()) cam->HoldVirtualTimescale();
    m_fastForwarding = true;
    return true;
}

bool BulletTimeFastForward::ApplyBulletCamSetting(bool enabled) {
    Ballistics* b = Ballistics::instance();
    if (!b) return false;
    b->SetUseBulletTime(enabled);
    return true;
}

}  // namespace fps
