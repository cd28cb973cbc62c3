#include "engine/routines/Scheduler.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "engine/base/Log.h"

namespace zob::engine {
namespace {
// Game time is a sum of frame steps; a wait of exactly k steps must not miss by a rounding error.
constexpr double kTimeEpsilon = 1e-9;
// An interval far shorter than a frame must not stall the frame catching up.
constexpr int kMaxTicksPerFrame = 1000;
constexpr double kNextFrame = -std::numeric_limits<double>::infinity();
constexpr double kNever = std::numeric_limits<double>::infinity();

// Makes a scheduler the one routines on this thread talk to while it runs them.
class SuspensionScope {
public:
    SuspensionScope(detail::Suspension& s, const void* scheduler, double now) : _s(s) {
        s.slot = nullptr;
        s.now = now;
        s.predicate = nullptr;
        s.scheduler = scheduler;
        s.outer = detail::tSuspension;
        s.flags = 0;
        detail::tSuspension = &s;
    }
    ~SuspensionScope() { detail::tSuspension = _s.outer; }
    SuspensionScope(const SuspensionScope&) = delete;
    SuspensionScope& operator=(const SuspensionScope&) = delete;

private:
    detail::Suspension& _s;
};

// Leaves `s.slot` naming the slot afterwards: the frame loop reassigns it before anything else
// could run a routine's code (see Update).
inline void ResumeSlot(detail::Suspension& s, detail::RoutineSlot* slot, void* leaf) {
    slot->wake = kNextFrame;  // unless the chain says otherwise as it suspends
    s.slot = slot;
    // The promise catches and reports what the routine throws.
    std::coroutine_handle<>::from_address(leaf).resume();
}
}  // namespace

void TimerHandle::Cancel() {
    if (auto s = _scheduler.lock()) (*s)->Cancel(_id);
}

bool TimerHandle::IsActive() const {
    auto s = _scheduler.lock();
    return s && (*s)->IsTimerActive(_id);
}

Scheduler::Scheduler() : _self(std::make_shared<Scheduler*>(this)) {
    // Starting a routine should cost its frame at most, also in a young scheduler.
    _slots.reserve(64);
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
    if (id == 0 || it == _taskInfo.end() || it->id != id) return _slots.size();
    const auto index = static_cast<std::size_t>(it - _taskInfo.begin());
    return it->root ? index : _slots.size();
}

RoutineHandle Scheduler::Start(Routine routine, const Object* owner) {
    return StartTask(std::move(routine), owner, owner != nullptr);
}

RoutineHandle Scheduler::StartReported(Routine routine, const Object& owner) {
    return StartTask(std::move(routine), &owner, false);
}

RoutineHandle Scheduler::StartTask(Routine routine, const Object* owner, bool checkOwner) {
    Routine::Handle handle = routine.Release();
    if (!handle || handle.done()) {
        if (handle) handle.destroy();
        return {};
    }
    if (owner && !owner->IsAlive()) {
        handle.destroy();
        return {};
    }
    handle.promise().continuation = {};

    TaskInfo info;
    info.root = handle;
    if (owner) {
        info.owner = owner->LifeToken();
        info.ownerId = owner->Id();
    }
    info.id = _nextId++;
    const auto id = info.id;
    void* leaf = handle.address();
    const Slot* before = _slots.data();
    _slots.push_back({leaf, kNextFrame, checkOwner});
    _taskInfo.push_back(std::move(info));
    if (_slots.data() != before) KeepRunningSlots(before);
    ++_liveTasks;
    const std::size_t index = _slots.size() - 1;
    detail::Suspension s;
    SuspensionScope scope(s, this, _clock.now);
    ResumeSlot(s, &_slots[index], leaf);
    s.slot = nullptr;
    if (s.flags != 0) Settle(index, s);
    return RoutineHandle(id);
}

// A start from inside a running routine may have moved the slots: the chains being resumed follow.
void Scheduler::KeepRunningSlots(const Slot* before) {
    const auto base = reinterpret_cast<std::uintptr_t>(before);
    for (detail::Suspension* s = detail::tSuspension; s; s = s->outer) {
        if (s->scheduler != this || !s->slot) continue;
        const std::size_t index = (reinterpret_cast<std::uintptr_t>(s->slot) - base) / sizeof(Slot);
        s->slot = _slots.data() + index;
    }
}

void Scheduler::Settle(std::size_t index, detail::Suspension& s) {
    using S = detail::Suspension;
    const std::uint8_t flags = s.flags;
    s.flags = 0;
    if (flags & (S::StopRequested | S::Finished | S::Failed)) {
        EndTask(index);  // slots are only appended while routines run: the index still names this one
        return;
    }
    if (flags & S::PredicatePending) _taskInfo[index].predicate = s.predicate;
}

bool Scheduler::PredicateHolds(std::size_t index) {
    detail::PredicateWait* wait = _taskInfo[index].predicate;
    try {
        return wait->test(wait);
    } catch (...) {
        Log::Exception("routine", std::current_exception());
        EndTask(index);
        return false;
    }
}

detail::Suspension* Scheduler::RunningNow(std::size_t index) const {
    const Slot* slot = _slots.data() + index;
    for (detail::Suspension* s = detail::tSuspension; s; s = s->outer)
        if (s->scheduler == this && s->slot == slot) return s;
    return nullptr;
}

bool Scheduler::IsResuming() const {
    for (const detail::Suspension* s = detail::tSuspension; s; s = s->outer)
        if (s->scheduler == this && s->slot) return true;
    return false;
}

void Scheduler::EndTask(std::size_t index) {
    TaskInfo& info = _taskInfo[index];
    Routine::Handle root = info.root;
    if (!root) return;
    info.root = {};
    info.owner.reset();
    info.predicate = nullptr;
    _slots[index] = {nullptr, kNever, false};
    --_liveTasks;
    ++_deadTasks;
    _tasksDirty = true;
    // Destroying the frame runs destructors of its locals, which may start or stop routines.
    root.destroy();
}

void Scheduler::RequestStop(std::size_t index) {
    if (detail::Suspension* running = RunningNow(index))
        running->flags |= detail::Suspension::StopRequested;  // destroyed as soon as it suspends
    else EndTask(index);
}

void Scheduler::Stop(RoutineHandle handle) {
    const std::size_t index = FindTask(handle.Id());
    if (index != _slots.size()) RequestStop(index);
    CompactIfSparse();
}

void Scheduler::CompactIfSparse() {
    // Amortised: stopping many routines one by one between frames stays linear.
    if (_updating == 0 && _deadTasks > 32 && _deadTasks * 2 > _slots.size()) Compact();
}

bool Scheduler::IsRunning(RoutineHandle handle) const {
    const std::size_t index = FindTask(handle.Id());
    if (index == _slots.size()) return false;
    const detail::Suspension* running = RunningNow(index);
    return !running || !(running->flags & detail::Suspension::StopRequested);
}

void Scheduler::StopOwner(ObjectId owner) {
    if (owner == 0 || _liveTasks == 0) return;
    for (std::size_t i = 0; i < _taskInfo.size(); ++i)
        if (_taskInfo[i].root && _taskInfo[i].ownerId == owner) RequestStop(i);
    CompactIfSparse();
}

void Scheduler::SweepDead() {
    for (std::size_t i = 0; i < _taskInfo.size(); ++i) {
        const TaskInfo& info = _taskInfo[i];
        if (info.root && info.owner && !info.owner->alive) RequestStop(i);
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
    if (!_frameBegun) _eligibleEnd = _slots.size();
    _frameBegun = false;
    RunTimers();
    const std::size_t count = std::min(_slots.size(), _eligibleEnd);
    const double now = _clock.now + kTimeEpsilon;
    {  // the pass is over before compaction looks for running routines
        detail::Suspension s;
        SuspensionScope scope(s, this, _clock.now);
        for (std::size_t i = 0; i < count; ++i) {
            // `s.slot` still names the slot resumed last, or one that has ended; code run here
            // (destructors, predicates) must find it naming no live routine but its own.
            const Slot slot = _slots[i];
            // An owner that does not report its end is checked first: a predicate may read it.
            if (slot.checkOwner) [[unlikely]] {
                if (!_taskInfo[i].owner->alive) {
                    s.slot = nullptr;
                    RequestStop(i);
                    continue;
                }
            }
            if (!(now >= slot.wake)) [[unlikely]] {
                if (!std::isnan(slot.wake)) continue;
                // The predicate runs as its routine: stopping it from there ends it right after.
                s.slot = &_slots[i];
                const bool holds = PredicateHolds(i);
                if (s.flags != 0) Settle(i, s);
                if (!holds || !_slots[i].leaf) continue;
            }
            ResumeSlot(s, &_slots[i], slot.leaf);
            if (s.flags != 0) [[unlikely]]
                Settle(i, s);
        }
    }
    --_updating;
    Compact();
}

double Scheduler::RealNow() const {
    if (_realClock) return _realClock();
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void Scheduler::RunTimers() {
    const std::size_t count = _timers.size();
    double realNow = std::numeric_limits<double>::quiet_NaN();  // read once, when a timer needs it
    for (std::size_t i = 0; i < count; ++i) {
        Timer* timer = _timers[i].get();
        if (timer->cancelled) continue;
        if (timer->hasOwner && !timer->owner->alive) {
            timer->cancelled = true;
            _timersDirty = true;
            continue;
        }
        if (_clock.frame < timer->earliestFrame) continue;
        if (timer->realTime) {
            if (std::isnan(realNow)) realNow = RealNow();
            if (realNow < timer->due) continue;
        } else if (_clock.now + kTimeEpsilon < timer->due) {
            continue;
        }
        if (timer->interval <= 0) {
            timer->cancelled = true;  // before the call, so that the callback may cancel or re-arm freely
            _timersDirty = true;
            Guarded("timer callback", [&] { timer->fn(); });
            continue;
        }
        int ticks = 0;
        while (!timer->cancelled && _clock.now + kTimeEpsilon >= timer->due && ticks < kMaxTicksPerFrame) {
            timer->due += timer->interval;
            ++ticks;
            Guarded("timer callback", [&] { timer->fn(); });
            if (timer->hasOwner && !timer->owner->alive) timer->cancelled = true;
        }
        if (ticks == kMaxTicksPerFrame) timer->due = _clock.now + timer->interval;
        if (timer->cancelled) _timersDirty = true;
    }
}

void Scheduler::Compact() {
    if (_updating > 0) return;
    // Indices of running routines must stay put until they suspend.
    if (_tasksDirty && !IsResuming()) {
        std::size_t out = 0, eligible = 0;
        for (std::size_t i = 0; i < _slots.size(); ++i) {
            if (!_taskInfo[i].root) continue;
            if (i < _eligibleEnd) ++eligible;
            if (out != i) {
                _slots[out] = _slots[i];
                _taskInfo[out] = std::move(_taskInfo[i]);
            }
            ++out;
        }
        _slots.resize(out);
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

TimerHandle Scheduler::AddTimer(double delay, double interval, std::function<void()> fn, const Object* owner,
                                bool realTime) {
    if (!fn || (owner && !owner->IsAlive())) return {};
    auto timer = std::make_unique<Timer>();
    timer->id = _nextId++;
    timer->realTime = realTime;
    timer->due = (realTime ? RealNow() : _clock.now) + (delay > 0 ? delay : 0);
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

TimerHandle Scheduler::AfterRealTime(double seconds, std::function<void()> fn, const Object* owner) {
    return AddTimer(seconds, 0, std::move(fn), owner, true);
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
    for (std::size_t i = 0; i < _taskInfo.size(); ++i)
        if (_taskInfo[i].root) RequestStop(i);
    for (auto& timer : _timers) timer->cancelled = true;
    _timersDirty = true;
    Compact();
}

}  // namespace zob::engine
