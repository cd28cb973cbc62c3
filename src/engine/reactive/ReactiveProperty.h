#pragma once

#include <concepts>
#include <functional>
#include <utility>

#include "engine/reactive/Event.h"

namespace zob::engine {

// A value that reports its changes. Subscribe replays the current value at once, then reports every
// change (setting an equal value reports nothing). Main thread only.
template <class T>
class ReactiveProperty {
public:
    ReactiveProperty() = default;
    explicit ReactiveProperty(T initial) : _value(std::move(initial)) {}
    ReactiveProperty(const ReactiveProperty&) = delete;
    ReactiveProperty& operator=(const ReactiveProperty&) = delete;

    const T& Value() const { return _value; }
    operator const T&() const { return _value; }  // NOLINT: reads like the value it holds

    void SetValue(T value) {
        if constexpr (std::equality_comparable<T>) {
            if (value == _value) return;
        }
        _value = std::move(value);
        _changed.Invoke(_value);
    }
    // Reports even when the value is unchanged.
    void SetValueAndForceNotify(T value) {
        _value = std::move(value);
        _changed.Invoke(_value);
    }

    [[nodiscard]] Subscription Subscribe(std::function<void(const T&)> handler) {
        if (!handler) return {};
        Guarded("property handler", [&] { handler(_value); });
        return _changed.Add(std::move(handler));
    }
    // Changes only, without the replay.
    [[nodiscard]] Subscription SubscribeChanges(std::function<void(const T&)> handler) {
        return _changed.Add(std::move(handler));
    }

private:
    T _value{};
    Event<const T&> _changed;
};

}  // namespace zob::engine
