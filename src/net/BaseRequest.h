#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/net/HttpClient.h"
#include "net/Lumbermill.h"
#include "net/json/JsonText.h"

namespace zob {

using FailCallback = std::function<void(int status, const std::string& message)>;

// One POST with a JSON body, reported through a callback pair. A request that gets no whole answer
// (refused, timed out, cut, too large) reports status 0 with the transport's error text; an answer
// that does not read as T reports nothing; a request still in flight when its owner goes reports nothing.
template <class T, class K>
class BaseRequest : public std::enable_shared_from_this<BaseRequest<T, K>> {
public:
    using SuccessCallback = std::function<void(const T&)>;

    BaseRequest(SuccessCallback onSuccess, FailCallback onFail)
        : _onSuccess(std::move(onSuccess)), _onFail(std::move(onFail)) {}

    static bool IsSuccess(long status) { return (status >= 200 && status <= 299) || status == 304; }

    // The owner keeps the request while it wants its answer; once it lets go, the completion reports
    // nothing. `finished` runs first (the owner lets go), then the callbacks, which may end the owner.
    void Send(engine::HttpClient& http, std::string url, const K& body, std::function<void()> finished) {
        std::string text = ToJsonText(body);
        Lumbermill::LogRequestSend(url);
        // Only the content type: the server authenticates by the body, never by a header.
        http.Post(url, {{"Content-type", "application/json"}}, std::move(text),
                  [weak = this->weak_from_this(), url, finished = std::move(finished)](const engine::HttpResponse& r) {
                      auto self = weak.lock();
                      if (!self) return;
                      if (finished) finished();
                      self->Complete(url, r);
                  });
    }

    // What a finished exchange reports (Send's completion runs it); any answer a peer can give.
    void Complete(const std::string& url, const engine::HttpResponse& r) {
        if (!r.received) {
            Lumbermill::LogRequestFail(url, 0, r.error);
            if (_onFail) _onFail(0, r.error);
            return;
        }
        if (IsSuccess(r.status)) {
            Lumbermill::LogRequestSuccess(url, r.body);
            T answer{};
            // A 304 carries no body by definition; it stands for the empty answer rather than none.
            bool emptyNotModified = r.status == 304 && r.body.find_first_not_of(" \t\r\n") == std::string::npos;
            if (!emptyNotModified && !FromJsonText(r.body, answer)) {
                Lumbermill::LogError("Request answer does not read: " + url);
                return;
            }
            if (_onSuccess) _onSuccess(answer);
            return;
        }
        Lumbermill::LogRequestFail(url, r.status, r.reason);
        if (_onFail) _onFail(static_cast<int>(r.status), r.reason);
    }

private:
    SuccessCallback _onSuccess;
    FailCallback _onFail;
};

}  // namespace zob
