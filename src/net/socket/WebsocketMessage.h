#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace zob {

enum class WebsocketMessageType {
    None = 0,
    IsAuthenticated = 1,
    Publish = 2,
    RemoveToken = 3,
    SetToken = 4,
    Event = 5,
    AckReceive = 6
};

// The handshake answer's data.
struct SocketAuthentication {
    std::string id;
    int pingTimeout = 0;
    bool isAuthenticated = false;
};

struct BaseSocketReceive;

// A message published on a channel, its inner body already decoded by its event id (read in the same
// parse as the frame). `body` is null for an id the client has no body for.
struct SocketPublish {
    std::string channel;
    int eventId = 0;
    std::shared_ptr<const BaseSocketReceive> body;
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
