#pragma once
/// Holds the match while a full-screen ad covers it: the world stops (time
/// scale 0, so the clock, the start-up, the waves and every enemy stand
/// still and the player cannot move), the player cannot be hurt, and the
/// HUD drawn in the immediate-mode pass (the crosshairs, the radar and the
/// compass, which would otherwise paint over the ad) is switched off. When
/// the ad closes everything is given back as it was: the time scale it had,
/// the player's own invulnerability, the pieces that were showing.
///
/// Looks at the ad controller every frame (Update runs with the world
/// stopped too); without an ad controller it does nothing.

#include <vector>

#include "platform/engine/Scene.h"

namespace fps {

class AdMatchPause : public Behaviour {
public:
    /// An ad is holding the match now.
    bool holding() const { return holding_; }

protected:
    void Update() override;
    void OnDisable() override;

private:
    void Hold();
    void Release();
    bool holding_ = false;
    float timeScale_ = 1;
    bool invulnerable_ = false;
    std::vector<Ref<Behaviour>> switchedOff_;
};

}  // namespace fps
