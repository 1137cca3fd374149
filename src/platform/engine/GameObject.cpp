/*
 * Keeps an object's components, its cached active state and the tree below it consistent, and
 * finds objects or delivers named messages to their components. Creation and lookups go through
 * the running engine, which holds the object list. SetActive and OnParentChanged share one path:
 * the cached flags of the subtree are refreshed first, and the engine is told only if this
 * object's effective state flipped. Messages and tree walks read that cached state.
 */
#include "platform/engine/GameObject.h"

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"

namespace fps {

GameObject::GameObject(std::string name, Engine* engine) : name_(std::move(name)), engine_(engine) {}

GameObject::~GameObject() {
    // Components go first (they may look at the transform while dying), the
    // transform last.
    for (auto it = components_.rbegin(); it != components_.rend(); ++it) {
        // reset() leaves a null slot instead of shrinking the vector, so the iteration stays
        // valid.
        if (it->get() != transform_) it->reset();
    }
    components_.clear();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    Engine* e = Engine::Current();
    if (!e) {
        Debug::LogError("GameObject::Create needs a running engine");
        return nullptr;
    }
    return e->CreateObject(std::move(name), parent);
}

GameObject* GameObject::Find(std::string_view name) {
    Engine* e = Engine::Current();
    return e ? e->FindByName(name) : nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    for (const auto& go : e->objects()) {
        if (go->tag_ == tag && go->activeInHierarchy()) return go.get();
    }
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    Engine* e = Engine::Current();
    if (!e) return out;
    for (const auto& go : e->objects()) {
        if (go->tag_ == tag && go->activeInHierarchy()) out.push_back(go.get());
    }
    return out;
}

void GameObject::setLayer(int l) {
    // Clamped to 0..31: -3 becomes 0 and 40 becomes 31. The epoch below grows even when the layer
    // stays the same.
    layer_ = l < 0 ? 0 : (l > 31 ? 31 : l);
    ++layerEpoch_;
    Transform::BumpEpoch();
}

void GameObject::RefreshActiveInHierarchy() {
    const GameObject* parent = ParentObject();
    // Reads the parent's cached flag, so a parent must be refreshed before its children. An object
    // switched off itself stays false when its parent turns on, and the early return then spares
    // its whole subtree.
    const bool now = activeSelf_ && (!parent || parent->activeInHierarchy_);
    // A child's state depends only on its own flag and its parent's state.
    if (now == activeInHierarchy_) return;
    // Stored before the recursion, because each child reads this flag.
    activeInHierarchy_ = now;
    if (!transform_) return;
    for (Transform* child : transform_->children()) child->gameObject()->RefreshActiveInHierarchy();
}

GameObject* GameObject::ParentObject() const {
    Transform* p = transform_ ? transform_->parent() : nullptr;
    return p ? p->gameObject() : nullptr;
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    bool was = activeInHierarchy();
    activeSelf_ = value;
    RefreshActiveInHierarchy();
    bool now = activeInHierarchy();
    // Under an inactive parent both values are false, so only activeSelf_ changes and the engine
    // is not called.
    if (was && !now) {
        engine_->Deactivate(this);
    } else if (!was && now) {
        engine_->Activate(this);
    }
}

void GameObject::OnParentChanged(bool wasActiveInHierarchy) {
    RefreshActiveInHierarchy();
    bool now = activeInHierarchy();
    if (wasActiveInHierarchy && !now) {
        engine_->Deactivate(this);
    } else if (!wasActiveInHierarchy && now) {
        engine_->Activate(this);
    }
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    engine_->OnComponentAdded(raw);
}

bool GameObject::IsDestroyed(const Component* c) { return c->destroyed_; }

bool GameObject::VisitTreeImpl(bool includeInactive, const std::function<bool(const GameObject*)>& f) const {
    // False means the visitor asked to stop, and it ends the walk at every level; a skipped
    // inactive object returns true.
    if (!includeInactive && !activeInHierarchy()) return true;
    if (!f(this)) return false;
    for (Transform* child : transform_->children()) {
        GameObject* g = child->gameObject();
        if (!includeInactive && !g->activeSelf_) continue;
        if (!g->VisitTreeImpl(includeInactive, f)) return false;
    }
    return true;
}

int GameObject::DeliverMessage(std::string_view method, const std::any& arg) {
    int receivers = 0;
    // Index loop: a receiver may add components.
    for (size_t i = 0; i < components_.size(); ++i) {
        // Adding a component can reallocate the vector, which would invalidate iterators. The size
        // is read again on each pass, so a component added meanwhile also gets the message.
        Component* c = components_[i].get();
        if (c->destroyed_) continue;
        if (c->CallOperation(method, arg)) ++receivers;
    }
    return receivers;
}

void GameObject::SendMessage(std::string_view method, const std::any& arg, bool requireReceiver) {
    // An inactive object counts zero receivers, so requireReceiver logs the error even if a
    // component has the operation.
    int n = activeInHierarchy() ? DeliverMessage(method, arg) : 0;
    if (n == 0 && requireReceiver) {
        Debug::LogError("SendMessage " + std::string(method) + " has no receiver!");
    }
}

void GameObject::SendMessageUpwards(std::string_view method, const std::any& arg, bool requireReceiver) {
    int n = 0;
    for (GameObject* g = this; g; g = g->ParentObject()) {
        // An inactive object is passed over, but the climb goes on to its ancestors.
        if (g->activeInHierarchy()) n += g->DeliverMessage(method, arg);
    }
    if (n == 0 && requireReceiver) {
        Debug::LogError("SendMessage " + std::string(method) + " has no receiver!");
    }
}

void GameObject::BroadcastMessage(std::string_view method, const std::any& arg, bool requireReceiver) {
    int n = 0;
    std::vector<GameObject*> tree;
    VisitTreeImpl(false, [&](const GameObject* g) {
        tree.push_back(const_cast<GameObject*>(g));
        return true;
    });
    // The tree is collected before the first delivery, so receivers can change the hierarchy
    // without disturbing the walk. Active state is not checked again: an object deactivated by an
    // earlier receiver still gets the message.
    for (GameObject* g : tree) n += g->DeliverMessage(method, arg);
    if (n == 0 && requireReceiver) {
        Debug::LogError("BroadcastMessage " + std::string(method) + " has no receiver!");
    }
}

}  // namespace fps
