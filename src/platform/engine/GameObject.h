#pragma once
/// A game object: name, tag, layer (0..31), active flag and components, one of
/// which is always its Transform. Objects are owned by the engine; create them
/// with GameObject::Create and remove them with Destroy (deferred to the end of
/// the frame). Lookups by type or name see only objects active in the
/// hierarchy; GetComponent sees components whether enabled or not.

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/Object.h"

namespace fps {

class Component;
class Transform;
class Engine;

class GameObject final : public Object {
public:
    /// Creates an active object in the current scene (under `parent` when given).
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    /// The first object active in the hierarchy with this name, or nullptr.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    ~GameObject() override;

    const std::string& name() const override { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    /// 0..31; other values are clamped.
    void setLayer(int l);
    /// Grows whenever any object's layer is set; lets a system skip reading
    /// layers when none changed since its last look.
    static std::uint64_t layerEpoch() { return layerEpoch_; }

    Transform* transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    /// Cached: kept up to date by SetActive and by re-parenting.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Deactivating calls OnDisable at once and stops every routine of the
    /// object and its children; activating runs Awake (first time) and OnEnable.
    void SetActive(bool value);

    /// Adds a component. Outside scene building it gets Awake and OnEnable at
    /// once (when the object is active); while a scene or template is being
    /// built, when the build ends.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !IsDestroyed(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !IsDestroyed(c.get())) out.push_back(t);
        }
        return out;
    }
    /// This object first, then its descendants depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitTree(includeInactive, [&](const GameObject* g) {
            if (!found) found = g->GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitTree(includeInactive, [&](const GameObject* g) {
            for (T* t : g->GetComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    /// This object first, then its ancestors.
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* g = this; g; g = g->ParentObject()) {
            if (T* t = g->GetComponent<T>()) return t;
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// Calls the operation `method` (see Component::Bind) on every component of
    /// this object, enabled or not. Nothing happens on an inactive object. With
    /// requireReceiver and no component having it, an error is logged.
    void SendMessage(std::string_view method, const std::any& arg = {}, bool requireReceiver = false);
    /// The same on this object and then every ancestor.
    void SendMessageUpwards(std::string_view method, const std::any& arg = {}, bool requireReceiver = false);
    /// The same on this object and every descendant.
    void BroadcastMessage(std::string_view method, const std::any& arg = {}, bool requireReceiver = false);

    /// Scene index this object belongs to; -1 once it survives scene loads.
    int scene() const { return scene_; }
    bool destroyPending() const { return destroyPending_; }

private:
    friend class Engine;
    friend class Transform;
    friend class Component;
    friend class Behaviour;

    GameObject(std::string name, Engine* engine);
    void Attach(std::unique_ptr<Component> c);
    GameObject* ParentObject() const;
    void OnParentChanged(bool wasActiveInHierarchy);
    /// Recomputes the cached active-in-hierarchy state here and below.
    void RefreshActiveInHierarchy();
    static bool IsDestroyed(const Component* c);
    template <class F>
    void VisitTree(bool includeInactive, F&& f) const;
    bool VisitTreeImpl(bool includeInactive, const std::function<bool(const GameObject*)>& f) const;
    int DeliverMessage(std::string_view method, const std::any& arg);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    bool freeing_ = false;  // being taken out of the engine's list to be freed
    int scene_ = 0;
    Engine* engine_;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    static inline std::uint64_t layerEpoch_ = 0;
};

template <class F>
void GameObject::VisitTree(bool includeInactive, F&& f) const {
    VisitTreeImpl(includeInactive, std::function<bool(const GameObject*)>(std::forward<F>(f)));
}

}  // namespace fps

