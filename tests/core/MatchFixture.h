#pragma once
// A tiny three-scene game for the match and scene-flow tests: the state
// object and the persistent scene loader live outside the scenes, the
// Gameplay scene holds a GameController, both end screens and the loading
// screen. Scene loads are counted and the log is captured.

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "CoreFixture.h"
#include "core/CoreScenes.h"
#include "core/GameController.h"
#include "core/GameOverController.h"
#include "core/GameWinController.h"
#include "core/LoadingController.h"
#include "core/SceneMngmtController.h"
#include "core/UiBuild.h"
#include "platform/ui/UI.h"

namespace fps::test {

/// Counts raises of a no-argument event while it lives, in raise order
/// across every recorder made from the same log.
class EventLog {
public:
    ~EventLog() {
        for (auto& [event, key] : subs_) event->Unsubscribe(key);
    }
    void Watch(Event<>& event, std::string label) {
        auto* key = &labels_.emplace_back(std::move(label));
        event.Subscribe(key, [this, key] { order.push_back(*key); });
        subs_.push_back({&event, key});
    }
    int Count(const std::string& label) const {
        int n = 0;
        for (const auto& l : order) n += l == label;
        return n;
    }
    std::vector<std::string> order;

private:
    std::vector<std::pair<Event<>*, const void*>> subs_;
    std::deque<std::string> labels_;
};

class MatchFixture : public CoreFixture {
protected:
    MatchFixture() : ui(engine) {
        Screen::ResetForTests();
        Debug::SetEcho(false);
        GameController::setGameStatus(GameStatus::INGAME);
        GameObject::Create("SceneMngmtController")->AddComponent<SceneMngmtController>();
        engine.RegisterScene(0, "Splash", [] { GameObject::Create("SplashMarker"); });
        engine.RegisterScene(1, "Mainmenu", [] { GameObject::Create("MenuMarker"); });
        engine.RegisterScene(2, "Gameplay", [] { BuildMatchScene(); });
        events.Watch(GameController::gamePaused, "paused");
        events.Watch(GameController::gameResumed, "resumed");
        events.Watch(GameController::gameStarted, "started");
        events.Watch(GameController::gameEnded, "ended");
        events.Watch(GameController::gameRestarted, "restarted");
    }
    ~MatchFixture() override {
        Debug::SetEcho(true);
        Screen::ResetForTests();
    }

    static void BuildMatchScene() {
        GameObject::Create("GameController")->AddComponent<GameController>();
        Canvas* over = MakeScreenCanvas("GameOverScreen", 20, false);
        over->gameObject()->AddComponent<GameOverController>()->containerGO = over;
        Canvas* win = MakeScreenCanvas("GameWinScreen", 21, false);
        win->gameObject()->AddComponent<GameWinController>()->containerGO = win;
        AddLoadingScreen();
    }

    /// Opens the Gameplay scene now and runs its first frame.
    void StartMatch() {
        engine.LoadSceneNow(2);
        Step();
    }

    GameController* game() { return GameController::instance(); }
    bool GameOverShown() { return GameOverController::instance()->containerGO->enabled(); }
    bool GameWinShown() { return GameWinController::instance()->containerGO->enabled(); }
    bool LoadingShown() { return LoadingController::instance()->containerGO->enabled(); }

    UiSystem ui;
    EventLog events;
    Debug::Capture log;
};

}  // namespace fps::test
