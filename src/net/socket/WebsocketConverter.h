#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "net/socket/WebsocketMessage.h"

namespace zob {

// Reads incoming SocketCluster frames. One instance per reading thread: it keeps its parser and
// buffer between frames so that reading allocates nothing in the steady state.
class WebsocketConverter {
public:
    WebsocketConverter();
    ~WebsocketConverter();
    WebsocketConverter(WebsocketConverter&&) noexcept;
    WebsocketConverter& operator=(WebsocketConverter&&) noexcept;

    // False for a frame that is not a JSON object, or a publish without an object body carrying a
    // numeric "event"; `out` is then unspecified.
    bool Read(std::string_view text, WebsocketMessage& out);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace zob
