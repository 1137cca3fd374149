#pragma once
/// A canvas: the root of a tree of UI elements drawn over the 3D view.
/// Enabled means shown: a disabled canvas hides everything under it (nested
/// canvases included) and nothing under it can be hit, while its objects stay
/// active and keep running.
///
/// A root canvas (no Canvas above it) covers the screen. With
/// ScaleWithScreenSize (the default) its units follow a reference resolution
/// of 1280 x 720: scale = 2 ^ lerp(log2(W / 1280), log2(H / 720), match) with
/// match 0.5, so at 1280 x 720 one unit is one pixel and at 2340 x 1080 one
/// unit is about 1.656 pixels. Nested canvases are laid out like any element.
///
/// Painting order: root canvases by sortingOrder (equal orders in creation
/// order), then within a canvas the hierarchy order, depth first: a parent
/// before its children, earlier siblings before later ones (later siblings
/// are on top). A nested canvas with overrideSorting is painted as a canvas
/// of its own with its sortingOrder.

#include <vector>

#include "platform/engine/Component.h"
#include "platform/math/Vector.h"

namespace fps {

class Graphic;
class RectTransform;

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class Canvas final : public Behaviour {
public:
    int sortingOrder = 0;
    /// Nested canvases only: paint as a separate canvas with sortingOrder.
    bool overrideSorting = false;

    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    /// Pixels, ScaleWithScreenSize only.
    Vector2 referenceResolution{1280, 720};
    /// 0 = follow the width, 1 = the height, between = a log blend.
    float matchWidthOrHeight = 0.5f;
    /// Screen pixels per unit with ConstantPixelSize (> 0).
    float constantScaleFactor = 1;
    /// Root canvases: lay the contents out inside the screen's safe margin
    /// (Screen::safeMargin). Off for pictures that must reach every edge.
    bool keepsToSafeArea = true;

    /// No Canvas above this one.
    bool isRootCanvas() const;
    /// The topmost canvas above (this one when it is a root).
    Canvas* rootCanvas() const;
    /// Screen pixels per canvas unit, from the root canvas and the Screen size.
    float scaleFactor() const;
    /// Painting order used for this canvas's elements (own when root or overriding, else the parent's).
    int effectiveSortingOrder() const;
    /// Active, enabled and every canvas above enabled.
    bool IsShown() const;

    /// The rectangle component, added when missing.
    RectTransform* rectTransform();

    /// Every graphic that is painted now, in painting order (bottom first).
    static void CollectGraphics(std::vector<Graphic*>& out);

protected:
    void Awake() override { rectTransform(); }
};

}  // namespace fps
