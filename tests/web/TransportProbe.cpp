// The browser transports (HttpClient over fetch, WebSocketClient over the page's WebSocket) built for
// node, driven by transports.test.js: each call starts something, and every callback is recorded as
// one JSON event for the test to read back. Node gives the same fetch() and WebSocket as a page.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/net/HttpClient.h"
#include "engine/net/WebSocketClient.h"

using namespace zob::engine;

namespace {

nlohmann::json g_events = nlohmann::json::array();
std::unique_ptr<HttpClient> g_http;
std::unique_ptr<WebSocketClient> g_socket;

char* Copy(const std::string& text) {
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

}  // namespace

extern "C" {

// A fresh client with these limits (the one before, and what it had running, goes).
EMSCRIPTEN_KEEPALIVE void probe_http_client(int maxAnswerBytes, int lowSpeedSeconds, int totalTimeoutMs) {
    HttpClientSettings settings;
    settings.maxAnswerBytes = static_cast<std::size_t>(maxAnswerBytes);
    settings.lowSpeedSeconds = lowSpeedSeconds;
    settings.totalTimeoutMs = totalTimeoutMs;
    g_http = std::make_unique<HttpClient>(settings);
}

EMSCRIPTEN_KEEPALIVE void probe_http(int tag, int post, const char* url, const char* body, const char* contentType) {
    auto done = [tag](const HttpResponse& r) {
        g_events.push_back({{"tag", tag},
                            {"received", r.received},
                            {"status", r.status},
                            {"reason", r.reason},
                            {"body", r.body},
                            {"error", r.error}});
    };
    if (post) {
        HttpHeaders headers;
        if (*contentType) headers.emplace_back("Content-Type", contentType);
        g_http->Post(url, headers, body, done);
    } else {
        g_http->Get(url, done);
    }
}

EMSCRIPTEN_KEEPALIVE int probe_http_poll() {
    if (g_http) g_http->Poll();
    return g_http ? static_cast<int>(g_http->Pending()) : 0;
}

EMSCRIPTEN_KEEPALIVE void probe_http_destroy() { g_http.reset(); }

EMSCRIPTEN_KEEPALIVE void probe_ws_open(const char* url, double handshakeSeconds) {
    WebSocketClient::Handlers h;
    h.onOpen = [] { g_events.push_back({{"ws", "open"}}); };
    h.onMessage = [](std::string_view text) {
        g_events.push_back({{"ws", "message"}, {"text", std::string(text)}});
        if (text == "echo-me") g_socket->Send("echoed");
    };
    h.onClose = [](int code, std::string reason) {
        g_events.push_back({{"ws", "close"}, {"code", code}, {"reason", reason}});
    };
    h.onError = [](std::string message) { g_events.push_back({{"ws", "error"}, {"message", message}}); };
    WebSocketSettings settings;
    settings.handshakeTimeoutSeconds = handshakeSeconds;
    g_socket = std::make_unique<WebSocketClient>(url, std::move(h), settings);
    g_socket->Connect();
}

EMSCRIPTEN_KEEPALIVE int probe_ws_send(const char* text) { return g_socket && g_socket->Send(text) ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE void probe_ws_close() { g_socket->Close(); }
EMSCRIPTEN_KEEPALIVE void probe_ws_idle(double seconds) { g_socket->SetIdleTimeout(seconds); }
EMSCRIPTEN_KEEPALIVE int probe_ws_is_open() { return g_socket && g_socket->IsOpen() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE void probe_ws_shutdown() { g_socket->Shutdown(); }

// The events since the last call, as a JSON array; the caller frees the text.
EMSCRIPTEN_KEEPALIVE char* probe_events() {
    char* out = Copy(g_events.dump());
    g_events = nlohmann::json::array();
    return out;
}

}  // extern "C"

int main() { return 0; }
