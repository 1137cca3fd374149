#pragma once
/// Base of the controls the player presses (Button, Toggle, Slider,
/// Scrollbar). A control accepts input only while `interactable` is set,
/// every canvas group above allows interaction, and it is active and
/// enabled. Pressing it gives it the event system's focus. Its target
/// graphic is tinted by its state (colors); a non-interactable control looks
/// dimmed.

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/math/Color.h"
#include "platform/ui/PointerEvents.h"

namespace fps {

class Graphic;

enum class SelectionState { Normal, Pressed, Selected, Disabled };

/// Tints per state (multiplied by colorMultiplier).
struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.784f, 0.784f, 0.784f, 1};
    Color selectedColor{0.961f, 0.961f, 0.961f, 1};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.502f};
    float colorMultiplier = 1;
};

class Selectable : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    bool interactable = true;
    ColorBlock colors;

    /// interactable and every canvas group above allows interaction.
    bool IsInteractable() const;
    /// The graphic this control tints; the first Graphic on its object unless set.
    Graphic* targetGraphic() const;
    void setTargetGraphic(Graphic* g);

    bool IsPressed() const { return pressed_; }
    /// Whether it holds the event system's focus.
    bool IsSelected() const;
    SelectionState currentSelectionState() const;
    /// The tint of the current state.
    Color currentTint() const;
    /// Takes the event system's focus (nothing when there is no event system).
    void Select();

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;

protected:
    Selectable() = default;
    void OnDisable() override;
    /// Where a screen point falls across `area`'s rectangle along axis 0 (x)
    /// or 1 (y), as a fraction clamped to 0..1; false when `area` has no layout.
    static bool PointerFraction(const GameObject* area, Vector2 screen, int axis, float& out);

private:
    mutable Ref<Graphic> target_;
    bool targetSet_ = false;
    bool pressed_ = false;
};

}  // namespace fps
