#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "engine/base/Log.h"
#include "engine/net/WebSocketClient.h"
#include "engine/net/support/NodeProcess.h"
#include "support/LogCapture.h"

namespace zob::engine {
namespace {

using nlohmann::json;
using test::NodeProcess;

// The transport against a real WebSocket server on loopback, over ws and over wss.
class WebSocketClientTest : public ::testing::TestWithParam<bool> {
protected:
    bool secure = GetParam();
    test::SelfSignedCert cert;
    NodeProcess server{"ws-peer.js",
                       secure ? std::vector<std::string>{"--tls", cert.cert, cert.key} : std::vector<std::string>{}};
    std::mutex mutex;
    std::vector<std::string> messages, errors;
    int closeCode = -1;
    std::string closeReason;
    bool opened = false;
    std::unique_ptr<WebSocketClient> client;

    void SetUp() override {
        ASSERT_TRUE(!secure || cert.ok) << "no certificate could be made";
        ASSERT_TRUE(server.Running()) << "the WebSocket fixture did not start";
        Open();
    }

    // A new client on the same peer (the previous one, if any, is shut down first).
    void Open(WebSocketSettings settings = {}) {
        client.reset();
        Locked([&] {
            messages.clear();
            errors.clear();
            closeCode = -1;
            closeReason.clear();
            opened = false;
        });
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
        if (secure) settings.caFile = cert.cert;
        client = std::make_unique<WebSocketClient>(
            fmt::format("{}://127.0.0.1:{}/socket", secure ? "wss" : "ws", server.Port()), std::move(h), settings);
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
                // The predicate runs with the mutex held and can read the fields directly. It must
                // not call Locked, because std::mutex is not recursive and the thread would block
                // on itself.
                if (done()) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    json State() { return server.Command({{"cmd", "state"}}); }
    bool ServerEventually(const std::function<bool(const json&)>& done) {
        // 3000 rounds with a sleep of 10 ms give about 30 seconds, plus the time of the commands.
        // Each round fetches a new state, as the server's side changes on its own.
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
    // Two messages, not three or more: the ping never reaches the text handler, and the three
    // fragments arrive as one message.
    ASSERT_TRUE(Eventually([&] { return messages.size() == 2; }));
    EXPECT_EQ(messages[0], "fragmented");
    EXPECT_EQ(messages[1], std::string(3 * 1024 * 1024, 'a'));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(client->Send(fmt::format("hello {}", i)));
    // Waits for the pong along with the sends, because the server may not have handled them all
    // when Send returns.
    EXPECT_TRUE(ServerEventually([](const json& s) { return s["messages"].size() == 3 && s["pongs"].size() == 1; }));
    auto s = State();
    EXPECT_EQ(s["pongs"][0], "are you there");
    EXPECT_EQ(s["messages"], json({"hello 0", "hello 1", "hello 2"}));
    Locked([&] { EXPECT_TRUE(errors.empty()); });
}

// Sends from several threads at once, mixed with pongs the network thread owes, reach the peer as
// whole frames, each thread's in its own order.
TEST_P(WebSocketClientTest, SendsFromManyThreadsArriveWholeAndInEachThreadsOrder) {
    constexpr int kThreads = 4, kEach = 200;
    server.Command({{"cmd", "pings"}, {"count", 200}});
    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; ++t)
        senders.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i)
                EXPECT_TRUE(client->Send(fmt::format("{}:{}:{}", t, i, std::string(i % 50, 'x'))));
        });
    for (auto& sender : senders) sender.join();
    ASSERT_TRUE(ServerEventually(
        [](const json& s) { return s["messages"].size() == kThreads * kEach && s["pongs"].size() == 200; }));
    std::vector<int> next(kThreads, 0);
    // Held by name: a range over a member of a temporary outlives the temporary.
    const json state = State();
    for (const auto& m : state["messages"]) {
        const std::string text = m;
        const int t = std::stoi(text.substr(0, text.find(':')));
        const int i = std::stoi(text.substr(text.find(':') + 1));
        ASSERT_EQ(i, next[t]++) << text;
        EXPECT_EQ(text, fmt::format("{}:{}:{}", t, i, std::string(i % 50, 'x')));
    }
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
    // After the close has been reported Send must refuse with false instead of queueing text that
    // can't leave.
    EXPECT_FALSE(client->Send("too late"));
    EXPECT_TRUE(ServerEventually([](const json& s) { return s["closeCode"] == 4001; }));  // our echo
}

TEST_P(WebSocketClientTest, ClientCloseIsACleanHandshake) {
    client->Close();
    ASSERT_TRUE(Eventually([&] { return closeCode != -1; }));
    Locked([&] {
        // 1000 is the protocol's code for a normal closure, here reported to the side that asked
        // for it.
        EXPECT_EQ(closeCode, 1000);
        EXPECT_TRUE(errors.empty());
    });
    EXPECT_TRUE(ServerEventually([](const json& s) { return s["closeCode"] == 1000; }));
}

TEST_P(WebSocketClientTest, ProtocolBreachIsAnErrorAndTheServerHearsWhy) {
    server.Command({{"cmd", "raw"},
                    {"hex",
                     "8105"
                     "68656c6c6f"
                     "c100"}});  // "hello", then a frame with a reserved bit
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
            if (messages[i].substr(0, messages[i].find(':')) != std::to_string(i))
                FAIL() << "message " << i << ": " << messages[i];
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

// A burst puts the reader in its batching mode, where the kernel holds data back until a batch has
// gathered; a burst's tail and a lone message after it must still arrive, in order, without more
// traffic to push them through.
TEST_P(WebSocketClientTest, AfterABurstItsTailAndALoneMessageStillArrive) {
    std::size_t expected = 0;
    for (int round = 0; round < 3; ++round) {
        server.Command({{"cmd", "flood"}, {"count", 12}, {"pad", 300}});  // a few kilobytes: a burst, not a batch
        expected += 12;
        ASSERT_TRUE(Eventually([&] { return messages.size() == expected; })) << "round " << round;
        server.Command({{"cmd", "flood"}, {"count", 1}, {"pad", 0}});
        ++expected;
        ASSERT_TRUE(Eventually([&] { return messages.size() == expected; })) << "round " << round;
        Locked([&] {
            for (std::size_t i = 0; i < 12; ++i)
                EXPECT_EQ(messages[expected - 13 + i].substr(0, messages[expected - 13 + i].find(':')),
                          std::to_string(i));
            EXPECT_EQ(messages.back(), "0:");
        });
    }
}

TEST_P(WebSocketClientTest, AHandlerThatThrowsIsLoggedAndTheConnectionGoesOn) {
    server.Command({{"cmd", "fragments"}, {"parts", {"throw"}}});
    server.Command({{"cmd", "fragments"}, {"parts", {"after"}}});
    // Reaching two means that "throw" was recorded before its handler threw and that "after" was
    // still delivered on the same connection.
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
    server.Command({{"cmd", "raw"},
                    {"hex",
                     "8105"
                     "6865"}});  // half of "hello", then nothing
    ASSERT_TRUE(Eventually([&] { return closeCode != -1; }, 10));
    Locked([&] {
        EXPECT_EQ(closeCode, 1006);
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.back().find("ping time-out"), std::string::npos) << errors.back();
    });
    EXPECT_FALSE(client->IsOpen());
    EXPECT_TRUE(ServerEventually([](const json& s) { return !s["closeCode"].is_null(); })) << "the socket is closed";
}

// One stray binary message must not end a session: it is dropped, logged once for the connection,
// and what follows still arrives.
TEST_P(WebSocketClientTest, BinaryMessagesAreDroppedAndLoggedOnceAndTheConnectionGoesOn) {
    zob::testing::LogCapture log;
    server.Command({{"cmd", "binary"}, {"data", "\x01\x02"}});
    server.Command({{"cmd", "binary"}, {"data", "again"}});
    server.Command({{"cmd", "fragments"}, {"parts", {"af", "ter"}}});
    ASSERT_TRUE(Eventually([&] { return !messages.empty(); }));
    log.Stop();
    Locked([&] {
        EXPECT_EQ(messages, std::vector<std::string>{"after"});
        EXPECT_TRUE(errors.empty());
        EXPECT_EQ(closeCode, -1);
    });
    EXPECT_EQ(log.Count("binary message"), 1);
    EXPECT_TRUE(client->IsOpen());
    EXPECT_TRUE(client->Send("still here"));
    EXPECT_TRUE(ServerEventually([](const json& s) { return s["messages"].size() == 1; }));
}

// The peer's close frame decides the reported code, also when the peer drops the connection right
// after it (our echo then meets a closed socket); a close frame without a code reports 1005.
TEST_P(WebSocketClientTest, APeersCloseIsReportedWithItsCodeEvenWhenItDropsRightAfter) {
    struct Case {
        const char* cmd;
        const char* hex;
        int code;
    };
    for (const Case& c :
         {Case{"closeAndDrop", "880203e9", 1001}, Case{"closeAndDrop", "8800", 1005}, Case{"raw", "8800", 1005}}) {
        for (int round = 0; round < 5; ++round) {  // the drop races our echo: a few rounds show both orders
            SCOPED_TRACE(fmt::format("{} {} round {}", c.cmd, c.hex, round));
            Open();
            server.Command({{"cmd", c.cmd}, {"hex", c.hex}});
            ASSERT_TRUE(Eventually([&] { return closeCode != -1; }));
            Locked([&] {
                EXPECT_EQ(closeCode, c.code);
                EXPECT_TRUE(errors.empty()) << errors.front();
            });
            EXPECT_FALSE(client->IsOpen());
        }
    }
}

// A bad byte fails the connection with 1007 as soon as it arrives, not when its frame is whole.
TEST_P(WebSocketClientTest, BadUtf8FailsTheConnectionAtOnceWith1007) {
    server.Command({{"cmd", "raw"},
                    {"hex",
                     "817e03e8"
                     "6162ff"}});  // a 1000-byte text frame: its first three bytes only
    ASSERT_TRUE(Eventually([&] { return closeCode != -1; }));
    Locked([&] {
        EXPECT_EQ(closeCode, 1006);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("UTF-8"), std::string::npos) << errors[0];
    });
    EXPECT_TRUE(ServerEventually([](const json& s) { return s["closeCode"] == 1007; }));
}

TEST_P(WebSocketClientTest, WhatIsSentIsAlwaysValidUtf8) {
    // C3 A9 is a complete character and must pass unchanged. The lone FF and the cut-off pair E4
    // B8 are each replaced by one U+FFFD, which is EF BF BD in the text the server reports.
    EXPECT_TRUE(client->Send("caf\xC3\xA9 \xFF end \xE4\xB8"));
    EXPECT_TRUE(ServerEventually([](const json& s) { return s["messages"].size() == 1; }));
    EXPECT_EQ(State()["messages"][0], "caf\xC3\xA9 \xEF\xBF\xBD end \xEF\xBF\xBD");
    Locked([&] { EXPECT_TRUE(errors.empty()); });
}

// A peer that stops reading fills its buffers; our queue must not grow past its cap for it.
TEST_P(WebSocketClientTest, APeerThatStopsReadingFailsTheConnectionAtTheQueueCap) {
    server.Command({{"cmd", "pause"}});
    // 1000 chunks of 256 KiB would be 250 MiB. The loop is expected to end sooner, by a Send that
    // returns false, and the bound of 1000 keeps the test finite if that never happens.
    const std::string chunk(256 * 1024, 'q');
    int accepted = 0;
    while (client->Send(chunk) && accepted < 1000) ++accepted;
    EXPECT_LT(accepted, 1000) << "the queue never stopped growing";
    ASSERT_TRUE(Eventually([&] { return closeCode != -1; }));
    Locked([&] {
        EXPECT_EQ(closeCode, 1006);
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.back().find("stopped reading"), std::string::npos) << errors.back();
    });
    EXPECT_FALSE(client->IsOpen());
}

json Numbers(int n) {
    json list = json::array();
    for (int i = 0; i < n; ++i) list.push_back(std::to_string(i));
    return list;
}

// Each ping gets its own pong, in order: in a burst, and queued behind a write the peer does not read.
TEST_P(WebSocketClientTest, EveryPingGetsItsOwnPongInOrder) {
    server.Command({{"cmd", "pings"}, {"count", 50}});
    EXPECT_TRUE(ServerEventually([](const json& s) { return s["pongs"].size() >= 50; }));
    EXPECT_EQ(State()["pongs"], Numbers(50));

    Open();
    server.Command({{"cmd", "pause"}});
    const std::string chunk(4 * 1024 * 1024, 'q');  // fills the socket's buffers: the pongs must wait
    ASSERT_TRUE(client->Send(chunk));
    ASSERT_TRUE(client->Send(chunk));
    server.Command({{"cmd", "pings"}, {"count", 2000}});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    server.Command({{"cmd", "resume"}});
    EXPECT_TRUE(ServerEventually([](const json& s) { return s["messages"].size() == 2 && s["pongs"].size() >= 2050; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    json expected = Numbers(50);
    for (const auto& n : Numbers(2000)) expected.push_back(n);
    EXPECT_EQ(State()["pongs"], expected);
    EXPECT_TRUE(client->IsOpen());
}

// Pongs share the outgoing cap: a peer that pings and never reads cannot grow the queue for ever.
TEST_P(WebSocketClientTest, APeerThatPingsWithoutReadingFailsTheConnectionAtTheQueueCap) {
    server.Command({{"cmd", "pause"}});
    const std::string chunk(4 * 1024 * 1024, 'q');  // more than the socket buffers hold
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(client->Send(chunk));
    server.Command({{"cmd", "pings"}, {"count", 200000}, {"pad", 120}});  // 26 MB of pongs: over the 16 MB cap
    ASSERT_TRUE(Eventually([&] { return closeCode != -1; }));
    Locked([&] {
        EXPECT_EQ(closeCode, 1006);
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.back().find("stopped reading"), std::string::npos) << errors.back();
    });
}

TEST_P(WebSocketClientTest, KeepAlivesToAPeerThatDoesNotReadKeepOnlyTheLatest) {
    server.Command({{"cmd", "pause"}});
    const std::string chunk(4 * 1024 * 1024, 'q');  // fills the socket's buffers: later frames must wait
    ASSERT_TRUE(client->Send(chunk));
    ASSERT_TRUE(client->Send(chunk));
    // Lets the large writes run into the full socket buffers first, so that the keep-alives find a
    // connection that can't send.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Each call must report success, even when its text only takes the place of a keep-alive that
    // is still waiting.
    for (int i = 0; i < 2000; ++i) ASSERT_TRUE(client->SendKeepAlive("#2"));
    server.Command({{"cmd", "resume"}});
    // At least three: the two large chunks and one or more keep-alives behind them.
    EXPECT_TRUE(ServerEventually([](const json& s) { return s["messages"].size() >= 3; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::size_t keepAlives = 0;
    const json state = State();
    // The comparison gives a bool, which adds 1 for each "#2" and 0 for the large chunks.
    for (const auto& m : state["messages"]) keepAlives += m == "#2";
    EXPECT_GE(keepAlives, 1u);
    EXPECT_LT(keepAlives, 100u) << "each keep-alive was queued";
    EXPECT_TRUE(client->IsOpen());
}

TEST_P(WebSocketClientTest, APeerDroppingDuringALargeWriteStillGetsTheCloseReported) {
    server.Command({{"cmd", "pause"}});
    // 8 MiB to a peer that is not reading should leave a write unfinished when the peer drops. The
    // close must be reported all the same, and the test leaves its code open.
    ASSERT_TRUE(client->Send(std::string(8 * 1024 * 1024, 'w')));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server.Command({{"cmd", "closeAndDrop"}});
    ASSERT_TRUE(Eventually([&] { return closeCode != -1; }, 10)) << "the close was never reported";
    EXPECT_FALSE(client->IsOpen());
}

TEST_P(WebSocketClientTest, ShutdownDoesNotWaitForAPeerThatIsGone) {
    server.Command({{"cmd", "pause"}});  // it will never answer our close
    ASSERT_TRUE(client->Send(std::string(4 * 1024 * 1024, 's')));
    // Measured on the steady clock, so a change of the system time can't affect it. Shutdown has
    // to give up on both the unsent 4 MiB and the unanswered close within a second.
    const auto t0 = std::chrono::steady_clock::now();
    client->Shutdown();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(1000));
}

// Runs each TEST_P of the suite twice, with false for ws and true for wss, and names the runs by
// transport.
INSTANTIATE_TEST_SUITE_P(Transports, WebSocketClientTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Wss" : "Ws"; });

std::size_t OpenDescriptors() {
    std::size_t n = 0;
    // The iterator opens a descriptor of its own, which is listed too. It adds the same amount to
    // each call, so only differences between two results carry meaning.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

// An ended client leaves nothing behind: no descriptor, and no handler holding what it captured.
TEST(WebSocketClientLifetime, EndedClientsLeaveNoDescriptorOrHandlerBehind) {
    NodeProcess server{"ws-peer.js"};
    ASSERT_TRUE(server.Running());
    const std::string url = fmt::format("ws://127.0.0.1:{}/socket", server.Port());
    enum class End { ClientCloses, ServerCloses, DestroyedOpen };
    auto cycle = [&](End end) {
        // Both handlers hold a copy of this pointer. Once the client is gone the count must be
        // back to 1, the local copy, or a handler is still alive somewhere.
        auto captured = std::make_shared<int>(0);
        // Declared outside the inner block so that the flags outlive the client whose handlers
        // refer to them. They are atomic because this thread polls them while the handlers set
        // them.
        std::atomic<bool> opened{false}, closed{false};
        {
            WebSocketClient::Handlers h;
            h.onOpen = [&opened, captured] { opened = true; };
            h.onClose = [&closed, captured](int, std::string) { closed = true; };
            WebSocketClient client(url, std::move(h));
            client.Connect();
            for (int i = 0; i < 2000 && !opened; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            EXPECT_TRUE(opened);
            client.Send("hello");
            // For DestroyedOpen nothing is closed first: the destructor at the end of the block
            // has to end a connection that is still open.
            if (end != End::DestroyedOpen) {
                if (end == End::ClientCloses) client.Close();
                else server.Command({{"cmd", "close"}, {"code", 1000}, {"reason", ""}});
                for (int i = 0; i < 2000 && !closed; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                EXPECT_TRUE(closed);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the teardown ends
            }
        }
        EXPECT_EQ(captured.use_count(), 1) << "a handler outlived its client";
    };
    cycle(End::ClientCloses);  // warm-up: lazily opened descriptors of the process stay
    const std::size_t before = OpenDescriptors();
    // i % 3 walks through the three enumerators in order, so each way of ending runs ten times.
    // One leaked descriptor per cycle would show clearly in the count.
    for (int i = 0; i < 30; ++i) cycle(static_cast<End>(i % 3));
    EXPECT_EQ(OpenDescriptors(), before);
}

}  // namespace
}  // namespace zob::engine
