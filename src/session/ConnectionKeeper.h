#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/reactive/Subscription.h"
#include "engine/routines/Scheduler.h"

namespace zob::engine {
class Application;
class Engine;
class HttpClient;
class Node;
}  // namespace zob::engine

namespace zob {

// Brings the client back when the connection to the server goes without our asking: shows a small
// "reconnecting" notice and reloads the scene after a back-off of 1, 2, 4, 8, 16 and then every 30
// seconds (each with up to a fifth of jitter either way), until a start-up reaches the server again.
// Before each reload the server is asked for any HTTP answer at `probeUrl`; while it gives none the
// scene is left alone and the next back-off starts.
// Lives for the whole process (it counts attempts across scene reloads). Main thread only.
class ConnectionKeeper : public engine::Object {
public:
    using Random = std::function<double()>;  // uniform in [0, 1)

    ConnectionKeeper(engine::Engine& engine, engine::Application& application, std::string sceneName,
                     engine::HttpClient* http = nullptr, std::string probeUrl = {}, Random random = {});
    ~ConnectionKeeper();
    ConnectionKeeper(const ConnectionKeeper&) = delete;
    ConnectionKeeper& operator=(const ConnectionKeeper&) = delete;

    // The socket closed or failed, or a start-up got no answer while reconnecting. One reload is
    // scheduled at a time; further reports until it runs are the same loss.
    void ConnectionLost(const std::string& why);
    // The server answered the start-up: attempts start again from the first back-off.
    void Connected();

    bool IsReconnecting() const { return _attempt > 0; }
    int Attempts() const { return _attempt; }
    bool ReloadScheduled() const { return _scheduled; }
    double LastDelay() const { return _lastDelay; }

    // Seconds before attempt n (1-based), without jitter.
    static double BackOff(int attempt);

    static constexpr const char* NoticeName = "ReconnectingNotice";
    static constexpr const char* NoticeText = "Reconnecting…";

private:
    void Attempt();
    void ShowNotice();
    void HideNotice();

    engine::Engine& _engine;
    engine::Application& _application;
    std::string _sceneName;
    engine::HttpClient* _http;
    std::string _probeUrl;
    Random _random;
    int _attempt = 0;
    bool _scheduled = false;
    double _lastDelay = 0;
    engine::TimerHandle _timer;
    engine::Subscription _sceneLoaded;
    engine::Ref<engine::Node> _notice;
};

}  // namespace zob
