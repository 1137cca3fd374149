#pragma once
/// A scroll view: a content rectangle moved inside a viewport. The
/// normalized position along an axis is 0..1 (clamped): 0 shows the content's
/// left (bottom) end, 1 its right (top) end. Setting it moves the content;
/// dragging moves the content with the pointer and the content never leaves
/// the viewport's ends (clamped movement, no inertia or elastic overshoot).
/// Content no wider than the viewport stays at the left (bottom) end and
/// reads 0.
///
/// An attached scrollbar follows the position (value = position, size =
/// viewport / content) and moves the content when it is changed.
/// The content must not be turned (the scroll math works on screen bounds).
/// After each frame's updates the content is kept within the ends and the
/// scrollbars are brought in step, so a resized screen or content that grew
/// or shrank shows right at once (nothing is raised unless the content moved).

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/math/Vector.h"
#include "platform/ui/PointerEvents.h"

namespace fps {

class RectTransform;
class Scrollbar;

class ScrollRect : public Behaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    Ref<RectTransform> content;
    /// The visible window; the scroll view's own object when none.
    Ref<RectTransform> viewport;
    /// Axes that dragging moves.
    bool horizontal = true;
    bool vertical = false;
    /// Raised with normalizedPosition() whenever the content moved.
    Event<Vector2> onValueChanged;

    float horizontalNormalizedPosition() const { return NormalizedPosition(0); }
    void setHorizontalNormalizedPosition(float v) { SetNormalizedPosition(0, v); }
    float verticalNormalizedPosition() const { return NormalizedPosition(1); }
    void setVerticalNormalizedPosition(float v) { SetNormalizedPosition(1, v); }
    Vector2 normalizedPosition() const { return {NormalizedPosition(0), NormalizedPosition(1)}; }

    Scrollbar* horizontalScrollbar() const { return hbar_.get(); }
    void setHorizontalScrollbar(Scrollbar* bar);
    Scrollbar* verticalScrollbar() const { return vbar_.get(); }
    void setVerticalScrollbar(Scrollbar* bar);

    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;

protected:
    void OnEnable() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    struct Extent {
        float viewMin = 0, viewSize = 0, contentMin = 0, contentSize = 0;
        float hidden() const { return contentSize - viewSize; }
    };
    bool Measure(int axis, Extent& e) const;
    float NormalizedPosition(int axis) const;
    void SetNormalizedPosition(int axis, float v);
    /// Moves the content by `screenDelta` pixels along `axis`.
    void MoveContent(int axis, float screenDelta);
    void ClampContent();
    /// Brings attached scrollbars in step; raises onValueChanged when `moved`.
    void Sync(bool moved);
    void SyncBar(Scrollbar* bar, int axis);
    void OnHorizontalBar(float v) {
        if (!updatingBars_) SetNormalizedPosition(0, v);
    }
    void OnVerticalBar(float v) {
        if (!updatingBars_) SetNormalizedPosition(1, v);
    }

    Ref<Scrollbar> hbar_;
    Ref<Scrollbar> vbar_;
    Vector2 dragStartPointer_;
    Vector2 dragStartContent_;
    bool dragging_ = false;
    bool updatingBars_ = false;
};

}  // namespace fps
