/*
 * Holds one type-erased slot per defined event id and forwards writes, clears and queries to it by
 * number.
 */
#include "net/WebSocketEventSlots.h"

namespace zob {

WebSocketEventSlots::WebSocketEventSlots() {
    // Gives each defined id a base-typed slot first; the second loop then replaces those of
    // decoded ids. Swapping the loops would leave base slots where Slot() casts to the body type.
    for (WebSocketEvents id : AllWebSocketEvents())
        _slots[static_cast<int>(id)] = std::make_unique<TypedSlot<BaseSocketReceive>>();
    ForEachDecodedWebSocketEvent([this]<class Entry>(Entry) {
        _slots[static_cast<int>(Entry::id)] = std::make_unique<TypedSlot<typename Entry::Type>>();
    });
}

WebSocketEventSlots::~WebSocketEventSlots() = default;

WebSocketEventSlots::AnySlot* WebSocketEventSlots::Find(int eventId) const {
    // Covers numbers outside 0 to 63; an undefined id inside the range, such as 38, yields null
    // from its empty entry.
    if (eventId < 0 || eventId >= kSlotCount) return nullptr;
    return _slots[eventId].get();
}

void WebSocketEventSlots::Write(int eventId, std::shared_ptr<const BaseSocketReceive> body) {
    if (AnySlot* slot = Find(eventId)) slot->Write(std::move(body));
}

void WebSocketEventSlots::Clear(WebSocketEvents id) {
    if (AnySlot* slot = Find(static_cast<int>(id))) slot->Clear();
}

bool WebSocketEventSlots::HasValue(WebSocketEvents id) const {
    AnySlot* slot = Find(static_cast<int>(id));
    return slot && slot->HasValue();
}

}  // namespace zob
