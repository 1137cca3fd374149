#pragma once
/// A scrollbar: value 0..1 (clamped), handle size 0..1 (a share of the
/// track), and with numberOfSteps > 1 the value snaps to that many evenly
/// spaced steps. onValueChanged is raised only when the value really
/// changes, also when it is set from code. Pressing or dragging the track
/// sets the value from the pointer's place; the handle follows through its anchors.

#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/ui/Selectable.h"

namespace fps {

class RectTransform;

enum class ScrollbarDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Scrollbar : public Selectable, public IDragHandler {
public:
    Event<float> onValueChanged;
    ScrollbarDirection direction = ScrollbarDirection::LeftToRight;
    Ref<RectTransform> handleRect;

    /// The stepped value, 0..1.
    float value() const;
    void setValue(float v);
    void SetValueWithoutNotify(float v);
    float size() const { return size_; }
    /// Clamped to 0..1.
    void setSize(float v);
    int numberOfSteps() const { return steps_; }
    /// 0 or 1 = continuous; otherwise 2..11 (clamped).
    void setNumberOfSteps(int n);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    bool UsesDragThreshold() const override { return false; }

protected:
    void OnEnable() override;

private:
    float Stepped(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& e);
    int axis() const;
    bool reversed() const;

    float value_ = 0;
    float size_ = 0.2f;
    int steps_ = 0;
};

}  // namespace fps
