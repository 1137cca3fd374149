#pragma once
/// Shows the canvas it sits on only while the player plays by touch (the
/// input system's active device), so desktop players see no thumb controls
/// until they touch the screen. `always` keeps it shown (phones).

#include "platform/engine/Component.h"

namespace fps {

class TouchVisibility final : public Behaviour {
public:
    bool always = false;

protected:
    void Start() override { Apply(); }
    void Update() override { Apply(); }

private:
    void Apply();
};

}  // namespace fps
