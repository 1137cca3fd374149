#pragma once
/// Turns a pointer click on any element into an event: every bound callback
/// runs, in binding order.

#include "platform/engine/Scene.h"
#include "platform/ui/PointerEvents.h"

namespace fps {

class OnPointerClickEvent : public Behaviour, public IPointerClickHandler {
public:
    Event<> OnClickEvent;

    void OnPointerClick(PointerEventData& eventData) override;
};

}  // namespace fps
