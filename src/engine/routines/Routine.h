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

enum class WaitKind : std::uint8_t { None, Frame, Time, Predicate };

// Frames of finished routines are kept per size class and reused, so starting a routine in steady
// state does not touch the heap.
void* AllocateRoutineFrame(std::size_t size);
void FreeRoutineFrame(void* frame, std::size_t size) noexcept;
void ReportRoutineException(std::exception_ptr error) noexcept;

struct RoutinePromise {
    // A routine awaited by another runs in the same chain; the outermost promise ("root") holds what
    // the chain is waiting for and which coroutine of the chain resumes next.
    RoutinePromise* root = this;
    std::coroutine_handle<> continuation;  // the routine awaiting this one

    // Root only.
    std::coroutine_handle<> leaf;
    Scheduler* scheduler = nullptr;
    bool (*predicate)(void*) = nullptr;
    void* predicateContext = nullptr;
    double wakeTime = 0;
    std::uint64_t wakeFrame = 0;
    WaitKind kind = WaitKind::None;
    bool failed = false;
    bool finished = false;

    Routine get_return_object() noexcept;
    std::suspend_always initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<RoutinePromise> h) noexcept {
            RoutinePromise& p = h.promise();
            if (p.continuation && !p.root->failed) {
                p.root->leaf = p.continuation;
                return p.continuation;
            }
            p.root->finished = true;
            return std::noop_coroutine();
        }
        void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept {
        root->failed = true;
        ReportRoutineException(std::current_exception());
    }

    static void* operator new(std::size_t size) { return AllocateRoutineFrame(size); }
    static void operator delete(void* frame, std::size_t size) noexcept { FreeRoutineFrame(frame, size); }
};

double SchedulerNow(const Scheduler& scheduler) noexcept;
std::uint64_t SchedulerFrame(const Scheduler& scheduler) noexcept;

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
inline void SuspendUntil(std::coroutine_handle<RoutinePromise> h, WaitKind kind) noexcept {
    RoutinePromise* r = h.promise().root;
    r->leaf = h;
    r->kind = kind;
    r->wakeFrame = SchedulerFrame(*r->scheduler) + 1;
}
}  // namespace detail

// Waits this many seconds of game time (and at least one frame).
struct Wait {
    double seconds;
    explicit Wait(double s) noexcept : seconds(s > 0 ? s : 0) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<detail::RoutinePromise> h) const noexcept {
        detail::SuspendUntil(h, detail::WaitKind::Time);
        detail::RoutinePromise* r = h.promise().root;
        r->wakeTime = detail::SchedulerNow(*r->scheduler) + seconds;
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
struct WaitUntil {
    Predicate predicate;
    explicit WaitUntil(Predicate p) : predicate(std::move(p)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<detail::RoutinePromise> h) noexcept {
        detail::SuspendUntil(h, detail::WaitKind::Predicate);
        detail::RoutinePromise* r = h.promise().root;
        r->predicate = [](void* self) { return static_cast<bool>(static_cast<WaitUntil*>(self)->predicate()); };
        r->predicateContext = this;
    }
    void await_resume() const noexcept {}
};
template <class Predicate>
WaitUntil(Predicate) -> WaitUntil<Predicate>;

}  // namespace zob::engine
