#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/net/WebSocketClient.h"

namespace zob {

class Channel;
class IBasicListener;
struct BaseSocketReceive;
struct WebsocketMessage;

// A SocketCluster (protocol version 1) client over one WebSocket: handshake, channels,
// publish, acknowledgements and the text ping. Frames are read and handled on the
// transport's network thread; every method may be called from any thread.
class Socket {
public:
    // (channel name, error JSON text or "" when none, data JSON text or "")
    using AckCallback =
        std::function<void(const std::string& channel, const std::string& error, const std::string& data)>;
    // (event id, channel, the body decoded for that id or null when the id has none); network thread.
    using EventCallback =
        std::function<void(int eventId, std::string_view channel, std::shared_ptr<const BaseSocketReceive> body)>;

    // A peer that takes the connection and then leaves the handshake unanswered for
    // `handshakeAnswerSeconds` (0: no limit) is given up: the connection closes and is reported.
    explicit Socket(std::string url, engine::WebSocketSettings settings = {}, double handshakeAnswerSeconds = 10);
    ~Socket();
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    void SetAuthToken(std::string token);
    std::string AuthToken() const;
    void SetListener(IBasicListener* listener) { _listener = listener; }
    EventCallback onEvent;  // set before Connect

    // Creates a channel and adds it to the list; no frame is sent.
    std::shared_ptr<Channel> CreateChannel(std::string name);
    // Unsubscribes nothing; only drops the channel from the list.
    void RemoveChannel(const std::string& name);
    std::vector<std::string> ChannelNames() const;

    void Connect();
    void Disconnect();
    bool IsOpen() const;
    std::string Id() const;

    void Subscribe(const std::string& channel, AckCallback ack = {});
    void Unsubscribe(const std::string& channel);
    void Publish(const std::string& channel, std::string bodyJson);
    void Emit(const std::string& event, std::string dataJson);

    std::int64_t NextCallId() { return ++_counter; }

    static std::string QuoteJson(std::string_view text);

private:
    void Send(std::string text);
    void HandleOpen();
    void HandleText(std::string_view text);
    void HandleClose(int code, std::string reason);
    void HandleError(std::string message);
    void HandleMessage(WebsocketMessage& message);

    // What a failure is called: one that ends the wait for the handshake answer says so.
    std::string Described(std::string what) const;

    std::string _url;
    engine::WebSocketSettings _settings;
    double _handshakeAnswerSeconds;
    std::atomic<bool> _handshakeAnswered{false};
    std::atomic<std::int64_t> _openedAtMs{0};  // steady clock, when the connection opened
    std::atomic<IBasicListener*> _listener{nullptr};
    std::atomic<std::int64_t> _counter{0};

    mutable std::mutex _mutex;  // guards the fields below
    std::string _authToken;
    std::string _id;
    std::vector<std::shared_ptr<Channel>> _channels;
    struct PendingAck {
        std::string channel;
        AckCallback callback;
    };
    std::unordered_map<std::int64_t, PendingAck> _acks;

    std::unique_ptr<engine::WebSocketClient> _transport;  // last: destroyed first, joining the network thread
};

}  // namespace zob
