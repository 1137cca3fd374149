#pragma once
/// The exit confirmation (panel 5): Yes quits the game, No closes the panel.

#include "platform/engine/Scene.h"

namespace fps {

class MainMenuController;

class ExitController : public Behaviour {
public:
    static ExitController* instance() { return _instance.Get(); }

    /// Asks the main loop to end.
    void Yes();
    /// Pops the confirmation off the panel stack.
    void No();

    static inline InstanceSlot<ExitController> _instance;

protected:
    void Awake() override { _instance.Register(this); }
    void Start() override;

private:
    Ref<MainMenuController> _mainMenuController;
};

}  // namespace fps
