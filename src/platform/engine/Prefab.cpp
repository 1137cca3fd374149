/*
 * Both Instantiate overloads go through Build, which returns null when no engine is current or the
 * recipe is empty.
 */
#include "platform/engine/Prefab.h"

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"

namespace fps {

namespace {

GameObject* Build(const Prefab& prefab, Transform* parent, const Vector3* position, const Quaternion* rotation) {
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    if (!prefab) {
        Debug::LogError("The Object you want to instantiate is null.");
        return nullptr;
    }
    e->BeginBuild();
    GameObject* go = e->CreateObject(prefab.name + "(Clone)", parent);
    prefab.build(*go);
    // The pose is in world space and is applied after the recipe, so it overrides a root pose set
    // there, yet before EndBuild closes the build.
    if (position) go->transform()->setPosition(*position);
    if (rotation) go->transform()->setRotation(*rotation);
    e->EndBuild();
    return go;
}

}  // namespace

GameObject* Instantiate(const Prefab& prefab, Transform* parent) { return Build(prefab, parent, nullptr, nullptr); }

GameObject* Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation, Transform* parent) {
    return Build(prefab, parent, &position, &rotation);
}

}  // namespace fps
