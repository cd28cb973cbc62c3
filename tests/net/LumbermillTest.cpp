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
        if (c.gate) prefs.prefs->SetInt(Lumbermill::EnabledKey, *c.gate);
        zob::testing::LogCapture log;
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
        want.insert(
            want.end(),
            {{L::Info, "<color=red> Request failed :  </color> u6 \n Status code : 503 Message Service Unavailable"},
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

TEST(Lumbermill, RedactsTokensInEveryShapeTheyTravelIn) {
    struct Case {
        const char* in;
        const char* out;
    };
    for (
        Case c : {
            Case{R"({"event":"#handshake","data":{"authToken":"abc.def"},"cid":1})",
                 R"({"event":"#handshake","data":{"authToken":"<hidden>"},"cid":1})"},
            Case{R"({"event":"#setAuthToken","data":{"token" : "x\"y"}})",
                 R"({"event":"#setAuthToken","data":{"token" : "<hidden>"}})"},
            Case{R"({"jwt":"s1","userId":4,"name":"token"})", R"({"jwt":"<hidden>","userId":4,"name":"token"})"},
            Case{R"({"rid":1,"data":{"authToken":{"sub":"u","exp":5}}})",
                 R"({"rid":1,"data":{"authToken":"<hidden>"}})"},
            Case{R"({"authToken":null})", R"({"authToken":null})"},
            Case{"wss://h/socket/socketcluster/?token=eyJ.abc&x=1", "wss://h/socket/socketcluster/?token=<hidden>&x=1"},
            Case{R"({"url":"ws://h/?token=zz"})", R"({"url":"ws://h/?token=<hidden>"})"},
            Case{"mytoken=keep", "mytoken=keep"},
            Case{R"({"jwt":"cut sho)", R"({"jwt":"<hidden>")"},
            // Names written with JSON escapes, and JSON carried inside an escaped string.
            Case{R"({"to\u006Ben":"s2"})", R"({"to\u006Ben":"<hidden>"})"},
            Case{R"({"\u006a\u0077\u0074" : "s3"})", R"({"\u006a\u0077\u0074" : "<hidden>"})"},
            Case{R"({"data":"{\"token\":\"s4\",\"n\":1}"})", R"({"data":"{\"token\":\"<hidden>\",\"n\":1}"})"},
            Case{R"("{\\\"jwt\\\":\\\"s5\\\"}")", R"("{\\\"jwt\\\":\\\"<hidden>\\\"}")"},
            Case{R"({"log":"a\ntoken=s6"})", R"({"log":"a\ntoken=<hidden>"})"},
            // Any case, and names that end in the word token.
            Case{R"({"Token":"s7","TOKEN":"s8","AUTHTOKEN":"s9"})",
                 R"({"Token":"<hidden>","TOKEN":"<hidden>","AUTHTOKEN":"<hidden>"})"},
            Case{
                R"({"access_token":"a1","userToken":"a2","WebsocketAuthToken":"a3","x-refresh-token":"a4"})",
                R"({"access_token":"<hidden>","userToken":"<hidden>","WebsocketAuthToken":"<hidden>","x-refresh-token":"<hidden>"})"},
            Case{R"({"tokens":"keep","tokenCount":3})", R"({"tokens":"keep","tokenCount":3})"},
            // Query parameters, plain and URL-encoded, the value itself maybe encoded.
            Case{"GET /s?jwt=q1.q2&x=1", "GET /s?jwt=<hidden>&x=1"},
            Case{"/s?x=1&token=q3#frag", "/s?x=1&token=<hidden>#frag"},
            Case{"/s?TOKEN=q4 and more", "/s?TOKEN=<hidden> and more"},
            Case{"/s?token=abc%3D%3D&y=2", "/s?token=<hidden>&y=2"},
            Case{"next=%2Fs%3Ftoken%3Dq5%26y%3D2", "next=%2Fs%3Ftoken%3D<hidden>%26y%3D2"},
            Case{"?access_token=q6", "?access_token=<hidden>"},
            // Bearer credentials, as a header or inside JSON.
            Case{"Authorization: Bearer eyJhbGci.eyJzdWIi.c2ln\r\n", "Authorization: Bearer <hidden>\r\n"},
            Case{R"({"Authorization":"bearer b1b1b1b1b1"})", R"({"Authorization":"bearer <hidden>"})"},
            Case{"authorization=Bearer%20b2b2b2b2b2&x=1", "authorization=Bearer%20<hidden>&x=1"},
            Case{"the bearer of news", "the bearer of news"},
            // Cut short inside an escaped value, or inside an object.
            Case{R"({\"jwt\":\"cut)", R"({\"jwt\":\"<hidden>\")"},
            Case{R"({"token":{"a":"b)", R"({"token":"<hidden>")"},
        }) {
        EXPECT_EQ(Lumbermill::Redact(c.in), c.out) << c.in;
    }
}

TEST(Lumbermill, AFrameOrBodyIsCutWithItsLengthNotedAndStillRedacted) {
    test::TempPreferences prefs;
    prefs.prefs->SetInt(Lumbermill::EnabledKey, 1);
    zob::testing::LogCapture log;
    const std::string frame = R"({"event":"#setAuthToken","data":{"token":")" + std::string(5000, 'T') + R"("}})";
    Lumbermill::LogSocketMessageReceived(frame);
    Lumbermill::LogRequestSuccess("/api/x", std::string(100, 'a') + R"({"jwt":")" + std::string(500, 'J') + "\"}");
    Lumbermill::LogError("event " + std::string(100000, 'e'));
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].second,
              "<color=red> \u25BC </color> "
              R"({"event":"#setAuthToken","data":{"token":"<hidden>")"
              "\u2026 (" +
                  engine::Log::Count(frame.size()) + " bytes)");
    EXPECT_EQ(lines[1].second.find('J'), std::string::npos) << lines[1].second;
    EXPECT_NE(lines[1].second.find("\u2026 (610 bytes)"), std::string::npos) << lines[1].second;
    EXPECT_LT(lines[2].second.size(), Lumbermill::LineBytes + 40);
    EXPECT_NE(lines[2].second.find("(100,006 bytes)"), std::string::npos);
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
    for (Case c :
         {Case{"ws://127.0.0.1:8000/socket/socketcluster/?token=a", true, false, "127.0.0.1", "8000",
               "/socket/socketcluster/?token=a"},
          Case{"wss://example.test/s", true, true, "example.test", "443", "/s"},
          Case{"ws://[::1]:9/", true, false, "::1", "9", "/"},
          Case{"ws://host?x=1", true, false, "host", "80", "/?x=1"}, Case{"http://host/", false, false, "", "", ""},
          Case{"ws://user@host/", false, false, "", "", ""}, Case{"ws://host:abc/", false, false, "", "", ""}}) {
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
