/*
 * Stays registered with the engine for its lifetime and at each EndGUI rebuilds the paint list,
 * which the renderer, if set, then draws.
 */
#include "platform/ui/draw/UiDrawSystem.h"

#include "platform/ui/draw/UiRenderer.h"

namespace fps {

UiDrawSystem::UiDrawSystem(Engine& engine, const UiFonts& fonts, UiRenderer* renderer, BeginOverlay beginOverlay)
    : engine_(engine), painter_(fonts), renderer_(renderer), beginOverlay_(std::move(beginOverlay)) {
    engine_.AddSystem(this);
}

UiDrawSystem::~UiDrawSystem() { engine_.RemoveSystem(this); }

void UiDrawSystem::SetRenderer(UiRenderer* renderer, BeginOverlay beginOverlay) {
    renderer_ = renderer;
    beginOverlay_ = std::move(beginOverlay);
}

void UiDrawSystem::OnEndGUI() {
    painter_.Build(list_);
    if (!renderer_) return;
    // Copies, because the callback overwrites them with the target's size; without a callback the
    // list's own size stands.
    int w = list_.width, h = list_.height;
    if (beginOverlay_ && !beginOverlay_(w, h)) return;
    renderer_->Draw(list_, w, h);
}

}  // namespace fps
