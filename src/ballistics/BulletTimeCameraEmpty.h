#pragma once
/// The plainest bullet-time listener: switches its camera on for the
/// sequence and off at its end, hands its two waits to the ballistics
/// component, and moves nothing (for a scene that films bullet time its own way).

#include <vector>

#include "ballistics/BulletPoint.h"
#include "ballistics/ViewCamera.h"
#include "platform/engine/Scene.h"

namespace fps {

class BulletTimeCameraEmpty : public Behaviour {
public:
    /// The camera switched for the sequence; when unset, the one on this object.
    Ref<ViewCamera> m_camera;
    /// Real seconds copied into the ballistics component at each start.
    float m_timeToWaitBeforeResettingTimescale = 1;
    float m_timeToWaitBeforeEnding = 1;

    void BulletTimeStarted(Transform* bullet, Transform* hitTarget, std::vector<BulletPoint>& bulletPath,
                           float totalDistance);
    void BulletTimeEnded();

    Transform* bullet() const { return m_bullet.get(); }
    Transform* hitTarget() const { return m_hitTarget.get(); }
    const std::vector<BulletPoint>& path() const { return m_path; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Ref<Transform> m_cameraTransform;
    Ref<Transform> m_bullet;
    Ref<Transform> m_hitTarget;
    std::vector<BulletPoint> m_path;
};

}  // namespace fps
