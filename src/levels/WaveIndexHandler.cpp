#include "levels/WaveIndexHandler.h"

namespace fps {

WaveIndexHandler::WaveIndexHandler() { Bind("diable", &WaveIndexHandler::diable); }

void WaveIndexHandler::diable() {
    setEnabled(false);
    gameObject()->SetActive(false);
}

void WaveIndexHandler::OnEnable() { Invoke("diable", kWaveEnemyLifetime); }

void WaveIndexHandler::OnDisable() {
    // An enemy switched off early must not be switched off again by a
    // pending call once it is placed anew.
    CancelInvoke("diable");
    _EnemyDieDelegate.Invoke();
}

}  // namespace fps
