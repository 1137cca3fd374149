#pragma once
/// A slider: value in [minValue, maxValue], rounded (halves to even) when
/// wholeNumbers. onValueChanged is raised only when the value really
/// changes, also when it is set from code or when changing the range or
/// wholeNumbers moves it; SetValueWithoutNotify changes it silently.
///
/// Pressing or dragging sets the value from the pointer's place across the
/// slide area (the handle's parent, else the fill's parent, else the slider
/// itself). The fill and handle rectangles follow the value through their anchors
/// (a Filled UIImage on the fill gets its fillAmount instead).

#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/ui/Selectable.h"

namespace fps {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public IDragHandler {
public:
    Event<float> onValueChanged;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;

    float value() const;
    void setValue(float v);
    void SetValueWithoutNotify(float v);
    float minValue() const { return min_; }
    void setMinValue(float v);
    float maxValue() const { return max_; }
    void setMaxValue(float v);
    bool wholeNumbers() const { return whole_; }
    void setWholeNumbers(bool v);
    /// 0..1 across the range; 0 when the range is empty.
    float normalizedValue() const;
    void setNormalizedValue(float v);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    bool UsesDragThreshold() const override { return false; }

protected:
    void OnEnable() override;

private:
    float ClampValue(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& e);
    int axis() const;
    bool reversed() const;

    float value_ = 0;
    float min_ = 0;
    float max_ = 1;
    bool whole_ = false;
};

}  // namespace fps
