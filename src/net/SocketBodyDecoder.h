#pragma once

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "net/bodies/GameEventBodies.h"
#include "net/json/JsonText.h"

namespace zob {

// Turns a received game event into its body. The body type is chosen by the event id alone, never by the
// channel; only the ids the client acts on or keeps have a body, every other id decodes to nothing.
// Safe to call from any thread (each thread parses with its own buffers).
class SocketBodyDecoder {
public:
    using Body = std::shared_ptr<const BaseSocketReceive>;

    // True for the ids that have a body: 2, 4-7, 10-17, 19, 21, 32, 36, 37, 40, 42.
    static bool Handles(int eventId);

    // Decodes the inner JSON text of a publish. Null for an id without a body or a body that does not read.
    static Body Decode(int eventId, std::string_view rawJson, json::Reader reader = json::Reader::Fast);

    // The same from an already parsed inner object.
    static Body DecodeTree(int eventId, const nlohmann::json& inner);

    struct Publish {
        std::string channel;
        std::optional<int> eventId;  // the inner "event", when it is an integer
        Body body;                   // null when the id has no body or the body does not read
    };

    // Reads a whole "#publish" frame in one pass: the channel, the inner event id and the body.
    // Nothing for text that is not JSON or a frame that is not a publish.
    static std::optional<Publish> DecodePublishFrame(std::string_view frameText);
};

}  // namespace zob
