#pragma once
/// The UI's part in the frame: it runs the GUI pass (GUI::BeginPass on the
/// engine's BeginGUI, GUI::EndPass on EndGUI) and advances the scale tweens
/// after Update. Create one per engine (the game does at start-up, test
/// fixtures beside their engine); it adds itself to the engine and removes
/// itself when destroyed. The latest one created that still lives is Current().
///
/// Budget: a frame without tweens allocates nothing here.

#include "platform/engine/Engine.h"
#include "platform/ui/Tween.h"

namespace fps {

class UiSystem final : public EngineSystem {
public:
    explicit UiSystem(Engine& engine);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    static UiSystem* Current();

    TweenRunner& tweens() { return tweens_; }
    /// Frame number of the engine this system runs in.
    std::uint64_t frameCount() const { return engine_.frameCount(); }

    void OnAfterUpdate() override;
    void OnBeginGUI() override;
    void OnEndGUI() override;

private:
    Engine& engine_;
    TweenRunner tweens_;
};

}  // namespace fps
