#pragma once
/// Templates (prefabs): a recipe that builds a fresh object tree. Instantiate
/// builds it and runs Awake and OnEnable of the whole tree at once, after the
/// tree is complete (so components can find each other in Awake).

#include <functional>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/math/Quaternion.h"

namespace fps {

struct Prefab {
    std::string name;
    /// Adds components and children to the root it is given.
    std::function<void(GameObject& root)> build;
    explicit operator bool() const { return static_cast<bool>(build); }
};

/// Builds the template under `parent` (world pose of the template's root kept
/// as built). The copy is named "<name>(Clone)", as the engine names copies.
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
GameObject* Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation, Transform* parent = nullptr);

}  // namespace fps
