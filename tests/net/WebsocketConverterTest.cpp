/*
 * Feeds raw socket frames to WebsocketConverter::Read and checks the message it fills in. The type
 * and the two optional ids come first, then the typed data that goes with a type, then the texts
 * for which Read returns false. An ack without data still reads well, whereas a publish must carry
 * a channel body with a whole event number.
 */
#include <gtest/gtest.h>

#include "net/bodies/GameEventBodies.h"
#include "net/socket/WebsocketConverter.h"

namespace zob {
namespace {

using T = WebsocketMessageType;

TEST(WebsocketConverter, TypesFramesByEventAndRid) {
    struct Case {
        const char* text;
        T type;
        std::optional<std::int64_t> cid, rid;
    };
    // Without an event name the frame is an ack, unless its data is that of an authentication. An
    // event that is not text, such as 12, still gives Event, while "listen" gives None.
    for (Case c : {
             Case{R"({"rid":1,"data":{"id":"abc","pingTimeout":20000,"isAuthenticated":true}})",
                  T::IsAuthenticated,
                  {},
                  1},
             Case{R"({"rid":4})", T::AckReceive, {}, 4},
             Case{R"({"rid":4.0,"cid":"x"})", T::AckReceive, {}, 4},
             Case{R"({"data":{}})", T::AckReceive, {}, {}},
             Case{R"({"event":"#removeAuthToken","cid":9})", T::RemoveToken, 9, {}},
             Case{R"({"event":"#setAuthToken","data":{"token":"t1"},"cid":3})", T::SetToken, 3, {}},
             Case{R"({"event":"listen"})", T::None, {}, {}},
             Case{R"({"event":"#disconnect","data":{"code":4000}})", T::Event, {}, {}},
             Case{R"({"event":12})", T::Event, {}, {}},
             Case{
                 R"({"data":{"channel":"c","data":{"event":5,"cards":["a"]}},"event":"#publish"})", T::Publish, {}, {}},
         }) {
        SCOPED_TRACE(c.text);
        WebsocketConverter converter;
        WebsocketMessage m;
        ASSERT_TRUE(converter.Read(c.text, m));
        EXPECT_EQ(m.type, c.type);
        // An id counts by value: rid 4.0 reads as 4, but the text "x" as cid leaves cid empty
        // without failing the frame.
        EXPECT_EQ(m.cid, c.cid);
        EXPECT_EQ(m.rid, c.rid);
    }
}

TEST(WebsocketConverter, ReadsTheDataOfEachType) {
    WebsocketConverter converter;  // one instance across frames, as on the network thread
    WebsocketMessage m;
    ASSERT_TRUE(converter.Read(R"({"rid":1,"data":{"id":"abc","pingTimeout":20000,"isAuthenticated":true}})", m));
    auto& auth = std::get<SocketAuthentication>(m.data);
    EXPECT_EQ(auth.id, "abc");
    EXPECT_EQ(auth.pingTimeout, 20000);
    EXPECT_TRUE(auth.isAuthenticated);

    ASSERT_TRUE(converter.Read(R"({"event":"#setAuthToken","data":{"token":"t1"}})", m));
    EXPECT_EQ(std::get<SocketSetToken>(m.data).token, "t1");

    ASSERT_TRUE(
        converter.Read(R"({"event":"#publish","data":{"channel":"room_1_client","data":{"event":7, "card":"q"}}})", m));
    // p refers into m, so its values must be checked before the next Read fills m again.
    auto& p = std::get<SocketPublish>(m.data);
    EXPECT_EQ(p.channel, "room_1_client");
    EXPECT_EQ(p.eventId, 7);
    // The body was decoded during Read, with event id 7 choosing PlayedCardBody.
    auto played = BodyAs<PlayedCardBody>(p.body);
    ASSERT_TRUE(played);
    EXPECT_EQ(played->card, "q");

    // An id without a body is passed on empty.
    ASSERT_TRUE(converter.Read(R"({"event":"#publish","data":{"channel":"c","data":{"event":8,"card":"q"}}})", m));
    EXPECT_EQ(std::get<SocketPublish>(m.data).eventId, 8);
    EXPECT_EQ(std::get<SocketPublish>(m.data).body, nullptr);

    ASSERT_TRUE(converter.Read(R"({"rid":6,"error":{"name":"BrokerError","message":"no"}})", m));
    // The error is handed on as JSON text with its members in the order of the frame, name before
    // message.
    EXPECT_EQ(m.error, R"({"name":"BrokerError","message":"no"})");
    ASSERT_TRUE(converter.Read(R"({"rid":6,"error":null})", m));
    // m still held the BrokerError text, so this also shows that a null error clears the earlier
    // one.
    EXPECT_EQ(m.error, "");
}

TEST(WebsocketConverter, RefusesWhatCannotBeRead) {
    // The broken body with "timeout":"soon" fails the whole frame, although its event number is
    // good. The last text lacks two closing braces.
    for (const char* text : {"", "not json", "[1,2]", "\"#1\"", R"({"event":"#publish"})",
                             R"({"event":"#publish","data":{"channel":"c","data":[1]}})",
                             R"({"event":"#publish","data":{"channel":"c","data":{"card":"a"}}})",
                             R"({"event":"#publish","data":{"channel":"c","data":{"event":"7"}}})",
                             R"({"event":"#publish","data":{"channel":"c","data":{"event":7.5}}})",
                             R"({"event":"#publish","data":{"channel":"c","data":{"event":null}}})",
                             R"({"event":"#publish","data":{"channel":"c","data":{"event":7,"timeout":"soon"}}})",
                             R"({"event":"#publish","data":{"channel":"c","data":{"event":7})"}) {
        SCOPED_TRACE(text);
        WebsocketConverter converter;
        WebsocketMessage m;
        EXPECT_FALSE(converter.Read(text, m));
    }
}

}  // namespace
}  // namespace zob
