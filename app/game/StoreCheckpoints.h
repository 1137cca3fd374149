#pragma once
// Folds the store's log into its file at each scene load, where a short
// stall goes unnoticed, so no checkpoint ever lands on a gameplay frame.

#include "platform/device/PlayerPrefs.h"
#include "platform/engine/Engine.h"

namespace fps {

class StoreCheckpoints final : public EngineSystem {
public:
    void OnSceneLoaded(int) override { PlayerPrefs::Checkpoint(); }
};

}  // namespace fps
