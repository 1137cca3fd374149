#pragma once
/// A stand-alone start point for scenes where a level has no LevelController:
/// places the player on its first frame, by the same rules as the level.

#include "platform/engine/Scene.h"

namespace fps {

class SetPlayer : public Behaviour {
public:
    Ref<Transform> playerTransform;
    Ref<Transform> PlayerBody;
    Ref<Transform> PlayerCamera;

    /// Places the player for ApplicationController::_GameMode.
    void SetPlayerPosition();

protected:
    void Start() override { SetPlayerPosition(); }
};

}  // namespace fps
