#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

namespace zob::engine {

using ObjectId = std::uint64_t;  // never reused within a process; 0 means "none"

namespace detail {
// Shared between an object and every weak handle to it; cleared the moment the object dies.
struct LifeToken {
    bool alive = true;
};
}  // namespace detail

// Base of everything that other code may hold weakly: nodes, components, controllers that own timers
// or wait for answers. Main thread only; it must also die there. Work queued for later names its owner
// (MainThreadQueue::Post(owner, work), Routines().After(s, fn, owner), WhileAlive(owner, fn)) and is
// dropped once the owner is gone: nobody keeps a liveness flag of their own.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId Id() const { return _id; }
    // False from the moment destruction starts (before OnDestroy runs).
    bool IsAlive() const { return _token->alive; }
    // The engine's own bookkeeping (handles, routines, tweens); others hold a Ref.
    const std::shared_ptr<detail::LifeToken>& LifeToken() const { return _token; }

protected:
    friend class Engine;
    // Marks the object dead ahead of its destructor, so that weak handles read empty while teardown runs.
    void MarkDead() { _token->alive = false; }

private:
    ObjectId _id;
    std::shared_ptr<detail::LifeToken> _token;
};

// Weak handle: reads as empty (nullptr) once the object is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT
    Ref(T& object) : _token(object.LifeToken()), _ptr(&object) {}  // NOLINT: handles convert freely
    Ref(T* object) {  // NOLINT
        if (object) {
            _token = object->LifeToken();
            _ptr = object;
        }
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : _token(other.Token()), _ptr(other.RawUnchecked()) {}  // NOLINT

    T* Get() const { return _token && _token->alive ? _ptr : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    void Reset() {
        _token.reset();
        _ptr = nullptr;
    }

    // Same object (alive or not).
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return _token == other.Token();
    }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

    const std::shared_ptr<detail::LifeToken>& Token() const { return _token; }
    T* RawUnchecked() const { return _ptr; }

private:
    std::shared_ptr<detail::LifeToken> _token;
    T* _ptr = nullptr;
};

template <class T>
Ref(T&) -> Ref<T>;
template <class T>
Ref(T*) -> Ref<T>;

// `fn` made safe to hand to work that may outlive `owner` (an HTTP answer, a popup's button, a
// count-down's end): calling the result does nothing once the owner is gone. Main thread only; for
// work that another thread hands over, see MainThreadQueue::Post(owner, work).
template <class F>
auto WhileAlive(const Object& owner, F fn) {
    return [owner = Ref<const Object>(owner), fn = std::move(fn)](auto&&... args) {
        if (owner) fn(std::forward<decltype(args)>(args)...);
    };
}

}  // namespace zob::engine
