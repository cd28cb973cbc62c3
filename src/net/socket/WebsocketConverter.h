#pragma once

#include <string_view>

#include "net/socket/WebsocketMessage.h"

namespace zob {

// Reads incoming SocketCluster frames: the one place a frame is parsed. A publish's inner body is
// decoded in the same parse (SocketBodyDecoder chooses its type by the inner event id). Each thread
// parses with its own buffers, so reading allocates nothing in the steady state but the body itself.
class WebsocketConverter {
public:
    // False for a frame that is not a JSON object, a publish without an object body carrying an integer
    // "event", or a publish whose body does not read as the body of its id; `out` is then unspecified.
    // When a key repeats, the last occurrence counts, as in the body readers.
    static bool Read(std::string_view text, WebsocketMessage& out);
};

}  // namespace zob
