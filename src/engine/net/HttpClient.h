#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/reactive/Subscription.h"

namespace zob::engine {

class Engine;

// What one finished request yields. `received` is false when no HTTP answer arrived at all
// (refused connection, time-out, abort); the other fields are then meaningless except `error`.
struct HttpResponse {
    bool received = false;
    long status = 0;
    std::string reason;  // reason phrase of the final status line
    std::string body;    // raw bytes of the answer
    std::string error;   // transport error text when nothing was received
};

struct HttpClientSettings {
    long connectTimeoutMs = 0;  // 0 keeps libcurl's own default
    long totalTimeoutMs = 0;    // 0 means no overall limit (libcurl's default)
    std::string caFile;         // extra trust anchors (PEM); empty = the system store only
};

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// HTTP(S) over libcurl's multi interface. Requests may be started from any thread; they are
// handed to libcurl and completed inside Poll(), which the main loop calls once per frame,
// so every callback runs on the main thread. Peer certificates are always verified.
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

    // The standard phrase for a status, used when the peer sent none (HTTP/2 has no reason phrase).
    static std::string StandardReason(long status);

private:
    struct Impl;
    HttpClientSettings _settings;
    std::unique_ptr<Impl> _impl;
};

}  // namespace zob::engine
