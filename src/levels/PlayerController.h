#pragma once
/// Chooses the player body for the saved mode on its first frame: the
/// third-person survival body is shown in survival and hidden otherwise.

#include "platform/engine/Scene.h"

namespace fps {

class PlayerController : public Behaviour {
public:
    static PlayerController* instance() { return _instance.Get(); }

    /// The third-person body of survival mode.
    Ref<GameObject> SurvivalTPSPlayer;
    /// The first-person player (not touched here).
    Ref<GameObject> FPSPlayer;

    void Initialize();

    static inline InstanceSlot<PlayerController> _instance;

protected:
    void Awake() override { _instance.Register(this); }
    void Start() override { Initialize(); }
};

}  // namespace fps
