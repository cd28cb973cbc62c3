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
class Node;
}  // namespace zob::engine

namespace zob {

// Brings the client back when the connection to the server goes without our asking: shows a small
// "reconnecting" notice and reloads the scene (the whole start-up) after a back-off.
//
// The back-off grows with each failed or short-lived connection: 1, 2, 4, 8, 16, then every 30
// seconds, each with up to a fifth of jitter either way. It starts again from 1 only after a
// connection stayed healthy: the welcome answered, then HealthySeconds without a loss. So a server
// that accepts and drops every connection is met ever more slowly, never in a storm.
// Every wait here is on the real clock: a faster game clock (fixed step) does not shorten it.
//
// While a probe is set (the scene's, through UseProbe), each attempt first asks the server a request
// of its own API; while it gives no HTTP answer the scene is left alone and the next back-off starts.
// Lives for the whole process (it counts across scene reloads). Main thread only.
class ConnectionKeeper : public engine::Object {
public:
    using Random = std::function<double()>;  // uniform in [0, 1)
    // Asks the server and reports whether any HTTP answer came (a failure status is an answer).
    using Probe = std::function<void(std::function<void(bool answered)> done)>;

    static constexpr double HealthySeconds = 60;

    ConnectionKeeper(engine::Engine& engine, engine::Application& application, std::string sceneName,
                     Random random = {});
    ~ConnectionKeeper();
    ConnectionKeeper(const ConnectionKeeper&) = delete;
    ConnectionKeeper& operator=(const ConnectionKeeper&) = delete;

    // Attempts probe with `probe` while the token lives (the scene that made it).
    [[nodiscard]] engine::Subscription UseProbe(Probe probe);

    // The socket closed or failed, or a start-up got no answer while reconnecting. One reload is
    // scheduled at a time; further reports until it runs are the same loss.
    void ConnectionLost(const std::string& why);
    // The server answered the start-up (the welcome): the notice goes; the back-off starts again from
    // the first step once the connection has stayed up for HealthySeconds.
    void Connected();

    // Lost and not welcomed again yet.
    bool IsReconnecting() const { return _reconnecting; }
    // Failed or short-lived connections in a row: the step of the back-off reached.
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
    Probe _probe;
    std::uint64_t _probeOwner = 0;  // counts UseProbe calls: the probe is the latest one's
    Random _random;
    int _attempt = 0;
    bool _reconnecting = false;
    bool _scheduled = false;
    double _lastDelay = 0;
    engine::TimerHandle _timer;
    engine::TimerHandle _healthy;
    engine::Subscription _sceneLoaded;
    engine::Ref<engine::Node> _notice;
};

}  // namespace zob
