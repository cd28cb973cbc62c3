#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "engine/net/WebSocketClient.h"
#include "engine/net/support/NodeProcess.h"

namespace zob::engine {
namespace {

using nlohmann::json;
using test::NodeProcess;

// The transport against a real WebSocket server on loopback, over ws and over wss.
class WebSocketClientTest : public ::testing::TestWithParam<bool> {
protected:
    bool secure = GetParam();
    test::SelfSignedCert cert;
    NodeProcess server{"ws-peer.js", secure ? std::vector<std::string>{"--tls", cert.cert, cert.key} : std::vector<std::string>{}};
    std::mutex mutex;
    std::vector<std::string> messages, errors;
    int closeCode = -1;
    std::string closeReason;
    bool opened = false;
    std::unique_ptr<WebSocketClient> client;

    void SetUp() override {
        ASSERT_TRUE(!secure || cert.ok) << "no certificate could be made";
        ASSERT_TRUE(server.Running()) << "the WebSocket fixture did not start";
        WebSocketClient::Handlers h;
        h.onOpen = [this] { Locked([&] { opened = true; }); };
        h.onMessage = [this](std::string_view text) {
            Locked([&] { messages.emplace_back(text); });
            if (text == "throw") throw std::runtime_error("a handler that throws");
        };
        h.onClose = [this](int code, std::string reason) {
            Locked([&] {
                closeCode = code;
                closeReason = std::move(reason);
            });
        };
        h.onError = [this](std::string message) { Locked([&] { errors.push_back(std::move(message)); }); };
        WebSocketSettings settings;
        if (secure) settings.caFile = cert.cert;
        client = std::make_unique<WebSocketClient>(fmt::format("{}://127.0.0.1:{}/socket", secure ? "wss" : "ws", server.Port()),
                                                   std::move(h), settings);
        client->Connect();
        ASSERT_TRUE(Eventually([&] { return opened; }));
    }

    void Locked(const std::function<void()>& f) {
        std::lock_guard lock(mutex);
        f();
    }
    // Waits for network arrivals (never used to test timing).
    bool Eventually(const std::function<bool()>& done, double seconds = 30) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            {
                std::lock_guard lock(mutex);
                if (done()) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    json State() { return server.Command({{"cmd", "state"}}); }
    bool ServerEventually(const std::function<bool(const json&)>& done) {
        for (int i = 0; i < 3000; ++i) {
            if (done(State())) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
};

TEST_P(WebSocketClientTest, PingsArePongedFragmentsJoinedLargeMessagesWholeAndSendsArrive) {
    server.Command({{"cmd", "ping"}, {"data", "are you there"}});
    server.Command({{"cmd", "fragments"}, {"parts", {"frag", "men", "ted"}}});
    server.Command({{"cmd", "big"}, {"size", 3 * 1024 * 1024}});
    ASSERT_TRUE(Eventually([&] { return messages.size() == 2; }));
    EXPECT_EQ(messages[0], "fragmented");
    EXPECT_EQ(messages[1], std::string(3 * 1024 * 1024, 'a'));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(client->Send(fmt::format("hello {}", i)));
    EXPECT_TRUE(ServerEventually([](const json& s) { return s["messages"].size() == 3 && s["pongs"].size() == 1; }));
    auto s = State();
    EXPECT_EQ(s["pongs"][0], "are you there");
    EXPECT_EQ(s["messages"], json({"hello 0", "hello 1", "hello 2"}));
    Locked([&] { EXPECT_TRUE(errors.empty()); });
}

TEST_P(WebSocketClientTest, ServerCloseIsEchoedAndReportedWithItsCodeAndReason) {
    server.Command({{"cmd", "close"}, {"code", 4001}, {"reason", "bye"}});
    ASSERT_TRUE(Eventually([&] { return closeCode != -1; }));
    Locked([&] {
        EXPECT_EQ(closeCode, 4001);
        EXPECT_EQ(closeReason, "bye");
        EXPECT_TRUE(errors.empty());
    });
    EXPECT_FALSE(client->IsOpen());
    EXPECT_FALSE(client->Send("too late"));
    EXPECT_TRUE(ServerEventually([](const json& s) { return s["closeCode"] == 4001; }));  // our echo
}

TEST_P(WebSocketClientTest, ClientCloseIsACleanHandshake) {
    client->Close();
    ASSERT_TRUE(Eventually([&] { return closeCode != -1; }));
    Locked([&] {
        EXPECT_EQ(closeCode, 1000);
        EXPECT_TRUE(errors.empty());
    });
    EXPECT_TRUE(ServerEventually([](const json& s) { return s["closeCode"] == 1000; }));
}

TEST_P(WebSocketClientTest, ProtocolBreachIsAnErrorAndTheServerHearsWhy) {
    server.Command({{"cmd", "raw"}, {"hex", "8105" "68656c6c6f" "c100"}});  // "hello", then a frame with a reserved bit
    ASSERT_TRUE(Eventually([&] { return closeCode != -1; }));
    Locked([&] {
        EXPECT_EQ(messages, std::vector<std::string>{"hello"});
        EXPECT_EQ(closeCode, 1006);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("reserved bits"), std::string::npos) << errors[0];
    });
    EXPECT_TRUE(ServerEventually([](const json& s) { return s["closeCode"] == 1002; }));
}

}  // namespace
}  // namespace zob::engine

namespace zob::engine {
namespace {

// A flood far beyond game traffic takes the batched read path; nothing may be lost, reordered or
// left behind, and closing in the middle of it still ends cleanly.
TEST_P(WebSocketClientTest, FloodArrivesWholeAndInOrderAndCloseStillEndsIt) {
    const int n = 60000;
    server.Command({{"cmd", "flood"}, {"count", n}, {"pad", 300}});
    ASSERT_TRUE(Eventually([&] { return messages.size() == static_cast<std::size_t>(n); }, 120));
    Locked([&] {
        for (int i = 0; i < n; ++i)
            if (messages[i].substr(0, messages[i].find(':')) != std::to_string(i)) FAIL() << "message " << i << ": " << messages[i];
    });
    server.Command({{"cmd", "flood"}, {"count", n}, {"pad", 300}});
    ASSERT_TRUE(Eventually([&] { return messages.size() > static_cast<std::size_t>(n) + 100; }, 120));
    client->Close();
    ASSERT_TRUE(Eventually([&] { return closeCode != -1; }));
    Locked([&] {
        EXPECT_EQ(closeCode, 1000);
        EXPECT_TRUE(errors.empty());
    });
}

TEST_P(WebSocketClientTest, AHandlerThatThrowsIsLoggedAndTheConnectionGoesOn) {
    server.Command({{"cmd", "fragments"}, {"parts", {"throw"}}});
    server.Command({{"cmd", "fragments"}, {"parts", {"after"}}});
    ASSERT_TRUE(Eventually([&] { return messages.size() == 2; }));
    EXPECT_TRUE(client->IsOpen());
    EXPECT_TRUE(client->Send("still here"));
    EXPECT_TRUE(ServerEventually([](const json& s) { return s["messages"].size() == 1; }));
    server.Command({{"cmd", "close"}, {"code", 4002}, {"reason", ""}});
    ASSERT_TRUE(Eventually([&] { return closeCode != -1; }));
    Locked([&] { EXPECT_EQ(closeCode, 4002); });
    EXPECT_FALSE(client->IsOpen());
}

// Silence for the idle time-out ends the connection as lost, also in the middle of a frame; frames
// that keep arriving keep it open.
TEST_P(WebSocketClientTest, SilenceForTheIdleTimeOutClosesAndReportsTheConnection) {
    client->SetIdleTimeout(0.4);
    for (int i = 0; i < 8; ++i) {
        server.Command({{"cmd", "fragments"}, {"parts", {"tick"}}});
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    Locked([&] { EXPECT_EQ(closeCode, -1) << "closed while frames were arriving"; });
    server.Command({{"cmd", "raw"}, {"hex", "8105" "6865"}});  // half of "hello", then nothing
    ASSERT_TRUE(Eventually([&] { return closeCode != -1; }, 10));
    Locked([&] {
        EXPECT_EQ(closeCode, 1006);
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.back().find("ping time-out"), std::string::npos) << errors.back();
    });
    EXPECT_FALSE(client->IsOpen());
    EXPECT_TRUE(ServerEventually([](const json& s) { return !s["closeCode"].is_null(); })) << "the socket is closed";
}

INSTANTIATE_TEST_SUITE_P(Transports, WebSocketClientTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Wss" : "Ws"; });

}  // namespace
}  // namespace zob::engine
