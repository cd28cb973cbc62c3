#pragma once

#include <utility>

#include "engine/anim/Tween.h"

namespace zob::engine {

// The one running tween of a property that several moves take turns at (a badge that rises when
// its item is centred and sinks when it leaves). Putting a new tween in the slot kills the last one
// without its callbacks, so an abandoned move can neither finish later nor run its OnComplete over
// the newer one:
//   _playButtonMove = Tweens::LocalMoveY(*_playButton, -500, 0.4).SetEase(Ease::OutBack);
class TweenSlot {
public:
    TweenSlot() = default;
    TweenSlot(const TweenSlot&) = delete;
    TweenSlot& operator=(const TweenSlot&) = delete;
    ~TweenSlot() = default;

    TweenSlot& operator=(Tween next) {
        _tween.Kill();
        _tween = std::move(next);
        return *this;
    }

    void Kill(bool complete = false) { _tween.Kill(complete); }
    bool IsActive() const { return _tween.IsActive(); }
    Tween& Get() { return _tween; }

private:
    Tween _tween;
};

}  // namespace zob::engine
