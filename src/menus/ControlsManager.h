#pragma once
/// The on-screen controls of the Gameplay scene by mode. At each gameStarted
/// (subscribed while active): campaign and zombie show the full controls
/// (zombie without the reload and zoom buttons), sniper and survival their
/// own lists; then `Gameplay`, the root of the in-match controls, is
/// activated in every mode. Show lists are applied before hide lists, so an
/// object in both ends hidden.

#include <vector>

#include "platform/engine/Scene.h"

namespace fps {

class ControlsManager : public Behaviour {
public:
    std::vector<Ref<GameObject>> SurvivalControlsShow;
    std::vector<Ref<GameObject>> SurvivalControlsHide;
    std::vector<Ref<GameObject>> SniperControlsShow;
    std::vector<Ref<GameObject>> SniperControlsHide;
    std::vector<Ref<GameObject>> FullControlsShow;
    std::vector<Ref<GameObject>> FullControlsHide;
    Ref<GameObject> ReloadButton;
    Ref<GameObject> ZoomButton;
    Ref<GameObject> Gameplay;

    /// Applies the controls of the stored mode and activates Gameplay.
    void CheckControls();
    void FullGameControls();
    void SniperGameControls();
    void SurvivalGameControls();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace fps
