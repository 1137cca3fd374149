#pragma once
/// The win screen, opened by GameController::GameWin 3 s after the last counted enemy died.

#include "core/MatchEndScreen.h"

namespace fps {

class GameWinController : public MatchEndScreen {
public:
    /// The registered screen, else the first live one (may be null).
    static GameWinController* instance() { return _instance.Get(); }

    static inline InstanceSlot<GameWinController> _instance;

protected:
    void Awake() override { _instance.Register(this); }
};

}  // namespace fps
