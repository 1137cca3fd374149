/*
 * Ties a component to the GameObject that holds it and, through that object, to the engine that
 * runs routines and delayed calls. Name, tag and active-state queries accept a component with no
 * object; the forwarding calls dereference the object, so they need it attached first. Operations
 * bound by name live in the component itself and run from CallOperation. The default per-frame
 * calls only set bits in lacks_.
 */
#include "platform/engine/Component.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"

namespace fps {

Component::~Component() = default;

const std::string& Component::name() const {
    // The function returns a reference, so the empty name for a component without an object needs
    // static storage to outlive the call.
    static const std::string none;
    return gameObject_ ? gameObject_->name() : none;
}

const std::string& Component::tag() const {
    static const std::string none;
    return gameObject_ ? gameObject_->tag() : none;
}

bool Component::CompareTag(std::string_view t) const { return gameObject_ && gameObject_->CompareTag(t); }

void Component::SendMessage(std::string_view method, const std::any& arg, bool requireReceiver) const {
    gameObject_->SendMessage(method, arg, requireReceiver);
}

void Component::SendMessageUpwards(std::string_view method, const std::any& arg, bool requireReceiver) const {
    gameObject_->SendMessageUpwards(method, arg, requireReceiver);
}

bool Component::isActiveAndEnabled() const {
    if (!gameObject_ || !gameObject_->activeInHierarchy()) return false;
    // The cast relies on isBehaviour() being true only for classes derived from Behaviour.
    if (isBehaviour()) return static_cast<const Behaviour*>(this)->enabled();
    return true;
}

bool Component::CallOperation(std::string_view name, const std::any& arg) {
    bool any = false;
    // Indexes and rereads size() because a running operation may grow the vector, which would
    // invalidate iterators. An operation bound under the same name during the call also runs in
    // this pass.
    for (size_t i = 0; i < operations_.size(); ++i) {
        if (operations_[i].name == name) {
            auto fn = operations_[i].fn;  // the call may bind more operations
            fn(arg);
            any = true;
        }
    }
    return any;
}

bool Component::HasOperation(std::string_view name) const {
    for (const auto& op : operations_) {
        if (op.name == name) return true;
    }
    return false;
}

// The defaults only record that the behaviour has no such call.
void Behaviour::FixedUpdate() { lacks_ |= static_cast<std::uint8_t>(1u << Engine::kFixedPass); }
void Behaviour::Update() { lacks_ |= static_cast<std::uint8_t>(1u << Engine::kUpdatePass); }
void Behaviour::LateUpdate() { lacks_ |= static_cast<std::uint8_t>(1u << Engine::kLatePass); }
void Behaviour::OnGUI() { lacks_ |= static_cast<std::uint8_t>(1u << Engine::kGuiPass); }

void Behaviour::setEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // The new flag is already stored here, so a change made before Awake or on an inactive object
    // is kept without raising a callback.
    if (!gameObject() || !awoken_ || destroyed_ || !gameObject()->activeInHierarchy()) return;
    if (value && !enableCalled_) {
        // Set before the callback so that nested changes pair up: if OnEnable calls
        // setEnabled(false), the inner call finds enableCalled_ true and runs OnDisable.
        enableCalled_ = true;
        OnEnable();
    } else if (!value && enableCalled_) {
        enableCalled_ = false;
        OnDisable();
    }
}

RoutineHandle Behaviour::StartRoutine(Routine routine) { return StartRoutine(std::string(), std::move(routine)); }

RoutineHandle Behaviour::StartRoutine(std::string name, Routine routine) {
    return gameObject()->engine_->StartRoutine(this, std::move(name), std::move(routine));
}

void Behaviour::StopRoutine(std::string_view name) { gameObject()->engine_->StopRoutines(this, name); }
void Behaviour::StopRoutine(RoutineHandle handle) { gameObject()->engine_->StopRoutine(handle); }
void Behaviour::StopAllRoutines() { gameObject()->engine_->StopAllRoutines(this); }
int Behaviour::RunningRoutineCount() const { return gameObject()->engine_->RunningRoutineCount(this); }

void Behaviour::Invoke(std::string name, float delaySeconds) {
    gameObject()->engine_->AddInvoke(this, std::move(name), delaySeconds, -1);
}

void Behaviour::InvokeRepeating(std::string name, float delaySeconds, float repeatRate) {
    gameObject()->engine_->AddInvoke(this, std::move(name), delaySeconds, repeatRate);
}

void Behaviour::CancelInvoke(std::string_view name) {
    // An empty name is ignored because the engine call takes an empty name from the overload
    // below, which cancels without naming an operation.
    if (!name.empty()) gameObject()->engine_->CancelInvoke(this, name);
}

void Behaviour::CancelInvoke() { gameObject()->engine_->CancelInvoke(this, {}); }

bool Behaviour::IsInvoking(std::string_view name) const { return gameObject()->engine_->IsInvoking(this, name); }

}  // namespace fps
