#pragma once
/// Paints the UI in the frame: right after the GUI pass ends (the engine's
/// EndGUI, so create it after the UiSystem), it builds the paint list of the
/// scene and draws it with the UI renderer into the framebuffer that
/// `beginOverlay` binds (the screen target, after the 3D view was put there).
/// Without a renderer it still builds the list (headless runs, tests).

#include <functional>

#include "platform/engine/Engine.h"
#include "platform/ui/draw/UiPaint.h"

namespace fps {

class UiRenderer;

class UiDrawSystem final : public EngineSystem {
public:
    /// Binds the framebuffer to draw on and gives its size in pixels; false skips drawing.
    using BeginOverlay = std::function<bool(int& width, int& height)>;

    UiDrawSystem(Engine& engine, const UiFonts& fonts, UiRenderer* renderer = nullptr, BeginOverlay beginOverlay = {});
    ~UiDrawSystem() override;
    UiDrawSystem(const UiDrawSystem&) = delete;
    UiDrawSystem& operator=(const UiDrawSystem&) = delete;

    void SetRenderer(UiRenderer* renderer, BeginOverlay beginOverlay);
    /// The list painted last.
    const UiPaintList& lastList() const { return list_; }

    void OnEndGUI() override;

private:
    Engine& engine_;
    UiPainter painter_;
    UiRenderer* renderer_;
    BeginOverlay beginOverlay_;
    UiPaintList list_;
};

}  // namespace fps
