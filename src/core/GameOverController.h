#pragma once
/// The game-over screen, opened by GameController::GameOver 2 s after the player's death.

#include "core/MatchEndScreen.h"

namespace fps {

class GameOverController : public MatchEndScreen {
public:
    /// The registered screen, else the first live one (may be null).
    static GameOverController* instance() { return _instance.Get(); }

    static inline InstanceSlot<GameOverController> _instance;

protected:
    void Awake() override { _instance.Register(this); }
};

}  // namespace fps
