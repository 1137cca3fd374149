/*
 * Works out canvas nesting, scale and the paint order of graphics. CollectGraphics makes a batch
 * of each root or sorting-overriding canvas, sorts the batches and walks each one's objects,
 * parents before children. Other nested canvases are painted within the batch that encloses them.
 * Scale comes from the root canvas alone.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"

namespace fps {
namespace {

// The search starts at the parent's object, so a canvas is never found as its own parent.
Canvas* ParentCanvas(const Canvas* c) {
    Transform* parent = c->transform()->parent();
    return parent ? parent->gameObject()->GetComponentInParent<Canvas>() : nullptr;
}

void Visit(const GameObject* go, const Canvas* batchRoot, std::vector<Graphic*>& out) {
    if (!go->activeSelf()) return;
    // The batch's own canvas is exempt, or a canvas with overrideSorting would stop its own walk
    // at once. A disabled nested canvas hides its whole subtree.
    if (const Canvas* c = go->GetComponent<Canvas>(); c && c != batchRoot) {
        if (!c->enabled()) return;
        if (c->overrideSorting) return;  // painted as a canvas of its own
    }
    for (Graphic* g : go->GetComponents<Graphic>()) {
        if (g->enabled()) out.push_back(g);
    }
    for (Transform* child : go->transform()->children()) Visit(child->gameObject(), batchRoot, out);
}

}  // namespace

bool Canvas::isRootCanvas() const { return ParentCanvas(this) == nullptr; }

Canvas* Canvas::rootCanvas() const {
    const Canvas* c = this;
    while (Canvas* p = ParentCanvas(c)) c = p;
    return const_cast<Canvas*>(c);
}

float Canvas::scaleFactor() const {
    const Canvas* root = rootCanvas();
    if (root->scaleMode == CanvasScaleMode::ConstantPixelSize) {
        return root->constantScaleFactor > 0 ? root->constantScaleFactor : 1.0f;
    }
    // A reference size of zero or less becomes 1, which keeps the division and the logarithm
    // defined.
    float rw = root->referenceResolution.x > 0 ? root->referenceResolution.x : 1.0f;
    float rh = root->referenceResolution.y > 0 ? root->referenceResolution.y : 1.0f;
    float logW = std::log2(static_cast<float>(Screen::width()) / rw);
    float logH = std::log2(static_cast<float>(Screen::height()) / rh);
    float m = Mathf::Clamp01(root->matchWidthOrHeight);
    // Blends in log space so that opposite ratios cancel: twice the reference width and half its
    // height give logs 1 and -1, and a match of 0.5 yields 2^0 = 1. A plain average would give
    // 1.25.
    return std::exp2(logW + (logH - logW) * m);
}

int Canvas::effectiveSortingOrder() const {
    // The walk stops at a root at the latest, so c never becomes null.
    const Canvas* c = this;
    while (!(c->overrideSorting || c->isRootCanvas())) c = ParentCanvas(c);
    return c->sortingOrder;
}

bool Canvas::IsShown() const {
    if (!isActiveAndEnabled()) return false;
    // Overriding canvases are batched apart from their parents, so a disabled canvas above them
    // has to be looked for here.
    for (const Canvas* c = ParentCanvas(this); c; c = ParentCanvas(c)) {
        if (!c->enabled()) return false;
    }
    return true;
}

// Adds the component on first use, so the result can be used without a separate setup step.
RectTransform* Canvas::rectTransform() {
    if (auto* rt = GetComponent<RectTransform>()) return rt;
    return gameObject()->AddComponent<RectTransform>();
}

void Canvas::CollectGraphics(std::vector<Graphic*>& out) {
    out.clear();
    struct Batch {
        const Canvas* canvas;
        int order;
    };
    std::vector<Batch> batches;
    for (Canvas* c : FindObjectsOfType<Canvas>()) {
        // Only batch heads are listed; adding other nested canvases would collect their graphics
        // twice, as Visit already reaches them from above.
        if (c->isRootCanvas() || c->overrideSorting) batches.push_back({c, c->sortingOrder});
    }
    // Creation order breaks ties: FindObjectsOfType lists objects as they were made.
    std::stable_sort(batches.begin(), batches.end(), [](const Batch& a, const Batch& b) { return a.order < b.order; });
    for (const Batch& b : batches) {
        if (!b.canvas->IsShown()) continue;
        Visit(b.canvas->gameObject(), b.canvas, out);
    }
}

}  // namespace fps
