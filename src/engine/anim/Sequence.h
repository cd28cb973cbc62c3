#pragma once

#include <functional>
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/base/Object.h"

namespace zob::engine {

class TweenManager;

// Plays freshly made tweens one after another (Append) or alongside the last appended one (Join),
// with pauses and callbacks in between. Every part is scheduled up front by its delay on the same
// clock, so nothing drifts and leftover time carries across parts; each start value is read when
// that part starts. Parts keep their own owners and die with them; the pauses, callbacks and
// completion belong to the sequence's owner. The Sequence object itself may be dropped once built.
//   Sequence(tweens, this).Append(Tweens::ScaleTo(badge, 1.0f, 0.3)).AppendInterval(1.5)
//       .Append(Tweens::ScaleTo(badge, 0.0f, 0.3)).OnComplete([this] { ... });
class Sequence {
public:
    explicit Sequence(TweenManager& tweens, const Object* owner = nullptr);

    // Starts once everything appended so far has ended (a tween with endless loops never ends).
    Sequence& Append(Tween tween);
    // Starts together with the last appended part.
    Sequence& Join(Tween tween);
    Sequence& AppendInterval(double seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    // Runs once, when the whole sequence has ended. Set it after the last part.
    Sequence& OnComplete(std::function<void()> callback);

    // Stops every part; complete = true brings each to its end in order, running its callbacks.
    void Kill(bool complete = false);
    bool IsActive() const;
    // Seconds from the start to the end of the last part.
    double Duration() const { return _end; }

private:
    void Add(Tween tween, double at);

    TweenManager* _tweens;
    Ref<const Object> _owner;
    bool _hasOwner = false;
    std::vector<Tween> _parts;
    double _lastStart = 0;  // where Join puts a part
    double _end = 0;  // where Append puts a part
};

}  // namespace zob::engine
