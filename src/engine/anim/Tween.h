#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "engine/anim/Easing.h"
#include "engine/anim/TweenTypes.h"
#include "engine/anim/TweenValue.h"
#include "engine/base/Object.h"

namespace zob::engine {

class TweenStore;

// Weak handle to one tween owned by the TweenManager. Cheap to copy; every call on a handle whose
// tween has finished, was killed or whose manager is gone does nothing (queries answer "not active").
// Setters return the handle so a tween can be configured in one expression:
//   Tweens::ScaleTo(node, 1.0f, 0.4).SetEase(Ease::OutBack).OnComplete([this] { ... });
class Tween {
public:
    Tween() = default;

    // Seconds before the tween starts; its start value is read when the delay is over.
    Tween& SetDelay(double seconds);
    Tween& SetEase(Ease ease);
    // count plays in all (1 = once, kInfiniteLoops = forever).
    Tween& SetLoops(int count, LoopType type = LoopType::Restart);
    // The end value is an offset added to the start value (read when the tween starts).
    Tween& SetRelative(bool relative = true);
    // Starts from this value instead of the target's current one.
    template <class T>
    Tween& From(const T& value) {
        float raw[4] = {};
        TweenValue<T>::Write(value, raw);
        return SetFromRaw(std::span<const float>(raw, TweenValue<T>::Width));
    }
    Tween& SetFromRaw(std::span<const float> value);

    Tween& Pause();
    Tween& Play();

    // Run on the main thread inside TweenManager::Update. An exception escaping one is logged and dropped.
    Tween& OnStart(std::function<void()> callback);  // once, when the delay is over
    Tween& OnUpdate(std::function<void()> callback);  // after every step that wrote a value
    Tween& OnComplete(std::function<void()> callback);  // once, after the final value is written

    // Stops the tween. complete = true first writes the final value and runs OnComplete.
    void Kill(bool complete = false);
    // Same as Kill(true).
    void Complete();

    // Not yet finished and not killed.
    bool IsActive() const;
    // Active and not paused (a tween waiting out its delay is playing).
    bool IsPlaying() const;
    // Active and past its delay.
    bool IsStarted() const;
    int CompletedLoops() const;
    ObjectId Target() const;
    // Seconds of one loop, loops in all (kInfiniteLoops forever) and the delay still to run.
    double Duration() const;
    int Loops() const;
    double RemainingDelay() const;

    explicit operator bool() const { return IsActive(); }

private:
    friend class TweenStore;
    Tween(std::weak_ptr<TweenStore> store, std::uint32_t slot, std::uint32_t generation)
        : _store(std::move(store)), _slot(slot), _generation(generation) {}

    std::weak_ptr<TweenStore> _store;
    std::uint32_t _slot = 0;
    std::uint32_t _generation = 0;
};

}  // namespace zob::engine
