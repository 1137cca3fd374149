#pragma once
/// A rectangular mask for scroll views and lists: everything under its
/// object (children, grandchildren, ...) is drawn only inside its
/// rectangle, and a pointer outside that rectangle does not hit them, so a
/// list item scrolled out of view can be neither seen nor pressed.
///
///  - Masks nest: an element under several masks is limited by all of them.
///  - Only an active and enabled mask counts; a disabled one clips nothing.
///  - The mask's own graphics are not clipped by it (they lie in its
///    rectangle anyway); it needs no graphic of its own.
///  - Pointer tests honour a turned or scaled mask (its real rectangle);
///    drawing clips to the mask's axis-aligned screen bounds.

#include "platform/engine/Component.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector.h"

namespace fps {

class GameObject;
class RectTransform;

class RectMask final : public Behaviour {
public:
    /// The rectangle component, added when missing.
    RectTransform* rectTransform();

    /// Whether a screen point (pixels, origin bottom-left) lies inside every
    /// active mask above `go` (true when there is none).
    static bool PassesMasks(const GameObject* go, Vector2 screen);
    /// Narrows `screenClip` (screen pixels, origin bottom-left) to the masks
    /// above `go`; returns whether any mask applied. The result may be empty
    /// (zero width or height) when the masks do not overlap.
    static bool ClipFor(const GameObject* go, Rect& screenClip);

protected:
    void Awake() override { rectTransform(); }
};

}  // namespace fps
