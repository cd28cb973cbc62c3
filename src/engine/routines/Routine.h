#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <limits>
#include <type_traits>
#include <utility>

#include "engine/base/Coroutine.h"
#include "engine/base/Log.h"

namespace zob::engine {

class Scheduler;
class Routine;

namespace detail {

// A predicate wait, tested by the scheduler through a plain function pointer.
struct PredicateWait {
    bool (*test)(PredicateWait*);
};

// The scheduler's record of one started routine, read for every routine every frame. The waits write
// straight into it, so that resuming a routine costs little more than resuming its coroutine.
struct RoutineSlot {
    void* leaf;  // the coroutine of the chain that resumes next; null once the routine ended
    double wake;  // due once the clock reaches it; -inf: next frame; NaN: a predicate decides
    bool checkOwner;  // its owner's life is checked before each resume
};

// What the scheduler shares with the chain it is resuming on this thread; on its stack.
struct Suspension {
    enum Flag : std::uint8_t { StopRequested = 1, Finished = 2, Failed = 4, PredicatePending = 8 };
    RoutineSlot* slot;  // of the chain being resumed (Scheduler::Update says when it may be stale)
    double now;  // the scheduler's clock
    PredicateWait* predicate;
    const void* scheduler;
    Suspension* outer;  // a routine may start another, which runs at once
    std::uint8_t flags;
};
// The innermost scheduler running routines on this thread, if any.
extern constinit thread_local Suspension* tSuspension;

inline void SetLeaf(Suspension* s, std::coroutine_handle<> h) noexcept { s->slot->leaf = h.address(); }

// Frames of finished routines are kept per size class and reused, so starting a routine in steady
// state does not touch the heap.
void* AllocateRoutineFrame(std::size_t size);
void FreeRoutineFrame(void* frame, std::size_t size) noexcept;

struct RoutinePromise {
    // Set while this routine is awaited by another: the one to resume when it ends.
    std::coroutine_handle<> continuation;

    Routine get_return_object() noexcept;
    std::suspend_always initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<RoutinePromise> h) noexcept {
            Suspension* s = tSuspension;
            const std::coroutine_handle<> next = h.promise().continuation;
            if (next && !(s->flags & Suspension::Failed)) {
                SetLeaf(s, next);
                return next;
            }
            s->flags |= Suspension::Finished;
            return std::noop_coroutine();
        }
        void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept {
        tSuspension->flags |= Suspension::Failed;
        Log::Exception("routine", std::current_exception());
    }

    static void* operator new(std::size_t size) { return AllocateRoutineFrame(size); }
    static void operator delete(void* frame, std::size_t size) noexcept { FreeRoutineFrame(frame, size); }
};

}  // namespace detail

// A cooperative routine: `Routine Blink() { co_await Wait(0.3); ... }`. Nothing runs until it is
// started (Component::StartRoutine or Scheduler::Start), which runs it at once up to its first wait.
// Every wait lasts at least until the next frame. Move-only owner of its coroutine.
// Awaiting another routine (`co_await Child()`) runs the child at once and resumes after it ends.
// Arguments: a child that takes arguments with destructors (a callback, a string, a Ref) is made
// first and then awaited (`Routine c = Child(x); co_await std::move(c);`). Written inside the
// co_await, the argument temporaries are destroyed twice by our compiler (GCC 12) when the
// awaiting routine is torn down while suspended there, which frees live memory. The same holds
// for a `WaitUntil` predicate that captures by copy (`auto w = WaitUntil([p] {...}); co_await w;`).
// tests/engine/CoAwaitArgumentsTest.cpp checks src/ for both.
class [[nodiscard]] Routine {
public:
    using promise_type = detail::RoutinePromise;
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) noexcept : _handle(handle) {}
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const noexcept { return static_cast<bool>(_handle); }
    bool Done() const noexcept { return !_handle || _handle.done(); }
    Handle Release() noexcept { return std::exchange(_handle, {}); }

    struct Awaiter {
        Handle child;
        explicit Awaiter(Handle h) noexcept : child(h) {}
        Awaiter(Awaiter&& other) noexcept : child(std::exchange(other.child, {})) {}
        Awaiter(const Awaiter&) = delete;
        Awaiter& operator=(const Awaiter&) = delete;
        ~Awaiter() {
            if (child) child.destroy();
        }
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> parent) noexcept {
            child.promise().continuation = parent;
            detail::SetLeaf(detail::tSuspension, child);
            return child;
        }
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() && noexcept { return Awaiter{Release()}; }

private:
    void Reset() noexcept {
        if (_handle) {
            _handle.destroy();
            _handle = {};
        }
    }
    Handle _handle;
};

inline Routine detail::RoutinePromise::get_return_object() noexcept {
    return Routine(std::coroutine_handle<RoutinePromise>::from_promise(*this));
}

// Waits this many seconds of game time (and at least one frame).
struct Wait {
    double seconds;
    explicit Wait(double s) noexcept : seconds(s > 0 ? s : 0) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<detail::RoutinePromise>) const noexcept {
        const detail::Suspension* s = detail::tSuspension;
        s->slot->wake = s->now + seconds;
    }
    void await_resume() const noexcept {}
};

// Waits for the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<detail::RoutinePromise>) const noexcept {
        // Nothing to record: a resumed routine is due next frame unless its wait says otherwise.
    }
    void await_resume() const noexcept {}
};

// Checks the predicate once per frame, from the next frame on, and resumes in the first frame it holds.
template <class Predicate>
struct WaitUntil : detail::PredicateWait {
    Predicate predicate;
    explicit WaitUntil(Predicate p)
        : detail::PredicateWait{[](detail::PredicateWait* self) {
              return static_cast<bool>(static_cast<WaitUntil*>(self)->predicate());
          }},
          predicate(std::move(p)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<detail::RoutinePromise>) noexcept {
        detail::Suspension* s = detail::tSuspension;
        s->slot->wake = std::numeric_limits<double>::quiet_NaN();
        s->predicate = this;
        s->flags |= detail::Suspension::PredicatePending;
    }
    void await_resume() const noexcept {}
};
template <class Predicate>
WaitUntil(Predicate) -> WaitUntil<Predicate>;

// The game time of the frame the routine runs in, without suspending: `double t = co_await GameTime();`
struct GameTime {
    bool await_ready() const noexcept { return true; }
    void await_suspend(std::coroutine_handle<>) const noexcept {}
    double await_resume() const noexcept {
        const detail::Suspension* s = detail::tSuspension;
        return s ? s->now : 0;
    }
};

}  // namespace zob::engine
