/*
 * Matches its canvas's enabled state to the active input device, at start and on each update,
 * writing it only when it differs.
 */
#include "platform/input/TouchVisibility.h"

#include "platform/input/InputSystem.h"
#include "platform/ui/Canvas.h"

namespace fps {

void TouchVisibility::Apply() {
    Canvas* canvas = GetComponent<Canvas>();
    if (!canvas) return;
    const InputSystem* input = InputSystem::Find();
    const bool show = always || (input && input->activeDevice() == InputDevice::Touch);
    if (canvas->enabled() != show) canvas->setEnabled(show);
}

}  // namespace fps
