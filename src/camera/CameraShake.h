#pragma once
/// Smooth random jitter on the local position and rotation of its object (a
/// camera of the player rig). Shakes come from a ShakeMapping; the list holds
/// the mapping's records themselves, so adding a running shake restarts it
/// and lists it twice (it then plays twice per frame, running out twice as
/// fast). After all per-frame work (LateUpdate) every listed shake, last to
/// first, adds its noise to the pose the object has then (not taken off
/// again) and is dropped once it is no longer alive. With no shake listed the
/// pose is not touched.

#include <memory>
#include <vector>

#include "camera/Shake.h"
#include "platform/engine/Scene.h"

namespace fps {

class CameraShake : public Behaviour {
public:
    std::vector<std::shared_ptr<Shake>> shakes;

    /// The last CameraShake created (may be null or gone).
    static CameraShake* Instance() { return _instance.get(); }

    /// Initializes `shake` and lists it. Null does nothing.
    void AddShake(const std::shared_ptr<Shake>& shake);
    /// Adds one frame of `shake` to this object's pose.
    virtual void PlayShake(Shake& shake);

protected:
    void Awake() override { _instance = this; }
    void LateUpdate() override;

private:
    static inline Ref<CameraShake> _instance;
};

}  // namespace fps
