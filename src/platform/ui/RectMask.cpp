/*
 * Limits drawing and pointer hits by the active masks above an object. Both static queries climb
 * from the object's parent, so a mask on the object itself does not count, and skip ancestors
 * without an active mask. The rectangle of each remaining mask comes fresh from
 * RectTransform::ComputeLayout.
 */
#include "platform/ui/RectMask.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/RectTransform.h"

namespace fps {

namespace {

// The active mask on an ancestor object, or nullptr.
const RectMask* MaskOn(const GameObject* go) {
    const RectMask* m = go->GetComponent<RectMask>();
    return m && m->isActiveAndEnabled() ? m : nullptr;
}

}  // namespace

RectTransform* RectMask::rectTransform() {
    if (auto* rt = GetComponent<RectTransform>()) return rt;
    return gameObject()->AddComponent<RectTransform>();
}

bool RectMask::PassesMasks(const GameObject* go, Vector2 screen) {
    if (!go) return true;
    for (Transform* p = go->transform()->parent(); p; p = p->parent()) {
        const GameObject* owner = p->gameObject();
        if (!MaskOn(owner)) continue;
        RectLayout l;
        Vector2 local;
        // A mask without a layout (outside any canvas) shows nothing under it.
        if (!RectTransform::ComputeLayout(owner, l) || !l.ScreenToLocal(screen, local) || !l.rect.Contains(local))
            return false;
    }
    return true;
}

bool RectMask::ClipFor(const GameObject* go, Rect& screenClip) {
    if (!go) return false;
    bool any = false;
    for (Transform* p = go->transform()->parent(); p; p = p->parent()) {
        const GameObject* owner = p->gameObject();
        if (!MaskOn(owner)) continue;
        RectLayout l;
        // A mask without a layout becomes an empty rectangle at the origin, which forces the clip
        // to zero size and so agrees with PassesMasks.
        Rect b = RectTransform::ComputeLayout(owner, l) ? l.ScreenBounds() : Rect(0, 0, 0, 0);
        // Intersects edge by edge: a clip of 0..100 and a mask of 150..200 give x0 = 150 and x1 =
        // 100, and the width is then held at 0 instead of going negative.
        float x0 = std::max(screenClip.xMin(), b.xMin()), y0 = std::max(screenClip.yMin(), b.yMin());
        float x1 = std::min(screenClip.xMax(), b.xMax()), y1 = std::min(screenClip.yMax(), b.yMax());
        screenClip = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
        any = true;
    }
    return any;
}

}  // namespace fps
