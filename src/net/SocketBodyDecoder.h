#pragma once

#include <memory>
#include <string_view>

#include "net/bodies/GameEventBodies.h"
#include "net/json/JsonText.h"

namespace zob {

// Turns a received game event into its body. The body type is chosen by the event id alone, never by the
// channel, from WebSocketEventBody; ids without a body decode to nothing. The frame reader
// (WebsocketConverter) decodes the body from its one parse of the frame through Kind(); Decode reads a
// body's own text (tests, benchmarks, and the tree reader as a cross-check). Safe on any thread.
class SocketBodyDecoder {
public:
    using Body = std::shared_ptr<const BaseSocketReceive>;

    struct BodyKind {
        const json::TypeInfo& (*type)();
        std::shared_ptr<BaseSocketReceive> (*make)();
    };

    // True for the ids that have a body: 2, 4-7, 10-17, 19, 21, 32, 36, 37, 40, 42.
    static bool Handles(int eventId);
    // How to make and read the body of an id; null for an id without a body.
    static const BodyKind* Kind(int eventId);

    // Decodes the inner JSON text of a publish. Null for an id without a body or a body that does not read.
    static Body Decode(int eventId, std::string_view rawJson, json::Reader reader = json::Reader::Fast);
};

}  // namespace zob
