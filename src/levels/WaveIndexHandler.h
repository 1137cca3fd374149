#pragma once
/// Added to every pooled wave enemy. Each time its object is placed (the
/// handler enabled and the object activated) it switches itself and its
/// object off kWaveEnemyLifetime seconds of game time later (diable), and
/// whenever it is switched off (by diable, by deactivation or destruction of
/// its object) it raises the class-level _EnemyDieDelegate, exactly once per
/// placement.

#include "platform/engine/Scene.h"

namespace fps {

class WaveIndexHandler : public Behaviour {
public:
    using EnemyDieDelegate = Event<>;
    /// Raised by every handler that is switched off.
    static inline EnemyDieDelegate _EnemyDieDelegate;
    /// Seconds of game time a placed enemy stays before diable.
    static constexpr float kWaveEnemyLifetime = 2.0f;

    WaveIndexHandler();
    /// Disables this handler and deactivates its object.
    void diable();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace fps
