#pragma once

// The routine scheduler keeps one fast path: a frame walks a dense array of slots (the coroutine to
// resume, its wake time, whether its owner is checked) and resumes each due one directly. It relies on:
//  - `_slots` and `_taskInfo` are index-aligned; while a frame runs, slots are only appended (a start
//    from inside a routine), and a pointer into them held by a running chain is re-aimed when the
//    array moves (KeepRunningSlots);
//  - an ended routine keeps its slot (no leaf, never due) until Compact runs after the frame;
//  - ids only grow and compaction keeps the order, so an id is found by binary search;
//  - routine frames are pooled per size class, so a start in steady state does not allocate.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Object.h"
#include "engine/routines/Routine.h"

namespace zob::engine {

class Scheduler;

// Identifies a started routine; stays harmless after the routine ended.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::uint64_t id) : _id(id) {}
    std::uint64_t Id() const { return _id; }
    explicit operator bool() const { return _id != 0; }
    bool operator==(const RoutineHandle&) const = default;

private:
    std::uint64_t _id = 0;
};

// A one-shot or interval timer. Cancel is harmless once the timer has ended or its scheduler is gone.
class TimerHandle {
public:
    TimerHandle() = default;
    TimerHandle(std::weak_ptr<Scheduler*> scheduler, std::uint64_t id) : _scheduler(std::move(scheduler)), _id(id) {}
    void Cancel();
    bool IsActive() const;
    std::uint64_t Id() const { return _id; }
    explicit operator bool() const { return _id != 0; }

private:
    std::weak_ptr<Scheduler*> _scheduler;
    std::uint64_t _id = 0;
};

// Runs routines and timers on the game clock, once per frame (main thread only).
// Anything started with an owner dies with it: its routine frame is destroyed, never resumed, and no
// timer callback runs after the owner's death.
//
// It keeps a second clock, the real one: steady wall time that stepping does not touch. A wait on a
// peer (a time-out, a back-off, a guard) runs on it, so a run that steps the game clock faster than
// the wall clock speeds up what the player sees and never how long the client waits for a server.
// Real-time timers are still fired from the frame, at the first frame whose real clock has passed them.
class Scheduler {
public:
    using RealClock = std::function<double()>;  // seconds; only differences are used

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Game clock of the frame being run (set by the engine at the start of every frame).
    void BeginFrame(double now, std::uint64_t frame) {
        _clock.now = now;
        _clock.frame = frame;
        _eligibleEnd = _slots.size();  // routines started from here on wait for the next frame
        _frameBegun = true;
    }
    double Now() const { return _clock.now; }
    std::uint64_t Frame() const { return _clock.frame; }

    // The real clock now: the steady clock, or the one a test set.
    double RealNow() const;
    // Tests drive the real clock themselves (deterministic, no sleeping); empty: the steady clock.
    void SetRealClock(RealClock clock) { _realClock = std::move(clock); }

    // Fires due timers, then resumes every routine whose wait is over.
    void Update();

    // Runs the routine at once up to its first wait.
    RoutineHandle Start(Routine routine, const Object* owner = nullptr);
    // The same, for an owner whose end this scheduler always hears of (StopOwner or SweepDead) before
    // anything else runs, as the engine does for components: its routines skip the liveness check on
    // every resume. Any other owner is checked before each step.
    RoutineHandle StartReported(Routine routine, const Object& owner);
    void Stop(RoutineHandle handle);
    bool IsRunning(RoutineHandle handle) const;
    void StopOwner(ObjectId owner);

    // `fn` runs once, `seconds` from now (at the earliest in the next frame).
    TimerHandle After(double seconds, std::function<void()> fn, const Object* owner = nullptr);
    // `fn` runs every `seconds`; a frame longer than the interval runs every tick it covered.
    TimerHandle Every(double seconds, std::function<void()> fn, const Object* owner = nullptr);
    // `fn` runs once, `seconds` of real time from now, in the first frame after that (at the earliest
    // the next one). For waits on a peer.
    TimerHandle AfterRealTime(double seconds, std::function<void()> fn, const Object* owner = nullptr);
    void Cancel(std::uint64_t timerId);
    bool IsTimerActive(std::uint64_t timerId) const;

    // Ends whatever belongs to dead owners now (called by the engine right after destruction).
    void SweepDead();
    // Ends everything without running anything.
    void Clear();

    std::size_t RoutineCount() const { return _liveTasks; }
    std::size_t TimerCount() const;

private:
    // Hot, read for every routine every frame; ended: no leaf, never due.
    using Slot = detail::RoutineSlot;
    // Cold, same index as the slot.
    struct TaskInfo {
        Routine::Handle root;
        std::shared_ptr<detail::LifeToken> owner;
        ObjectId ownerId = 0;
        std::uint64_t id = 0;
        detail::PredicateWait* predicate = nullptr;
    };
    struct Timer {
        std::uint64_t id = 0;
        double due = 0;
        double interval = 0;  // 0: one-shot
        std::uint64_t earliestFrame = 0;
        std::function<void()> fn;
        std::shared_ptr<detail::LifeToken> owner;
        bool hasOwner = false;
        bool cancelled = false;
        bool realTime = false;  // `due` is on the real clock
    };

    RoutineHandle StartTask(Routine routine, const Object* owner, bool checkOwner);
    std::size_t FindTask(std::uint64_t id) const;
    void Settle(std::size_t index, detail::Suspension& s);
    bool PredicateHolds(std::size_t index);
    detail::Suspension* RunningNow(std::size_t index) const;
    void KeepRunningSlots(const Slot* before);
    bool IsResuming() const;
    void RequestStop(std::size_t index);
    void EndTask(std::size_t index);
    void RunTimers();
    void Compact();
    void CompactIfSparse();
    TimerHandle AddTimer(double delay, double interval, std::function<void()> fn, const Object* owner,
                         bool realTime = false);

    std::vector<Slot> _slots;
    std::vector<TaskInfo> _taskInfo;
    std::vector<std::unique_ptr<Timer>> _timers;
    std::shared_ptr<Scheduler*> _self;
    struct Clock {
        double now = 0;
        std::uint64_t frame = 0;
    } _clock;
    RealClock _realClock;
    std::uint64_t _nextId = 1;
    std::size_t _liveTasks = 0;
    std::size_t _eligibleEnd = 0;
    std::size_t _deadTasks = 0;  // ended, not yet compacted away
    bool _frameBegun = false;  // without BeginFrame, everything started before Update is due
    int _updating = 0;
    bool _tasksDirty = false;
    bool _timersDirty = false;
};

}  // namespace zob::engine
