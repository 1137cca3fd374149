/*
 * Turns anchors, offsets, pivot, turn and scale into one map from an element's own units to screen
 * pixels. ComputeLayout climbs from the element to its root canvas, which supplies the first map,
 * then composes one local map per level on the way back down. The layout queries each run that
 * walk afresh and read the RectLayout it fills, so a changed field or screen size shows at the
 * next call.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Screen.h"

namespace fps {
namespace {

// parent o local
RectLayout Compose(const RectLayout& p, float la, float lb, float lc, float ld, float ltx, float lty) {
    // The local map applies first, the parent's second: under a parent with a = 2 and tx = 640,
    // ltx = 10 lands at 660. safeInset stays 0 here, so it never reaches below a root canvas's
    // direct children.
    RectLayout r;
    r.a = p.a * la + p.c * lb;
    r.b = p.b * la + p.d * lb;
    r.c = p.a * lc + p.c * ld;
    r.d = p.b * lc + p.d * ld;
    r.tx = p.a * ltx + p.c * lty + p.tx;
    r.ty = p.b * ltx + p.d * lty + p.ty;
    return r;
}

// A nested canvas gives false and is then laid out like any other element.
bool IsRootCanvasObject(const GameObject* go, const Canvas*& canvas) {
    canvas = go->GetComponent<Canvas>();
    return canvas && canvas->isRootCanvas();
}

}  // namespace

bool RectLayout::ScreenToLocal(Vector2 screen, Vector2& local) const {
    float det = a * d - b * c;
    // A zero scale flattens the rectangle, so no inverse exists; `local` is left untouched.
    if (std::fabs(det) < 1e-12f) return false;
    float x = screen.x - tx, y = screen.y - ty;
    local = Vector2((d * x - c * y) / det, (a * y - b * x) / det);
    return true;
}

std::array<Vector2, 4> RectLayout::Corners() const {
    return {LocalToScreen({rect.xMin(), rect.yMin()}), LocalToScreen({rect.xMin(), rect.yMax()}),
            LocalToScreen({rect.xMax(), rect.yMax()}), LocalToScreen({rect.xMax(), rect.yMin()})};
}

Rect RectLayout::ScreenBounds() const {
    std::array<Vector2, 4> k = Corners();
    float x0 = k[0].x, x1 = k[0].x, y0 = k[0].y, y1 = k[0].y;
    for (const Vector2& p : k) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

float RectLayout::scaleX() const { return std::sqrt(a * a + b * b); }
float RectLayout::scaleY() const { return std::sqrt(c * c + d * d); }

void RectTransform::Awake() {
    // Layout reads whatever GetComponent finds, so the fields of a second one have no effect.
    if (GetComponent<RectTransform>() != this) {
        Debug::LogWarning("RectTransform: " + name() + " already has one; the second is ignored");
    }
}

Vector3 RectTransform::localScale() const { return transform()->localScale(); }

void RectTransform::setOffsetMin(Vector2 v) {
    // Moves the lower-left corner and keeps offsetMax. With pivot 0.5, size 100 and position 0,
    // going from -50 to -30 gives size 80 and position 10, so the upper offset is still 50.
    Vector2 offset = v - offsetMin();
    sizeDelta -= offset;
    anchoredPosition += Vector2::Scale(offset, Vector2::one - pivot);
}

void RectTransform::setOffsetMax(Vector2 v) {
    Vector2 offset = v - offsetMax();
    sizeDelta += offset;
    anchoredPosition += Vector2::Scale(offset, pivot);
}

void RectTransform::Stretch() {
    anchorMin = Vector2(0, 0);
    anchorMax = Vector2(1, 1);
    anchoredPosition = Vector2();
    sizeDelta = Vector2();
}

bool RectTransform::HasLayout() const {
    RectLayout l;
    return ComputeLayout(gameObject(), l);
}

RectLayout RectTransform::layout() const {
    RectLayout l;
    // All zeros rather than the default identity map, so corners collapse to (0, 0) and
    // ScreenToLocal fails.
    if (!ComputeLayout(gameObject(), l)) return RectLayout{Rect(), 0, 0, 0, 0, 0, 0};
    return l;
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
    RectLayout l;
    Vector2 local;
    return ComputeLayout(gameObject(), l) && l.ScreenToLocal(screen, local) && l.rect.Contains(local);
}

bool RectTransform::ScreenPointToLocal(Vector2 screen, Vector2& local) const {
    RectLayout l;
    return ComputeLayout(gameObject(), l) && l.ScreenToLocal(screen, local);
}

bool RectTransform::ComputeLayout(const GameObject* go, RectLayout& out) {
    if (!go) return false;
    const Canvas* canvas = nullptr;
    if (IsRootCanvasObject(go, canvas)) {
        float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
        float s = canvas->scaleFactor();
        // The margin is in pixels, the rectangle in canvas units. At 1280 wide, scale 2 and margin
        // 40, the inset is 20 and the width 600, covering pixels 40 to 1240.
        const float inset = canvas->keepsToSafeArea ? Screen::safeMargin() / s : 0.0f;
        Vector2 size(w / s - 2 * inset, h / s);
        out = RectLayout{};
        out.rect = Rect(-size.x * 0.5f, -size.y * 0.5f, size.x, size.y);
        out.a = s;
        out.d = s;
        out.tx = w * 0.5f;
        out.ty = h * 0.5f;
        out.safeInset = inset;
        return true;
    }
    Transform* parentT = go->transform()->parent();
    // The top of the hierarchy was reached without meeting a root canvas.
    if (!parentT) return false;
    RectLayout parent;
    if (!ComputeLayout(parentT->gameObject(), parent)) return false;

    Rect p = parent.rect;
    const RectTransform* own = go->GetComponent<RectTransform>();
    // Undoes the inset for this child only: x -300, width 600 becomes -320 and 640, the full 1280
    // pixels at scale 2.
    if (own && own->bleedsIntoSafeMargin && parent.safeInset > 0) {
        p.x -= parent.safeInset;
        p.width += 2 * parent.safeInset;
    }
    Vector2 aMin(0, 0), aMax(1, 1), piv(0.5f, 0.5f), pos, delta;
    if (const RectTransform* rt = own) {
        aMin = rt->anchorMin;
        aMax = rt->anchorMax;
        piv = rt->pivot;
        pos = rt->anchoredPosition;
        delta = rt->sizeDelta;
    }
    Vector2 cornerMin(p.x + aMin.x * p.width, p.y + aMin.y * p.height);
    Vector2 cornerMax(p.x + aMax.x * p.width, p.y + aMax.y * p.height);
    Vector2 size((aMax.x - aMin.x) * p.width + delta.x, (aMax.y - aMin.y) * p.height + delta.y);
    // Stretched anchors leave a span, and the pivot picks the point within it; with equal anchors
    // this is simply the anchor corner.
    Vector2 anchorPoint(cornerMin.x + (cornerMax.x - cornerMin.x) * piv.x,
                        cornerMin.y + (cornerMax.y - cornerMin.y) * piv.y);
    Vector2 pivotPos = anchorPoint + pos;

    const Transform* t = go->transform();
    Vector3 scale = t->localScale();
    // Only the turned x axis as seen in the screen plane counts. Normalising it keeps a tilt out
    // of the screen plane from shrinking the element; an axis pointing straight along z has no
    // direction here and counts as unturned.
    Vector3 right = t->localRotation() * Vector3::right;
    float len = std::sqrt(right.x * right.x + right.y * right.y);
    float cs = len > 1e-6f ? right.x / len : 1.0f;
    float sn = len > 1e-6f ? right.y / len : 0.0f;

    // Scale applies before the turn, both around the pivot, since the pivot is the local origin. A
    // quarter turn at scale 1 gives (0, 1, -1, 0), so local x points up the screen.
    out = Compose(parent, cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, pivotPos.x, pivotPos.y);
    out.rect = Rect(-piv.x * size.x, -piv.y * size.y, size.x, size.y);
    return true;
}

}  // namespace fps
