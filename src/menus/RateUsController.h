#pragma once
/// Shows and hides the rate-us overlay through its canvas group's alpha; the
/// group's interactivity and ray blocking stay as the scene set them.

#include "platform/engine/Scene.h"
#include "platform/ui/CanvasGroup.h"

namespace fps {

class RateUsController : public Behaviour {
public:
    static RateUsController* instance() { return _instance.Get(); }

    /// The overlay.
    Ref<CanvasGroup> containerGO;

    /// Alpha 1.
    void display();
    /// Alpha 0.
    void hide();

    static inline InstanceSlot<RateUsController> _instance;

protected:
    void Awake() override { _instance.Register(this); }
};

}  // namespace fps
