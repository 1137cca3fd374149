#pragma once
/// The level group of one mode. It starts disabled; when ModeController
/// enables it, it activates the level at ApplicationController::SelectedLevel.

#include <vector>

#include "platform/engine/Scene.h"

namespace fps {

class LevelManager : public Behaviour {
public:
    /// The mode's levels by index, all inactive until chosen.
    std::vector<Ref<GameObject>> Levels;

protected:
    void OnEnable() override;
};

}  // namespace fps
