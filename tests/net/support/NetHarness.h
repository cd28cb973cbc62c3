#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/core/Engine.h"
#include "engine/net/HttpClient.h"
#include "engine/net/support/NodeProcess.h"
#include "engine/prefs/Preferences.h"
#include "engine/routines/Scheduler.h"
#include "net/Lumbermill.h"
#include "net/NetworkService.h"
#include "support/LogCapture.h"

namespace zob::test {

// A fresh preferences file in its own folder.
struct TempPreferences {
    std::filesystem::path dir;
    std::unique_ptr<engine::Preferences> prefs;
    TempPreferences() {
        char tmpl[] = "/tmp/zob-net-prefs-XXXXXX";
        // mkdtemp writes the chosen name over the six X characters, so the template has to be a
        // writable array and not a pointer to a literal.
        dir = mkdtemp(tmpl);
        prefs = std::make_unique<engine::Preferences>(dir / "preferences.json");
        Lumbermill::Bind(prefs.get());
    }
    ~TempPreferences() {
        // Unbinds before the reset, so Lumbermill is not left with a pointer to destroyed
        // preferences.
        Lumbermill::Bind(nullptr);
        prefs.reset();
        // The error_code form reports a failed removal without throwing; an exception leaving a
        // destructor would end the test process.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// An engine stepped by frames, with the HTTP client driven from its frame hook, and a
// NetworkService built on demand.
struct NetHarness {
    // Member order matters: destruction runs backwards, so net goes first, while the client,
    // engine and preferences it was given still exist.
    TempPreferences prefs;
    engine::Engine engine;
    engine::HttpClient http;
    engine::Subscription hook = http.DriveFrom(engine);
    std::unique_ptr<NetworkService> net;

    NetworkService& Make(NetworkSettings settings, NetworkPlatform platform = {}) {
        net = std::make_unique<NetworkService>(
            std::move(settings), std::move(platform), *prefs.prefs, http, engine.Queue(),
            [this](double s, std::function<void()> fn) { engine.Routines().After(s, std::move(fn)); });
        return *net;
    }

    // Steps frames until `done` holds; the network works in real time, so frames are paced lightly.
    bool StepUntil(const std::function<bool()>& done, double seconds = 30) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
        while (std::chrono::steady_clock::now() < deadline) {
            // A frame runs before each check, so a condition that already holds still costs one
            // frame, and a timeout of zero returns false without stepping.
            engine.Step(1.0 / 60);
            if (done()) return true;
            // Each pass adds 1/60 s of engine time for about 2 ms of real time, so engine timers
            // can run up to roughly eight times faster than the deadline clock.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    void StepFrames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(1.0 / 60);
    }
};

inline std::string SocketUrl(int port, bool secure = false) {
    // The query ends at an empty token value, so text appended to the result becomes the token.
    return fmt::format("{}://127.0.0.1:{}/socket/socketcluster/?token=", secure ? "wss" : "ws", port);
}

}  // namespace zob::test
