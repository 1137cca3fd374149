#pragma once
/// The splash scene's timer: TimeToLoad seconds (game time) after its first
/// frame it opens the main menu through the scene loader. The splash scene
/// must carry a SceneMngmtController.

#include "platform/engine/Scene.h"

namespace fps {

class SceneMngmtController;

class SplashLoadingController : public Behaviour {
public:
    SplashLoadingController();

    static SplashLoadingController* instance() { return _instance.Get(); }

    /// Whole seconds the splash stays before the main menu opens (>= 0).
    int TimeToLoad = 3;

    /// Opens the main menu.
    void LoadScene();

    static inline InstanceSlot<SplashLoadingController> _instance;

protected:
    void Awake() override { _instance.Register(this); }
    void Start() override;

private:
    Ref<SceneMngmtController> _sceneMngmtController;
};

}  // namespace fps
