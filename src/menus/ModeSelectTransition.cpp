/*
 * Runs one scale tween per filled slot of ModeButtons on each click, so no earlier selection has
 * to be remembered: with three buttons, index 1 sends the scales to 1.0, 1.1, 1.0.
 */
#include "menus/ModeSelectTransition.h"

#include "platform/ui/Tween.h"

namespace fps {

void ModeSelectTransition::OnButtonClick(int index) {
    if (index < 0 || index >= static_cast<int>(ModeButtons.size())) {
        Debug::LogError("ModeSelectTransition: there is no mode button " + std::to_string(index));
        return;
    }
    for (size_t k = 0; k < ModeButtons.size(); ++k) {
        if (!ModeButtons[k]) continue;
        float target = static_cast<int>(k) == index ? kPressedScale : kRestScale;
        Tween::Scale(ModeButtons[k]->gameObject(), target, kSeconds);
    }
}

}  // namespace fps
