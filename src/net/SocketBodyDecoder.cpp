/*
 * Maps an event id to a factory and a JSON type description, then uses the pair to build a body.
 * The table is filled from DecodedWebSocketEvents, so a new entry there needs no change here.
 */
#include "net/SocketBodyDecoder.h"

#include <array>

#include "net/WebSocketEventBody.h"

namespace zob {

namespace {

constexpr int kMaxId = 64;

template <class T>
SocketBodyDecoder::BodyKind KindOf() {
    return {&json::TypeOf<T>, [] { return std::shared_ptr<BaseSocketReceive>(std::make_shared<T>()); }};
}

// Built once on first use; C++ makes that initialisation thread-safe. Unlisted ids keep null
// function pointers, which Kind reports as null.
const std::array<SocketBodyDecoder::BodyKind, kMaxId>& Kinds() {
    static const auto kinds = [] {
        std::array<SocketBodyDecoder::BodyKind, kMaxId> all{};
        ForEachDecodedWebSocketEvent([&]<class Entry>(Entry) {
            static_assert(static_cast<int>(Entry::id) < kMaxId);
            all[static_cast<int>(Entry::id)] = KindOf<typename Entry::Type>();
        });
        return all;
    }();
    return kinds;
}

}  // namespace

const SocketBodyDecoder::BodyKind* SocketBodyDecoder::Kind(int eventId) {
    if (eventId < 0 || eventId >= kMaxId) return nullptr;
    const BodyKind& kind = Kinds()[eventId];
    return kind.make ? &kind : nullptr;
}

bool SocketBodyDecoder::Handles(int eventId) { return Kind(eventId) != nullptr; }

SocketBodyDecoder::Body SocketBodyDecoder::Decode(int eventId, std::string_view rawJson, json::Reader reader) {
    const BodyKind* kind = Kind(eventId);
    if (!kind) return nullptr;
    auto body = kind->make();
    // A body that fails to read is dropped whole, so callers never see one half filled.
    if (!json::ReadText(kind->type(), body.get(), rawJson, reader)) return nullptr;
    return body;
}

}  // namespace zob
