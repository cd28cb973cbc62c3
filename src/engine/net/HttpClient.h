#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/reactive/Subscription.h"

namespace zob::engine {

class Engine;

// What one finished request yields. `received` is false when no whole HTTP answer arrived (refused
// connection, time-out, an answer cut short or over the size cap); the other fields are then
// meaningless except `error`.
struct HttpResponse {
    bool received = false;
    long status = 0;
    std::string reason;  // reason phrase of the final status line
    std::string body;  // raw bytes of the answer
    std::string error;  // transport error text when nothing was received
};

// Every request ends: answered, failed, or given up at one of these limits (0 switches one off).
struct HttpClientSettings {
    long connectTimeoutMs = 10000;  // a server that does not take the connection within this is unreachable
    long totalTimeoutMs = 60000;  // the whole request, however its answer trickles in
    std::string caFile;  // extra trust anchors (PEM); empty = the system store only
    // An answer slower on average than lowSpeedBytesPerSecond over lowSpeedSeconds is given up: a peer
    // gone silent, or one that drips a byte at a time to keep the request open.
    long lowSpeedBytesPerSecond = 16;
    long lowSpeedSeconds = 20;
    std::size_t maxAnswerBytes = 16 * 1024 * 1024;  // a longer answer fails rather than fill memory
};

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// HTTP(S) over libcurl's multi interface. Requests may be started from any thread; they are
// handed to libcurl and completed inside Poll(), which the main loop calls once per frame,
// so every callback runs on the main thread. Peer certificates are always verified. HTTP/1.1 only,
// so every answer has a status line with its reason phrase. A POST never follows a redirect (its
// body must never go anywhere else, and never again as a GET): the 3xx is its answer. A GET follows
// up to five, over http and https only. Requests still running when the client is destroyed end
// without a callback.
class HttpClient {
public:
    using Callback = std::function<void(const HttpResponse&)>;

    explicit HttpClient(HttpClientSettings settings = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    void Post(std::string url, HttpHeaders headers, std::string body, Callback onDone);
    void Get(std::string url, Callback onDone);

    // Advances transfers and runs the callbacks of finished ones. Main thread only.
    void Poll();
    // Polls once per frame from the engine's frame hook for as long as the token lives.
    [[nodiscard]] Subscription DriveFrom(Engine& engine);

    // Requests started and not yet completed (queued ones included).
    std::size_t Pending() const;

    const HttpClientSettings& Settings() const { return _settings; }

    // The registered phrase for a status, used when the peer sent none; "" for an unregistered one.
    static std::string StandardReason(long status);

private:
    struct Impl;
    HttpClientSettings _settings;
    std::unique_ptr<Impl> _impl;
};

}  // namespace zob::engine
