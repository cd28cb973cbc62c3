/*
 * Runs the client side of a SocketCluster connection over one engine WebSocketClient. Connect
 * wires the transport's handlers to the Handle methods; HandleOpen sends the handshake, HandleText
 * answers pings and passes other frames through WebsocketConverter, and HandleMessage acts on the
 * result. Outgoing calls are built as JSON text, numbered from a shared counter and passed through
 * Send. The channel list outlives a single connection, so its channels are subscribed again after
 * each handshake answer. The mutex is released before callbacks and listeners run.
 */
#include "net/socket/Socket.h"

#include <algorithm>
#include <chrono>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "net/Lumbermill.h"
#include "net/socket/Channel.h"
#include "net/socket/IBasicListener.h"
#include "net/socket/WebsocketConverter.h"
#include "net/socket/WebsocketMessage.h"

namespace zob {

Socket::Socket(std::string url, engine::WebSocketSettings settings, double handshakeAnswerSeconds)
    : _url(std::move(url)), _settings(std::move(settings)), _handshakeAnswerSeconds(handshakeAnswerSeconds) {}

Socket::~Socket() {
    // The network thread reads _transport until it has ended, so end it before letting go.
    if (_transport) _transport->Shutdown();
    _transport.reset();
}

// Returns the text as a JSON string literal, quotes included, ready to paste into a frame. Invalid
// UTF-8 is replaced instead of making dump throw.
std::string Socket::QuoteJson(std::string_view text) {
    return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The token is only stored here; it goes out with the next handshake, so set it before Connect for
// the first one.
void Socket::SetAuthToken(std::string token) {
    std::lock_guard lock(_mutex);
    _authToken = std::move(token);
}

std::string Socket::AuthToken() const {
    std::lock_guard lock(_mutex);
    return _authToken;
}

std::string Socket::Id() const {
    std::lock_guard lock(_mutex);
    return _id;
}

// Names are not checked for duplicates. The channel keeps a reference to this socket.
// HandleMessage subscribes the listed channels when a handshake answer arrives; one added later
// needs its own Subscribe.
std::shared_ptr<Channel> Socket::CreateChannel(std::string name) {
    auto channel = std::make_shared<Channel>(*this, std::move(name));
    std::lock_guard lock(_mutex);
    _channels.push_back(channel);
    return channel;
}

// Drops the first channel of that name, and an unknown name is ignored. A dropped channel is no
// longer subscribed again after a handshake.
void Socket::RemoveChannel(const std::string& name) {
    std::lock_guard lock(_mutex);
    auto it = std::find_if(_channels.begin(), _channels.end(), [&](auto& c) { return c->Name() == name; });
    if (it != _channels.end()) _channels.erase(it);
}

std::vector<std::string> Socket::ChannelNames() const {
    std::lock_guard lock(_mutex);
    std::vector<std::string> names;
    for (auto& c : _channels) names.push_back(c->Name());
    return names;
}

// The transport is created once: a further call returns at once, even after Disconnect, which
// closes the transport but keeps the object.
void Socket::Connect() {
    if (_transport) return;
    engine::WebSocketClient::Handlers handlers;
    handlers.onOpen = [this] { HandleOpen(); };
    handlers.onMessage = [this](std::string_view text) { HandleText(text); };
    handlers.onClose = [this](int code, std::string reason) { HandleClose(code, std::move(reason)); };
    handlers.onError = [this](std::string message) { HandleError(std::move(message)); };
    _transport = std::make_unique<engine::WebSocketClient>(_url, std::move(handlers), _settings);
    _transport->Connect();
}

void Socket::Disconnect() {
    if (_transport) _transport->Close();
}

bool Socket::IsOpen() const { return _transport && _transport->IsOpen(); }

void Socket::Send(std::string text) {
    // The listener is told first, because the next line moves the text away.
    if (auto* l = _listener.load()) l->OnSent(text);
    if (_transport) _transport->Send(std::move(text));
}

void Socket::Subscribe(const std::string& channel, AckCallback ack) {
    std::int64_t cid = NextCallId();
    // The callback is stored before the frame is sent, since the answer arrives on the network
    // thread and could otherwise come before its entry exists. Without a callback nothing is
    // stored, and HandleMessage drops the answer as unknown.
    if (ack) {
        std::lock_guard lock(_mutex);
        _acks[cid] = PendingAck{channel, std::move(ack)};
    }
    // Doubled braces are fmt's escape for a single one. Channel "room" with call id 2 gives
    // {"event":"#subscribe","data":{"channel":"room"},"cid":2}.
    Send(fmt::format(R"({{"event":"#subscribe","data":{{"channel":{}}},"cid":{}}})", QuoteJson(channel), cid));
}

void Socket::Unsubscribe(const std::string& channel) {
    Send(fmt::format(R"({{"event":"#unsubscribe","data":{},"cid":{}}})", QuoteJson(channel), NextCallId()));
}

// The body goes into the frame as it is, so it must already be valid JSON text; only the channel
// name is quoted here.
void Socket::Publish(const std::string& channel, std::string bodyJson) {
    Send(fmt::format(R"({{"event":"#publish","data":{{"channel":{},"data":{}}},"cid":{}}})", QuoteJson(channel),
                     bodyJson, NextCallId()));
}

// The data must be JSON text too. The frame carries no cid, so no acknowledgement can be matched
// to it.
void Socket::Emit(const std::string& event, std::string dataJson) {
    Send(fmt::format(R"({{"event":{},"data":{}}})", QuoteJson(event), dataJson));
}

namespace {
std::int64_t SteadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

void Socket::HandleOpen() {
    // The handshake has to carry cid 1, because WebsocketConverter takes a frame without an event
    // and with rid 1 for its answer. Restarting at 0 makes NextCallId return 1 in the Send below,
    // on every new connection, and OnConnected comes after it so that a listener's own calls get
    // later numbers.
    _counter = 0;
    _handshakeAnswered = false;
    _openedAtMs = SteadyMs();
    // Until the handshake is answered, silence that long ends the connection (the transport's idle
    // limit, which the answer's ping time-out then replaces).
    if (_handshakeAnswerSeconds > 0 && _transport) _transport->SetIdleTimeout(_handshakeAnswerSeconds);
    Send(fmt::format(R"({{"event":"#handshake","data":{{"authToken":{}}},"cid":{}}})", QuoteJson(AuthToken()),
                     NextCallId()));
    if (auto* l = _listener.load()) l->OnConnected(*this);
}

// The listener sees the raw text before anything is parsed, so pings and unreadable frames reach
// it as well.
void Socket::HandleText(std::string_view text) {
    auto* listener = _listener.load();
    if (listener) listener->OnMessage(text);
    if (text == "#1") {
        // SendKeepAlive does not pass through Send, so the listener is told here.
        if (listener) listener->OnSent("#2");
        if (_transport) _transport->SendKeepAlive("#2");  // a flood of pings queues one answer, not one each
        return;
    }
    WebsocketMessage message;
    if (!WebsocketConverter::Read(text, message)) {
        Lumbermill::LogWebsocketInvalidMessage(text);
        return;
    }
    HandleMessage(message);
}

void Socket::HandleMessage(WebsocketMessage& message) {
    switch (message.type) {
        case WebsocketMessageType::IsAuthenticated: {
            auto& auth = std::get<SocketAuthentication>(message.data);
            std::vector<std::shared_ptr<Channel>> channels;
            {
                // The list is copied under the lock and walked after it is released: the mutex is
                // not recursive, and a listener may call Id or CreateChannel, which lock it again.
                std::lock_guard lock(_mutex);
                _id = auth.id;
                channels = _channels;
            }
            // The server pings well within its ping time-out: silence that long means the peer is gone.
            _handshakeAnswered = true;
            // The server gives milliseconds and the transport takes seconds: 20000 becomes 20.0. A
            // missing or negative value becomes 0.
            if (_transport) _transport->SetIdleTimeout(auth.pingTimeout > 0 ? auth.pingTimeout / 1000.0 : 0);
            if (auto* l = _listener.load()) l->OnAuthentication(*this, auth.isAuthenticated);
            for (auto& c : channels) Subscribe(c->Name());
            break;
        }
        case WebsocketMessageType::Publish: {
            auto& publish = std::get<SocketPublish>(message.data);
            // The body is null for an event id without a body type, so the handler must check it.
            if (onEvent) onEvent(publish.eventId, publish.channel, std::move(publish.body));
            break;
        }
        case WebsocketMessageType::RemoveToken: SetAuthToken(""); break;
        case WebsocketMessageType::SetToken:
            // The new token is only handed to the listener; the next handshake uses it if
            // SetAuthToken is called with it.
            if (auto* l = _listener.load()) l->OnSetAuthToken(std::get<SocketSetToken>(message.data).token, *this);
            break;
        case WebsocketMessageType::AckReceive: {
            if (!message.rid) break;
            PendingAck ack;
            {
                // The entry is taken out under the lock and called outside it, so a callback may
                // itself call Subscribe with another callback. Each one runs at most once.
                std::lock_guard lock(_mutex);
                auto it = _acks.find(*message.rid);
                if (it == _acks.end()) break;
                ack = std::move(it->second);
                _acks.erase(it);
            }
            if (ack.callback) ack.callback(ack.channel, message.error, "");
            else engine::Log::Warning("Acknowledgement is null");
            break;
        }
        case WebsocketMessageType::Event:
        case WebsocketMessageType::None: break;
    }
}

std::string Socket::Described(std::string what) const {
    // True when the connection did open, no answer came and the limit has passed, less 50 ms so
    // that a timer firing slightly early still counts. With a limit of 10 s that is from 9950 ms
    // on.
    const bool waitedItOut = _handshakeAnswerSeconds > 0 && !_handshakeAnswered && _openedAtMs > 0 &&
                             SteadyMs() - _openedAtMs >= static_cast<std::int64_t>(_handshakeAnswerSeconds * 1000) - 50;
    if (!waitedItOut) return what;
    return fmt::format("no answer to the handshake within {:g} s ({})", _handshakeAnswerSeconds, what);
}

void Socket::HandleClose(int code, std::string reason) {
    if (auto* l = _listener.load()) l->OnDisconnected(*this, code, Described(std::move(reason)));
}

void Socket::HandleError(std::string message) {
    if (auto* l = _listener.load()) l->OnConnectError(*this, Described(std::move(message)));
}

}  // namespace zob
