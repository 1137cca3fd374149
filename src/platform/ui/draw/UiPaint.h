#pragma once
/// What the UI looks like in one frame, as flat primitives the renderer
/// draws in order: every retained UI element that is painted (canvases in
/// painting order, Canvas::CollectGraphics), then the OnGUI pass's draws on
/// top (GUI::drawList). Pure CPU work: tests read the list headless.
///
/// Coordinates are GUI pixels of the Screen: origin top-left, y down.
/// Texture coordinates follow Texture2D: v = 0 is the bottom row.
///
/// Text: a label's runs (rich text applied) are laid out in its rectangle:
/// words wrap at its width (a word wider than the line overflows), lines
/// stack at the font's line height and align by TextAnchor; text may spill
/// out of its rectangle. A point of font size is one canvas unit of em
/// height. An outlined label is painted first in its outline colour at
/// offsets of outlineWidth canvas units (eight directions from two pixels
/// on, four below), then in its own colours.
///
/// Elements under a scroll view are clipped to its viewport, elements under
/// a RectMask to the mask's screen bounds.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector.h"

namespace fps {

class Graphic;
class Text;
class Texture2D;
class UIImage;
class UiFonts;
struct GuiDraw;

struct UiPaintItem {
    enum class Kind { Quad, Fan, Text };
    Kind kind = Kind::Quad;
    /// Multiplies the texture (or is the colour of a flat shape or of text).
    Color color = Color::white;
    /// Nothing outside this rectangle (GUI pixels) is drawn.
    Rect clip;
    /// Quad and Fan: sampled texture; null draws flat colour.
    std::shared_ptr<const Texture2D> texture;
    /// Ignore the texture's alpha (GUI draws with alphaBlend off).
    bool opaque = false;
    /// Quad: corners top-left, top-right, bottom-right, bottom-left, with their texture coordinates.
    std::array<Vector2, 4> quad{};
    std::array<Vector2, 4> quadUv{};
    /// Fan: the first point is the centre, the rest the rim in order.
    std::vector<Vector2> fan;
    std::vector<Vector2> fanUv;
    /// Text: one styled piece of one line, drawn from `position` (top-left of its line box).
    std::string text;
    Vector2 position;
    /// Pixel height of the line box (ascent to descent).
    float pixels = 0;
    bool bold = false;
    bool italic = false;
};

struct UiPaintList {
    std::vector<UiPaintItem> items;
    /// Screen size the list was built for.
    int width = 0, height = 0;
    void Clear() { items.clear(); }
};

class UiPainter {
public:
    /// Line box height of DejaVu Sans per em, so a point of font size is an em.
    static constexpr float kLinePerEm = 1.164f;
    /// Pixel height of GUI.Label text.
    static constexpr float kGuiLabelPixels = 18.0f;

    explicit UiPainter(const UiFonts& fonts) : fonts_(fonts) {}

    /// The whole UI of the current scene for the current Screen size.
    void Build(UiPaintList& out);
    /// One element, as Build paints it.
    void AddGraphic(Graphic* graphic, UiPaintList& out);
    /// One draw of the GUI pass, as Build paints it.
    void AddGuiDraw(const GuiDraw& draw, UiPaintList& out);

private:
    void AddImage(UIImage* image, UiPaintList& out);
    void AddText(Text* text, UiPaintList& out);

    const UiFonts& fonts_;
    std::vector<Graphic*> graphics_;
};

}  // namespace fps
