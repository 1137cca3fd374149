#pragma once
// Joins the platform's input and drawing to the kit and the match, for the
// windowed game:
//  - every InputState is fed each frame from the InputSystem (buttons, move,
//    look, the scroll axis; on touch the zoom button toggles, as the
//    on-screen button does);
//  - any tap or click during a bullet-time replay hurries it along;
//  - the Pause button pauses a match in play and resumes a paused one;
//  - the cursor is locked while a match is played with mouse and keys, and
//    freed (with no input fed) while a full-screen ad covers the match;
//  - the kit's procedural bodies (ModelPart records posed by their
//    Animator) are drawn;
//  - a scene with no camera at all whose object tagged "MainCamera" has no
//    Camera gets one, so something is seen.

#include "platform/engine/Engine.h"

namespace fps {

class KitAdapters final : public EngineSystem {
public:
    /// Adds itself to `engine` (create it after the InputSystem, so input is
    /// read before it is handed on) and registers its drawing.
    explicit KitAdapters(Engine& engine);
    ~KitAdapters() override;
    KitAdapters(const KitAdapters&) = delete;
    KitAdapters& operator=(const KitAdapters&) = delete;

    void OnBeginFrame() override;
    void OnSceneLoaded(int sceneIndex) override;

private:
    void EnsureCamera();

    Engine& engine_;
    int drawSource_ = 0;
};

}  // namespace fps
