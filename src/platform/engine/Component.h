#pragma once
/// Components. `Component` is attached to a GameObject and gets the lifecycle
/// calls Awake, OnEnable, OnDisable and OnDestroy; `Behaviour` adds the
/// `enabled` switch, the per-frame calls, routines, delayed calls by name and
/// message receivers. The game's components derive from Behaviour.
///
/// Lifecycle (see Engine.h for the frame order):
/// - Awake once, when the object is first active in the hierarchy.
/// - OnEnable after Awake and each time the component becomes enabled while its
///   object is active in the hierarchy; OnDisable when either stops being true;
///   OnDestroy after OnDisable when destroyed (only if Awake ran).
/// - Start once, before the first Update, only if enabled then. Components
///   created during a frame start on the next frame.
/// - enabled = false stops Update, LateUpdate, FixedUpdate and OnGUI only; the
///   routines go on. Deactivating the object stops every routine.

#include <any>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace fps {

class GameObject;
class Transform;
class Engine;

class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const override;
    const std::string& tag() const;
    bool CompareTag(std::string_view t) const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    /// Calls the operation `method` on every component of this object (see GameObject::SendMessage).
    void SendMessage(std::string_view method, const std::any& arg = {}, bool requireReceiver = false) const;
    void SendMessageUpwards(std::string_view method, const std::any& arg = {}, bool requireReceiver = false) const;

    /// True when this component is a Behaviour whose enabled flag is off.
    virtual bool isBehaviour() const { return false; }
    /// Enabled and on an object active in the hierarchy (plain components count as enabled).
    bool isActiveAndEnabled() const;

protected:
    Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // ---- Operations by name (delayed calls and messages) ----
    /// Registers an operation that Invoke and SendMessage can reach by name.
    /// Usually called in the constructor: Bind("InGame", &GameController::InGame).
    template <class C>
    void Bind(std::string name, void (C::*method)()) {
        C* self = static_cast<C*>(this);
        operations_.push_back({std::move(name), [self, method](const std::any&) { (self->*method)(); }});
    }
    template <class C, class A>
    void Bind(std::string name, void (C::*method)(A)) {
        using Arg = std::remove_cvref_t<A>;
        C* self = static_cast<C*>(this);
        operations_.push_back({std::move(name), [self, method](const std::any& a) {
                                   if (const Arg* v = std::any_cast<Arg>(&a)) {
                                       (self->*method)(*v);
                                   } else {
                                       (self->*method)(Arg{});
                                   }
                               }});
    }
    void Bind(std::string name, std::function<void(const std::any&)> fn) {
        operations_.push_back({std::move(name), std::move(fn)});
    }

public:
    /// Runs the bound operation `name`; false when this component has none.
    bool CallOperation(std::string_view name, const std::any& arg = {});
    bool HasOperation(std::string_view name) const;

private:
    friend class GameObject;
    friend class Engine;
    friend class Behaviour;

    struct Operation {
        std::string name;
        std::function<void(const std::any&)> fn;
    };

    GameObject* gameObject_ = nullptr;
    std::vector<Operation> operations_;
    bool awoken_ = false;
    bool enableCalled_ = false;  // OnEnable has run more recently than OnDisable
    bool pendingBuild_ = false;  // added during a build; Awake waits for EndBuild
    bool destroyPending_ = false;
    bool destroyed_ = false;
};

class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    /// Raises OnEnable/OnDisable when the effective state changes.
    void setEnabled(bool value);
    bool isBehaviour() const override { return true; }

    // ---- Routines ----
    /// Starts a routine; it runs at once up to its first wait. A routine can
    /// not start on an inactive object (logged, nothing runs).
    RoutineHandle StartRoutine(Routine routine);
    /// A named routine, so StopRoutine(name) can find it.
    RoutineHandle StartRoutine(std::string name, Routine routine);
    void StopRoutine(std::string_view name);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    /// Number of this component's routines that have not ended.
    int RunningRoutineCount() const;

    // ---- Delayed calls (game time, dropped with the component and its scene) ----
    void Invoke(std::string name, float delaySeconds);
    void InvokeRepeating(std::string name, float delaySeconds, float repeatRate);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;

protected:
    friend class Engine;
    /// The per-frame calls. The engine drops a behaviour from a pass once
    /// the empty default here has run for it (it has no such call), so
    /// overrides must not call these defaults.
    virtual void Start() {}
    virtual void Update();
    virtual void FixedUpdate();
    virtual void LateUpdate();
    virtual void OnGUI();

private:
    bool enabled_ = true;
    bool started_ = false;
    std::uint8_t lacks_ = 0;  // bit per pass (Engine::Pass) whose call is the empty default
    std::uint64_t createdFrame_ = 0;
};

}  // namespace fps

#include "platform/engine/GameObject.h"

namespace fps {

inline Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return gameObject_->GetComponents<T>();
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace fps
