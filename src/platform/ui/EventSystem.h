#pragma once
/// The event system (one per scene): the focused object and the pointers.
///
/// Pointer input comes from the input layer, or from tests, as PointerDown /
/// PointerMove / PointerUp with a pointer id (one per touch) and a screen
/// point (pixels, origin bottom-left). Each pointer is handled on its own,
/// the way the engine's UI does it:
///  - Down: the topmost raycastable graphic under the point is hit (see
///    Canvas for the painting order; a graphic blocks whatever is under it
///    even without handlers); a touch also hits small controls beside it
///    (minimumTouchMillimetres). The first object from the hit upwards with a
///    down handler gets OnPointerDown and becomes the pressed object (when
///    there is none, the first with a click handler). The first with a drag
///    handler becomes the drag target. Pressing something that is not the
///    focused selectable clears the focus (pressing an interactable
///    selectable then takes it). A graphic under a RectMask is hit only
///    inside the mask's rectangle.
///  - Move: once the pointer has moved pixelDragThreshold pixels from the
///    press point (at once for handlers that opt out), the drag target gets
///    OnBeginDrag and then OnDrag on every move. A drag of another object
///    than the pressed one sends the pressed object OnPointerUp and cancels
///    its click.
///  - Up: the pressed object gets OnPointerUp; it gets OnPointerClick when the
///    release is over an object whose click handler is that same object; a
///    drag in progress gets OnEndDrag.
/// Nothing is delivered while the event system is disabled; disabling it
/// releases every pointer without clicks.

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Instance.h"
#include "platform/engine/Object.h"
#include "platform/math/Vector.h"
#include "platform/ui/PointerEvents.h"

namespace fps {

class GameObject;
class Graphic;

class EventSystem final : public Behaviour {
public:
    /// Pointer id of the mouse and of Click().
    static constexpr int kMousePointerId = -1;

    /// The scene's event system (the registered one, else the first found); nullptr when none.
    static EventSystem* current();

    /// Pixels a pointer must move before a drag starts.
    float pixelDragThreshold = 10;
    /// Touches (every pointer but the mouse) also hit a control they land
    /// just beside: a graphic with a down or click handler that is narrower
    /// or lower than this on the display counts as this big about its centre,
    /// as long as it is above whatever the touch lands on. Of several, the
    /// one whose own rectangle is nearest wins. 0 turns it off. Millimetres
    /// at Screen::effectiveDpi.
    float minimumTouchMillimetres = 9;

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    /// Gives the focus to `go` (nullptr clears it).
    void SetSelectedGameObject(GameObject* go) { selected_ = go; }

    /// The object of the topmost raycastable graphic at a screen point, or nullptr.
    GameObject* Raycast(Vector2 screen) const;
    bool IsPointerOverUI(Vector2 screen) const { return Raycast(screen) != nullptr; }
    /// What a touch at `screen` hits (see minimumTouchMillimetres).
    GameObject* RaycastTouch(Vector2 screen) const;

    void PointerDown(int pointerId, Vector2 screen);
    void PointerMove(int pointerId, Vector2 screen);
    void PointerUp(int pointerId, Vector2 screen);
    bool IsPointerDown(int pointerId) const;
    /// The state of a pointer that is down, or nullptr.
    const PointerEventData* pointer(int pointerId) const;

    // ---- Test API ----
    /// A press and release of the mouse pointer at `screen`; returns the object hit (nullptr: nothing).
    GameObject* Click(Vector2 screen);
    /// A press and release delivered to `go` as if it were hit at its centre,
    /// whatever covers it. Returns whether a click handler got the click
    /// (the handler still applies its own rules: a non-interactable button ignores it).
    /// False for an inactive object or while the event system is disabled.
    bool ClickObject(GameObject* go);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct PointerState {
        PointerEventData data;
        Ref<GameObject> hit;
        Ref<GameObject> press;
        Ref<GameObject> drag;
    };
    PointerState* Find(int pointerId);
    const PointerState* Find(int pointerId) const;
    void Press(PointerState& st, GameObject* hit);
    /// Returns whether a click was delivered.
    bool Release(PointerState& st, GameObject* hit);
    void Refresh(PointerState& st);
    GameObject* HitFor(int pointerId, Vector2 screen) const {
        return pointerId == kMousePointerId ? Raycast(screen) : RaycastTouch(screen);
    }

    std::vector<PointerState> pointers_;
    Ref<GameObject> selected_;
    mutable std::vector<Graphic*> scratch_;

    static inline InstanceSlot<EventSystem> instance_;
};

}  // namespace fps
