#pragma once
/// Pointer notifications of the event system. A component receives one by
/// implementing the interface; the event system delivers it to the first
/// object, from the one hit up through its ancestors, that has an active and
/// enabled component implementing it (every such component there gets it).
///
/// Positions are screen pixels, origin bottom-left, y up.

#include "platform/math/Vector.h"

namespace fps {

class GameObject;

struct PointerEventData {
    /// Touch index from 0; -1 is the mouse (and the test clicks).
    int pointerId = -1;
    Vector2 position;
    /// Movement since this pointer's previous event.
    Vector2 delta;
    Vector2 pressPosition;
    /// The graphic's object hit at the last event (nullptr over nothing).
    GameObject* pointerCurrentRaycast = nullptr;
    /// The object that received the press (down handler, or click handler when none).
    GameObject* pointerPress = nullptr;
    /// The object that receives the drag notifications.
    GameObject* pointerDrag = nullptr;
    bool dragging = false;
    /// A release over the pressed object clicks it (false once a drag of another object began).
    bool eligibleForClick = false;
};

class IPointerDownHandler {
public:
    virtual void OnPointerDown(PointerEventData& eventData) = 0;

protected:
    ~IPointerDownHandler() = default;
};

/// Sent to the pressed object when its pointer is released, wherever it is.
class IPointerUpHandler {
public:
    virtual void OnPointerUp(PointerEventData& eventData) = 0;

protected:
    ~IPointerUpHandler() = default;
};

/// A press and a release over the same object.
class IPointerClickHandler {
public:
    virtual void OnPointerClick(PointerEventData& eventData) = 0;

protected:
    ~IPointerClickHandler() = default;
};

class IBeginDragHandler {
public:
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;

protected:
    ~IBeginDragHandler() = default;
};

/// Drags start once the pointer moved EventSystem::pixelDragThreshold pixels
/// from where it was pressed, or at the first move for handlers that opt out.
class IDragHandler {
public:
    virtual void OnDrag(PointerEventData& eventData) = 0;
    /// False: dragging starts at the first move (sliders and scrollbars).
    virtual bool UsesDragThreshold() const { return true; }

protected:
    ~IDragHandler() = default;
};

class IEndDragHandler {
public:
    virtual void OnEndDrag(PointerEventData& eventData) = 0;

protected:
    ~IEndDragHandler() = default;
};

}  // namespace fps
