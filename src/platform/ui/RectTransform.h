#pragma once
/// The rectangle of a UI element, beside its Transform. Layout works as the
/// engine's UI does:
///  - A root Canvas (one with no Canvas above it) covers the screen less the
///    safe margin at the left and right (Screen::safeMargin, for a display
///    cut-out), unless it does not keep to it (Canvas::keepsToSafeArea); its
///    units are screen pixels divided by the canvas scale factor (see Canvas).
///  - An element's anchors are fractions of its parent's rectangle; its size
///    is (anchorMax - anchorMin) x parent size + sizeDelta; its pivot sits at
///    the anchor point lerp(anchorMin corner, anchorMax corner, pivot) plus
///    anchoredPosition.
///  - The Transform's localScale (x, y) and its turn about z scale and turn
///    the element and everything under it around the pivot. The Transform's
///    position is not used.
///  - An object without a RectTransform under a canvas fills its parent
///    (anchors 0..1, no offsets, pivot in the middle).
///  - One per object: graphics and canvases add theirs when they wake, so
///    add the RectTransform before them or reach it through rectTransform().
///    A second one is ignored (logged).
///
/// Screen points are pixels with the origin at the bottom-left, y up (as
/// pointer positions and cameras use). Rectangles are computed on demand
/// from the current Screen size; nothing is cached.

#include <array>

#include "platform/engine/Component.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector.h"

namespace fps {

/// Where an element is: its own rectangle and the map from its units to the screen.
struct RectLayout {
    /// The element's rectangle in its own units, origin at its pivot.
    Rect rect;
    /// Element units to screen pixels: (a x + c y + tx, b x + d y + ty).
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vector2 LocalToScreen(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    /// False when the map is degenerate (a zero scale).
    bool ScreenToLocal(Vector2 screen, Vector2& local) const;
    /// Bottom-left, top-left, top-right, bottom-right, in screen pixels.
    std::array<Vector2, 4> Corners() const;
    /// Axis-aligned bounds of the corners, screen pixels.
    Rect ScreenBounds() const;
    /// Screen pixels per element unit along the element's x and y.
    float scaleX() const;
    float scaleY() const;
    /// Root canvases only: units kept clear at each side for the screen's
    /// safe margin (a child that bleeds gets them back).
    float safeInset = 0;
};

class RectTransform final : public Component {
public:
    /// Fractions of the parent rectangle, 0..1 (values outside are kept).
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    /// Fraction of the own rectangle that sits at the anchor point.
    Vector2 pivot{0.5f, 0.5f};
    /// Offset of the pivot from the anchor point, parent units.
    Vector2 anchoredPosition;
    /// Size beyond the anchors' span, parent units.
    Vector2 sizeDelta{100, 100};
    /// Directly under a root canvas: laid out against the whole screen, the
    /// safe margin included (backdrops, the scope's black bars); elsewhere
    /// no effect.
    bool bleedsIntoSafeMargin = false;

    /// Read from the Transform.
    Vector3 localScale() const;

    /// Corner offsets from the anchors (the engine's offsetMin / offsetMax).
    Vector2 offsetMin() const { return anchoredPosition - Vector2::Scale(sizeDelta, pivot); }
    Vector2 offsetMax() const { return anchoredPosition + Vector2::Scale(sizeDelta, Vector2::one - pivot); }
    void setOffsetMin(Vector2 v);
    void setOffsetMax(Vector2 v);
    /// Anchors 0..1 with zero offsets: the element fills its parent.
    void Stretch();

    /// False when the element is under no canvas (then every query below gives zeros / false).
    bool HasLayout() const;
    RectLayout layout() const;
    /// Own rectangle, own units, origin at the pivot.
    Rect rect() const { return layout().rect; }
    /// Axis-aligned screen rectangle (pixels, origin bottom-left).
    Rect screenRect() const { return layout().ScreenBounds(); }
    std::array<Vector2, 4> screenCorners() const { return layout().Corners(); }
    /// Hit test (half-open rectangle, turn and scale honoured).
    bool ContainsScreenPoint(Vector2 screen) const;
    bool ScreenPointToLocal(Vector2 screen, Vector2& local) const;

    /// Layout of any object under a canvas (with or without a RectTransform).
    static bool ComputeLayout(const GameObject* go, RectLayout& out);

protected:
    void Awake() override;
};

}  // namespace fps
