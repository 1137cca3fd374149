#pragma once
/// An on/off switch: a click flips isOn while it accepts input (see
/// Selectable). The checkmark graphic is enabled exactly while it is on.
/// onValueChanged is raised only when isOn really changes, also when set from code.

#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/ui/Selectable.h"

namespace fps {

class Graphic;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    Event<bool> onValueChanged;
    /// Shown while on (may be none).
    Ref<Graphic> graphic;

    bool isOn() const { return isOn_; }
    void setIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);

    void OnPointerClick(PointerEventData& eventData) override;

protected:
    void OnEnable() override;

private:
    void Set(bool value, bool notify);
    void UpdateGraphic();
    bool isOn_ = true;
};

}  // namespace fps
