/*
 * Runs HTTP requests through one libcurl multi handle without blocking the main loop. Post and Get
 * only put a Transfer in a locked queue; Poll takes the queue, sets up a libcurl handle for each
 * entry, advances the running transfers and calls back for those that finished. A Transfer owns
 * what libcurl points into, from its start until its callback returns.
 */
#include "engine/net/HttpClient.h"

#include "engine/core/Engine.h"

#include <curl/curl.h>

#include <strings.h>
#include <atomic>
#include <deque>
#include <mutex>
#include <unordered_map>

namespace zob::engine {

namespace {

// libcurl's global setup is per process, so all clients share this flag.
std::once_flag g_curlInit;

// libcurl holds raw pointers to this object, its request body and its error buffer, so it lives on
// the heap and must not be moved while its handle exists. Passing the unique_ptr around leaves the
// address unchanged.
struct Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string url;
    std::string requestBody;
    bool post = false;
    HttpHeaders headerList;
    HttpClient::Callback onDone;
    HttpResponse response;
    std::size_t maxBody = 0;
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (headers) curl_slist_free_all(headers);
        if (easy) curl_easy_cleanup(easy);
    }
};

// Returning a count other than the one received makes libcurl abort the transfer. With a cap of 10
// bytes and 8 stored, a chunk of 4 is refused, while a chunk of 2 still fits.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    if (t->response.body.size() + size * count > t->maxBody) {
        t->tooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    t->response.body.append(data, size * count);
    return size * count;
}

// Keeps the reason phrase of the last status line; interim (1xx) and redirect answers start over.
size_t ReadHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::string_view line(data, size * count);
    // "HTTP/1.1 404 Not Found" yields "Not Found", the text after the second space. "HTTP/1.1 200"
    // has no second space, so the reason stays empty and Poll fills in the standard phrase.
    if (line.starts_with("HTTP/")) {
        t->response.reason.clear();
        auto sp = line.find(' ');
        if (sp != std::string_view::npos) {
            auto sp2 = line.find(' ', sp + 1);
            if (sp2 != std::string_view::npos) {
                auto reason = line.substr(sp2 + 1);
                while (!reason.empty() && (reason.back() == '\r' || reason.back() == '\n' || reason.back() == ' '))
                    reason.remove_suffix(1);
                t->response.reason.assign(reason);
            }
        }
    }
    return size * count;
}

}  // namespace

struct HttpClient::Impl {
    CURLM* multi = nullptr;
    // Guards queued alone; multi and running are left to the main thread.
    mutable std::mutex mutex;
    std::deque<std::unique_ptr<Transfer>> queued;  // started from any thread, added in Poll
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> running;
    std::atomic<std::size_t> pending{0};
};

HttpClient::HttpClient(HttpClientSettings settings) : _settings(std::move(settings)), _impl(std::make_unique<Impl>()) {
    std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    _impl->multi = curl_multi_init();
}

HttpClient::~HttpClient() {
    // Handles must leave the multi handle before ~Transfer frees them, and the multi handle goes
    // last. Queued transfers have no libcurl handle yet.
    for (auto& [easy, t] : _impl->running) curl_multi_remove_handle(_impl->multi, easy);
    _impl->running.clear();
    curl_multi_cleanup(_impl->multi);
}

void HttpClient::Post(std::string url, HttpHeaders headers, std::string body, Callback onDone) {
    auto t = std::make_unique<Transfer>();
    t->url = std::move(url);
    t->post = true;
    t->headerList = std::move(headers);
    t->requestBody = std::move(body);
    t->onDone = std::move(onDone);
    std::lock_guard lock(_impl->mutex);
    _impl->queued.push_back(std::move(t));
    // Counted under the lock, so Poll cannot take and finish the request before it is counted,
    // which would wrap the unsigned counter below zero.
    ++_impl->pending;
}

void HttpClient::Get(std::string url, Callback onDone) {
    auto t = std::make_unique<Transfer>();
    t->url = std::move(url);
    t->onDone = std::move(onDone);
    std::lock_guard lock(_impl->mutex);
    _impl->queued.push_back(std::move(t));
    ++_impl->pending;
}

Subscription HttpClient::DriveFrom(Engine& engine) {
    // The hook captures this, so the subscription must be released before the client is destroyed.
    return engine.AddFrameHook([this](double) { Poll(); });
}

std::size_t HttpClient::Pending() const { return _impl->pending.load(); }

void HttpClient::Poll() {
    std::deque<std::unique_ptr<Transfer>> fresh;
    {
        std::lock_guard lock(_impl->mutex);
        // Swapping keeps the lock short: other threads can queue requests while libcurl works, and
        // a callback can start one without deadlock. It is picked up by the next Poll.
        fresh.swap(_impl->queued);
    }
    for (auto& t : fresh) {
        t->easy = curl_easy_init();
        CURL* e = t->easy;
        curl_easy_setopt(e, CURLOPT_URL, t->url.c_str());
        curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &WriteBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &ReadHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
        // Keeps libcurl from using signals for time-outs, which do not mix with threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
        // A POST's body goes to the address it was meant for, or nowhere.
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, t->post ? 0L : 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!_settings.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, _settings.caFile.c_str());
        if (_settings.connectTimeoutMs > 0) curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, _settings.connectTimeoutMs);
        if (_settings.totalTimeoutMs > 0) curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, _settings.totalTimeoutMs);
        if (_settings.lowSpeedSeconds > 0) {
            curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, _settings.lowSpeedBytesPerSecond);
            curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, _settings.lowSpeedSeconds);
        }
        t->maxBody = _settings.maxAnswerBytes;
        // Refuses an answer by its announced length; WriteBody counts the bytes that arrive, for
        // answers that announce none.
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(_settings.maxAnswerBytes));
        if (t->post) {
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            // libcurl does not copy the body, so it stays in the Transfer. The explicit size lets
            // it contain zero bytes.
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->requestBody.data());
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->requestBody.size()));
            // libcurl would otherwise add its own content type and an Expect: 100-continue pause.
            t->headers = curl_slist_append(t->headers, "Expect:");
            bool hasType = false;
            for (auto& [name, value] : t->headerList) {
                std::string line = name + ": " + value;
                t->headers = curl_slist_append(t->headers, line.c_str());
                if (strcasecmp(name.c_str(), "Content-Type") == 0) hasType = true;
            }
            // A name with nothing after the colon tells libcurl to leave that header out.
            if (!hasType) t->headers = curl_slist_append(t->headers, "Content-Type:");
            curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
        }
        curl_multi_add_handle(_impl->multi, e);
        _impl->running.emplace(e, std::move(t));
    }

    if (_impl->running.empty()) return;
    int stillRunning = 0;
    curl_multi_perform(_impl->multi, &stillRunning);

    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(_impl->multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        // Removing the handle invalidates msg, so its fields are copied first.
        CURL* e = msg->easy_handle;
        CURLcode code = msg->data.result;
        curl_multi_remove_handle(_impl->multi, e);
        auto it = _impl->running.find(e);
        if (it == _impl->running.end()) continue;
        // Taken out of running and out of the count before the callback, which therefore sees
        // Pending without this request. The local pointer keeps the response alive until the
        // callback returns.
        std::unique_ptr<Transfer> t = std::move(it->second);
        _impl->running.erase(it);
        --_impl->pending;

        HttpResponse& r = t->response;
        long status = 0;
        curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
        // Any HTTP status counts as received, so a 404 arrives with its status and body, not as an
        // error.
        if (code == CURLE_OK && status > 0) {
            r.received = true;
            r.status = status;
            if (r.reason.empty()) r.reason = StandardReason(status);
        } else {
            r.received = false;
            // The size cap is tested first because libcurl would report WriteBody's refusal as a
            // plain write error. An empty buffer means libcurl left no detail, so the code's
            // general text is used.
            if (t->tooLarge || code == CURLE_FILESIZE_EXCEEDED)
                r.error = "the answer is larger than " + std::to_string(_settings.maxAnswerBytes) + " bytes";
            else r.error = t->errorBuffer[0] ? std::string(t->errorBuffer) : std::string(curl_easy_strerror(code));
            r.body.clear();
        }
        // The loop goes on using the client afterwards, so a callback must not destroy it.
        if (t->onDone) t->onDone(r);
    }
}

}  // namespace zob::engine
