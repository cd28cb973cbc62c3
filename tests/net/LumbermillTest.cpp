/*
 * Pins the exact log lines of Lumbermill, the stored switch that gates its traffic lines, the
 * hiding of token values, and how WebSocketClient splits an address. The logging test sets up
 * temporary preferences first, then a LogCapture, then makes the calls, and compares the captured
 * lines in order. Redaction and address parsing are tables of inputs with their expected results.
 */
#include <gtest/gtest.h>

#include "engine/net/WebSocketClient.h"
#include "net/support/NetHarness.h"

namespace zob {
namespace {

TEST(Lumbermill, TrafficLinesOnlyWhenTheGateIsExactlyOne) {
    struct Case {
        std::optional<int> gate;
        bool traffic;
    };
    for (Case c : {Case{std::nullopt, false}, Case{0, false}, Case{2, false}, Case{1, true}}) {
        SCOPED_TRACE(c.gate.value_or(-1));
        test::TempPreferences prefs;
        // With no value the key stays unset, which must act like 0; 2 must be off as well, so
        // testing the gate for non-zero would fail here.
        if (c.gate) prefs.prefs->SetInt(Lumbermill::EnabledKey, *c.gate);
        test::LogCapture log;
        Lumbermill::LogRequestSend("u1");
        Lumbermill::LogRequestSuccess("u2", "r2");
        Lumbermill::LogSocketMessageReceived("m3");
        Lumbermill::LogSocketMessageSent("m4");
        Lumbermill::LogWebsocketInvalidMessage("m5");
        Lumbermill::LogRequestFail("u6", 503, "Service Unavailable");
        Lumbermill::Log("plain");
        Lumbermill::LogError("bad");

        std::vector<std::pair<engine::LogLevel, std::string>> want;
        using L = engine::LogLevel;
        if (c.traffic) {
            want.insert(want.end(), {{L::Info, "<color=blue> Request sent : </color> u1"},
                                     {L::Info, "<color=green> Request success :  </color> u2 \n Response : r2"},
                                     {L::Info, "<color=red> \u25BC </color> m3"},
                                     {L::Info, "<color=green> \u25B2 </color> m4"},
                                     {L::Error, "Websocket received message of unexpected type. Message : m5"}});
        }
        // These three are expected for every gate value: failures, plain lines and errors are not
        // gated. With the gate off they are all there is, three lines; with the gate at 1 they
        // follow the five traffic lines.
        want.insert(want.end(), {{L::Info, "<color=red> Request failed :  </color> u6 \n Status code : 503 Message Service Unavailable"},
                                 {L::Info, "plain"},
                                 {L::Error, "bad"}});
        EXPECT_EQ(log.Lines(), want);
    }
}

TEST(Lumbermill, SettingTheGateWritesOneOrZero) {
    test::TempPreferences prefs;
    EXPECT_FALSE(Lumbermill::Enabled());
    Lumbermill::SetEnabled(true);
    EXPECT_EQ(prefs.prefs->GetInt(Lumbermill::EnabledKey), 1);
    EXPECT_TRUE(Lumbermill::Enabled());
    Lumbermill::SetEnabled(false);
    EXPECT_EQ(prefs.prefs->GetInt(Lumbermill::EnabledKey), 0);
}

TEST(Lumbermill, RedactsTokenValues) {
    struct Case {
        const char* in;
        const char* out;
    };
    // The value alone is replaced and the spacing around it is kept. An escaped quote does not end
    // a value, an object value is hidden whole, null stays, and a value cut off before its closing
    // quote gains one. The word token as a value, or as the tail of mytoken, is left alone.
    for (Case c : {
             Case{R"({"event":"#handshake","data":{"authToken":"abc.def"},"cid":1})",
                  R"({"event":"#handshake","data":{"authToken":"<hidden>"},"cid":1})"},
             Case{R"({"event":"#setAuthToken","data":{"token" : "x\"y"}})", R"({"event":"#setAuthToken","data":{"token" : "<hidden>"}})"},
             Case{R"({"jwt":"s1","userId":4,"name":"token"})", R"({"jwt":"<hidden>","userId":4,"name":"token"})"},
             Case{R"({"rid":1,"data":{"authToken":{"sub":"u","exp":5}}})", R"({"rid":1,"data":{"authToken":"<hidden>"}})"},
             Case{R"({"authToken":null})", R"({"authToken":null})"},
             Case{"wss://h/socket/socketcluster/?token=eyJ.abc&x=1", "wss://h/socket/socketcluster/?token=<hidden>&x=1"},
             Case{R"({"url":"ws://h/?token=zz"})", R"({"url":"ws://h/?token=<hidden>"})"},
             Case{"mytoken=keep", "mytoken=keep"},
             Case{R"({"jwt":"cut sho)", R"({"jwt":"<hidden>")"},
         }) {
        EXPECT_EQ(Lumbermill::Redact(c.in), c.out) << c.in;
    }
}

TEST(WebSocketClient, ParsesAddresses) {
    struct Case {
        const char* url;
        bool ok;
        bool secure;
        const char* host;
        const char* port;
        const char* target;
    };
    // A missing port becomes 443 for wss and 80 for ws, brackets are taken off an IPv6 host, and a
    // query straight after the host gets a slash, so ?x=1 becomes /?x=1. Another scheme, user
    // information or a port that is not a number is refused.
    for (Case c : {Case{"ws://127.0.0.1:8000/socket/socketcluster/?token=a", true, false, "127.0.0.1", "8000",
                        "/socket/socketcluster/?token=a"},
                   Case{"wss://example.test/s", true, true, "example.test", "443", "/s"},
                   Case{"ws://[::1]:9/", true, false, "::1", "9", "/"},
                   Case{"ws://host?x=1", true, false, "host", "80", "/?x=1"},
                   Case{"http://host/", false, false, "", "", ""},
                   Case{"ws://user@host/", false, false, "", "", ""},
                   Case{"ws://host:abc/", false, false, "", "", ""}}) {
        SCOPED_TRACE(c.url);
        engine::WebSocketClient::Address a;
        ASSERT_EQ(engine::WebSocketClient::ParseUrl(c.url, a), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(a.secure, c.secure);
        EXPECT_EQ(a.host, c.host);
        EXPECT_EQ(a.port, c.port);
        EXPECT_EQ(a.target, c.target);
    }
}

}  // namespace
}  // namespace zob
