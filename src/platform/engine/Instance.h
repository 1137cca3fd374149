#pragma once
/// The scene-singleton accessor most controllers use: a class-level slot that
/// the component fills when it is created; reading it returns the registered
/// component, or, when unset or destroyed, the first live one of that type in
/// the loaded scenes, which is then cached.
///
///   class GameController : public Behaviour {
///   public:
///       static GameController* instance() { return _instance.Get(); }
///   protected:
///       void Awake() override { _instance.Register(this); }
///   private:
///       static inline InstanceSlot<GameController> _instance;
///   };

#include "platform/engine/Engine.h"

namespace fps {

template <class T>
class InstanceSlot {
public:
    T* Get() {
        if (T* t = ref_.get()) return t;
        ref_ = FindObjectOfType<T>();
        return ref_.get();
    }
    /// The registered component only (no lookup).
    T* Peek() const { return ref_.get(); }
    void Register(T* t) { ref_ = t; }
    void Clear() { ref_.reset(); }
    explicit operator bool() const { return static_cast<bool>(ref_); }

private:
    Ref<T> ref_;
};

}  // namespace fps
