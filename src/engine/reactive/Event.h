#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/reactive/Subscription.h"

namespace zob::engine {

// Multicast callback list. Main thread only.
// Adding or removing handlers while Invoke runs is safe: a removed handler is not called after its
// removal, an added one is first called by the next Invoke. A handler that throws is logged and the
// remaining handlers still run. The event may be destroyed by one of its own handlers.
template <class... A>
class Event {
public:
    using Handler = std::function<void(A...)>;

    Event() : _state(std::make_shared<State>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    Event(Event&&) noexcept = default;
    Event& operator=(Event&&) noexcept = default;

    [[nodiscard]] Subscription Add(Handler handler) {
        if (!_state) _state = std::make_shared<State>();  // moved-from events work again
        const auto id = _state->Add(std::move(handler));
        return Subscription(std::weak_ptr<detail::Unsubscribable>(_state), id);
    }
    // Same as Add; reads like the system's `event += handler` at call sites that keep the token.
    [[nodiscard]] Subscription Subscribe(Handler handler) { return Add(std::move(handler)); }

    void Invoke(A... args) const {
        // Keep the list alive even if a handler destroys this event.
        std::shared_ptr<State> state = _state;
        if (state) state->Invoke(args...);
    }

    // Drops every handler (tokens already handed out become inert).
    void Clear() {
        if (_state) _state->Clear();
    }
    std::size_t Count() const { return _state ? _state->Count() : 0; }
    bool Empty() const { return Count() == 0; }

private:
    struct Slot {
        std::uint64_t id;
        Handler fn;
        bool live;
    };

    struct State final : detail::Unsubscribable {
        std::vector<Slot> slots;
        std::vector<Slot> pending;  // added during a dispatch
        std::uint64_t nextId = 1;
        int depth = 0;
        bool dirty = false;

        std::uint64_t Add(Handler fn) {
            const auto id = nextId++;
            if (!fn) return id;
            if (depth > 0) pending.push_back({id, std::move(fn), true});
            else slots.push_back({id, std::move(fn), true});
            return id;
        }

        void Unsubscribe(std::uint64_t id) override {
            for (auto* list : {&slots, &pending}) {
                for (auto& slot : *list) {
                    if (slot.id != id) continue;
                    if (depth > 0) {
                        // The handler may be running right now: destroy it after the dispatch.
                        slot.live = false;
                        dirty = true;
                    } else {
                        std::erase_if(*list, [id](const Slot& s) { return s.id == id; });
                    }
                    return;
                }
            }
        }

        void Clear() {
            if (depth > 0) {
                for (auto& slot : slots) slot.live = false;
                pending.clear();
                dirty = true;
            } else {
                slots.clear();
                pending.clear();
            }
        }

        std::size_t Count() const {
            std::size_t n = 0;
            for (const auto& s : slots) n += s.live;
            for (const auto& s : pending) n += s.live;
            return n;
        }

        void Invoke(A&... args) {
            const std::size_t count = slots.size();  // pending slots are not in this call
            ++depth;
            for (std::size_t i = 0; i < count; ++i) {
                if (!slots[i].live) continue;
                Guarded("event handler", [&] { slots[i].fn(args...); });
            }
            if (--depth == 0) Settle();
        }

        void Settle() {
            if (dirty) {
                std::erase_if(slots, [](const Slot& s) { return !s.live; });
                dirty = false;
            }
            if (!pending.empty()) {
                for (auto& slot : pending)
                    if (slot.live) slots.push_back(std::move(slot));
                pending.clear();
            }
        }
    };

    std::shared_ptr<State> _state;
};

}  // namespace zob::engine
