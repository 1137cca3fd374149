#pragma once
/// What the two end-of-match screens share: a drawable canvas shown by
/// display() and hidden by hide(), disabled in the scene until the match
/// ends, and a gameEnded subscription (while active) that does nothing of its
/// own. The reward and time labels on the screens belong to the HUD
/// (InGameController), which fills both screens when the match ends.

#include "platform/engine/Scene.h"
#include "platform/ui/Canvas.h"

namespace fps {

class MatchEndScreen : public Behaviour {
public:
    /// The screen; enabled means shown.
    Ref<Canvas> containerGO;

    void display();
    void hide();
    /// Subscribed to GameController::gameEnded while active.
    void endedClicked() {}

protected:
    MatchEndScreen() = default;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace fps
