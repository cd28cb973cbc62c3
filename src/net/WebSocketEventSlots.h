#pragma once

#include <array>
#include <memory>
#include <utility>

#include "engine/reactive/EventSlot.h"
#include "net/WebSocketEventBody.h"

namespace zob {

// One slot per WebSocketEvents id, typed by WebSocketEventBody. Written on the network thread with the
// bodies the decoder made for the same id; read and observed on the main thread (EventSlot is thread-safe).
class WebSocketEventSlots {
public:
    WebSocketEventSlots();
    ~WebSocketEventSlots();
    WebSocketEventSlots(const WebSocketEventSlots&) = delete;
    WebSocketEventSlots& operator=(const WebSocketEventSlots&) = delete;

    template <WebSocketEvents Id>
    engine::EventSlot<WebSocketEventBody<Id>>& Slot() {
        static_assert(static_cast<int>(Id) >= 0 && static_cast<int>(Id) < kSlotCount);
        return static_cast<TypedSlot<WebSocketEventBody<Id>>&>(*_slots[static_cast<int>(Id)]).slot;
    }

    // Calls `handler(const Body&)` on the main thread, through `mainThread`, for the slot's current body
    // and every later non-empty one; never inside this call, nothing after the subscription ends.
    template <WebSocketEvents Id, class Handler>
    [[nodiscard]] engine::Subscription Observe(engine::MainThreadQueue& mainThread, Handler handler) {
        using Body = WebSocketEventBody<Id>;
        return Slot<Id>().ObserveOnMainThread(mainThread,
                                              [handler = std::move(handler)](const std::shared_ptr<const Body>& body) {
                                                  if (body) handler(*body);
                                              });
    }
    // The same into a member function of `owner`, whose subscriptions end before it does.
    template <WebSocketEvents Id, class Owner, class Body>
    [[nodiscard]] engine::Subscription Observe(engine::MainThreadQueue& mainThread, Owner& owner,
                                               void (Owner::*handler)(const Body&)) {
        return Observe<Id>(mainThread,
                           [&owner, handler](const WebSocketEventBody<Id>& body) { (owner.*handler)(body); });
    }

    // `body` comes from the decoder for this same id, so it has the id's body type. Undefined ids are ignored.
    void Write(int eventId, std::shared_ptr<const BaseSocketReceive> body);
    void Clear(WebSocketEvents id);
    bool HasValue(WebSocketEvents id) const;

private:
    static constexpr int kSlotCount = 64;

    struct AnySlot {
        virtual ~AnySlot() = default;
        virtual void Write(std::shared_ptr<const BaseSocketReceive> body) = 0;
        virtual void Clear() = 0;
        virtual bool HasValue() const = 0;
    };

    template <class T>
    struct TypedSlot final : AnySlot {
        engine::EventSlot<T> slot;
        void Write(std::shared_ptr<const BaseSocketReceive> body) override {
            slot.Write(std::static_pointer_cast<const T>(std::move(body)));
        }
        void Clear() override { slot.Clear(); }
        bool HasValue() const override { return slot.HasValue(); }
    };

    AnySlot* Find(int eventId) const;

    std::array<std::unique_ptr<AnySlot>, kSlotCount> _slots;  // null for undefined ids
};

}  // namespace zob
