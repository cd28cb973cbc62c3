#include "engine/routines/Scheduler.h"

#include <algorithm>

#include "engine/reactive/Event.h"

namespace zob::engine {
namespace {
// Game time is a sum of frame steps; a wait of exactly k steps must not miss by a rounding error.
constexpr double kTimeEpsilon = 1e-9;
// An interval far shorter than a frame must not stall the frame catching up.
constexpr int kMaxTicksPerFrame = 1000;
thread_local const detail::RoutineClock* tClock = nullptr;

// Makes a scheduler's clock the one routines read while they run.
class ClockScope {
public:
    explicit ClockScope(const detail::RoutineClock* clock) : _previous(tClock) { tClock = clock; }
    ~ClockScope() { tClock = _previous; }
    ClockScope(const ClockScope&) = delete;
    ClockScope& operator=(const ClockScope&) = delete;

private:
    const detail::RoutineClock* _previous;
};
}  // namespace

const detail::RoutineClock* detail::CurrentRoutineClock() noexcept { return tClock; }

void TimerHandle::Cancel() {
    if (auto s = _scheduler.lock()) (*s)->Cancel(_id);
}

bool TimerHandle::IsActive() const {
    auto s = _scheduler.lock();
    return s && (*s)->IsTimerActive(_id);
}

Scheduler::Scheduler() : _self(std::make_shared<Scheduler*>(this)) {
    // Starting a routine should cost its frame at most, also in a young scheduler.
    _tasks.reserve(64);
    _taskInfo.reserve(64);
}

Scheduler::~Scheduler() {
    _self.reset();
    Clear();
}

std::size_t Scheduler::FindTask(std::uint64_t id) const {
    // Ids grow with every start and compaction keeps the order: binary search.
    auto it = std::lower_bound(_taskInfo.begin(), _taskInfo.end(), id,
                               [](const TaskInfo& info, std::uint64_t value) { return info.id < value; });
    if (id == 0 || it == _taskInfo.end() || it->id != id) return _tasks.size();
    const auto index = static_cast<std::size_t>(it - _taskInfo.begin());
    return _tasks[index].root ? index : _tasks.size();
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
    promise.leaf = handle;
    promise.kind = detail::WaitKind::None;
    promise.flags = 0;

    TaskInfo info;
    if (owner) {
        info.owner = owner->LifeToken();
        info.ownerId = owner->Id();
    }
    info.id = _nextId++;
    const auto id = info.id;
    _tasks.push_back({handle, info.owner.get()});
    _taskInfo.push_back(std::move(info));
    ++_liveTasks;
    ClockScope scope(&_clock);
    Resume(_tasks.size() - 1, promise);
    return RoutineHandle(id);
}

inline void Scheduler::Resume(std::size_t index, detail::RoutinePromise& p) {
    const RunningEntry* const outer = _running;  // restored from a register, not reloaded from the entry
    const RunningEntry entry{&p, outer};
    _running = &entry;
    p.leaf.resume();  // the promise catches and reports what the routine throws
    _running = outer;
    if (p.flags != 0) [[unlikely]]
        Settle(index, p);
}

void Scheduler::Settle(std::size_t index, detail::RoutinePromise& p) {
    using P = detail::RoutinePromise;
    if (p.flags & (P::StopRequested | P::Finished)) {
        EndTask(index);  // tasks are only appended while routines run: the index still names this one
        return;
    }
    // A time wait counts from this frame's clock. (Every wait lasts at least until the next frame:
    // a pass visits each routine once and skips those started during the frame.)
    if (p.flags & P::TimePending) {
        p.flags &= static_cast<std::uint8_t>(~P::TimePending);
        p.wakeTime = _clock.now + p.seconds;
    }
}

bool Scheduler::Due(std::size_t index, detail::RoutinePromise& p, double now) {
    if (p.kind == detail::WaitKind::Time) return now >= p.wakeTime;
    if (p.kind != detail::WaitKind::Predicate) return true;
    try {
        return p.predicate->test(p.predicate);
    } catch (...) {
        detail::ReportRoutineException(std::current_exception());
        EndTask(index);
        return false;
    }
}

bool Scheduler::IsRunningNow(const detail::RoutinePromise& p) const {
    for (const RunningEntry* e = _running; e; e = e->outer)
        if (e->promise == &p) return true;
    return false;
}

void Scheduler::EndTask(std::size_t index) {
    Task& task = _tasks[index];
    Routine::Handle root = task.root;
    if (!root) return;
    task.root = {};
    task.owner = nullptr;
    _taskInfo[index].owner.reset();
    --_liveTasks;
    ++_deadTasks;
    _tasksDirty = true;
    // Destroying the frame runs destructors of its locals, which may start or stop routines.
    root.destroy();
}

void Scheduler::RequestStop(std::size_t index) {
    detail::RoutinePromise& p = _tasks[index].root.promise();
    if (IsRunningNow(p))
        p.flags |= detail::RoutinePromise::StopRequested;  // destroyed as soon as it suspends
    else
        EndTask(index);
}

void Scheduler::Stop(RoutineHandle handle) {
    const std::size_t index = FindTask(handle.Id());
    if (index != _tasks.size()) RequestStop(index);
    CompactIfSparse();
}

void Scheduler::CompactIfSparse() {
    // Amortised: stopping many routines one by one between frames stays linear.
    if (_updating == 0 && _deadTasks > 32 && _deadTasks * 2 > _tasks.size()) Compact();
}

bool Scheduler::IsRunning(RoutineHandle handle) const {
    const std::size_t index = FindTask(handle.Id());
    return index != _tasks.size() &&
           !(_tasks[index].root.promise().flags & detail::RoutinePromise::StopRequested);
}

void Scheduler::StopOwner(ObjectId owner) {
    if (owner == 0 || _liveTasks == 0) return;
    for (std::size_t i = 0; i < _tasks.size(); ++i)
        if (_tasks[i].root && _taskInfo[i].ownerId == owner) RequestStop(i);
    CompactIfSparse();
}

void Scheduler::SweepDead() {
    for (std::size_t i = 0; i < _tasks.size(); ++i) {
        const Task& task = _tasks[i];
        if (task.root && task.owner && !task.owner->alive) RequestStop(i);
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
    if (!_frameBegun) _eligibleEnd = _tasks.size();
    _frameBegun = false;
    RunTimers();
    ClockScope scope(&_clock);
    const std::size_t count = std::min(_tasks.size(), _eligibleEnd);
    const double now = _clock.now + kTimeEpsilon;
    for (std::size_t i = 0; i < count; ++i) {
        const Task task = _tasks[i];
        if (!task.root) continue;
        if (task.owner && !task.owner->alive) [[unlikely]] {
            RequestStop(i);
            continue;
        }
        detail::RoutinePromise& p = task.root.promise();
        if (p.kind == detail::WaitKind::Time) {
            if (now < p.wakeTime) continue;
        } else if (p.kind != detail::WaitKind::Frame && !Due(i, p, now)) {
            continue;
        }
        Resume(i, p);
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
        if (_clock.frame < timer->earliestFrame || _clock.now + kTimeEpsilon < timer->due) continue;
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
        while (!timer->cancelled && _clock.now + kTimeEpsilon >= timer->due && ticks < kMaxTicksPerFrame) {
            timer->due += timer->interval;
            ++ticks;
            try {
                timer->fn();
            } catch (...) {
                detail::LogHandlerException("timer callback", std::current_exception());
            }
            if (timer->hasOwner && !timer->owner->alive) timer->cancelled = true;
        }
        if (ticks == kMaxTicksPerFrame) timer->due = _clock.now + timer->interval;
        if (timer->cancelled) _timersDirty = true;
    }
}

void Scheduler::Compact() {
    if (_updating > 0) return;
    // Indices of running routines must stay put until they suspend.
    if (_tasksDirty && !_running) {
        std::size_t out = 0, eligible = 0;
        for (std::size_t i = 0; i < _tasks.size(); ++i) {
            if (!_tasks[i].root) continue;
            if (i < _eligibleEnd) ++eligible;
            if (out != i) {
                _tasks[out] = _tasks[i];
                _taskInfo[out] = std::move(_taskInfo[i]);
            }
            ++out;
        }
        _tasks.resize(out);
        _taskInfo.resize(out);
        _eligibleEnd = eligible;
        _deadTasks = 0;
        _tasksDirty = false;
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
    timer->due = _clock.now + (delay > 0 ? delay : 0);
    timer->interval = interval;
    timer->earliestFrame = _clock.frame + 1;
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
    for (std::size_t i = 0; i < _tasks.size(); ++i)
        if (_tasks[i].root) RequestStop(i);
    for (auto& timer : _timers) timer->cancelled = true;
    _timersDirty = true;
    Compact();
}

}  // namespace zob::engine
