#pragma once
/// The one scene loader of the game. It lives from the splash scene to the end
/// of the process; every change of scene goes through LoadScene, usually behind
/// the loading screen (LoadingController).
///
/// Only the splash scene carries one: a copy in another scene would also make
/// itself persistent and take over the slot each time that scene opens.

#include "core/GameTypes.h"
#include "platform/engine/Scene.h"

namespace fps {

class SceneMngmtController : public Behaviour {
public:
    /// The registered loader, else the first live one (may be null).
    static SceneMngmtController* instance() { return _instance.Get(); }

    /// Logs the scene's member name ("Gameplay"), then replaces every loaded
    /// scene with scene `i` at the end of the frame. Returns at once.
    void LoadScene(Scenes i);

    static inline InstanceSlot<SceneMngmtController> _instance;

protected:
    void Awake() override;
};

}  // namespace fps
