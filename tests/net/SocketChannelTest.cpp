/*
 * Runs the socket side of a NetworkService against a SocketCluster server and checks the frames it
 * sends, with their running call ids, and what received frames do to its event slots, callbacks
 * and log. The usual path is handshake, then subscription to the user's client channel, then
 * publishes in both directions; tests wait for the subscription first, as a publish reaches only
 * subscribers. Nothing is immediate: helpers step the engine while they poll the server's record,
 * and call ids depend on the order of calls, so an added call shifts the expected numbers. The
 * last tests use servers of their own for time-outs and TLS.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "net/bodies/SendBodies.h"
#include "net/support/NetHarness.h"

namespace zob {
namespace {

using nlohmann::json;
using test::NetHarness;
using test::NodeProcess;

// Part of the channel names expected below: user_7_client for receiving, user_7_server for
// sending.
constexpr int kUser = 7;

class SocketChannelTest : public ::testing::Test {
protected:
    // Outlives the harness, which is declared after it, so the socket is torn down while the
    // server still runs.
    NodeProcess server{"sc-server.js"};
    NetHarness h;

    void SetUp() override { ASSERT_TRUE(server.Running()) << "the SocketCluster fixture did not start"; }

    // Returns as soon as the connection has been started; nothing has been sent or subscribed for
    // certain until one of the waits below succeeds.
    NetworkService& Start(const std::string& jwt = "jwt-secret-1") {
        NetworkSettings s;
        s.socketUrl = test::SocketUrl(server.Port());
        auto& net = h.Make(s);
        net.StartSocket(jwt, kUser);
        return net;
    }

    json Frames() { return server.Command({{"cmd", "frames"}})["frames"]; }
    // Waits (stepping the engine) until the server has recorded `n` frames.
    json WaitFrames(std::size_t n) {
        // On a time-out this returns whatever was recorded last, possibly fewer than `n` frames,
        // so callers assert the size before they index.
        json frames;
        h.StepUntil([&] {
            frames = Frames();
            return frames.size() >= n;
        });
        return frames;
    }
    // Throws on a missing index or on text that is not JSON, such as the "#2" pong; meant for
    // frames whose place is already known.
    json Frame(const json& frames, std::size_t i) { return json::parse(frames.at(i).get<std::string>()); }
    bool HasFrame(const json& frames, const json& want) {
        for (auto& f : frames) {
            // Non-JSON frames parse to a discarded value, which equals nothing, so pongs are
            // passed over. Comparing parsed values makes key order irrelevant.
            auto j = json::parse(f.get<std::string>(), nullptr, false);
            if (j == want) return true;
        }
        return false;
    }
    int CountFrames(const json& frames, const std::string& event) {
        int n = 0;
        for (auto& f : frames) {
            auto j = json::parse(f.get<std::string>(), nullptr, false);
            // The object check has to come first, since value() throws on anything that is not an
            // object.
            if (j.is_object() && j.value("event", "") == event) ++n;
        }
        return n;
    }
    // Sends the text as it stands, so it can carry control frames, pings and malformed input that
    // Publish cannot express.
    void Raw(const std::string& text) { server.Command({{"cmd", "raw"}, {"text", text}}); }
    void Publish(const std::string& channel, const json& data) {
        server.Command({{"cmd", "publish"}, {"channel", channel}, {"data", data}});
    }
    // Ready for publishes on the user client channel.
    void WaitSubscribed(const std::string& channel) {
        // Asks the server and not the client, because it is the server that must know the
        // subscriber before it can deliver. A failed assertion leaves only this helper; the
        // calling test continues with the failure recorded.
        ASSERT_TRUE(h.StepUntil([&] {
            return server.Command({{"cmd", "subscribers"}, {"channel", channel}})["count"] == 1;
        }));
    }
    bool WaitSlot(WebSocketEvents id) {
        return h.StepUntil([&] { return h.net->HasEvent(id); });
    }
};

TEST_F(SocketChannelTest, HandshakeCarriesTheStoredTokenWithCallIdOne) {
    struct Case {
        const char* stored;
        const char* sent;
    };
    // With nothing stored, the handshake still has the authToken key, with an empty string.
    for (Case c : {Case{nullptr, ""}, Case{"stored-token-9", "stored-token-9"}}) {
        SCOPED_TRACE(c.sent);
        // A server and harness for each case, so that frame 0 is this case's handshake and no
        // token is left over from the other one.
        NodeProcess fresh{"sc-server.js"};
        NetHarness local;
        // Must precede StartSocket, as the handshake takes the token from the preferences.
        if (c.stored) local.prefs.prefs->SetString(NetworkService::AuthTokenKey, c.stored);
        NetworkSettings s;
        s.socketUrl = test::SocketUrl(fresh.Port());
        local.Make(s).StartSocket("jwt", kUser);
        json frames;
        local.StepUntil([&] {
            frames = fresh.Command({{"cmd", "frames"}})["frames"];
            return !frames.empty();
        });
        ASSERT_FALSE(frames.empty());
        // Compared as text, so key order and spacing are pinned along with the values.
        EXPECT_EQ(frames[0].get<std::string>(),
                  std::string(R"({"event":"#handshake","data":{"authToken":")") + c.sent + R"("},"cid":1})");
    }
}

TEST_F(SocketChannelTest, HandshakeAnswerSubscribesTheUserClientChannelWithCallIdTwo) {
    Start();
    auto frames = WaitFrames(2);
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(frames[1].get<std::string>(), R"({"event":"#subscribe","data":{"channel":"user_7_client"},"cid":2})");
    EXPECT_FALSE(h.net->Listener() == nullptr);
}

// The frames in order are handshake, subscribe, MobileAuth and the welcome publish. MobileAuth has
// no call id, so the publish, fourth in the list, has cid 3.
TEST_F(SocketChannelTest, FirstTokenStoresAndWelcomesOnceSecondIsIgnored) {
    auto& net = Start();
    WaitSubscribed("user_7_client");
    Raw(R"({"event":"#setAuthToken","data":{"token":"tok-first"}})");
    auto frames = WaitFrames(4);
    ASSERT_GE(frames.size(), 4u);
    EXPECT_EQ(frames[2].get<std::string>(), R"({"event":"MobileAuth","data":1})");
    EXPECT_EQ(Frame(frames, 3), json::parse(R"({"event":"#publish","data":{"channel":"user_7_server",
        "data":{"event":0,"eventName":"userChannel.welcome","roomId":null,"userId":0}},"cid":3})"));
    EXPECT_EQ(net.WebsocketAuthToken(), "tok-first");

    Raw(R"({"event":"#setAuthToken","data":{"token":"tok-second"}})");
    Raw("#1");  // a marker: once its answer is in, the second token has been handled
    // back() needs a non-empty list, which the four frames asserted above guarantee.
    h.StepUntil([&] { return Frames().back() == "#2"; });
    // Gives a wrongly accepted second token a few frames to show its effects before the counts are
    // checked.
    h.StepFrames(5);
    frames = Frames();
    EXPECT_EQ(net.WebsocketAuthToken(), "tok-first");
    EXPECT_EQ(CountFrames(frames, "MobileAuth"), 1);
    EXPECT_EQ(CountFrames(frames, "#publish"), 1);
}

// The numeric "event" picks the slot: 7 is PlayedCard, 2 is JoinRoom and 14 is WelcomeUserCb.
TEST_F(SocketChannelTest, PublishesFillTheSlotOfTheirIdWithTheDecodedBody) {
    auto& net = Start();
    WaitSubscribed("user_7_client");
    Publish("user_7_client", json::parse(R"({"event":7,"userId":12,"card":"f","type":1,"sayAce":true,
        "affectedUser":15,"nextUser":17,"timeout":20000,"tooltipObject":{"cardName":"6","collectCount":2}})"));
    Publish("user_7_client", json::parse(R"({"event":2,"roomId":"r-55","roomType":"duel"})"));
    Publish("user_7_client", json::parse(R"({"event":14,"data":null})"));
    ASSERT_TRUE(WaitSlot(WebSocketEvents::PlayedCard));
    ASSERT_TRUE(WaitSlot(WebSocketEvents::JoinRoom));
    ASSERT_TRUE(WaitSlot(WebSocketEvents::WelcomeUserCb));

    auto played = net.Slot<WebSocketEvents::PlayedCard>().Current();
    ASSERT_TRUE(played);
    EXPECT_EQ(played->evt, 7);
    EXPECT_EQ(played->userId, 12);
    EXPECT_EQ(played->card, "f");
    EXPECT_TRUE(played->sayAce);
    EXPECT_EQ(played->affectedUser, 15);
    EXPECT_EQ(played->nextUser, 17);
    EXPECT_EQ(played->timeout, 20000);
    ASSERT_TRUE(played->tooltipObject.has_value());
    EXPECT_EQ(played->tooltipObject->cardName, "6");
    // The publish has no such key, so the optional stays empty, unlike tooltipObject, which was
    // sent.
    EXPECT_FALSE(played->wishSuit.has_value());

    auto join = net.Slot<WebSocketEvents::JoinRoom>().Current();
    ASSERT_TRUE(join);
    EXPECT_EQ(join->roomId, "r-55");
    auto welcome = net.Slot<WebSocketEvents::WelcomeUserCb>().Current();
    ASSERT_TRUE(welcome);
    // A null payload still fills the slot; only the optional inside the body is empty.
    EXPECT_FALSE(welcome->data.has_value());
}

TEST_F(SocketChannelTest, UnhandledIdsAndBrokenFramesChangeNoSlotAndKeepTheReaderAlive) {
    auto& net = Start();
    WaitSubscribed("user_7_client");
    Lumbermill::SetEnabled(true);
    zob::testing::LogCapture log;
    // Ids 8 and 9 are well-formed numbers, so they fill no slot and yet are not counted among the
    // four messages of unexpected type below.
    Publish("user_7_client", json::parse(R"({"event":8,"card":"a","roomId":"x","type":1,"userId":3})"));
    Publish("user_7_client", json::parse(R"({"event":9,"card":"a"})"));
    Publish("user_7_client", json::parse(R"({"event":"seven","card":"a"})"));
    Publish("user_7_client", json::parse(R"({"card":"a"})"));
    Raw("this is not json");
    Raw(R"({"event":"#publish","data":{"channel":"user_7_client","data":[1,2]}})");
    // The reader is still alive: a good publish after the bad ones lands.
    Publish("user_7_client", json::parse(R"({"event":17,"userCardsValue":33})"));
    // The good publish was sent last on the same connection, so its arrival is the sign that the
    // earlier ones have been dealt with and the slots can be checked.
    ASSERT_TRUE(WaitSlot(WebSocketEvents::UserCardsValueTotal));
    for (WebSocketEvents id : AllWebSocketEvents()) {
        if (id == WebSocketEvents::UserCardsValueTotal) continue;
        EXPECT_FALSE(net.HasEvent(id)) << WebSocketEventName(id);
    }
    int invalid = 0;
    for (auto& [level, line] : log.Lines())
        if (line.find("Websocket received message of unexpected type") != std::string::npos) ++invalid;
    EXPECT_EQ(invalid, 4);  // not json, non-numeric event, missing event, body not an object
}

TEST_F(SocketChannelTest, RoomSubscriptionAcknowledgesAndCloseEmptiesOnlyTheRoomSlots) {
    auto& net = Start();
    WaitSubscribed("user_7_client");
    Raw(R"({"event":"#setAuthToken","data":{"token":"t"}})");
    // The welcome publish takes cid 3, so it has to be out before the room is touched. The rest
    // then follows: 4 for the room subscription, 5 and 6 for the two sends, 7 and 8 for the
    // unsubscribes.
    ASSERT_TRUE(h.StepUntil([&] { return CountFrames(Frames(), "#publish") == 1; }));

    // Atomic because the callback's thread is itself under test; a plain counter would be a data
    // race if it ran elsewhere.
    std::atomic<int> acknowledged{0};
    std::atomic<bool> offMainThread{false};
    const auto mainThread = std::this_thread::get_id();
    zob::testing::LogCapture log;
    net.SubscribeRoomChannel("r9", [&] {
        if (std::this_thread::get_id() != mainThread) offMainThread = true;
        ++acknowledged;
    });
    ASSERT_TRUE(h.StepUntil([&] { return acknowledged == 1; }));
    EXPECT_FALSE(offMainThread) << "the acknowledgement reaches its caller on the main thread";
    EXPECT_EQ(net.RoomId(), "r9");
    EXPECT_TRUE(log.Contains("SubscribeRoom"));
    // The gap after "error" is an empty error; the refused case further down prints an object
    // there.
    EXPECT_TRUE(log.Contains("New room  name = room_r9_client error   data= = "));
    EXPECT_EQ(server.Command({{"cmd", "subscribers"}, {"channel", "room_r9_client"}})["count"], 1);

    // Fill one room slot and one kept slot, then send on both channels.
    Publish("room_r9_client", json::parse(R"({"event":7,"card":"c","type":1,"userId":1,"nextUser":7})"));
    Publish("room_r9_client", json::parse(R"({"event":2,"roomId":"r9","roomType":"party"})"));
    ASSERT_TRUE(WaitSlot(WebSocketEvents::PlayedCard));
    ASSERT_TRUE(WaitSlot(WebSocketEvents::JoinRoom));

    SayHelloSendBody hello;
    hello.roomId = "r9";
    hello.userId = kUser;
    net.SendRoomChannelEvent(hello);
    FindRoomSendBody find;
    find.userId = kUser;
    find.roomType = "duel";
    net.SendUserChannelEvent(find);
    // Three counts the welcome as well as the two sends just made.
    ASSERT_TRUE(h.StepUntil([&] { return CountFrames(Frames(), "#publish") == 3; }));
    auto frames = Frames();
    EXPECT_TRUE(HasFrame(frames, json::parse(R"({"event":"#publish","data":{"channel":"room_r9_server",
        "data":{"event":33,"eventName":"roomChannel.sayHello","roomId":"r9","userId":7}},"cid":5})")));
    EXPECT_TRUE(HasFrame(frames, json::parse(R"({"event":"#publish","data":{"channel":"user_7_server",
        "data":{"event":1,"eventName":"userChannel.findRoom","userId":7,"roomType":"duel"}},"cid":6})")));

    net.CloseRoomChannels();
    for (WebSocketEvents id : NetworkService::RoomSlots()) EXPECT_FALSE(net.HasEvent(id)) << WebSocketEventName(id);
    // This body arrived on the room channel too, so what survives the close is decided by the
    // event's id and not by the channel it came on.
    EXPECT_TRUE(net.HasEvent(WebSocketEvents::JoinRoom));

    // A controller made after the close hears the kept body and nothing from the room slots.
    std::vector<int> heard;
    // A new observer is given the slot's present body on a later frame. The returned handles are
    // kept so that both subscriptions last while the frames run.
    auto s1 = net.Observe<WebSocketEvents::PlayedCard>([&](const PlayedCardBody& body) { heard.push_back(body.evt); });
    auto s2 = net.Observe<WebSocketEvents::JoinRoom>([&](const JoinRoomBody& body) { heard.push_back(body.evt); });
    EXPECT_TRUE(heard.empty());  // never inside the subscribing call
    h.StepFrames(2);
    // Just the 2 of JoinRoom: the PlayedCard slot was emptied by the close, so its observer has
    // nothing to hear.
    EXPECT_EQ(heard, std::vector<int>{2});

    ASSERT_TRUE(h.StepUntil([&] { return CountFrames(Frames(), "#unsubscribe") == 2; }));
    frames = Frames();
    EXPECT_TRUE(HasFrame(frames, json::parse(R"({"event":"#unsubscribe","data":"room_r9_client","cid":7})")));
    EXPECT_TRUE(HasFrame(frames, json::parse(R"({"event":"#unsubscribe","data":"room_r9_server","cid":8})")));
    // The frames above show that the client asked; this shows that the server has really dropped
    // the subscriber.
    EXPECT_TRUE(h.StepUntil([&] {
        return server.Command({{"cmd", "subscribers"}, {"channel", "room_r9_client"}})["count"] == 0;
    }));
}

TEST_F(SocketChannelTest, RefusedRoomSubscriptionIsLoggedAndNotReportedAsSuccess) {
    auto& net = Start();
    WaitSubscribed("user_7_client");
    zob::testing::LogCapture log;
    std::atomic<int> acknowledged{0};
    std::atomic<int> refused{0};
    std::atomic<bool> offMainThread{false};
    const auto mainThread = std::this_thread::get_id();
    net.SubscribeRoomChannel(
        "denied1", [&] { ++acknowledged; },
        [&](const std::string& error) {
            if (std::this_thread::get_id() != mainThread) offMainThread = true;
            if (error.find("AccessDenied") != std::string::npos) ++refused;
        });
    // The brace is the start of the printed error object, which tells this line from the one for
    // an accepted subscription.
    ASSERT_TRUE(h.StepUntil([&] { return log.Contains("New room  name = room_denied1_client error {"); }));
    EXPECT_TRUE(log.Contains("AccessDenied"));
    // Time for a late acceptance or a second refusal, either of which would break the counts
    // below.
    h.StepFrames(3);
    EXPECT_EQ(acknowledged, 0);
    EXPECT_EQ(refused, 1) << "the refusal is told once, with the server's reason";
    EXPECT_FALSE(offMainThread) << "the refusal reaches its caller on the main thread, as an acceptance does";
}

TEST_F(SocketChannelTest, TextPingIsAnsweredAndNeverReachesTheReader) {
    Start();
    WaitSubscribed("user_7_client");
    Lumbermill::SetEnabled(true);
    zob::testing::LogCapture log;
    Raw("#1");
    // "#1" is the ping of the SocketCluster text protocol and "#2" its answer.
    ASSERT_TRUE(h.StepUntil([&] {
        auto f = Frames();
        return !f.empty() && f.back() == "#2";
    }));
    h.StepFrames(2);
    // The reader would have complained about text that is not JSON, so no such line means that the
    // ping was handled before it.
    EXPECT_FALSE(log.Contains("unexpected type"));
    EXPECT_FALSE(log.Contains("event #1"));
    // The red down arrow marks a received frame and the green up arrow a sent one, so the ping and
    // its answer are still logged.
    EXPECT_TRUE(log.Contains("<color=red> \u25BC </color> #1"));
    EXPECT_TRUE(log.Contains("<color=green> \u25B2 </color> #2"));
}

TEST_F(SocketChannelTest, TokensNeverReachTheLog) {
    Lumbermill::SetEnabled(true);
    // Capturing begins before the socket starts, so the lines of the first handshake are searched
    // as well.
    zob::testing::LogCapture log;
    Start("jwt-very-secret");
    WaitSubscribed("user_7_client");
    Raw(R"({"event":"#setAuthToken","data":{"token":"set-token-secret"}})");
    // The welcome publish follows the token, so once it is there the token has been taken in and
    // the reconnect can use it.
    ASSERT_TRUE(h.StepUntil([&] { return CountFrames(Frames(), "#publish") == 1; }));
    h.net.reset();  // closes; a reconnect carries the stored token in its handshake
    NetworkSettings s;
    s.socketUrl = test::SocketUrl(server.Port());
    h.Make(s).StartSocket("jwt-very-secret", kUser);
    ASSERT_TRUE(h.StepUntil([&] { return log.Contains("#handshake"); }));
    h.StepFrames(3);
    // Shows that the token frame did get logged; otherwise the search below would pass simply
    // because there was nothing to find.
    ASSERT_TRUE(log.Contains("#setAuthToken"));
    for (auto& [level, line] : log.Lines()) {
        EXPECT_EQ(line.find("set-token-secret"), std::string::npos) << line;
        EXPECT_EQ(line.find("jwt-very-secret"), std::string::npos) << line;
    }
}

TEST_F(SocketChannelTest, ApplicationQuitClosesTheConnection) {
    auto& net = Start();
    net.CloseOnQuit(h.engine.QuitRequested);
    WaitSubscribed("user_7_client");
    // Makes the later count of 0 mean a closed connection and not one that never existed.
    ASSERT_EQ(server.Command({{"cmd", "clients"}})["count"], 1);
    h.engine.NotifyQuitRequested();
    EXPECT_TRUE(h.StepUntil([&] { return server.Command({{"cmd", "clients"}})["count"] == 0; }));
}

TEST(SocketPingTimeOut, ASilentServerIsTakenForGoneAfterItsPingTimeOut) {
    NodeProcess server{"sc-server.js", {"--ping-timeout-ms", "500"}};
    ASSERT_TRUE(server.Running());
    NetHarness h;
    NetworkSettings s;
    s.socketUrl = test::SocketUrl(server.Port());
    auto& net = h.Make(s);
    net.StartSocket("jwt", kUser);
    std::vector<int> closes;
    // The listener is null until the socket has got far enough, and OnDisconnect can be joined
    // only through it.
    ASSERT_TRUE(h.StepUntil([&] { return net.Listener() != nullptr; }));
    auto subscription = net.Listener()->OnDisconnect.Add([&](int code, const std::string&) { closes.push_back(code); });
    ASSERT_TRUE(h.StepUntil([&] {
        return server.Command({{"cmd", "subscribers"}, {"channel", "user_7_client"}})["count"] == 1;
    }));
    ASSERT_TRUE(h.StepUntil([&] { return !closes.empty(); }, 10)) << "the silent connection was never given up";
    // 1006 is the WebSocket code for a connection lost without a close frame. Comparing the whole
    // list also requires that the loss is reported just once.
    EXPECT_EQ(closes, std::vector<int>{1006});
    EXPECT_FALSE(net.IsSocketOpen());
    EXPECT_TRUE(h.StepUntil([&] { return server.Command({{"cmd", "clients"}})["count"] == 0; }));
}

// A peer that takes the upgrade and then never answers the handshake: the socket itself gives up
// (closed, reported as lost with why), however long a start-up would have waited.
TEST(SocketHandshakeTimeOut, AnUnansweredHandshakeClosesAndIsReported) {
    NodeProcess silent{"ws-peer.js"};
    ASSERT_TRUE(silent.Running());
    NetHarness h;
    NetworkSettings s;
    s.socketUrl = test::SocketUrl(silent.Port());
    s.socketHandshakeSeconds = 0.5;
    auto& net = h.Make(s);
    std::vector<std::string> lost;
    // Joined before StartSocket, so that no report can be missed.
    auto subscription = net.ConnectionLost.Add([&](const std::string& why) { lost.push_back(why); });
    net.StartSocket("jwt", kUser);
    ASSERT_TRUE(h.StepUntil([&] { return !lost.empty(); }, 10)) << "the unanswered handshake was never given up";
    // Further reports may come in these frames, and the loop below holds every one of them to the
    // same reason.
    h.StepFrames(5);
    for (const auto& why : lost) EXPECT_NE(why.find("no answer to the handshake"), std::string::npos) << why;
    EXPECT_FALSE(net.IsSocketOpen());
    auto state = silent.Command({{"cmd", "state"}});
    // One message, the handshake, did reach the peer: the time-out came from a missing answer and
    // not from a request that was never sent.
    ASSERT_EQ(state["messages"].size(), 1u);
    EXPECT_EQ(json::parse(state["messages"][0].get<std::string>())["event"], "#handshake");
}

TEST(SocketTls, SelfSignedServerIsRefusedUnlessItsCertificateIsTrusted) {
    test::SelfSignedCert cert;
    ASSERT_TRUE(cert.ok) << "openssl could not make a certificate";
    NodeProcess server{"sc-server.js", {"--tls", cert.cert, cert.key}};
    ASSERT_TRUE(server.Running());
    for (bool trusted : {false, true}) {
        SCOPED_TRACE(trusted ? "trusted" : "untrusted");
        zob::testing::LogCapture log;
        NetHarness h;
        NetworkSettings s;
        s.socketUrl = test::SocketUrl(server.Port(), true);
        if (trusted) s.trustedCaFile = cert.cert;
        // Both passes share one server, so the record is emptied first and any frame found belongs
        // to the current pass.
        server.Command({{"cmd", "clear"}});
        h.Make(s).StartSocket("jwt", kUser);
        if (trusted) {
            // A frame can arrive only after the TLS handshake has succeeded, so one is enough to
            // prove that the certificate was accepted.
            EXPECT_TRUE(h.StepUntil([&] { return !server.Command({{"cmd", "frames"}})["frames"].empty(); }));
        } else {
            ASSERT_TRUE(h.StepUntil([&] { return log.Contains("OnConnectionError "); }));
            // The refusal must come before any application data, so not even the handshake frame
            // with its token may have arrived.
            EXPECT_TRUE(server.Command({{"cmd", "frames"}})["frames"].empty());
        }
    }
}

}  // namespace
}  // namespace zob
