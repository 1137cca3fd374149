#pragma once
/// Grows the pressed mode button to 1.1 and returns the others to 1.0, each
/// over 1 s of unscaled time (uniform scale tweens, no ease).

#include <vector>

#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"

namespace fps {

class ModeSelectTransition : public Behaviour {
public:
    static constexpr float kPressedScale = 1.1f;
    static constexpr float kRestScale = 1.0f;
    static constexpr float kSeconds = 1.0f;

    std::vector<Ref<Button>> ModeButtons;

    /// Button `index` grows, every other button shrinks back; an index
    /// outside ModeButtons is reported and changes nothing.
    void OnButtonClick(int index);
};

}  // namespace fps
