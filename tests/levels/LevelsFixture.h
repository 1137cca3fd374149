#pragma once
// The Gameplay scene as the game builds it, on levels written for each test
// into a temporary content folder (every level of every mode gets one
// soldier unless the test writes its own file). The state object and the
// persistent scene loader live outside the scenes; the log is captured.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "core/ApplicationController.h"
#include "core/DataController.h"
#include "core/GameController.h"
#include "core/GameOverController.h"
#include "core/GameWinController.h"
#include "core/LoadingController.h"
#include "core/SceneMngmtController.h"
#include "levels/GameScenes.h"
#include "levels/InGameController.h"
#include "levels/LevelController.h"
#include "levels/PauseController.h"
#include "levels/StandInEnemy.h"
#include "platform/device/PlayerPrefs.h"
#include "platform/ui/UI.h"
#include "support/EngineFixture.h"

namespace fps::test {

/// A fresh folder under the system's temporary folder, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() / ("fps-levels-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

/// A level file's text: the start point and `count` enemies of `templ` in a row.
inline std::string LevelJson(int count, const std::string& templ = "soldier", Vector3 start = {1, 2, 3},
                             Vector3 euler = {0, 90, 0}) {
    auto vec = [](Vector3 v) {
        std::string out = "[";  // appended: g++ 12 at -O3 warns falsely on "[" + std::string
        out.append(std::to_string(v.x)).append(", ").append(std::to_string(v.y)).append(", ");
        return out.append(std::to_string(v.z)).append("]");
    };
    std::string enemies;
    for (int i = 0; i < count; ++i) {
        if (i) enemies += ", ";
        enemies += R"({ "template": ")" + templ + R"(", "spawn": { "position": )" + vec({i * 2.0f, 0, 20}) + " } }";
    }
    return R"({ "format": 1, "start": { "position": )" + vec(start) + R"(, "euler": )" + vec(euler) +
           R"( }, "enemies": [)" + enemies + "] }";
}

/// Component-wise comparison for angles and positions that went through rotations.
inline void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what = {}) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

class LevelsFixture : public EngineFixture {
protected:
    LevelsFixture() : ui(engine) {
        PlayerPrefs::Install(nullptr);
        Screen::ResetForTests();
        Debug::SetEcho(std::getenv("FPS_ECHO") != nullptr);
        ApplicationController::SelectedLevel = 0;
        GameController::setGameStatus(GameStatus::INGAME);
        GameObject* state = GameObject::Create("State");
        state->AddComponent<ApplicationController>();
        state->AddComponent<DataController>();
        state->AddComponent<SceneMngmtController>();
        for (int m = 0; m < kModeCount; ++m) {
            for (int l = 0; l < kLevelsPerMode; ++l) WriteLevel(static_cast<GameMode>(m), l, LevelJson(1));
        }
    }
    ~LevelsFixture() override {
        Debug::SetEcho(true);
        Screen::ResetForTests();
        PlayerPrefs::Install(nullptr);
    }

    void WriteLevel(GameMode mode, int level, const std::string& text) {
        const std::filesystem::path file = LevelFilePath(content.path(), mode, level);
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    /// Registers the game's scenes on the test content and opens the Gameplay
    /// scene for `mode` and `level`, then runs its first frame.
    void OpenGameplay(GameMode mode, int level) {
        if (!library) {
            GameSceneConfig config;
            config.contentDir = content.path();
            library = RegisterGameScenes(engine, config);
        }
        DataController::setLastSelectedGameMode(static_cast<int>(mode));
        ApplicationController::SelectedLevel = level;
        engine.LoadSceneNow(static_cast<int>(Scenes::Gameplay));
        Step();
    }

    InGameController* hud() { return InGameController::instance(); }
    GameController* game() { return GameController::instance(); }
    std::vector<StandInEnemy*> LiveEnemies() {
        std::vector<StandInEnemy*> out;
        for (StandInEnemy* e : FindObjectsOfType<StandInEnemy>()) {
            if (!e->isDead()) out.push_back(e);
        }
        return out;
    }
    /// A child of a named root object, by path ("GameWinScreen", "NextButton").
    static GameObject* Child(const char* root, const char* path) {
        GameObject* r = GameObject::Find(root);
        Transform* t = r ? r->transform()->Find(path) : nullptr;
        return t ? t->gameObject() : nullptr;
    }
    static bool Shown(const char* screen) {
        GameObject* go = GameObject::Find(screen);
        Canvas* c = go ? go->GetComponent<Canvas>() : nullptr;
        return c && c->enabled();
    }
    bool Press(const char* screen, const char* button) {
        GameObject* b = Child(screen, button);
        return b && EventSystem::current()->ClickObject(b);
    }

    TempFolder content;
    UiSystem ui;
    std::shared_ptr<LevelLibrary> library;
    Debug::Capture log;
};

}  // namespace fps::test
