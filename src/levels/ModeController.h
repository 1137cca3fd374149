#pragma once
/// Picks the level group of the saved mode on its first frame: logs
/// "<mode> = Game Mode" and enables that LevelManager, or logs
/// "Nothing.............." when the mode has no group.

#include <vector>

#include "platform/engine/Scene.h"

namespace fps {

class LevelManager;

class ModeController : public Behaviour {
public:
    /// One level group per mode, indexed by the GameMode value; all start disabled.
    std::vector<Ref<LevelManager>> LevelManagers;

    /// The group chosen for this match (null until the first frame, or when none).
    LevelManager* currentLevelManager() const { return _currentLevelManager.get(); }

protected:
    void Start() override;

private:
    Ref<LevelManager> _currentLevelManager;
};

}  // namespace fps
