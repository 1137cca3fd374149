#pragma once
// For tests that play the real game from the splash on (the bot's autoplay,
// the soak): a quiet log, a throwaway saved-progress store, a fresh screen
// and input axes, seeded random numbers; every process-wide hook the game
// installs is taken out again afterwards, so the next test starts clean.

#include "kit/InputState.h"
#include "kit/NpcHooks.h"
#include "kit/PlayerHooks.h"
#include "platform/device/PlayerPrefs.h"
#include "platform/engine/Debug.h"
#include "platform/math/Random.h"
#include "platform/ui/Screen.h"
#include "player/PlayerKitHooks.h"
#include "support/EngineFixture.h"

namespace fps::test {

class RealGameFixture : public EngineFixture {
protected:
    RealGameFixture() {
        Debug::SetEcho(false);
        PlayerPrefs::Install(nullptr);
        Screen::ResetForTests();
        InputState::ResetAxes();
        Random::InitState(1);
    }
    ~RealGameFixture() override {
        PlayerKitHooks::Uninstall();
        KitHooks::Reset();
        NpcHooks::Reset();
        InputState::ResetAxes();
        PlayerPrefs::Install(nullptr);
        Debug::SetEcho(true);
    }
};

}  // namespace fps::test
