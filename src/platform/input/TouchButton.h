#pragma once
/// An on-screen button: while a finger (or the mouse) holds the UI element
/// it sits on, the virtual button `button` is held. Several fingers on one
/// button count once. With looksOnDrag, sliding a finger that holds the
/// button also looks around (the fire button, so one thumb aims and shoots).
/// The element's Graphic shows the press: its colour alpha rises to
/// pressedAlpha while held.

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/ui/PointerEvents.h"

namespace fps {

class TouchButton final : public Behaviour, public IPointerDownHandler, public IPointerUpHandler, public IDragHandler {
public:
    /// The virtual button (InputNames.h).
    std::string button;
    bool looksOnDrag = false;
    /// 0..1: alpha of the Graphic while held; its own alpha when not.
    float pressedAlpha = 0.95f;

    bool pressed() const { return !pointers_.empty(); }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    bool UsesDragThreshold() const override { return !looksOnDrag; }

protected:
    void Awake() override;
    void OnDisable() override;

private:
    void ShowPressed(bool on);
    uint32_t Source() const;

    std::vector<int> pointers_;
    float restAlpha_ = 1;
};

}  // namespace fps
