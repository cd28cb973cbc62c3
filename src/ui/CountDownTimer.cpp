#include "ui/CountDownTimer.h"

#include "engine/core/Engine.h"

namespace zob {

CountDownTimer::CountDownTimer(float duration, float interval, engine::Component& mono, TickCallback onTick,
                               CompleteCallback onComplete)
    : _duration(duration),
      // A step of zero or less would never end the count.
      _interval(interval > 0 ? interval : 1.0f), _mono(mono), _onTick(std::move(onTick)),
      _onComplete(std::move(onComplete)), _yieldInstruction(_interval) {}

CountDownTimer::~CountDownTimer() { Stop(); }

void CountDownTimer::Start() {
    Stop();
    auto* mono = _mono.Get();
    if (!mono) return;
    // The first tick runs inside StartRoutine and may stop or even destroy this timer; the run
    // token (shared, so it outlives us) says whether `this` may still be touched.
    const auto run = _run;
    const int mine = *run;
    engine::RoutineHandle handle = mono->StartRoutine(CountDown());
    if (*run == mine) _routine = handle;
}

void CountDownTimer::Stop() {
    ++*_run;
    if (!_routine) return;
    if (auto* mono = _mono.Get()) mono->StopRoutine(_routine);
    _routine = {};
}

bool CountDownTimer::IsRunning() const {
    auto* mono = _mono.Get();
    return _routine && mono && mono->GetEngine().Routines().IsRunning(_routine);
}

engine::Routine CountDownTimer::CountDown() {
    const auto run = _run;
    const int mine = *run;
    float t = _duration;
    while (t > 0) {
        if (_paused) co_await _yieldInstruction;
        if (*run != mine) co_return;
        t -= _interval;
        if (_onTick) _onTick(t);
        if (*run != mine) co_return;
        co_await _yieldInstruction;
        if (*run != mine) co_return;
    }
    _routine = {};
    if (_onComplete) _onComplete();
}

}  // namespace zob
