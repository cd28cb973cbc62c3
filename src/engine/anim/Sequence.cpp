/*
 * Lays tweens out on a timeline by turning each position into a start delay. Add does the placing
 * for the public methods, while _lastStart and _end carry the position from call to call. Nothing
 * here runs per frame; the tweens play on their own.
 */
#include "engine/anim/Sequence.h"

#include <algorithm>
#include <limits>

#include "engine/anim/TweenManager.h"

namespace zob::engine {
namespace {

double Length(const Tween& tween) {
    const int loops = tween.Loops();
    // An endless part makes _end infinite, and Add then kills whatever is appended after it.
    if (loops < 0) return std::numeric_limits<double>::infinity();
    return tween.Duration() * std::max(1, loops);
}

}  // namespace

// _hasOwner tells "never had an owner" from "the owner has died", which an empty reference alone
// could not.
Sequence::Sequence(TweenManager& tweens, const Object* owner) : _tweens(&tweens), _hasOwner(owner != nullptr) {
    if (owner) _owner = Ref<const Object>(owner);
}

void Sequence::Add(Tween tween, double at) {
    if (!tween.IsActive()) return;
    if (at == std::numeric_limits<double>::infinity()) {
        // After an endless part: never starts.
        tween.Kill();
        return;
    }
    // The tween's own delay is kept: placed at 1.5 with delay 0.25 and length 0.3, it starts at
    // 1.75 and ends at 2.05.
    const double start = at + tween.RemainingDelay();
    tween.SetDelay(start);
    _end = std::max(_end, start + Length(tween));
    _parts.push_back(std::move(tween));
}

Sequence& Sequence::Append(Tween tween) {
    _lastStart = _end;
    Add(std::move(tween), _lastStart);
    return *this;
}

Sequence& Sequence::Join(Tween tween) {
    Add(std::move(tween), _lastStart);
    return *this;
}

Sequence& Sequence::AppendInterval(double seconds) {
    // A Join after a pause therefore starts with the pause.
    _lastStart = _end;
    _end += std::max(0.0, seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    const Object* owner = _hasOwner ? _owner.Get() : nullptr;
    if (_hasOwner && !owner) return *this;
    _lastStart = _end;
    Tween call = _tweens->Interval(owner, 0).OnComplete(std::move(callback));
    Add(std::move(call), _end);
    return *this;
}

Sequence& Sequence::OnComplete(std::function<void()> callback) {
    const Object* owner = _hasOwner ? _owner.Get() : nullptr;
    if (_hasOwner && !owner) return *this;
    Tween done = _tweens->Interval(owner, 0).OnComplete(std::move(callback));
    // Leaves _lastStart alone, unlike AppendCallback.
    Add(std::move(done), _end);
    return *this;
}

void Sequence::Kill(bool complete) {
    // Copied: completion callbacks may build on this sequence.
    std::vector<Tween> parts = _parts;
    for (Tween& part : parts) part.Kill(complete);
}

bool Sequence::IsActive() const {
    return std::any_of(_parts.begin(), _parts.end(), [](const Tween& t) { return t.IsActive(); });
}

}  // namespace zob::engine
