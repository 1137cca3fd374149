#pragma once
/// A push button: onClick is raised by a press and release over it while it
/// accepts input (see Selectable).

#include "platform/engine/Event.h"
#include "platform/ui/Selectable.h"

namespace fps {

class Button : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick;

    void OnPointerClick(PointerEventData& eventData) override;
};

}  // namespace fps
