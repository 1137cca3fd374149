#pragma once
/// Base of everything the engine owns (game objects and components), and
/// `Ref<T>`: a non-owning handle that tests false once its object is destroyed.
///
/// Liveness is tracked by a small shared token. The object holds one
/// reference to it, every Ref another; destroying the object clears the
/// token's alive flag, and the token is freed with its last holder. Main
/// thread only: the counts are not atomic.

#include <cstdint>
#include <string>
#include <utility>

namespace fps {

struct LifeToken {
    int refs = 1;
    bool alive = true;

    static LifeToken* Acquire(LifeToken* t) {
        if (t) ++t->refs;
        return t;
    }
    /// Drops one reference; the last one frees the token (out of line, see Object.cpp).
    static void Release(LifeToken* t);
};

class Object {
public:
    Object() : life_(new LifeToken()), id_(NextId()) {}
    virtual ~Object() {
        life_->alive = false;
        LifeToken::Release(life_);
    }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// The object's name (a component reports its game object's name).
    virtual const std::string& name() const = 0;
    /// Unique for the run, never reused.
    std::uint64_t GetInstanceID() const { return id_; }
    /// False once destroyed (at the end of the frame Destroy was called in).
    bool alive() const { return life_->alive; }
    LifeToken* lifeToken() const { return life_; }

protected:
    void MarkDead() { life_->alive = false; }

private:
    static std::uint64_t NextId() {
        static std::uint64_t next = 0;
        return ++next;
    }
    LifeToken* life_;
    std::uint64_t id_;
};

/// Non-owning handle to an engine object; false once the object is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT: a null reference converts implicitly
    Ref(T* p) : ptr_(p), life_(p ? LifeToken::Acquire(p->lifeToken()) : nullptr) {}  // NOLINT
    template <class U>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}  // NOLINT
    Ref(const Ref& o) : ptr_(o.ptr_), life_(LifeToken::Acquire(o.life_)) {}
    Ref(Ref&& o) noexcept : ptr_(std::exchange(o.ptr_, nullptr)), life_(std::exchange(o.life_, nullptr)) {}
    Ref& operator=(const Ref& o) {
        if (this != &o) {
            LifeToken* l = LifeToken::Acquire(o.life_);
            LifeToken::Release(life_);
            life_ = l;
            ptr_ = o.ptr_;
        }
        return *this;
    }
    Ref& operator=(Ref&& o) noexcept {
        if (this != &o) {
            LifeToken::Release(life_);
            life_ = std::exchange(o.life_, nullptr);
            ptr_ = std::exchange(o.ptr_, nullptr);
        }
        return *this;
    }
    Ref& operator=(T* p) { return *this = Ref(p); }
    ~Ref() { LifeToken::Release(life_); }

    /// The object, or nullptr when unset or destroyed.
    T* get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }  // NOLINT: lets a Ref stand where a pointer is expected

    void reset() { *this = Ref(); }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

private:
    T* ptr_ = nullptr;
    LifeToken* life_ = nullptr;
};

}  // namespace fps
