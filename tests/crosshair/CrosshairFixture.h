#pragma once
// A tiny HUD: an engine on a manual clock with the UI system and a
// 1280 x 720 headless screen, a player whose state the test sets, and
// weapons carrying crosshairs. Every frame runs one GUI pass whose draws the
// tests read.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/GameController.h"
#include "crosshair/Crosshair.h"
#include "platform/ui/UI.h"
#include "support/EngineFixture.h"

namespace fps::test {

class FakePlayerState : public ControllerBase {
public:
    ControllerState state = ControllerState::None;
    ControllerState GetState() const override { return state; }
    bool CompareState(ControllerState v) const override { return state == v; }
    bool HasState(ControllerState v) const override {
        return (static_cast<int>(state) & static_cast<int>(v)) == static_cast<int>(v);
    }
};

inline void ClearMatchEvents() {
    GameController::gameStarted.Clear();
    GameController::gameEnded.Clear();
    GameController::gamePaused.Clear();
    GameController::gameResumed.Clear();
}

class CrosshairFixture : public EngineFixture {
protected:
    static constexpr double kFrame = 0.02;
    static constexpr float W = 1280, H = 720;

    CrosshairFixture() : ui(engine) {
        Screen::ResetForTests();
        GUI::ResetForTests();
        ClearMatchEvents();
        player = GameObject::Create("Player")->AddComponent<FakePlayerState>();
    }
    ~CrosshairFixture() override {
        ClearMatchEvents();
        Screen::ResetForTests();
        GUI::ResetForTests();
    }

    /// A weapon with a crosshair drawing `base` (a default preset when null),
    /// already shown (the match has started) and past its first frame.
    Crosshair* MakeCrosshair(std::shared_ptr<CrosshairPreset> base = nullptr, bool show = true) {
        GameObject* go = GameObject::Create("Weapon");
        auto* c = go->AddComponent<Crosshair>();
        c->crosshairPreset = base ? base : std::make_shared<DefaultCrosshairPreset>();
        c->SetController(player);
        Step(kFrame);  // Start: the presets initialize
        if (show) c->ShowCrossHair();
        return c;
    }

    /// Runs one frame (one GUI pass) and returns its draws.
    std::vector<GuiDraw> Frame(double seconds = kFrame) {
        Step(seconds);
        return GUI::drawList();
    }

    UiSystem ui;
    FakePlayerState* player = nullptr;
};

inline ::testing::AssertionResult RectNear(const Rect& got, Rect want) {
    const float e = 1e-3f;
    if (std::fabs(got.x - want.x) < e && std::fabs(got.y - want.y) < e && std::fabs(got.width - want.width) < e &&
        std::fabs(got.height - want.height) < e)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.width << ", "
                                         << got.height << ") want (" << want.x << ", " << want.y << ", "
                                         << want.width << ", " << want.height << ")";
}

}  // namespace fps::test
