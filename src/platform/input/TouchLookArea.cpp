/*
 * Converts finger drags into look deltas for the input system; TouchButton shares the same
 * conversion.
 */
#include "platform/input/TouchLookArea.h"

#include "platform/input/InputSystem.h"
#include "platform/ui/Screen.h"

namespace fps {

Vector2 TouchLookArea::LookFromDrag(Vector2 screenDelta) {
    const InputSystem* input = InputSystem::Find();
    const float speed = input ? input->bindings().touchLookSpeed : InputBindings{}.touchLookSpeed;
    // At speed 1 on a 1440-pixel-high screen, a 100-pixel drag gives 50 look units.
    return screenDelta * (speed * 720.0f / static_cast<float>(Screen::height()));
}

void TouchLookArea::OnDrag(PointerEventData& e) { InputSystem::Current().AddLookDelta(LookFromDrag(e.delta)); }

}  // namespace fps
