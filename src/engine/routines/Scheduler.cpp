#include "engine/routines/Scheduler.h"

#include <algorithm>

#include "engine/reactive/Event.h"

namespace zob::engine {
namespace {
// Game time is a sum of frame steps; a wait of exactly k steps must not miss by a rounding error.
constexpr double kTimeEpsilon = 1e-9;
// An interval far shorter than a frame must not stall the frame catching up.
constexpr int kMaxTicksPerFrame = 1000;
}  // namespace

namespace detail {
double SchedulerNow(const Scheduler& scheduler) noexcept { return scheduler.Now(); }
std::uint64_t SchedulerFrame(const Scheduler& scheduler) noexcept { return scheduler.Frame(); }
}  // namespace detail

void TimerHandle::Cancel() {
    if (auto s = _scheduler.lock()) (*s)->Cancel(_id);
}

bool TimerHandle::IsActive() const {
    auto s = _scheduler.lock();
    return s && (*s)->IsTimerActive(_id);
}

Scheduler::Scheduler() : _self(std::make_shared<Scheduler*>(this)) {}

Scheduler::~Scheduler() {
    _self.reset();
    Clear();
}

std::size_t Scheduler::FindTask(std::uint64_t id) const {
    if (id == 0) return _tasks.size();
    for (std::size_t i = 0; i < _tasks.size(); ++i)
        if (_tasks[i].id == id && _tasks[i].root) return i;
    return _tasks.size();
}

RoutineHandle Scheduler::Start(Routine routine, const Object* owner) {
    Routine::Handle handle = routine.Release();
    if (!handle || handle.done()) {
        if (handle) handle.destroy();
        return {};
    }
    if (owner && !owner->IsAlive()) {
        handle.destroy();
        return {};
    }
    detail::RoutinePromise& promise = handle.promise();
    promise.root = &promise;
    promise.scheduler = this;
    promise.leaf = handle;
    promise.kind = detail::WaitKind::None;

    Task task;
    task.root = handle;
    if (owner) {
        task.owner = owner->LifeToken();
        task.ownerId = owner->Id();
    }
    task.id = _nextId++;
    const auto id = task.id;
    _tasks.push_back(std::move(task));
    ++_liveTasks;
    const std::size_t index = _tasks.size() - 1;
    Resume(index);
    AfterResume(index);
    return RoutineHandle(id);
}

void Scheduler::Resume(std::size_t index) {
    Task& task = _tasks[index];
    ++task.running;
    std::coroutine_handle<> leaf = task.root.promise().leaf;
    leaf.resume();  // the promise catches and reports what the routine throws
}

void Scheduler::AfterResume(std::size_t index) {
    // Tasks are only appended while routines run, so the index still names the same task.
    Task& task = _tasks[index];
    --task.running;
    if (task.running == 0 && (task.stopRequested || task.root.promise().finished)) EndTask(index);
}

void Scheduler::EndTask(std::size_t index) {
    Task& task = _tasks[index];
    Routine::Handle root = task.root;
    if (!root) return;
    task.root = {};
    task.owner.reset();
    task.stopRequested = false;
    --_liveTasks;
    _tasksDirty = true;
    // Destroying the frame runs destructors of its locals, which may start or stop routines.
    root.destroy();
}

void Scheduler::Stop(RoutineHandle handle) {
    const std::size_t index = FindTask(handle.Id());
    if (index == _tasks.size()) return;
    if (_tasks[index].running > 0)
        _tasks[index].stopRequested = true;
    else
        EndTask(index);
}

bool Scheduler::IsRunning(RoutineHandle handle) const {
    const std::size_t index = FindTask(handle.Id());
    return index != _tasks.size() && !_tasks[index].stopRequested;
}

void Scheduler::StopOwner(ObjectId owner) {
    if (owner == 0 || _liveTasks == 0) return;
    for (std::size_t i = 0; i < _tasks.size(); ++i) {
        Task& task = _tasks[i];
        if (!task.root || task.ownerId != owner) continue;
        if (task.running > 0)
            task.stopRequested = true;
        else
            EndTask(i);
    }
}

void Scheduler::SweepDead() {
    for (std::size_t i = 0; i < _tasks.size(); ++i) {
        Task& task = _tasks[i];
        if (!task.root || !task.owner || task.owner->alive) continue;
        if (task.running > 0)
            task.stopRequested = true;
        else
            EndTask(i);
    }
    for (auto& timer : _timers) {
        if (!timer->cancelled && timer->hasOwner && !timer->owner->alive) {
            timer->cancelled = true;
            _timersDirty = true;
        }
    }
    if (_updating == 0) Compact();
}

void Scheduler::Update() {
    ++_updating;
    RunTimers();
    const std::size_t count = _tasks.size();  // routines started during this pass wait for the next frame
    for (std::size_t i = 0; i < count; ++i) {
        Task& task = _tasks[i];
        if (!task.root || task.running > 0) continue;
        if (task.owner && !task.owner->alive) {
            EndTask(i);
            continue;
        }
        const detail::RoutinePromise& p = task.root.promise();
        if (_frame < p.wakeFrame) continue;
        if (p.kind == detail::WaitKind::Time) {
            if (_now + kTimeEpsilon < p.wakeTime) continue;
        } else if (p.kind == detail::WaitKind::Predicate) {
            bool ready = false;
            try {
                ready = p.predicate(p.predicateContext);
            } catch (...) {
                detail::ReportRoutineException(std::current_exception());
                EndTask(i);
                continue;
            }
            if (!ready) continue;
        }
        Resume(i);
        AfterResume(i);
    }
    --_updating;
    Compact();
}

void Scheduler::RunTimers() {
    const std::size_t count = _timers.size();
    for (std::size_t i = 0; i < count; ++i) {
        Timer* timer = _timers[i].get();
        if (timer->cancelled) continue;
        if (timer->hasOwner && !timer->owner->alive) {
            timer->cancelled = true;
            _timersDirty = true;
            continue;
        }
        if (_frame < timer->earliestFrame || _now + kTimeEpsilon < timer->due) continue;
        if (timer->interval <= 0) {
            timer->cancelled = true;  // before the call, so that the callback may cancel or re-arm freely
            _timersDirty = true;
            try {
                timer->fn();
            } catch (...) {
                detail::LogHandlerException("timer callback", std::current_exception());
            }
            continue;
        }
        int ticks = 0;
        while (!timer->cancelled && _now + kTimeEpsilon >= timer->due && ticks < kMaxTicksPerFrame) {
            timer->due += timer->interval;
            ++ticks;
            try {
                timer->fn();
            } catch (...) {
                detail::LogHandlerException("timer callback", std::current_exception());
            }
            if (timer->hasOwner && !timer->owner->alive) timer->cancelled = true;
        }
        if (ticks == kMaxTicksPerFrame) timer->due = _now + timer->interval;
        if (timer->cancelled) _timersDirty = true;
    }
}

void Scheduler::Compact() {
    if (_updating > 0) return;
    if (_tasksDirty) {
        bool anyRunning = false;
        for (const auto& t : _tasks) anyRunning |= t.running > 0;
        // Indices of running tasks must stay put until they suspend.
        if (!anyRunning) {
            std::erase_if(_tasks, [](const Task& t) { return !t.root; });
            _tasksDirty = false;
        }
    }
    if (_timersDirty) {
        // Callbacks are destroyed outside of any call.
        std::erase_if(_timers, [](const std::unique_ptr<Timer>& t) { return t->cancelled; });
        _timersDirty = false;
    }
}

TimerHandle Scheduler::AddTimer(double delay, double interval, std::function<void()> fn, const Object* owner) {
    if (!fn || (owner && !owner->IsAlive())) return {};
    auto timer = std::make_unique<Timer>();
    timer->id = _nextId++;
    timer->due = _now + (delay > 0 ? delay : 0);
    timer->interval = interval;
    timer->earliestFrame = _frame + 1;
    timer->fn = std::move(fn);
    if (owner) {
        timer->owner = owner->LifeToken();
        timer->hasOwner = true;
    }
    const auto id = timer->id;
    _timers.push_back(std::move(timer));
    return TimerHandle(_self, id);
}

TimerHandle Scheduler::After(double seconds, std::function<void()> fn, const Object* owner) {
    return AddTimer(seconds, 0, std::move(fn), owner);
}

TimerHandle Scheduler::Every(double seconds, std::function<void()> fn, const Object* owner) {
    // A non-positive interval ticks once per frame.
    const double interval = seconds > 0 ? seconds : 1e-12;
    return AddTimer(interval, interval, std::move(fn), owner);
}

void Scheduler::Cancel(std::uint64_t timerId) {
    for (auto& timer : _timers) {
        if (timer->id == timerId && !timer->cancelled) {
            timer->cancelled = true;
            _timersDirty = true;
            break;
        }
    }
    Compact();
}

bool Scheduler::IsTimerActive(std::uint64_t timerId) const {
    for (const auto& timer : _timers)
        if (timer->id == timerId) return !timer->cancelled;
    return false;
}

std::size_t Scheduler::TimerCount() const {
    std::size_t n = 0;
    for (const auto& timer : _timers) n += !timer->cancelled;
    return n;
}

void Scheduler::Clear() {
    for (std::size_t i = 0; i < _tasks.size(); ++i) {
        if (!_tasks[i].root) continue;
        if (_tasks[i].running > 0)
            _tasks[i].stopRequested = true;
        else
            EndTask(i);
    }
    for (auto& timer : _timers) timer->cancelled = true;
    _timersDirty = true;
    Compact();
}

}  // namespace zob::engine
