/*
 * Flattens the UI into a list of quads, fans and text pieces in drawing order. Build empties the
 * list, stamps it with the screen size, then adds the canvas graphics and after them the GUI
 * pass's draws. Images and texts get their layout in bottom-up screen coordinates and are flipped
 * to top-down GUI pixels, so the list's width and height must be set before an element is added.
 * Invisible or fully clipped elements add nothing. GUI draws are top-down already and only pass
 * through their matrix.
 */
#include "platform/ui/draw/UiPaint.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GUI.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/Texture2D.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/draw/UiFonts.h"

namespace fps {

namespace {

constexpr float kTau = 6.2831853f;

// Flips y, as screen coordinates run up and GUI pixels run down: at height 1080, y = 1000 becomes
// 80.
Vector2 ToGui(Vector2 screen, int height) { return {screen.x, static_cast<float>(height) - screen.y}; }

// Rectangles that do not meet give a width or height of 0, never a negative one, which callers
// take as fully clipped.
Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

// The visible part of the screen for an element: whole, or the viewports of the scroll views and
// the rectangles of the masks it is in.
Rect ClipFor(const GameObject* go, int width, int height) {
    Rect clip(0, 0, static_cast<float>(width), static_cast<float>(height));
    // Starts at the parent, so a scroll view does not clip its own graphic. Nested views narrow
    // the clip one after another.
    for (Transform* p = go->transform()->parent(); p; p = p->parent()) {
        ScrollRect* scroll = p->gameObject()->GetComponent<ScrollRect>();
        if (!scroll || !scroll->isActiveAndEnabled()) continue;
        RectTransform* vp = scroll->viewport.get();
        // A scroll view without a viewport clips to its own rectangle.
        if (!vp) vp = p->gameObject()->GetComponent<RectTransform>();
        if (!vp || !vp->HasLayout()) continue;
        Rect s = vp->screenRect();
        // The GUI top edge comes from the screen yMax: at height 1080, a viewport from y = 100 to
        // 400 starts at GUI y = 680.
        clip = Intersect(clip, Rect(s.x, static_cast<float>(height) - s.yMax(), s.width, s.height));
    }
    Rect masked(0, 0, static_cast<float>(width), static_cast<float>(height));
    if (RectMask::ClipFor(go, masked)) {
        clip = Intersect(clip, Rect(masked.x, static_cast<float>(height) - masked.yMax(), masked.width, masked.height));
    }
    return clip;
}

// Per channel, what the graphic's paint colour does to its own colour (the
// selectable's tint, the canvas groups' alpha), to apply to rich-text colours too.
Color PaintFactor(const Graphic* g) {
    Color base = g->color, paint = g->paintColor();
    // A channel near 0 cannot be divided by, so it counts as unchanged. Own alpha 0.8 painted at
    // 0.4 gives 0.5, which then halves the alpha of each run.
    auto ratio = [](float p, float b) { return b > 1e-4f ? p / b : 1.0f; };
    return {ratio(paint.r, base.r), ratio(paint.g, base.g), ratio(paint.b, base.b), ratio(paint.a, base.a)};
}

// A stretch of one line that comes from a single run, so it has one style and one size; run is the
// index into the label's runs.
struct Piece {
    size_t run = 0;
    std::string text;
    float width = 0;
};

struct Line {
    std::vector<Piece> pieces;
    float width = 0;
    float trailing = 0;  // whitespace at the end, not counted when aligning
    float height = 0;
};

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

}  // namespace

void UiPainter::Build(UiPaintList& out) {
    out.Clear();
    out.width = Screen::width();
    out.height = Screen::height();
    Canvas::CollectGraphics(graphics_);
    for (Graphic* g : graphics_) AddGraphic(g, out);
    for (const GuiDraw& d : GUI::drawList()) AddGuiDraw(d, out);
}

void UiPainter::AddGraphic(Graphic* graphic, UiPaintList& out) {
    if (auto* img = dynamic_cast<UIImage*>(graphic)) {
        AddImage(img, out);
    } else if (auto* text = dynamic_cast<Text*>(graphic)) {
        AddText(text, out);
    }
}

void UiPainter::AddImage(UIImage* image, UiPaintList& out) {
    const Color color = image->paintColor();
    // Alpha below half an 8-bit step would round to 0 when packed, so such an image is skipped.
    if (color.a <= 0.5f / 255.0f) return;
    RectLayout l;
    if (!RectTransform::ComputeLayout(image->gameObject(), l)) return;
    const Rect r = l.rect;
    if (r.width == 0 || r.height == 0) return;
    const int h = out.height;

    // The part of the rectangle the picture covers, as fractions of it.
    float fx0 = 0, fy0 = 0, fx1 = 1, fy1 = 1;
    const Texture2D* tex = image->texture.get();
    if (tex && image->preserveAspect) {
        float aspect = static_cast<float>(tex->width()) / static_cast<float>(tex->height());
        // The scales are included because the aspect must hold on screen, not just in canvas
        // units.
        float rectAspect = (r.width * l.scaleX()) / (r.height * l.scaleY());
        if (rectAspect > aspect) {
            // The rectangle is too wide, so bars go left and right: a square picture in 200 x 100
            // gives f = 0.5 and covers 0.25 to 0.75 of the width.
            float f = aspect / rectAspect;
            fx0 = 0.5f - 0.5f * f;
            fx1 = 0.5f + 0.5f * f;
        } else {
            float f = rectAspect / aspect;
            fy0 = 0.5f - 0.5f * f;
            fy1 = 0.5f + 0.5f * f;
        }
    }
    // Maps picture fractions, with (0, 0) at the bottom left, to GUI pixels. Going through the
    // layout for each corner keeps the element's scale and turn, and the same fractions serve as
    // texture coordinates.
    auto at = [&](float fx, float fy) {
        float x = fx0 + (fx1 - fx0) * fx, y = fy0 + (fy1 - fy0) * fy;
        return ToGui(l.LocalToScreen({r.x + r.width * x, r.y + r.height * y}), h);
    };

    UiPaintItem item;
    item.color = color;
    item.clip = ClipFor(image->gameObject(), out.width, out.height);
    if (item.clip.width <= 0 || item.clip.height <= 0) return;  // masked out entirely
    item.texture = image->texture;

    const float fill = image->type == ImageType::Filled ? image->fillAmount() : 1.0f;
    if (fill <= 0) return;
    if (image->type == ImageType::Filled && image->fillMethod == FillMethod::Radial360 && fill < 1) {
        // The pie from the origin edge, clockwise or not, over fill x 360 degrees.
        // Every 45 degrees is a corner or an edge middle, so the rim is exact.
        static constexpr float kOrigin[4] = {-0.25f, 0.0f, 0.25f, 0.5f};  // bottom, right, top, left (turns)
        // An origin outside 0..3 is clamped to keep the table index in range.
        const float start = kOrigin[std::clamp(image->fillOrigin, 0, 3)] * kTau;
        // Angles grow counterclockwise while y runs up, so a clockwise fill steps downwards.
        const float dir = image->fillClockwise ? -1.0f : 1.0f;
        const float sweep = fill * kTau;
        // Pushes a direction out to the edge of the unit square by scaling its larger component to
        // 0.5: at 45 degrees both are 0.707, t is 0.707 and the point is the corner (1, 1).
        auto rim = [&](float a) {
            float c = std::cos(a), s = std::sin(a);
            float t = 0.5f / std::max(std::fabs(c), std::fabs(s));
            return Vector2(0.5f + c * t, 0.5f + s * t);
        };
        item.kind = UiPaintItem::Kind::Fan;
        item.fan.push_back(at(0.5f, 0.5f));
        item.fanUv.push_back({0.5f, 0.5f});
        // The last step is cut to the sweep and ends the loop. A fill of 0.3 sweeps 108 degrees
        // and puts rim points at 0, 45, 90 and 108.
        for (float done = 0;; done += kTau / 8) {
            float step = std::min(done, sweep);
            Vector2 f = rim(start + dir * step);
            item.fan.push_back(at(f.x, f.y));
            item.fanUv.push_back(f);
            if (step >= sweep) break;
        }
        out.items.push_back(std::move(item));
        return;
    }

    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    // Cuts the corners and the texture coordinates alike, so the picture is cropped, not squeezed:
    // fill 0.25 from the right draws u from 0.75 to 1. A full radial image also ends up here, as a
    // whole quad.
    if (image->type == ImageType::Filled && fill < 1) {
        if (image->fillMethod == FillMethod::Horizontal) {
            if (image->fillOrigin == 1) u0 = 1 - fill; else u1 = fill;
        } else if (image->fillMethod == FillMethod::Vertical) {
            if (image->fillOrigin == 1) v0 = 1 - fill; else v1 = fill;
        }
    }
    item.kind = UiPaintItem::Kind::Quad;
    // v1 is the upper edge, because fractions run up; this gives the top-left-first order of the
    // quad.
    item.quad = {at(u0, v1), at(u1, v1), at(u1, v0), at(u0, v0)};
    item.quadUv = {Vector2(u0, v1), Vector2(u1, v1), Vector2(u1, v0), Vector2(u0, v0)};
    out.items.push_back(std::move(item));
}

void UiPainter::AddText(Text* text, UiPaintList& out) {
    const Color factor = PaintFactor(text);
    if (text->paintColor().a <= 0.5f / 255.0f) return;
    RectLayout l;
    if (!RectTransform::ComputeLayout(text->gameObject(), l)) return;
    const std::vector<TextRun> runs = text->runs();
    if (runs.empty()) return;
    const float scale = l.scaleY();
    const Rect sr = l.ScreenBounds();
    // Text is laid out in the element's screen bounds, flipped to GUI pixels; its pieces carry a
    // position and a size but no rotation.
    const Rect box(sr.x, static_cast<float>(out.height) - sr.yMax(), sr.width, sr.height);
    // Size 20 at scale 1.5 gives 20 x 1.5 x 1.164 = 34.92 pixels of line box; the floor of 1 keeps
    // tiny text from vanishing.
    auto pixelsOf = [&](const TextRun& run) { return std::max(1.0f, static_cast<float>(run.size) * scale * kLinePerEm); };

    // Greedy word wrap over the runs; each line keeps one piece per run it touches.
    std::vector<Line> lines(1);
    // Adds one word with the spaces after it to the current line. Only the word itself (core)
    // decides on wrapping, so spaces may hang over the edge: in a box 100 wide, a line at 70 still
    // takes a word of 30 with a space of 4.
    auto place = [&](size_t run, const std::string& token, bool hardBreak) {
        const TextRun& tr = runs[run];
        const float px = pixelsOf(tr);
        size_t end = token.size();
        while (end > 0 && IsSpace(token[end - 1])) --end;
        const float w = fonts_.Measure(token, px, tr.bold, tr.italic);
        const float core = end == token.size() ? w : fonts_.Measure(std::string_view(token).substr(0, end), px, tr.bold, tr.italic);
        Line* line = &lines.back();
        // An empty line takes its word whatever the width, so an overlong word overflows instead
        // of leaving a blank line before it. The half pixel absorbs rounding in the sums.
        if (!line->pieces.empty() && line->width + core > box.width + 0.5f) {
            lines.emplace_back();
            line = &lines.back();
        }
        // The token is empty for a newline with no text before it; it then adds height but no
        // piece.
        if (!token.empty()) {
            if (line->pieces.empty() || line->pieces.back().run != run) line->pieces.push_back({run, {}, 0});
            line->pieces.back().text += token;
            line->pieces.back().width += w;
            line->width += w;
            line->trailing = w - core;
        }
        line->height = std::max(line->height, fonts_.LineHeight(px));
        if (hardBreak) {
            lines.emplace_back();
            // The new line gets a height at once, so blank lines and a newline at the end take up
            // room.
            lines.back().height = fonts_.LineHeight(px);
        }
    };
    for (size_t i = 0; i < runs.size(); ++i) {
        const std::string& s = runs[i].text;
        size_t pos = 0;
        while (pos < s.size()) {
            // Each token is a word, then its spaces, then perhaps a newline, which is skipped. "ab
            // \n\nc" gives "ab " with a break, an empty token with a break, and "c".
            size_t end = pos;
            while (end < s.size() && !IsSpace(s[end]) && s[end] != '\n') ++end;
            while (end < s.size() && IsSpace(s[end])) ++end;
            const bool brk = end < s.size() && s[end] == '\n';
            place(i, s.substr(pos, end - pos), brk);
            pos = brk ? end + 1 : end;
        }
    }
    float total = 0;
    for (const Line& line : lines) total += line.height;

    // The anchor values run row by row, three to a row: 5 is row 1, column 2, so middle right.
    const TextAnchor a = text->alignment;
    const int col = static_cast<int>(a) % 3;  // 0 left, 1 centre, 2 right
    const int row = static_cast<int>(a) / 3;  // 0 upper, 1 middle, 2 lower
    // Text taller than the box spills out evenly at both ends when centred and at the top when
    // aligned to the bottom.
    float y = row == 0 ? box.y : (row == 1 ? box.y + 0.5f * (box.height - total) : box.yMax() - total);
    const Rect clip = ClipFor(text->gameObject(), out.width, out.height);
    if (clip.width <= 0 || clip.height <= 0) return;  // masked out entirely

    struct Placed {
        // Points into lines, which must not change from here on.
        const Piece* piece;
        Vector2 at;
        float px;
    };
    std::vector<Placed> placed;
    for (const Line& line : lines) {
        // Without the trailing spaces, right-aligned lines end at their last word and centred ones
        // do not lean left.
        const float w = line.width - line.trailing;
        float x = col == 0 ? box.x : (col == 1 ? box.x + 0.5f * (box.width - w) : box.xMax() - w);
        for (const Piece& p : line.pieces) {
            const float px = pixelsOf(runs[p.run]);
            // Smaller pieces sit on the line's bottom, near enough to a shared baseline.
            placed.push_back({&p, {x, y + line.height - fonts_.LineHeight(px)}, px});
            x += p.width;
        }
        y += line.height;
    }

    auto emit = [&](const Placed& p, Vector2 offset, Color color) {
        UiPaintItem item;
        item.kind = UiPaintItem::Kind::Text;
        item.text = p.piece->text;
        item.position = p.at + offset;
        item.pixels = p.px;
        item.bold = runs[p.piece->run].bold;
        item.italic = runs[p.piece->run].italic;
        item.color = color;
        item.clip = clip;
        out.items.push_back(std::move(item));
    };
    // Every outline copy goes in before the first coloured piece, so the outline of one piece
    // cannot cover the letters of its neighbour.
    if (text->outline && text->outlineColor.a > 0) {
        const float w = std::max(1.0f, text->outlineWidth * scale);
        static const Vector2 kDiagonal[4] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
        static const Vector2 kAround[8] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
        // An outlineWidth of 1 at scale 2.5 is 2.5 pixels: eight copies, the diagonal ones moved
        // 1.875 along each axis.
        const bool wide = w >= 2.0f;
        const Vector2* dirs = wide ? kAround : kDiagonal;
        const int n = wide ? 8 : 4;
        for (int d = 0; d < n; ++d) {
            // Diagonals sit a little closer so the ring looks even.
            const float len = (dirs[d].x != 0 && dirs[d].y != 0 && wide) ? w * 0.75f : w;
            for (const Placed& p : placed) {
                Color c = text->outlineColor;
                // The outline fades with its text: a run at alpha 0.5 under a factor of 0.5 leaves
                // a quarter of the outline's alpha.
                c.a *= runs[p.piece->run].color.a * factor.a;
                emit(p, dirs[d] * len, c);
            }
        }
    }
    for (const Placed& p : placed) emit(p, {}, runs[p.piece->run].color * factor);
}

void UiPainter::AddGuiDraw(const GuiDraw& d, UiPaintList& out) {
    const Rect clip(0, 0, static_cast<float>(out.width), static_cast<float>(out.height));
    // The matrix is applied to each corner, so a turned or scaled draw keeps its shape.
    auto map = [&](Vector2 p) {
        Vector3 q = d.matrix.MultiplyPoint3x4({p.x, p.y, 0});
        return Vector2(q.x, q.y);
    };
    if (d.kind == GuiDrawKind::Label) {
        if (d.text.empty()) return;
        UiPaintItem item;
        item.kind = UiPaintItem::Kind::Text;
        item.text = d.text;
        // The matrix moves the label's corner only; its height stays kGuiLabelPixels.
        item.position = map({d.rect.x, d.rect.y});
        item.pixels = kGuiLabelPixels;
        item.color = d.color;
        item.clip = clip;
        out.items.push_back(std::move(item));
        return;
    }
    if (!d.texture || d.color.a <= 0) return;
    const Rect& r = d.drawRect;
    UiPaintItem item;
    item.kind = UiPaintItem::Kind::Quad;
    item.texture = d.texture;
    item.color = d.color;
    item.opaque = !d.alphaBlend;
    item.clip = clip;
    // Here r.y is the top edge, as y runs down, so it is paired with uv.yMax, the top of the
    // texture part.
    item.quad = {map({r.x, r.y}), map({r.xMax(), r.y}), map({r.xMax(), r.yMax()}), map({r.x, r.yMax()})};
    const Rect& uv = d.uv;
    item.quadUv = {Vector2(uv.x, uv.yMax()), Vector2(uv.xMax(), uv.yMax()), Vector2(uv.xMax(), uv.y),
                   Vector2(uv.x, uv.y)};
    out.items.push_back(std::move(item));
}

}  // namespace fps
