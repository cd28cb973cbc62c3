#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <type_traits>
#include <utility>

namespace zob::engine {

class Scheduler;
class Routine;

namespace detail {

// What a suspended chain waits for. Waits only record their kind and argument; the scheduler turns
// a time wait into a wake-up time once the chain has suspended (it has the clock at hand).
enum class WaitKind : std::uint8_t { None, Frame, Time, Predicate };

// The scheduler's clock.
struct RoutineClock {
    double now = 0;
    std::uint64_t frame = 0;
};
// The clock of the scheduler running routines on this thread right now (for GameTime).
const RoutineClock* CurrentRoutineClock() noexcept;

// A predicate wait, tested by the scheduler through a plain function pointer.
struct PredicateWait {
    bool (*test)(PredicateWait*);
};

// Frames of finished routines are kept per size class and reused, so starting a routine in steady
// state does not touch the heap.
void* AllocateRoutineFrame(std::size_t size);
void FreeRoutineFrame(void* frame, std::size_t size) noexcept;
void ReportRoutineException(std::exception_ptr error) noexcept;

// Kept small on purpose: the scheduler touches one cache line per resumed routine.
struct RoutinePromise {
    // A routine awaited by another runs in the same chain; the outermost promise ("root") holds what
    // the chain is waiting for and which coroutine of the chain resumes next.
    RoutinePromise* root = this;
    union {
        std::coroutine_handle<> leaf;          // root: the coroutine that resumes next
        std::coroutine_handle<> continuation;  // awaited one: the routine awaiting it
    };
    union {  // root, by kind: Time uses seconds then wakeTime, Predicate uses predicate
        double seconds = 0;
        double wakeTime;
        PredicateWait* predicate;
    };
    WaitKind kind = WaitKind::None;
    // Anything that needs the scheduler's attention after a step; 0 on the common path.
    enum Flag : std::uint8_t { TimePending = 1, StopRequested = 2, Finished = 4, Failed = 8 };
    std::uint8_t flags = 0;

    RoutinePromise() noexcept : leaf() {}
    bool IsRoot() const noexcept { return root == this; }

    Routine get_return_object() noexcept;
    std::suspend_always initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<RoutinePromise> h) noexcept {
            RoutinePromise& p = h.promise();
            if (!p.IsRoot() && !(p.root->flags & Failed)) {
                p.root->leaf = p.continuation;
                return p.continuation;
            }
            p.root->flags |= Finished;
            return std::noop_coroutine();
        }
        void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept {
        root->flags |= Failed;
        ReportRoutineException(std::current_exception());
    }

    static void* operator new(std::size_t size) { return AllocateRoutineFrame(size); }
    static void operator delete(void* frame, std::size_t size) noexcept { FreeRoutineFrame(frame, size); }
};

}  // namespace detail

// A cooperative routine: `Routine Blink() { co_await Wait(0.3); ... }`. Nothing runs until it is
// started (Component::StartRoutine or Scheduler::Start), which runs it at once up to its first wait.
// Every wait lasts at least until the next frame. Move-only owner of its coroutine.
// Awaiting another routine (`co_await Child()`) runs the child at once and resumes after it ends.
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
            promise_type& c = child.promise();
            c.root = parent.promise().root;
            c.continuation = parent;
            c.root->leaf = child;
            c.root->kind = detail::WaitKind::None;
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

namespace detail {
inline RoutinePromise& SuspendUntil(std::coroutine_handle<RoutinePromise> h, WaitKind kind) noexcept {
    RoutinePromise* r = h.promise().root;
    r->leaf = h;
    r->kind = kind;
    return *r;
}
}  // namespace detail

// Waits this many seconds of game time (and at least one frame).
struct Wait {
    double seconds;
    explicit Wait(double s) noexcept : seconds(s > 0 ? s : 0) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<detail::RoutinePromise> h) const noexcept {
        detail::RoutinePromise& r = detail::SuspendUntil(h, detail::WaitKind::Time);
        r.seconds = seconds;
        r.flags |= detail::RoutinePromise::TimePending;
    }
    void await_resume() const noexcept {}
};

// Waits for the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<detail::RoutinePromise> h) const noexcept {
        detail::SuspendUntil(h, detail::WaitKind::Frame);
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
    void await_suspend(std::coroutine_handle<detail::RoutinePromise> h) noexcept {
        detail::SuspendUntil(h, detail::WaitKind::Predicate).predicate = this;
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
        const detail::RoutineClock* clock = detail::CurrentRoutineClock();
        return clock ? clock->now : 0;
    }
};

}  // namespace zob::engine
