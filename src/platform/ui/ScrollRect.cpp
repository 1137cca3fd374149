/*
 * Moves a content rectangle within a viewport and keeps scrollbars in step. Measure reads both
 * rectangles in screen pixels, the position math works on those, and MoveContent converts the
 * shift back to the units of anchoredPosition. Dragging, scrollbar changes and LateUpdate all end
 * in Sync, which updates the bars and raises onValueChanged if the content moved.
 */
#include "platform/ui/ScrollRect.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"

namespace fps {
namespace {

// Layout of the content's parent, whose scale is needed because anchoredPosition is in parent
// units.
bool ParentLayout(const RectTransform* rt, RectLayout& out) {
    Transform* p = rt->transform()->parent();
    return p && RectTransform::ComputeLayout(p->gameObject(), out);
}

}  // namespace

bool ScrollRect::Measure(int axis, Extent& e) const {
    const RectTransform* c = content.get();
    if (!c) return false;
    RectLayout view, cont;
    const GameObject* viewObject = viewport ? viewport->gameObject() : gameObject();
    if (!RectTransform::ComputeLayout(viewObject, view) || !RectTransform::ComputeLayout(c->gameObject(), cont))
        return false;
    Rect v = view.ScreenBounds(), k = cont.ScreenBounds();
    e.viewMin = axis == 0 ? v.xMin() : v.yMin();
    e.viewSize = axis == 0 ? v.width : v.height;
    e.contentMin = axis == 0 ? k.xMin() : k.yMin();
    e.contentSize = axis == 0 ? k.width : k.height;
    return true;
}

float ScrollRect::NormalizedPosition(int axis) const {
    Extent e;
    if (!Measure(axis, e) || e.hidden() <= 0) return 0;
    // With the view starting at 100 and 200 long, and content starting at 0 and 600 long, 400 is
    // hidden and the position is (100 - 0) / 400 = 0.25.
    return Mathf::Clamp01((e.viewMin - e.contentMin) / e.hidden());
}

void ScrollRect::SetNormalizedPosition(int axis, float v) {
    Extent e;
    if (!Measure(axis, e)) return;
    float p = Mathf::Clamp01(v);
    // Inverse of NormalizedPosition: 0.25 with 400 hidden and the view at 100 puts the content's
    // start at 100 - 100 = 0.
    float target = e.hidden() > 0 ? e.viewMin - p * e.hidden() : e.viewMin;
    float delta = target - e.contentMin;
    bool moved = Mathf::Abs(delta) >= 1e-4f;
    if (moved) MoveContent(axis, delta);
    // Runs even without movement, so the bars are set again to the position actually reached.
    Sync(moved);
}

void ScrollRect::MoveContent(int axis, float screenDelta) {
    RectTransform* c = content.get();
    RectLayout parent;
    if (!c || !ParentLayout(c, parent)) return;
    float scale = axis == 0 ? parent.scaleX() : parent.scaleY();
    if (scale <= 0) return;
    // A shift of 30 pixels under a parent scale of 2 is 15 units.
    c->anchoredPosition[axis] += screenDelta / scale;
}

void ScrollRect::ClampContent() {
    for (int axis = 0; axis < 2; ++axis) {
        Extent e;
        if (!Measure(axis, e)) return;
        float target = e.contentMin;
        if (e.hidden() <= 0) {
            target = e.viewMin;
        } else {
            // The content's start may lie from lo, where its far end meets the view's far end, up
            // to hi, where the near ends meet. With the view at 100 and 400 hidden that is
            // -300..100.
            float lo = e.viewMin - e.hidden(), hi = e.viewMin;
            target = Mathf::Clamp(e.contentMin, lo, hi);
        }
        if (Mathf::Abs(target - e.contentMin) >= 1e-4f) MoveContent(axis, target - e.contentMin);
    }
}

void ScrollRect::SyncBar(Scrollbar* bar, int axis) {
    Extent e;
    if (!bar || !Measure(axis, e)) return;
    // Setting the bar can raise its onValueChanged, which leads back to this object; the flag
    // makes the handlers ignore changes that come from here.
    updatingBars_ = true;
    bar->setSize(e.contentSize > 0 ? Mathf::Clamp01(e.viewSize / e.contentSize) : 1);
    bar->setValue(NormalizedPosition(axis));
    updatingBars_ = false;
}

void ScrollRect::Sync(bool moved) {
    SyncBar(hbar_.get(), 0);
    SyncBar(vbar_.get(), 1);
    // Raised after both bars are updated, so listeners find them in step with the content.
    if (moved) onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::setHorizontalScrollbar(Scrollbar* bar) {
    // The old bar is released before the new one is stored, or it would go on moving the content.
    // Setting the same bar again still leaves one subscription.
    if (Scrollbar* old = hbar_.get()) old->onValueChanged.Unsubscribe(this, &ScrollRect::OnHorizontalBar);
    hbar_ = bar;
    if (bar) bar->onValueChanged.Subscribe(this, &ScrollRect::OnHorizontalBar);
    SyncBar(bar, 0);
}

void ScrollRect::setVerticalScrollbar(Scrollbar* bar) {
    if (Scrollbar* old = vbar_.get()) old->onValueChanged.Unsubscribe(this, &ScrollRect::OnVerticalBar);
    vbar_ = bar;
    if (bar) bar->onValueChanged.Subscribe(this, &ScrollRect::OnVerticalBar);
    SyncBar(bar, 1);
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    if (!isActiveAndEnabled() || !content) return;
    dragging_ = true;
    dragStartPointer_ = eventData.position;
    dragStartContent_ = content->anchoredPosition;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    RectTransform* c = content.get();
    if (!dragging_ || !c || !isActiveAndEnabled()) return;
    RectLayout parent;
    if (!ParentLayout(c, parent)) return;
    // Measured from the start of the drag, not the previous event, so clamping at an end does not
    // build up an offset between pointer and content.
    Vector2 moved = eventData.position - dragStartPointer_;
    Vector2 next = dragStartContent_;
    if (horizontal && parent.scaleX() > 0) next.x += moved.x / parent.scaleX();
    if (vertical && parent.scaleY() > 0) next.y += moved.y / parent.scaleY();
    Vector2 before = c->anchoredPosition;
    // Written before clamping because ClampContent measures the layout that results from it.
    // Comparing afterwards means that pushing against an end raises no event.
    c->anchoredPosition = next;
    ClampContent();
    Sync(c->anchoredPosition != before);
}

void ScrollRect::OnEndDrag(PointerEventData& /*eventData*/) { dragging_ = false; }

// Clears a drag left over from before the component was disabled; otherwise LateUpdate would keep
// skipping its work.
void ScrollRect::OnEnable() { dragging_ = false; }

void ScrollRect::LateUpdate() {
    RectTransform* c = content.get();
    // During a drag OnDrag does the clamping and syncing.
    if (!c || dragging_) return;
    const Vector2 before = c->anchoredPosition;
    ClampContent();
    Sync(c->anchoredPosition != before);
}

void ScrollRect::OnDestroy() {
    // A bar can outlive this object, so its subscription must not.
    if (Scrollbar* h = hbar_.get()) h->onValueChanged.Unsubscribe(this, &ScrollRect::OnHorizontalBar);
    if (Scrollbar* v = vbar_.get()) v->onValueChanged.Unsubscribe(this, &ScrollRect::OnVerticalBar);
}

}  // namespace fps
