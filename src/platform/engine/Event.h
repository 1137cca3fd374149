#pragma once
/// Multicast events with the rules of multicast delegates: subscribing twice
/// adds the handler twice, unsubscribing removes one occurrence (the last one
/// added), raising uses the list as it was when the raise began (a handler may
/// unsubscribe itself or others meanwhile), and raising with no subscriber
/// does nothing. Handlers are identified by (object, member function) or by
/// free function; a handler whose object was destroyed is skipped.
///
/// The subscriber list is copy-on-write and swapped atomically, so a
/// subscription from another thread never tears a raise in progress; handlers
/// themselves run on the raising thread.

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/engine/Object.h"

namespace fps {

template <class... Args>
class Event {
public:
    using Fn = void (*)(Args...);

    Event() : list_(std::make_shared<const List>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    /// Subscribes a member function of `target`.
    template <class T>
    void Subscribe(T* target, void (T::*method)(Args...)) {
        Handler h;
        h.target = target;
        std::memcpy(h.method, &method, std::min(sizeof(method), sizeof(h.method)));
        h.methodSize = sizeof(method);
        if constexpr (std::is_base_of_v<Object, T>) h.life = Ref<Object>(static_cast<Object*>(target));
        h.call = [target, method](Args... a) { (target->*method)(a...); };
        Add(std::move(h));
    }
    /// Subscribes a free or static function.
    void Subscribe(Fn fn) {
        Handler h;
        h.fn = fn;
        h.call = [fn](Args... a) { fn(a...); };
        Add(std::move(h));
    }
    /// Subscribes any callable under an explicit key (unsubscribe with the same key).
    void Subscribe(const void* key, std::function<void(Args...)> fn) {
        Handler h;
        h.target = key;
        h.call = std::move(fn);
        Add(std::move(h));
    }

    template <class T>
    void Unsubscribe(T* target, void (T::*method)(Args...)) {
        Handler probe;
        probe.target = target;
        std::memcpy(probe.method, &method, std::min(sizeof(method), sizeof(probe.method)));
        probe.methodSize = sizeof(method);
        Remove(probe);
    }
    void Unsubscribe(Fn fn) {
        Handler probe;
        probe.fn = fn;
        Remove(probe);
    }
    void Unsubscribe(const void* key) {
        Handler probe;
        probe.target = key;
        Remove(probe);
    }
    // Operator forms, as delegates are written.
    template <class T>
    struct Member {
        T* target;
        void (T::*method)(Args...);
    };

    /// Calls every handler subscribed when the raise began.
    void Invoke(Args... args) const {
        std::shared_ptr<const List> snapshot = std::atomic_load(&list_);
        for (const Handler& h : *snapshot) {
            if (h.life.has && !h.life.ref) continue;
            h.call(args...);
        }
    }
    void operator()(Args... args) const { Invoke(args...); }

    int count() const { return static_cast<int>(std::atomic_load(&list_)->size()); }
    bool empty() const { return count() == 0; }
    void Clear() { std::atomic_store(&list_, std::make_shared<const List>()); }

private:
    struct LifeRef {
        bool has = false;
        Ref<Object> ref;
        LifeRef& operator=(Ref<Object> r) {
            has = true;
            ref = std::move(r);
            return *this;
        }
    };
    struct Handler {
        const void* target = nullptr;
        Fn fn = nullptr;
        alignas(void*) unsigned char method[2 * sizeof(void*)] = {};
        size_t methodSize = 0;
        LifeRef life;
        std::function<void(Args...)> call;

        bool Same(const Handler& o) const {
            return target == o.target && fn == o.fn && methodSize == o.methodSize &&
                   std::memcmp(method, o.method, sizeof(method)) == 0;
        }
    };
    using List = std::vector<Handler>;

    void Add(Handler h) {
        auto cur = std::atomic_load(&list_);
        auto next = std::make_shared<List>(*cur);
        next->push_back(std::move(h));
        std::atomic_store(&list_, std::shared_ptr<const List>(std::move(next)));
    }
    void Remove(const Handler& probe) {
        auto cur = std::atomic_load(&list_);
        for (size_t i = cur->size(); i-- > 0;) {
            if ((*cur)[i].Same(probe)) {
                auto next = std::make_shared<List>(*cur);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                std::atomic_store(&list_, std::shared_ptr<const List>(std::move(next)));
                return;
            }
        }
    }

    std::shared_ptr<const List> list_;
};

}  // namespace fps
