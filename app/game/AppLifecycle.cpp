/*
 * Turns the frame's life events into leaving, returning or a drop of unused meshes. The away_ flag
 * makes the checkpoint and the sound hold happen once per absence, while background_ and focused_
 * record where the app stands. Services are looked up when needed, and a missing one just skips
 * its step.
 */
#include "AppLifecycle.h"

#include <string>

#include "core/GameController.h"
#include "core/GameTypes.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/device/PlayerPrefs.h"
#include "platform/engine/Debug.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"

namespace fps {

AppLifecycle::AppLifecycle(Engine& engine, bool pauseOnFocusLoss) : engine_(engine), pauseOnFocusLoss_(pauseOnFocusLoss) {
    engine_.AddSystem(this);
}

AppLifecycle::~AppLifecycle() { engine_.RemoveSystem(this); }

void AppLifecycle::OnBeginFrame() {
    InputSystem* input = engine_.FindService<InputSystem>();
    if (!input) return;
    for (InputEventType e : input->lifeEvents()) {
        switch (e) {
            case InputEventType::FocusLost:
                focused_ = false;
                GoAway(pauseOnFocusLoss_);
                break;
            case InputEventType::WillEnterBackground: GoAway(true); break;
            case InputEventType::DidEnterBackground:
                background_ = true;
                GoAway(true);
                break;
            case InputEventType::FocusGained:
                focused_ = true;
                // Focus may come back while the app is still marked as in the background; sound
                // then waits for a foreground event.
                if (!background_) ComeBack();
                break;
            case InputEventType::WillEnterForeground:
            case InputEventType::DidEnterForeground:
                background_ = false;
                ComeBack();
                break;
            case InputEventType::LowMemory: LowMemory(); break;
            default: break;
        }
    }
}

void AppLifecycle::GoAway(bool pauseMatch) {
    // Phones send will- and did-enter-background back to back: act once.
    if (!away_) {
        away_ = true;
        // Only a checkpoint that reports success is counted.
        if (PlayerPrefs::Checkpoint()) ++checkpoints_;
        HoldSound(true);
    }
    // Kept outside the away_ test: with pauseOnFocusLoss_ false, a focus loss sets away_ without
    // pausing, and a background event after it must still pause the match. The status test below
    // skips a match that is already paused.
    if (!pauseMatch) return;
    GameController* game = GameController::instance();
    const GameStatus status = GameController::gameStatus();
    if (game && (status == GameStatus::INGAME || status == GameStatus::STARTING)) {
        game->GamePaused();
        ++pauses_;
    }
}

void AppLifecycle::ComeBack() {
    // The second of two foreground events ends here, so sound is released once.
    if (!away_) return;
    away_ = false;
    // The match stays paused: the player resumes it when ready.
    HoldSound(false);
}

void AppLifecycle::LowMemory() {
    int freed = 0;
    if (RenderSystem* render = engine_.FindService<RenderSystem>()) freed = render->DropUnusedMeshes();
    meshesDropped_ += freed;
    Debug::Log("Low memory: freed " + std::to_string(freed) + " meshes not in view");
}

void AppLifecycle::HoldSound(bool hold) {
    if (AudioEngine* audio = engine_.FindService<AudioEngine>()) audio->system().SetSuspended(hold);
}

}  // namespace fps
