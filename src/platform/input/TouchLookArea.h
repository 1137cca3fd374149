#pragma once
/// The look area of the touch controls: dragging a finger across the UI
/// element it sits on (the right half of the screen) turns the view. The
/// drag is scaled by the bindings' touchLookSpeed at a 720-pixel-high
/// reference, so a swipe across the screen turns as far on any phone.

#include "platform/engine/Component.h"
#include "platform/math/Vector.h"
#include "platform/ui/PointerEvents.h"

namespace fps {

class TouchLookArea final : public Behaviour, public IDragHandler {
public:
    void OnDrag(PointerEventData& eventData) override;
    bool UsesDragThreshold() const override { return false; }

    /// Look units for a drag of `screenDelta` pixels on the current Screen.
    static Vector2 LookFromDrag(Vector2 screenDelta);
};

}  // namespace fps
