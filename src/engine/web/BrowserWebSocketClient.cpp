// WebSocketClient in the browser: the page's WebSocket through emscripten's websocket.h, in place
// of Beast. The page has one thread, so every handler runs on the main thread, from the browser's
// event loop between frames (never inside one); the browser does TLS, framing, masking and pings.
// The rest of the desktop's contract holds: handlers are reported as there (onError for a failed
// connect or a broken connection, onClose once after an open connection ends, with the peer's code or
// 1005), a binary message is dropped and logged once, text that is not UTF-8 fails the connection
// (the browser closes it with 1007), the handshake and the close have a deadline, the idle time-out
// and the outgoing cap (the browser's bufferedAmount) end a connection with 1006, and no handler
// runs after Shutdown. Timers and socket events find their client by id, so a late one finds none.
#include "engine/net/WebSocketClient.h"

#include <emscripten/emscripten.h>
#include <emscripten/websocket.h>

#include <cstdint>
#include <unordered_map>
#include <utility>

#include "engine/base/Log.h"

namespace zob::engine {

// The client's state (WebSocketClient::Impl is one), where the browser's events find it by id.
struct BrowserSocket {
    using Handlers = WebSocketClient::Handlers;
    using Address = WebSocketClient::Address;

    int id = 0;
    std::string url;
    Handlers handlers;
    WebSocketSettings settings;
    Address address;
    bool addressOk = false;

    EMSCRIPTEN_WEBSOCKET_T socket = 0;
    bool connecting = false;
    bool open = false;
    bool closeRequested = false;
    bool closeReported = false;
    bool errorReported = false;  // for this connection's failure, so the browser's error + close say it once
    bool muted = false;  // after Shutdown
    bool binaryLogged = false;
    long deadlineTimer = 0;  // the handshake's, then the close's
    long idleTimer = 0;
    double idleSeconds = 0;
    double lastMessage = 0;  // emscripten_get_now() milliseconds

    template <class F, class... A>
    void Call(const char* what, const F& handler, A&&... args) {
        if (muted || !handler) return;
        Guarded(what, [&] { handler(std::forward<A>(args)...); });
    }

    void Error(std::string message) {
        if (errorReported || closeReported) return;
        errorReported = true;
        Call("websocket error handler", handlers.onError, std::move(message));
    }

    void ReportClose(int code, std::string reason) {
        if (closeReported) return;
        const bool wasOpen = open;
        closeReported = true;
        open = false;
        StopTimers();
        if (wasOpen) Call("websocket close handler", handlers.onClose, code, std::move(reason));
    }

    // The browser's socket goes: no event of it reaches us any more.
    void DropSocket() {
        if (socket <= 0) return;
        emscripten_websocket_delete(socket);
        socket = 0;
    }

    void StopTimers() {
        if (deadlineTimer) emscripten_clear_timeout(deadlineTimer);
        if (idleTimer) emscripten_clear_timeout(idleTimer);
        deadlineTimer = idleTimer = 0;
    }

    // A page may only close with 1000 or 3000-4999, so the peer hears 1000 and the reason.
    void Fail(const std::string& what, const std::string& reason) {
        Error(what + ": " + reason);
        if (socket > 0) emscripten_websocket_close(socket, 1000, reason.c_str());
        DropSocket();
        ReportClose(1006, reason);
    }

    void ArmIdle(double waitMs);
    void CheckIdle();
    void ArmDeadline(double seconds, const char* what);
};

namespace {

std::unordered_map<int, std::weak_ptr<BrowserSocket>>& Clients() {
    static std::unordered_map<int, std::weak_ptr<BrowserSocket>> clients;
    return clients;
}

void* Tag(int id) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(id)); }

std::shared_ptr<BrowserSocket> Find(void* tag) {
    auto it = Clients().find(static_cast<int>(reinterpret_cast<std::intptr_t>(tag)));
    return it == Clients().end() ? nullptr : it->second.lock();
}

EM_BOOL OnOpen(int, const EmscriptenWebSocketOpenEvent*, void* tag) {
    auto self = Find(tag);
    if (!self || self->closeReported) return EM_TRUE;
    self->connecting = false;
    self->StopTimers();
    if (self->closeRequested) {  // closed before it opened: finish the close instead
        emscripten_websocket_close(self->socket, 1000, nullptr);
        self->ArmDeadline(self->settings.handshakeTimeoutSeconds, "close");
        return EM_TRUE;
    }
    self->open = true;
    self->lastMessage = emscripten_get_now();
    if (self->idleSeconds > 0) self->ArmIdle(self->idleSeconds * 1000);
    self->Call("websocket open handler", self->handlers.onOpen);
    return EM_TRUE;
}

EM_BOOL OnMessage(int, const EmscriptenWebSocketMessageEvent* e, void* tag) {
    auto self = Find(tag);
    if (!self || !self->open || self->closeReported) return EM_TRUE;
    self->lastMessage = emscripten_get_now();
    if (!e->isText) {  // not ours to read: dropped, said once per connection
        if (!self->binaryLogged) Log::Warning("websocket: a binary message was dropped (this client reads text only)");
        self->binaryLogged = true;
        return EM_TRUE;
    }
    // Text arrives with its terminating NUL counted.
    std::size_t length = e->numBytes;
    if (length > 0 && e->data[length - 1] == 0) --length;
    self->Call("websocket message handler", self->handlers.onMessage,
               std::string_view(reinterpret_cast<const char*>(e->data), length));
    return EM_TRUE;
}

EM_BOOL OnError(int, const EmscriptenWebSocketErrorEvent*, void* tag) {
    auto self = Find(tag);
    if (!self || self->closeReported) return EM_TRUE;
    // The browser tells nothing more (on purpose: pages may not probe the network).
    if (!self->closeRequested)
        self->Error(self->open ? "read: the connection broke" : "connect: the server cannot be reached");
    return EM_TRUE;
}

EM_BOOL OnClose(int, const EmscriptenWebSocketCloseEvent* e, void* tag) {
    auto self = Find(tag);
    if (!self || self->closeReported) return EM_TRUE;
    self->DropSocket();
    if (!self->open && !self->closeRequested) {
        self->Error("connect: the server cannot be reached (code " + std::to_string(e->code) + ")");
        self->closeReported = true;
        self->StopTimers();
        return EM_TRUE;
    }
    if (!e->wasClean && !self->closeRequested)
        self->Error("read: the connection broke (code " + std::to_string(e->code) + ")");
    self->ReportClose(e->code, e->reason);
    return EM_TRUE;
}

void OnDeadline(void* tag) {
    auto self = Find(tag);
    if (!self) return;
    self->deadlineTimer = 0;
    if (self->closeReported) return;
    if (self->closeRequested) {  // the peer never answered our close
        self->DropSocket();
        self->ReportClose(1006, "close timed out");
        return;
    }
    if (!self->open) {
        self->Error("connect: timed out");
        self->DropSocket();
        self->closeReported = true;
    }
}

void OnIdleTimer(void* tag) {
    if (auto self = Find(tag)) {
        self->idleTimer = 0;
        self->CheckIdle();
    }
}

}  // namespace

void BrowserSocket::ArmIdle(double waitMs) {
    if (idleTimer) emscripten_clear_timeout(idleTimer);
    idleTimer = emscripten_set_timeout(&OnIdleTimer, waitMs, Tag(id));
}

void BrowserSocket::CheckIdle() {
    if (closeReported || !open || idleSeconds <= 0) return;
    const double limit = idleSeconds * 1000;
    const double quiet = emscripten_get_now() - lastMessage;
    if (quiet < limit) return ArmIdle(limit - quiet);
    Error("read: nothing received for " + std::to_string(static_cast<long>(limit)) + " ms (ping time-out)");
    if (socket > 0) emscripten_websocket_close(socket, 1000, nullptr);
    DropSocket();
    ReportClose(1006, "ping time-out");
}

void BrowserSocket::ArmDeadline(double seconds, const char*) {
    if (deadlineTimer) emscripten_clear_timeout(deadlineTimer);
    if (seconds > 0) deadlineTimer = emscripten_set_timeout(&OnDeadline, seconds * 1000, Tag(id));
}

struct WebSocketClient::Impl : BrowserSocket {};

WebSocketClient::WebSocketClient(std::string url, Handlers handlers, WebSocketSettings settings)
    : _impl(std::make_shared<Impl>()) {
    static int nextId = 0;
    _impl->id = ++nextId;
    _impl->url = std::move(url);
    _impl->handlers = std::move(handlers);
    _impl->settings = std::move(settings);
    _impl->addressOk = ParseUrl(_impl->url, _impl->address);
    Clients().emplace(_impl->id, _impl);
}

WebSocketClient::~WebSocketClient() {
    Shutdown();
    Clients().erase(_impl->id);
}

void WebSocketClient::Shutdown() {
    _impl->muted = true;
    Close();
    _impl->StopTimers();
    _impl->DropSocket();
    _impl->closeReported = true;
    _impl->open = false;
    _impl->handlers = {};  // nothing they hold outlives the client
}

void WebSocketClient::Connect() {
    Impl& s = *_impl;
    if (s.connecting || s.open || s.closeReported || s.socket > 0) return;
    if (!s.addressOk) {
        if (s.handlers.onError) s.handlers.onError("invalid websocket address");
        return;
    }
    EmscriptenWebSocketCreateAttributes attributes;
    emscripten_websocket_init_create_attributes(&attributes);
    attributes.url = s.url.c_str();
    attributes.protocols = nullptr;
    attributes.createOnMainThread = EM_TRUE;
    const EMSCRIPTEN_WEBSOCKET_T socket = emscripten_websocket_new(&attributes);
    if (socket <= 0) {
        s.Error("connect: the browser has no WebSocket (" + std::to_string(socket) + ")");
        s.closeReported = true;
        return;
    }
    s.socket = socket;
    s.connecting = true;
    emscripten_websocket_set_onopen_callback(socket, Tag(s.id), &OnOpen);
    emscripten_websocket_set_onmessage_callback(socket, Tag(s.id), &OnMessage);
    emscripten_websocket_set_onerror_callback(socket, Tag(s.id), &OnError);
    emscripten_websocket_set_onclose_callback(socket, Tag(s.id), &OnClose);
    s.ArmDeadline(s.settings.handshakeTimeoutSeconds, "connect");
}

namespace {

bool SendOn(BrowserSocket& s, const std::string& text) {
    if (emscripten_websocket_send_utf8_text(s.socket, text.c_str()) != EMSCRIPTEN_RESULT_SUCCESS) {
        s.Fail("write", "the browser refused the message");
        return false;
    }
    unsigned long long queued = 0;
    emscripten_websocket_get_buffered_amount(s.socket, &queued);
    if (queued > s.settings.maxQueuedBytes) {
        s.Fail("write", "outgoing queue over its cap");
        return false;
    }
    return true;
}

}  // namespace

bool WebSocketClient::Send(std::string text) {
    if (!IsOpen()) return false;
    return SendOn(*_impl, text);
}

// The browser keeps one queue; a pong is small and goes in order behind what is waiting.
bool WebSocketClient::SendKeepAlive(std::string_view text) {
    if (!IsOpen()) return false;
    return SendOn(*_impl, std::string(text));
}

void WebSocketClient::Close() {
    Impl& s = *_impl;
    if (s.closeRequested) return;
    s.closeRequested = true;
    if (s.socket <= 0 || s.closeReported) return;
    if (s.connecting && !s.open) return;  // finished once it opens (closing a connecting socket is a failure)
    emscripten_websocket_close(s.socket, 1000, nullptr);
    if (s.idleTimer) emscripten_clear_timeout(s.idleTimer);
    s.idleTimer = 0;
    s.ArmDeadline(s.settings.handshakeTimeoutSeconds, "close");
}

void WebSocketClient::SetIdleTimeout(double seconds) {
    Impl& s = *_impl;
    s.idleSeconds = seconds;
    s.lastMessage = emscripten_get_now();
    if (s.idleTimer) emscripten_clear_timeout(s.idleTimer);
    s.idleTimer = 0;
    if (seconds > 0 && s.open && !s.closeReported) s.ArmIdle(seconds * 1000);
}

bool WebSocketClient::IsOpen() const { return _impl->open && !_impl->closeRequested && !_impl->closeReported; }

}  // namespace zob::engine
