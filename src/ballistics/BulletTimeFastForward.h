#pragma once
/// Lets the player hurry a bullet-time replay: a tap (any fire press) while a
/// sequence runs raises the bullet's virtual time scale to
/// m_fastForwardTimescale and holds it there until the sequence ends (the
/// bullet-time camera stops changing it). Also the switch of the bullet-cam
/// setting, which turns bullet time on or off on the ballistics component.

#include "ballistics/BulletPoint.h"
#include "kit/InputState.h"
#include "platform/engine/Scene.h"

namespace fps {

class BulletTimeFastForward : public Behaviour {
public:
    /// Virtual time scale after a press (the sequences play at about 0.1..1).
    float m_fastForwardTimescale = 4;
    /// When set, a fire press on it (the hold flag going on) counts as a press.
    Ref<InputState> input;

    /// Call on every fire press or screen tap; outside a sequence it does nothing.
    /// Returns whether it fast-forwarded.
    bool OnFirePressed();
    bool SequenceRunning() const { return m_running; }
    bool FastForwarding() const { return m_fastForwarding; }

    /// The bullet-cam setting: on lets shots become bullet-time replays, off
    /// keeps every shot a normal flight. False when there is no ballistics component.
    static bool ApplyBulletCamSetting(bool enabled);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Started(Transform*, Transform*, std::vector<BulletPoint>&, float);
    void Ended();

    bool m_running = false;
    bool m_fastForwarding = false;
    bool m_fireWasHeld = false;
};

}  // namespace fps
