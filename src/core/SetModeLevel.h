#pragma once
/// Fixes the mode and level for a scene opened without the menus: when
/// created it writes `gameMode` to the saved mode and `level` to
/// ApplicationController::SelectedLevel, overriding the selection carried
/// across scene loads.

#include "core/GameTypes.h"
#include "platform/engine/Scene.h"

namespace fps {

class SetModeLevel : public Behaviour {
public:
    SetModeLevel() = default;
    SetModeLevel(GameMode mode, int levelIndex) : gameMode(mode), level(levelIndex) {}

    GameMode gameMode = GameMode::compaign;
    /// 0-based level index of `gameMode`.
    int level = 0;

protected:
    void Awake() override;
};

}  // namespace fps
