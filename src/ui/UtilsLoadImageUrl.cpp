/*
 * Fetches an encoded image over HTTP and hands the caller a sprite, or an error text. The overload
 * without a client takes the pointer kept in g_imageHttp and passes the work to the other one.
 * There a response goes through three gates in order, received, status and decoding, and the first
 * that fails ends the request through Fail, so one response never reaches both callbacks.
 */
#include <atomic>

#include <fmt/format.h>

#include "engine/base/Object.h"
#include "engine/net/HttpClient.h"
#include "engine/resources/Sprite.h"
#include "net/Lumbermill.h"
#include "ui/Utils.h"

namespace zob {

namespace {
std::atomic<engine::HttpClient*> g_imageHttp{nullptr};

// Logs before looking at the callback, so a failure leaves a trace even when the caller gave no
// onFail.
void Fail(const std::string& error, const std::function<void(const std::string&)>& onFail) {
    Lumbermill::LogError(error);
    if (onFail) onFail(error);
}
}  // namespace

void Utils::SetImageHttpClient(engine::HttpClient* http) { g_imageHttp = http; }

void Utils::LoadImageUrl(const engine::Object& owner, const std::string& url,
                         std::function<void(std::shared_ptr<engine::Sprite>)> onComplete,
                         std::function<void(const std::string&)> onFail) {
    // Loaded once into a local, so the null check and the use below see the same pointer even if
    // the shared one changes in between.
    engine::HttpClient* http = g_imageHttp.load();
    if (!http) return Fail("No HTTP client for image downloads: " + url, onFail);
    LoadImageUrl(owner, *http, url, std::move(onComplete), std::move(onFail));
}

void Utils::LoadImageUrl(const engine::Object& owner, engine::HttpClient& http, const std::string& url,
                         std::function<void(std::shared_ptr<engine::Sprite>)> onComplete,
                         std::function<void(const std::string&)> onFail) {
    // The answer may come after the view that asked is gone: then nobody hears of it. Both live
    // and die on the main thread, so the check cannot race.
    http.Get(url, engine::WhileAlive(owner, [onComplete = std::move(onComplete),
                                             onFail = std::move(onFail)](const engine::HttpResponse& r) {
                 if (!r.received) return Fail(r.error, onFail);
                 // A 404, for example, is reported as "HTTP/1.1 404" plus the reason; the prefix
                 // is fixed text, not read from the response.
                 if (r.status < 200 || r.status > 299)
                     return Fail(fmt::format("HTTP/1.1 {} {}", r.status, r.reason), onFail);
                 std::string error;
                 // A view of the body, not a copy: it is good only as long as r is.
                 auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(r.body.data()), r.body.size());
                 auto sprite = engine::Sprite::FromEncodedImage(bytes, {0.5f, 0.5f}, &error);
                 if (!sprite) return Fail(error.empty() ? std::string("Image could not be decoded") : error, onFail);
                 if (onComplete) onComplete(std::move(sprite));
             }));
}

}  // namespace zob
