/*
 * Works out afresh on each call how a graphic looks and whether it can be hit, from its canvas,
 * groups, selectable and rectangle; nothing is cached.
 */
#include "platform/ui/Graphic.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace fps {

RectTransform* Graphic::rectTransform() {
    if (auto* rt = GetComponent<RectTransform>()) return rt;
    return gameObject()->AddComponent<RectTransform>();
}

void Graphic::Awake() { rectTransform(); }

Canvas* Graphic::canvas() const { return GetComponentInParent<Canvas>(); }

bool Graphic::IsPainted() const {
    if (!isActiveAndEnabled()) return false;
    Canvas* c = canvas();
    return c && c->IsShown();
}

Color Graphic::paintColor() const {
    Color c = color;
    Selectable* s = tintSource_.get();
    if (!s) s = GetComponent<Selectable>();
    // The tint counts only while the selectable still names this graphic as its target, so one
    // driving another graphic has no effect here.
    if (s && s->targetGraphic() == this) c = c * s->currentTint();
    c.a *= CanvasGroup::Resolve(gameObject()).alpha;
    return c;
}

bool Graphic::IsRaycastable() const {
    return raycastTarget && IsPainted() && CanvasGroup::Resolve(gameObject()).blocksRaycasts;
}

bool Graphic::ContainsScreenPoint(Vector2 screen) const {
    RectLayout l;
    Vector2 local;
    // The point is tested in the rectangle's local space; a failed layout or conversion counts as
    // a miss.
    return RectTransform::ComputeLayout(gameObject(), l) && l.ScreenToLocal(screen, local) && l.rect.Contains(local);
}

}  // namespace fps
