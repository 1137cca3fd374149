/*
 * Climbs from an object to its topmost ancestor and folds each enabled group into a state that
 * starts fully open, so an object without groups is opaque and interactable.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace fps {

CanvasGroupState CanvasGroup::Resolve(const GameObject* go) {
    CanvasGroupState s;
    for (const GameObject* g = go; g;) {
        bool stop = false;
        for (CanvasGroup* group : g->GetComponents<CanvasGroup>()) {
            if (!group->enabled()) continue;
            // Clamping first keeps the product in 0..1: alphas 0.5 and 3 give 0.5, not 1.5.
            float a = group->alpha < 0 ? 0 : (group->alpha > 1 ? 1 : group->alpha);
            s.alpha *= a;
            s.interactable = s.interactable && group->interactable;
            s.blocksRaycasts = s.blocksRaycasts && group->blocksRaycasts;
            // Only noted here, so the object's remaining groups still count.
            if (group->ignoreParentGroups) stop = true;
        }
        if (stop) break;
        Transform* parent = g->transform()->parent();
        g = parent ? parent->gameObject() : nullptr;
    }
    return s;
}

}  // namespace fps
