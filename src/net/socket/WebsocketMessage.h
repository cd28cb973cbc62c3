#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace zob {

enum class WebsocketMessageType { None = 0, IsAuthenticated = 1, Publish = 2, RemoveToken = 3, SetToken = 4, Event = 5, AckReceive = 6 };

// The handshake answer's data.
struct SocketAuthentication {
    std::string id;
    int pingTimeout = 0;
    bool isAuthenticated = false;
};

// A message published on a channel; rawData is the JSON text of its inner body (also its "data").
struct SocketPublish {
    std::string channel;
    int eventId = 0;
    std::string rawData;
};

struct SocketSetToken {
    std::string token;
};

struct WebsocketMessage {
    WebsocketMessageType type = WebsocketMessageType::None;
    std::optional<std::int64_t> cid;
    std::optional<std::int64_t> rid;
    std::variant<std::monostate, SocketAuthentication, SocketPublish, SocketSetToken> data;
    std::string error;  // JSON text of an acknowledgement's "error" member, empty when none
};

}  // namespace zob
