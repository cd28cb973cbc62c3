// HttpClient in the browser: the page's fetch() (BrowserLibrary.js) in place of libcurl. The
// browser does TLS, HTTP versions and certificates. As on the desktop, answers are handed to their
// callbacks inside Poll(), on the main thread, and a POST never follows a redirect (fetch reports
// one without its status, so it fails with a message). What the browser cannot tell apart: a
// connect time-out is not separate from the low-speed limit (which the headers' arrival satisfies
// for their window), and reason phrases are absent over HTTP/2 (the registered phrase stands in).
#include "engine/net/HttpClient.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <deque>
#include <unordered_map>
#include <utility>

#include "engine/core/Engine.h"

extern "C" {
void zob_http_start(int id, int post, const char* url, const char* headers, const char* body, int bodyLength,
                    double maxBytes, double slowMs, double slowBytes, double totalMs);
void zob_http_abort(int id);
}

namespace zob::engine {

namespace {

struct Transfers {
    std::unordered_map<int, HttpClient::Callback> running;  // id -> callback, until the answer arrives
    std::deque<std::pair<HttpClient::Callback, HttpResponse>> finished;
};

// Which client each transfer belongs to: an answer for a destroyed client finds nobody.
std::unordered_map<int, Transfers*>& Owners() {
    static std::unordered_map<int, Transfers*> owners;
    return owners;
}

int NextId() {
    static int next = 0;
    return ++next;
}

}  // namespace

struct HttpClient::Impl : Transfers {};

}  // namespace zob::engine

extern "C" EMSCRIPTEN_KEEPALIVE void zob_http_done(int id, int status, char* reason, char* body, int length,
                                                   char* error) {
    using namespace zob::engine;
    auto& owners = Owners();
    if (auto it = owners.find(id); it != owners.end()) {
        Transfers* impl = it->second;
        owners.erase(it);
        if (auto r = impl->running.find(id); r != impl->running.end()) {
            HttpResponse response;
            response.received = status > 0;
            if (response.received) {
                response.status = status;
                response.reason = reason;
                if (response.reason.empty()) response.reason = HttpClient::StandardReason(status);
                response.body.assign(body, static_cast<std::size_t>(length));
            } else {
                response.error = *error ? error : "the request failed";
            }
            impl->finished.emplace_back(std::move(r->second), std::move(response));
            impl->running.erase(r);
        }
    }
    std::free(reason);
    std::free(body);
    std::free(error);
}

namespace zob::engine {

HttpClient::HttpClient(HttpClientSettings settings) : _settings(std::move(settings)), _impl(std::make_unique<Impl>()) {}

HttpClient::~HttpClient() {
    for (auto& [id, callback] : _impl->running) {
        Owners().erase(id);
        zob_http_abort(id);
    }
}

namespace {

// Header names and values never hold a line break, so lines carry them to the page.
std::string HeaderLines(const HttpHeaders& headers) {
    std::string lines;
    for (const auto& [name, value] : headers) {
        if (name.find_first_of("\r\n") != std::string::npos || value.find_first_of("\r\n") != std::string::npos)
            continue;
        lines += name + "\n" + value + "\n";
    }
    return lines;
}

}  // namespace

namespace {

int Start(Transfers& impl, const HttpClientSettings& settings, bool post, const std::string& url,
          const std::string& headers, const std::string& body, HttpClient::Callback onDone);

}  // namespace

void HttpClient::Post(std::string url, HttpHeaders headers, std::string body, Callback onDone) {
    Start(*_impl, _settings, true, url, HeaderLines(headers), body, std::move(onDone));
}

void HttpClient::Get(std::string url, Callback onDone) {
    Start(*_impl, _settings, false, url, "", "", std::move(onDone));
}

namespace {

int Start(Transfers& impl, const HttpClientSettings& settings, bool post, const std::string& url,
          const std::string& headers, const std::string& body, HttpClient::Callback onDone) {
    const int id = NextId();
    impl.running.emplace(id, std::move(onDone));
    Owners().emplace(id, &impl);
    const double slowMs = settings.lowSpeedSeconds > 0 ? settings.lowSpeedSeconds * 1000.0 : 0;
    const double slowBytes = static_cast<double>(settings.lowSpeedBytesPerSecond) * settings.lowSpeedSeconds;
    zob_http_start(id, post ? 1 : 0, url.c_str(), headers.c_str(), body.data(), static_cast<int>(body.size()),
                   static_cast<double>(settings.maxAnswerBytes), slowMs, slowBytes,
                   static_cast<double>(settings.totalTimeoutMs));
    return id;
}

}  // namespace

Subscription HttpClient::DriveFrom(Engine& engine) {
    return engine.AddFrameHook([this](double) { Poll(); });
}

std::size_t HttpClient::Pending() const { return _impl->running.size() + _impl->finished.size(); }

void HttpClient::Poll() {
    std::deque<std::pair<Callback, HttpResponse>> ready;
    ready.swap(_impl->finished);
    for (auto& [callback, response] : ready)
        if (callback) callback(response);
}

}  // namespace zob::engine
