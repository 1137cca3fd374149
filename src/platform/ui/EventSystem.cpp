/*
 * Turns pointer presses, moves and releases into calls on the handler components of UI objects. A
 * held pointer has one record in pointers_: PointerDown adds it and lets Press choose the pressed
 * and the draggable object, PointerMove runs the drag, and PointerUp removes it and lets Release
 * raise up, click and end of drag. Handlers may press or release pointers themselves, so the move
 * and press paths work on a copy of the record and look its slot up again by id before storing it.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Selectable.h"

namespace fps {
namespace {

// The handler interfaces are not components themselves, so the cast finds the component behind
// each one to ask whether it is enabled.
template <class I>
std::vector<I*> Handlers(GameObject* go) {
    std::vector<I*> out;
    if (!go) return out;
    for (I* h : go->GetComponents<I>()) {
        auto* c = dynamic_cast<Component*>(h);
        if (c && c->isActiveAndEnabled()) out.push_back(h);
    }
    return out;
}

GameObject* ParentObject(GameObject* go) {
    Transform* p = go->transform()->parent();
    return p ? p->gameObject() : nullptr;
}

// Starts at `from` itself and climbs, so a hit on a button's caption finds the button. A null
// start gives null.
template <class I>
GameObject* FindHandler(GameObject* from) {
    for (GameObject* g = from; g; g = ParentObject(g)) {
        if (!Handlers<I>(g).empty()) return g;
    }
    return nullptr;
}

// Delivers to every enabled handler on `go`; returns whether there was one.
template <class I, class F>
bool Execute(GameObject* go, F&& call) {
    std::vector<I*> hs = Handlers<I>(go);
    for (I* h : hs) call(*h);
    return !hs.empty();
}

}  // namespace

EventSystem* EventSystem::current() { return instance_.Get(); }

void EventSystem::OnEnable() { instance_.Register(this); }

void EventSystem::OnDisable() {
    // Releases every pointer: the pressed objects hear it, nothing clicks.
    std::vector<PointerState> held = std::move(pointers_);
    // A moved-from vector has no guaranteed contents. Emptying it before the calls also means
    // handlers find no pointer held.
    pointers_.clear();
    for (PointerState& st : held) {
        Refresh(st);
        if (GameObject* p = st.press.get())
            Execute<IPointerUpHandler>(p, [&](IPointerUpHandler& h) { h.OnPointerUp(st.data); });
        if (GameObject* d = st.drag.get(); d && st.data.dragging)
            Execute<IEndDragHandler>(d, [&](IEndDragHandler& h) { h.OnEndDrag(st.data); });
    }
}

// Graphics come bottom first, so walking backwards makes the first match the topmost one. Those
// skipped here let the pointer through to what lies beneath.
GameObject* EventSystem::Raycast(Vector2 screen) const {
    Canvas::CollectGraphics(scratch_);
    for (size_t i = scratch_.size(); i-- > 0;) {
        Graphic* g = scratch_[i];
        if (!g->raycastTarget) continue;
        if (!CanvasGroup::Resolve(g->gameObject()).blocksRaycasts) continue;
        // A graphic outside a mask above it is out of view: the pointer passes to what is under it.
        if (g->ContainsScreenPoint(screen) && RectMask::PassesMasks(g->gameObject(), screen)) return g->gameObject();
    }
    return nullptr;
}

// Grows small controls to a minimum touch size around their centre. With a minimum of 60 pixels, a
// 40 x 80 button is tested as 60 x 80, 10 pixels wider on either side. An exact hit on a small
// graphic still beats a near miss.
GameObject* EventSystem::RaycastTouch(Vector2 screen) const {
    if (minimumTouchMillimetres <= 0) return Raycast(screen);
    const float minimum = Screen::PixelsForMillimetres(minimumTouchMillimetres);
    Canvas::CollectGraphics(scratch_);
    Graphic* nearest = nullptr;
    float nearestDistance = 0;
    for (size_t i = scratch_.size(); i-- > 0;) {
        Graphic* g = scratch_[i];
        if (!g->raycastTarget) continue;
        if (!CanvasGroup::Resolve(g->gameObject()).blocksRaycasts) continue;
        // The mask is tested at the touch point, so a control's grown area does not reach outside
        // the mask that clips it.
        if (!RectMask::PassesMasks(g->gameObject(), screen)) continue;
        RectLayout l;
        if (!RectTransform::ComputeLayout(g->gameObject(), l)) continue;
        const Rect r = l.ScreenBounds();
        const bool small = r.width < minimum || r.height < minimum;
        // Walking from the top, `nearest` can only hold controls painted above this graphic, and
        // nothing below an exact hit is looked at.
        if (g->ContainsScreenPoint(screen)) {
            // Right on something: a control (or its caption) is what was meant;
            // a large area under small controls (the look area, a panel) yields
            // to the nearest of them.
            return nearest && !small ? nearest->gameObject() : g->gameObject();
        }
        if (!small) continue;
        GameObject* go = g->gameObject();
        // Only an object that itself takes presses or clicks is grown; a small picture or caption
        // needs an exact hit.
        if (Handlers<IPointerDownHandler>(go).empty() && Handlers<IPointerClickHandler>(go).empty()) continue;
        const Vector2 c = r.center();
        const float w = std::max(r.width, minimum), h = std::max(r.height, minimum);
        if (!Rect(c.x - 0.5f * w, c.y - 0.5f * h, w, h).Contains(screen)) continue;
        // Distance from the touch to the real bounds, 0 on an axis where it lies within them. For
        // x from 100 to 140 and a touch at 90, dx = max(10, 0, -50) = 10. Squares are enough for
        // comparing.
        const float dx = std::max({r.x - screen.x, 0.0f, screen.x - r.xMax()});
        const float dy = std::max({r.y - screen.y, 0.0f, screen.y - r.yMax()});
        const float d = dx * dx + dy * dy;
        // The strict comparison leaves a tie with the control found first, the one painted on top.
        if (!nearest || d < nearestDistance) {
            nearest = g;
            nearestDistance = d;
        }
    }
    return nearest ? nearest->gameObject() : nullptr;
}

// The result points into pointers_, so it must not be used after the list grows or shrinks, which
// a handler can cause.
EventSystem::PointerState* EventSystem::Find(int pointerId) {
    for (PointerState& st : pointers_) {
        if (st.data.pointerId == pointerId) return &st;
    }
    return nullptr;
}

const EventSystem::PointerState* EventSystem::Find(int pointerId) const {
    return const_cast<EventSystem*>(this)->Find(pointerId);
}

bool EventSystem::IsPointerDown(int pointerId) const { return Find(pointerId) != nullptr; }

const PointerEventData* EventSystem::pointer(int pointerId) const {
    const PointerState* st = Find(pointerId);
    return st ? &st->data : nullptr;
}

// Handlers see plain pointers copied from the record's references. Call this after changing hit,
// press or drag and before handing the data out.
void EventSystem::Refresh(PointerState& st) {
    st.data.pointerCurrentRaycast = st.hit.get();
    st.data.pointerPress = st.press.get();
    st.data.pointerDrag = st.drag.get();
}

void EventSystem::Press(PointerState& st, GameObject* hit) {
    st.hit = hit;
    st.data.eligibleForClick = true;
    st.data.dragging = false;
    st.data.delta = Vector2();
    st.data.pressPosition = st.data.position;

    // Pressing inside the selected control keeps the selection; pressing another control, or none,
    // clears it first.
    GameObject* selectable = nullptr;
    for (GameObject* g = hit; g && !selectable; g = ParentObject(g)) {
        if (g->GetComponent<Selectable>()) selectable = g;
    }
    if (selectable != selected_.get()) SetSelectedGameObject(nullptr);

    Refresh(st);
    GameObject* press = nullptr;
    // The nearest object with an enabled down handler takes the press, and its parents do not hear
    // it.
    for (GameObject* g = hit; g && !press; g = ParentObject(g)) {
        if (Execute<IPointerDownHandler>(g, [&](IPointerDownHandler& h) { h.OnPointerDown(st.data); })) press = g;
    }
    // Without a down handler the click handler becomes the pressed object, as Release clicks only
    // what was pressed.
    if (!press) press = FindHandler<IPointerClickHandler>(hit);
    st.press = press;
    // Looked up apart from the press, so a button inside a draggable list can be pressed while the
    // list stands ready to be dragged.
    st.drag = FindHandler<IDragHandler>(hit);
    Refresh(st);
}

// Raises up, then click, then end of drag, and returns whether a click handler ran.
bool EventSystem::Release(PointerState& st, GameObject* hit) {
    st.hit = hit;
    Refresh(st);
    GameObject* press = st.press.get();
    if (press) Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(st.data); });
    bool clicked = false;
    // The release must lead to the same object as the press: sliding from a button's picture to
    // its caption still clicks, sliding off the button does not.
    if (press && st.data.eligibleForClick && FindHandler<IPointerClickHandler>(hit) == press) {
        clicked = Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(st.data); });
    }
    if (GameObject* d = st.drag.get(); d && st.data.dragging) {
        Execute<IEndDragHandler>(d, [&](IEndDragHandler& h) { h.OnEndDrag(st.data); });
    }
    st.data.dragging = false;
    return clicked;
}

void EventSystem::PointerDown(int pointerId, Vector2 screen) {
    if (!isActiveAndEnabled()) return;
    // A second press without a release first ends the old one where it was last seen, keeping one
    // record per id.
    if (PointerState* old = Find(pointerId)) PointerUp(pointerId, old->data.position);
    PointerState st;
    st.data.pointerId = pointerId;
    st.data.position = screen;
    pointers_.push_back(st);
    // Handlers may press other pointers meanwhile, so work on a copy and store it back.
    PointerState work = pointers_.back();
    Press(work, HitFor(pointerId, screen));
    // The slot is gone when a handler released this pointer or disabled the event system; the copy
    // is then dropped.
    if (PointerState* slot = Find(pointerId)) *slot = work;
}

void EventSystem::PointerMove(int pointerId, Vector2 screen) {
    if (!isActiveAndEnabled()) return;
    // Only held pointers are followed; there is no hover.
    PointerState* found = Find(pointerId);
    if (!found) return;
    PointerState st = *found;
    // Must come before the position is overwritten.
    st.data.delta = screen - st.data.position;
    st.data.position = screen;
    st.hit = HitFor(pointerId, screen);
    Refresh(st);
    GameObject* drag = st.drag.get();
    if (drag && (st.data.delta.x != 0 || st.data.delta.y != 0)) {
        if (!st.data.dragging) {
            std::vector<IDragHandler*> hs = Handlers<IDragHandler>(drag);
            // The first handler decides for the whole object whether small movements are ignored.
            bool threshold = hs.empty() || hs.front()->UsesDragThreshold();
            // Measured from the press, not the last move, so slow steps add up. With a threshold
            // of 10, an offset of (6, 8) gives 100 >= 100 and starts the drag.
            Vector2 off = screen - st.data.pressPosition;
            if (!threshold || off.sqrMagnitude() >= pixelDragThreshold * pixelDragThreshold) {
                st.data.dragging = true;
                Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(st.data); });
            }
        }
        if (st.data.dragging) {
            // A drag taken by another object ends the press with an up and rules out the click.
            // When one object is both, it stays pressed and can still be clicked.
            if (GameObject* press = st.press.get(); press && press != drag) {
                Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(st.data); });
                st.data.eligibleForClick = false;
                st.press = nullptr;
                Refresh(st);
            }
            Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(st.data); });
        }
    }
    if (PointerState* slot = Find(pointerId)) *slot = st;
}

void EventSystem::PointerUp(int pointerId, Vector2 screen) {
    if (!isActiveAndEnabled()) return;
    PointerState* found = Find(pointerId);
    if (!found) return;
    // A release at a new place counts as a move first, so the drag receives its last step.
    if (found->data.position != screen) PointerMove(pointerId, screen);
    // The move may have run handlers that changed the list, so the earlier pointer cannot be
    // reused.
    found = Find(pointerId);
    if (!found) return;
    PointerState st = *found;
    // Removed before Release, so handlers already see this pointer as up.
    pointers_.erase(pointers_.begin() + (found - pointers_.data()));
    st.data.delta = Vector2();
    Release(st, HitFor(pointerId, screen));
}

GameObject* EventSystem::Click(Vector2 screen) {
    if (!isActiveAndEnabled()) return nullptr;
    GameObject* hit = Raycast(screen);
    // The click's handlers may destroy the object, so it is held by reference and not as a plain
    // pointer.
    Ref<GameObject> keep = hit;
    PointerDown(kMousePointerId, screen);
    PointerUp(kMousePointerId, screen);
    return keep.get();
}

// Clicks without a raycast, so an object covered by others is reached too. The record stays out of
// pointers_, and IsPointerDown does not report it.
bool EventSystem::ClickObject(GameObject* go) {
    if (!isActiveAndEnabled() || !go || !go->activeInHierarchy()) return false;
    PointerState st;
    st.data.pointerId = kMousePointerId;
    RectLayout l;
    // Handlers get the centre of the object as the position; without a layout the default position
    // stays.
    if (RectTransform::ComputeLayout(go, l)) st.data.position = l.LocalToScreen(l.rect.center());
    Ref<GameObject> target = go;
    Press(st, go);
    // The press handlers may have destroyed the target.
    if (!target) return false;
    return Release(st, target.get());
}

}  // namespace fps
