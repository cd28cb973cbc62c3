#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace zob::engine {

struct WebSocketSettings {
    std::string caFile;  // extra trust anchors (PEM) for wss; the system store is always used too
    double handshakeTimeoutSeconds = 30;  // also the close deadline
    // Bytes waiting to be sent, beyond which the peer counts as not reading and the connection fails.
    std::size_t maxQueuedBytes = 16 * 1024 * 1024;
};

// Text-frame WebSocket client (ws:// and wss://) on one network thread of its own.
// Every handler runs on that thread; Send and Close may be called from any thread, and hand their
// work to that thread, which alone writes to the socket (one write in flight). An exception
// thrown by a handler is logged and the connection goes on. It speaks text only: a binary message
// from the peer is dropped (logged once per connection) and the connection goes on; what it sends is
// always valid UTF-8. Text that is not UTF-8 fails the connection (1007) at the first bad byte read.
// Each ping gets its own pong, in order, ahead of queued text; pongs count toward maxQueuedBytes.
// onClose reports the peer's close code once its close frame has arrived, even when the peer then
// drops the connection without waiting for ours; 1005 when that frame carried no code.
// For wss the peer's certificate chain and host name are verified and SNI is sent.
class WebSocketClient {
public:
    struct Handlers {
        std::function<void()> onOpen;
        std::function<void(std::string_view text)> onMessage;
        std::function<void(int code, std::string reason)> onClose;  // after an open connection ends
        std::function<void(std::string message)> onError;  // failure to connect, or a broken connection
    };

    WebSocketClient(std::string url, Handlers handlers, WebSocketSettings settings = {});
    ~WebSocketClient();  // Shutdown()
    WebSocketClient(const WebSocketClient&) = delete;
    WebSocketClient& operator=(const WebSocketClient&) = delete;

    void Connect();  // starts the thread and the connection; once
    // Queued in order; false when the connection is not open. Past maxQueuedBytes the connection fails
    // (onError, then onClose with 1006).
    bool Send(std::string text);
    // A keep-alive answer (a text pong): it waits in a slot of its own, after the pongs and ahead of the
    // queue, and an unsent one is replaced by the next, so a peer that pings without reading cannot grow
    // the queue.
    bool SendKeepAlive(std::string_view text);
    void Close();  // clean close handshake; safe to call more than once
    // When nothing arrives for `seconds` (0: never) the connection counts as dead: it is closed and
    // reported (onError, then onClose with 1006). Any thread; counts from the call.
    void SetIdleTimeout(double seconds);
    bool IsOpen() const;
    // Closes the connection and joins the thread; no handler runs afterwards. Once; any thread but
    // the network thread itself (from one of its handlers the thread is left to end on its own).
    void Shutdown();

    // Splits ws[s]://host[:port]/target; false when the address is not usable.
    struct Address {
        bool secure = false;
        std::string host;
        std::string port;
        std::string target;
    };
    static bool ParseUrl(std::string_view url, Address& out);

private:
    struct Impl;
    std::shared_ptr<Impl> _impl;
};

}  // namespace zob::engine
