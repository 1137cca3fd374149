/*
 * Keeps a list of the live UI systems, whose last entry is the current one, while engine callbacks
 * drive the tweens and the GUI pass.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <vector>

#include "platform/engine/Time.h"
#include "platform/ui/GUI.h"

namespace fps {
namespace {

std::vector<UiSystem*>& Live() {
    static std::vector<UiSystem*> live;
    return live;
}

}  // namespace

UiSystem::UiSystem(Engine& engine) : engine_(engine) {
    engine_.AddSystem(this);
    Live().push_back(this);
}

UiSystem::~UiSystem() {
    engine_.RemoveSystem(this);
    auto& live = Live();
    // Erased by value, so systems may die in any order: with A, B and C alive, destroying B leaves
    // C current.
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

UiSystem* UiSystem::Current() { return Live().empty() ? nullptr : Live().back(); }

void UiSystem::OnAfterUpdate() {
    if (tweens_.count() == 0) return;
    tweens_.Advance(engine_.time().unscaledDeltaTime, engine_.frameCount());
}

void UiSystem::OnBeginGUI() { GUI::BeginPass(); }
void UiSystem::OnEndGUI() { GUI::EndPass(); }

}  // namespace fps
