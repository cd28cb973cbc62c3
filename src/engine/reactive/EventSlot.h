#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/base/MainThreadQueue.h"
#include "engine/reactive/Event.h"
#include "engine/reactive/Subscription.h"

namespace zob::engine {

// The last value of a stream of bodies, written from any thread (the socket thread) and observed on
// the main thread. An empty pointer means "no value".
//  - Every write reports its value, equal or not; writing empty into an empty slot reports nothing.
//  - A new observer is handed the current value if there is one.
//  - ObserveOnMainThread delivers every value (the replayed one included) through the main-thread
//    queue, never inside the subscribing or writing call, in write order; after Dispose nothing more is
//    delivered, even values already queued.
//  - Subscribe delivers directly, on the writing thread (replay inside the call).
template <class T>
class EventSlot {
public:
    using Value = std::shared_ptr<const T>;
    using Handler = std::function<void(const Value&)>;

    EventSlot() : _state(std::make_shared<State>()) {}
    EventSlot(const EventSlot&) = delete;
    EventSlot& operator=(const EventSlot&) = delete;

    void Write(Value value) { State::Write(_state, std::move(value)); }
    void WriteValue(T value) { Write(std::make_shared<const T>(std::move(value))); }
    void Clear() { Write(nullptr); }

    Value Current() const {
        std::lock_guard lock(_state->mutex);
        return _state->value;
    }
    bool HasValue() const { return Current() != nullptr; }

    [[nodiscard]] Subscription Subscribe(Handler handler) { return Attach(std::move(handler), nullptr); }
    [[nodiscard]] Subscription ObserveOnMainThread(MainThreadQueue& queue, Handler handler) {
        return Attach(std::move(handler), &queue);
    }

    std::size_t ObserverCount() const {
        std::lock_guard lock(_state->mutex);
        return _state->observers.size();
    }

private:
    struct Observer {
        Handler handler;
        MainThreadQueue* queue;
        std::atomic<bool> active{true};
        Observer(Handler h, MainThreadQueue* q) : handler(std::move(h)), queue(q) {}
    };

    static void Deliver(const std::shared_ptr<Observer>& observer, const Value& value) {
        if (!observer->active.load(std::memory_order_acquire)) return;
        Guarded("slot observer", [&] { observer->handler(value); });
    }

    // Called with the state's mutex held: queuing under the lock keeps deliveries in write order.
    static void Post(const std::shared_ptr<Observer>& observer, const Value& value) {
        observer->queue->Post([observer, value] { Deliver(observer, value); });
    }

    struct State {
        mutable std::mutex mutex;
        Value value;
        std::vector<std::shared_ptr<Observer>> observers;

        static void Write(const std::shared_ptr<State>& self, Value v) {
            std::vector<std::shared_ptr<Observer>> direct;
            {
                std::lock_guard lock(self->mutex);
                if (!v && !self->value) return;
                self->value = v;
                for (const auto& o : self->observers) {
                    if (o->queue) Post(o, v);
                    else direct.push_back(o);
                }
            }
            for (const auto& o : direct) Deliver(o, v);
        }
    };

    Subscription Attach(Handler handler, MainThreadQueue* queue) {
        if (!handler) return {};
        auto observer = std::make_shared<Observer>(std::move(handler), queue);
        Value replay;
        {
            std::lock_guard lock(_state->mutex);
            _state->observers.push_back(observer);
            if (_state->value) {
                if (queue) Post(observer, _state->value);
                else replay = _state->value;
            }
        }
        if (replay) Deliver(observer, replay);
        std::weak_ptr<State> weak = _state;
        return Subscription([weak, observer] {
            observer->active.store(false, std::memory_order_release);
            if (auto state = weak.lock()) {
                std::lock_guard lock(state->mutex);
                std::erase(state->observers, observer);
            }
        });
    }

    std::shared_ptr<State> _state;
};

}  // namespace zob::engine
