#pragma once
/// A canvas group: settings for everything under its object. Nested groups
/// combine: alphas multiply, interactable and blocksRaycasts hold only when
/// every group allows them. A group with ignoreParentGroups stops the walk:
/// groups above it do not count. Disabled group components do not count.

#include "platform/engine/Component.h"

namespace fps {

class GameObject;

/// What the groups above an object allow.
struct CanvasGroupState {
    /// Product of the alphas, 0..1.
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

class CanvasGroup final : public Behaviour {
public:
    /// Multiplies the alpha of everything under the object; 0..1 (clamped when combined).
    float alpha = 1;
    /// Selectables under it accept input.
    bool interactable = true;
    /// Graphics under it can be hit by the pointer.
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    /// The combined state of the groups on `go` and above it.
    static CanvasGroupState Resolve(const GameObject* go);
};

}  // namespace fps
