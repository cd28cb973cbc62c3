#pragma once

#include <functional>

#include "engine/base/Object.h"
#include "engine/core/Component.h"
#include "engine/routines/Routine.h"

namespace zob {

// A count-down of `duration` seconds in steps of `interval`, run as a routine of a view and ended with
// it. The first tick comes at once on Start with the remaining time (duration - interval), then one per
// interval; the completion follows one interval after the last tick. A zero duration completes at
// once without a tick. Pause only adds one interval before each further tick; it does not hold the
// count. Stop ends it without the completion. Main thread only.
class CountDownTimer {
public:
    using TickCallback = std::function<void(float remaining)>;
    using CompleteCallback = std::function<void()>;

    CountDownTimer(float duration, float interval, engine::Component& mono, TickCallback onTick,
                   CompleteCallback onComplete);
    ~CountDownTimer();
    CountDownTimer(const CountDownTimer&) = delete;
    CountDownTimer& operator=(const CountDownTimer&) = delete;

    void Start();
    void Pause() { _paused = true; }
    void Resume() { _paused = false; }
    void Stop();

    bool IsRunning() const;

private:
    engine::Routine CountDown();

    float _duration;
    float _interval;
    engine::Ref<engine::Component> _mono;
    TickCallback _onTick;
    CompleteCallback _onComplete;
    engine::Wait _yieldInstruction;
    engine::RoutineHandle _routine;
    bool _paused = false;
    // Bumped by Stop and by destruction: a routine started under an older run ends at its next step,
    // even when a tick callback stops the timer from inside Start (before the handle is known).
    std::shared_ptr<int> _run = std::make_shared<int>(0);
};

}  // namespace zob
