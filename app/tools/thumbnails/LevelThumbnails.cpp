// level_thumbnails [content folder]: plays into every level of every mode in a
// hidden window (it needs a display: run it under xvfb-run) and keeps a
// picture of each place as the menu's level cards show it,
// <content>/thumbnails/<mode>/level<N>.png (320 x 180), and a larger view for
// the main menu's background, <content>/thumbnails/menu.png (1280 x 720).
// A camera of its own looks over the start point along the start's heading,
// so neither the player's body nor the HUD is in the picture.
// scripts/make-thumbnails builds and runs it.

#include <cstdio>
#include <filesystem>
#include <string>

#include "WindowGame.h"
#include "core/ApplicationController.h"
#include "core/DataController.h"
#include "core/GameController.h"
#include "core/GameTypes.h"
#include "core/LoadingController.h"
#include "crosshair/Crosshair.h"
#include "kit/HudNavigation.h"
#include "kit/Layers.h"
#include "levels/LevelFile.h"
#include "levels/LevelLibrary.h"
#include "menus/LevelThumbnail.h"
#include "platform/device/PlayerPrefs.h"
#include "platform/engine/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Image.h"
#include "platform/ui/UI.h"
#include "player/TpsBodyTag.h"

namespace fps {
namespace {

// The level whose view is the main menu's background.
constexpr GameMode kMenuMode = GameMode::compaign;
constexpr int kMenuLevel = 3;

struct Shot {
    int index = 0;  // mode * 10 + level
    int playFrames = 0;
    bool framed = false;
};

GameMode ModeOf(int index) { return static_cast<GameMode>(index / kLevelsPerMode); }
int LevelOf(int index) { return index % kLevelsPerMode; }

// A camera over the start, above everything else, that leaves out the player.
void Frame() {
    GameObject* start = GameObject::Find("StartPoint");
    if (!start) return;
    const Vector3 at = start->transform()->position();
    const Vector3 ahead = start->transform()->rotation() * Vector3::forward;
    Vector3 flat(ahead.x, 0, ahead.z);
    flat = flat.sqrMagnitude() > 1e-6f ? flat.normalized() : Vector3::forward;
    GameObject* go = GameObject::Create("ThumbnailCamera");
    go->transform()->setPosition(at - flat * 4.0f + Vector3::up * 3.0f);
    go->transform()->setRotation(Quaternion::LookRotation(flat * 10.0f - Vector3::up * 1.0f));
    auto* cam = go->AddComponent<Camera>();
    cam->depth = 100;
    cam->fieldOfView = 55;
    cam->nearClipPlane = 0.1f;
    cam->farClipPlane = 1500;
    cam->cullingMask = ~((1u << kLayerPlayer) | (1u << kLayerPlayerWeapon));
    // The HUD: its canvases and what draws itself in the GUI pass.
    for (Canvas* c : Engine::Current()->FindObjectsOfType<Canvas>()) c->setEnabled(false);
    for (HudNavigation* h : Engine::Current()->FindObjectsOfType<HudNavigation>()) h->setEnabled(false);
    for (Crosshair* c : Engine::Current()->FindObjectsOfType<Crosshair>()) c->setEnabled(false);
    // The player's own third-person body would stand in front of the view.
    for (TpsBodyTag* body : Engine::Current()->FindObjectsOfType<TpsBodyTag>()) body->gameObject()->SetActive(false);
}

}  // namespace
}  // namespace fps

int main(int argc, char** argv) {
    using namespace fps;
    const std::filesystem::path content = argc > 1 ? std::filesystem::path(argv[1]) : DefaultContentDir();
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "frontline-thumbnails";
    std::filesystem::create_directories(data);
    PlayerPrefs::Install(nullptr);

    GameOptions opt = HiddenWindowOptions(data.string());
    opt.splashSeconds = 0;
    opt.autostartMode = 0;
    opt.autostartLevel = 0;

    Shot shot;
    int failures = 0, frames = 0;
    auto script = [&](WindowFrame& f) {
        if (++frames > 200000) return false;
        if (SceneManager::activeSceneIndex() != static_cast<int>(Scenes::Gameplay)) return true;
        if (GameController::gameStatus() != GameStatus::INGAME || ++shot.playFrames < 20) return true;
        if (!shot.framed) {
            Frame();
            shot.framed = true;
            return true;
        }
        if (shot.playFrames < 24) return true;  // the UI is gone and the camera has drawn
        Image picture;
        const GameMode mode = ModeOf(shot.index);
        const int level = LevelOf(shot.index);
        if (!f.capture(picture)) {
            std::fprintf(stderr, "%s level %d: no picture\n", ToString(mode).c_str(), level);
            ++failures;
        } else {
            const std::filesystem::path file = LevelThumbnailPath(content, mode, level);
            std::filesystem::create_directories(file.parent_path());
            std::string error;
            if (!WritePng(Resized(picture, kThumbnailWidth, kThumbnailHeight), file.string(), &error)) {
                std::fprintf(stderr, "%s\n", error.c_str());
                ++failures;
            } else {
                std::printf("%s\n", file.string().c_str());
            }
            if (mode == kMenuMode && level == kMenuLevel) {
                const std::filesystem::path menu = MenuBackgroundPath(content);
                if (!WritePng(picture, menu.string(), &error)) {
                    std::fprintf(stderr, "%s\n", error.c_str());
                    ++failures;
                } else {
                    std::printf("%s\n", menu.string().c_str());
                }
            }
        }
        if (++shot.index >= kModeCount * kLevelsPerMode) return false;
        shot = Shot{shot.index};
        DataController::setLastSelectedGameMode(static_cast<int>(ModeOf(shot.index)));
        ApplicationController::SelectedLevel = LevelOf(shot.index);
        if (LoadingController* loading = LoadingController::instance()) {
            loading->display(Scenes::Gameplay);
        } else {
            SceneManager::LoadScene(static_cast<int>(Scenes::Gameplay));
        }
        return true;
    };
    std::string why;
    const int rc = RunWindowed(opt, script, &why);
    if (rc == kExitNoWindow) {
        std::fprintf(stderr, "level_thumbnails needs a display (run it under xvfb-run): %s\n", why.c_str());
        return 2;
    }
    if (shot.index < kModeCount * kLevelsPerMode) {
        std::fprintf(stderr, "stopped at %s level %d\n", ToString(ModeOf(shot.index)).c_str(), LevelOf(shot.index));
        return 1;
    }
    return failures == 0 ? 0 : 1;
}
