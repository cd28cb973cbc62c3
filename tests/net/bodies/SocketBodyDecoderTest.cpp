/*
 * Decodes the same event bodies along three paths and demands one result: SocketBodyDecoder with
 * the Tree reader, the same with the Fast reader, and WebsocketConverter reading a whole publish
 * frame. Rows gives at least one sample for each handled id, and Make binds a sample to its body
 * type. Frame wraps a body into a publish frame, and ReadPublish takes the publish out again. An
 * unhandled id gives a null body in a frame that still reads, whereas a handled body that does not
 * read costs the whole frame.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>

#include "net/SocketBodyDecoder.h"
#include "net/WebSocketEvents.h"
#include "net/socket/WebsocketConverter.h"

namespace zob {
namespace {

using Body = SocketBodyDecoder::Body;

// One sample without its type in the signature, so that rows of different body types fit in one
// vector. The two functions get the concrete type back through BodyAs.
struct Row {
    // Handed to Decode and also expected as evt, so it must equal the "event" inside inner.
    int id;
    std::string inner;  // the body as the server publishes it
    std::function<void(const Body&)> check;
    std::function<std::string(const Body&)> text;  // its JSON as the concrete type, to compare decode paths
};

// Callers must name T, because it cannot be deduced from a lambda that takes const auto&. T also
// decides the BodyAs cast that both stored functions make.
template <class T>
Row Make(int id, std::string inner, std::function<void(const T&)> check) {
    return Row{id, std::move(inner),
               [check, id](const Body& body) {
                   // ASSERT_TRUE needs a function that returns void, which this lambda is. On
                   // failure it leaves just the lambda, before the dereferences below, and the
                   // caller goes on with the next path.
                   auto typed = BodyAs<T>(body);
                   ASSERT_TRUE(typed) << "wrong body type";
                   EXPECT_EQ(typed->evt, id);
                   check(*typed);
               },
               [](const Body& body) { return ToJsonText(*BodyAs<T>(body)); }};
}

// The list behind the path comparison. Ids 7, 14 and 56 have two rows each, because their optional
// parts may be there or not. A new handled id needs a row here as well as an entry in the list of
// handled ids further down.
std::vector<Row> Rows() {
    std::vector<Row> rows;
    rows.push_back(Make<JoinRoomBody>(2, R"({"event":2,"roomId":"r17","roomType":"party"})", [](const auto& b) {
        EXPECT_EQ(b.evt, 2);
        EXPECT_EQ(b.roomId, "r17");
        EXPECT_EQ(b.roomType, "party");
    }));
    rows.push_back(
        Make<GetCardsBody>(4, R"({"event":4,"cards":["a","j","B","J"],"newCards":["B"]})", [](const auto& b) {
            // Case matters in card names: "j" and "J" are different entries and must come through
            // as sent.
            EXPECT_EQ(b.cards, (std::vector<std::string>{"a", "j", "B", "J"}));
            EXPECT_EQ(b.newCards, std::vector<std::string>{"B"});
        }));
    rows.push_back(Make<ValidCardsBody>(
        5, R"({"event":5,"cards":["k","t"],"action":2,"collectedCardsCount":3,"myTurn":true})", [](const auto& b) {
            EXPECT_EQ(b.cards.size(), 2u);
            EXPECT_EQ(b.action, 2);
            EXPECT_EQ(b.collectedCardsCount, 3);
            EXPECT_TRUE(b.myTurn);
        }));
    rows.push_back(Make<RoundEndBody>(
        6,
        R"({"event":6,"roomType":"duel","gameEnded":false,"forceEnd":true,"winner":12,"usersInfo":[)"
        R"({"timeout":0,"cards":[{"suit":1,"value":8},{"suit":0,"value":null}],"validCards":[],"seat":1,)"
        R"("position":2,"winner":false,"looser":true,"missedAction":1,"status":2,"id":15,"action":0,"cardsValue":21}]})",
        [](const auto& b) {
            EXPECT_TRUE(b.forceEnd);
            EXPECT_EQ(b.winner, 12);
            // Asserted before the first element is taken, since indexing an empty vector is
            // undefined.
            ASSERT_EQ(b.usersInfo.size(), 1u);
            const auto& u = b.usersInfo[0];
            EXPECT_EQ(u.id, 15);
            EXPECT_TRUE(u.looser);
            EXPECT_EQ(u.cardsValue, 21);
            ASSERT_EQ(u.cards.size(), 2u);
            EXPECT_EQ(u.cards[0].value, 8);
            // A card with a null value has no value at all, which must not be mistaken for 0.
            EXPECT_FALSE(u.cards[1].value.has_value());
        }));
    rows.push_back(Make<PlayedCardBody>(
        7,
        R"({"event":7,"affectedUser":15,"botCount":1,"card":"q","currentHand":[],"isBot":false,"nextDirection":-1,)"
        R"("nextUser":17,"sayAce":true,"sayEight":false,"sayZob":true,"tooltipObject":{"cardName":"7","collectCount":2},)"
        R"("timeout":20000,"type":1,"userId":12,"wishSuit":null,"longSound":true})",
        [](const auto& b) {
            EXPECT_EQ(b.userId, 12);
            EXPECT_EQ(b.affectedUser, 15);
            EXPECT_EQ(b.nextUser, 17);
            EXPECT_EQ(b.nextDirection, -1);
            EXPECT_EQ(b.card, "q");
            EXPECT_TRUE(b.sayAce && b.sayZob && b.longSound);
            // The tooltip is optional, so it is asserted before the two checks that dereference
            // it.
            ASSERT_TRUE(b.tooltipObject);
            EXPECT_EQ(b.tooltipObject->cardName, "7");
            EXPECT_EQ(b.tooltipObject->collectCount, 2);
            EXPECT_EQ(b.timeout, 20000);
            // A null wishSuit means none was sent. Read as a plain int it would become 0, which
            // could pass for a suit.
            EXPECT_FALSE(b.wishSuit.has_value());
        }));
    // The opening card: no mover, no tooltip.
    rows.push_back(Make<PlayedCardBody>(7, R"({"event":7,"card":"C","userId":null,"tooltipObject":null,"nextUser":3})",
                                        [](const auto& b) {
                                            // The null userId must stay empty, and the many
                                            // members left out of this short body must not make it
                                            // fail.
                                            EXPECT_FALSE(b.userId.has_value());
                                            EXPECT_FALSE(b.tooltipObject.has_value());
                                            EXPECT_EQ(b.card, "C");
                                        }));
    rows.push_back(Make<NewRoundBody>(
        10,
        R"({"event":10,"publicInfo":{"deckCount":23,"timeout":20000,"roomType":"duel",)"
        R"("users":[{"userId":12,"userCardsCount":6,"newCardCount":6},{"userId":-3,"userCardsCount":6,"newCardCount":0}]}})",
        [](const auto& b) {
            EXPECT_EQ(b.publicInfo.deckCount, 23);
            ASSERT_EQ(b.publicInfo.users.size(), 2u);
            // User ids can be negative, so they must be held in a signed type. The sample for
            // event 16 has the same -3 as a bot.
            EXPECT_EQ(b.publicInfo.users[1].userId, -3);
            EXPECT_EQ(b.publicInfo.users[1].newCardCount, 0);
        }));
    // Just the event number is checked by hand here, as in the rows for 12, 13, 15, 19 and 36. The
    // other members are still compared between the paths through the JSON text.
    rows.push_back(
        Make<UpdateRoundScoreBody>(11, R"({"event":11,"score":5})", [](const auto& b) { EXPECT_EQ(b.evt, 11); }));
    rows.push_back(Make<CollectCardsBody>(12, R"({"event":12})", [](const auto& b) { EXPECT_EQ(b.evt, 12); }));
    rows.push_back(
        Make<LastHandCards>(13, R"({"event":13,"cards":["a"]})", [](const auto& b) { EXPECT_EQ(b.evt, 13); }));
    rows.push_back(Make<WelcomeUserCallbackBody>(14, R"({"event":14,"data":{"roomId":"r5","roomType":"classic"}})",
                                                 [](const auto& b) {
                                                     ASSERT_TRUE(b.data);
                                                     EXPECT_EQ(b.data->roomId, "r5");
                                                     EXPECT_EQ(b.data->roomType, "classic");
                                                 }));
    // The same id with null data: the body itself still decodes, and only its data is empty.
    rows.push_back(Make<WelcomeUserCallbackBody>(14, R"({"event":14,"data":null})",
                                                 [](const auto& b) { EXPECT_FALSE(b.data.has_value()); }));
    rows.push_back(
        Make<TakeGameIdBody>(15, R"({"event":15,"gameId":"g1"})", [](const auto& b) { EXPECT_EQ(b.evt, 15); }));
    rows.push_back(Make<PlayersInfoBody>(
        16,
        R"({"event":16,"roomId":"r17","roomType":"party","data":{"roomType":"party","users":[12,-3],"usersInfo":[)"
        R"({"userId":12,"userName":"u12","name":"Ren\u00e9","avatarURL":"","wins":3,"loses":1,"total":4,"level":2,)"
        R"("gifts":[1,2],"gender":1,"rate":100,"isBot":false,"cardsCount":0,"timeout":20000,"seat":0},)"
        R"({"userId":-3,"name":"Mira","isBot":true,"seat":1}]}})",
        [](const auto& b) {
            EXPECT_EQ(b.roomId, "r17");
            EXPECT_EQ(b.data.users, (std::vector<int>{12, -3}));
            ASSERT_EQ(b.data.usersInfo.size(), 2u);
            EXPECT_EQ(b.data.usersInfo[0].name, "Ren\xC3\xA9");
            EXPECT_EQ(b.data.usersInfo[0].gifts, (std::vector<int>{1, 2}));
            EXPECT_EQ(b.data.usersInfo[0].rate, 100);
            EXPECT_TRUE(b.data.usersInfo[1].isBot);
            // The second user leaves out most of the members the first one has, and is still a
            // full list element.
            EXPECT_EQ(b.data.usersInfo[1].seat, 1);
        }));
    rows.push_back(Make<UserCardsValueBody>(17, R"({"event":17,"userCardsValue":34})",
                                            [](const auto& b) { EXPECT_EQ(b.userCardsValue, 34); }));
    rows.push_back(
        Make<AnnouncementBody>(19, R"({"event":19,"text":"hi"})", [](const auto& b) { EXPECT_EQ(b.evt, 19); }));
    rows.push_back(Make<AllowPlayBody>(
        21, R"({"event":21,"allowPlay":false,"roomType":"classic","message":-2,"replay":true})", [](const auto& b) {
            EXPECT_FALSE(b.allowPlay);
            // message is a signed number here, not a text.
            EXPECT_EQ(b.message, -2);
            EXPECT_TRUE(b.replay);
            EXPECT_EQ(b.roomType, "classic");
        }));
    rows.push_back(Make<GameEndBody>(
        32,
        R"({"event":32,"forceEnd":false,"data":[{"userId":12,"winner":true,"position":1,"chipsInfo":{"gold":190,"xp":40}},)"
        R"({"userId":-3,"winner":false,"position":2,"chipsInfo":{"gold":-100,"xp":10}}]})",
        [](const auto& b) {
            ASSERT_EQ(b.data.size(), 2u);
            EXPECT_TRUE(b.data[0].winner);
            EXPECT_EQ(b.data[0].chipsInfo.gold, 190);
            // A loss is a negative amount of gold, so the sign has to survive.
            EXPECT_EQ(b.data[1].chipsInfo.gold, -100);
            EXPECT_EQ(b.data[1].position, 2);
        }));
    // Nothing but the event number travels with 36, so the common base type is enough to hold it.
    rows.push_back(Make<BaseSocketReceive>(36, R"({"event":36})", [](const auto& b) { EXPECT_EQ(b.evt, 36); }));
    rows.push_back(Make<ReconnectGameStateBody>(
        37,
        R"({"event":37,"data":{"userCards":["a","b","J"],"cards":["s","t"],)"
        R"("nextUser":{"userId":12,"timeout":13500,"handStartTime":1766455200123},"lastCard":{"suit":2,"value":1},)"
        R"("deckCardsCount":17,"usersInfo":[{"userId":12,"cardsCount":3},{"userId":-3,"cardsCount":5}],"users":[12,-3],)"
        R"("totalRates":200,"validCards":{"event":5,"cards":["b"],"action":3,"collectedCardsCount":0,"myTurn":true}}})",
        [](const auto& b) {
            const auto& d = b.data;
            EXPECT_EQ(d.userCards.size(), 3u);
            EXPECT_EQ(d.cards, (std::vector<std::string>{"s", "t"}));
            EXPECT_EQ(d.nextUser.userId, 12);
            // 1766455200123 is far above the 32-bit limit of 2147483647, so the member has to be
            // 64 bits wide.
            EXPECT_EQ(d.nextUser.handStartTime, 1766455200123);
            EXPECT_EQ(d.lastCard.suit, 2);
            EXPECT_EQ(d.lastCard.value, 1);
            EXPECT_EQ(d.deckCardsCount, 17);
            ASSERT_EQ(d.usersInfo.size(), 2u);
            EXPECT_EQ(d.usersInfo[1].cardsCount, 5);
            EXPECT_EQ(d.totalRates, 200);
            // The nested validCards object has an "event" of its own. Its 5 must land in the inner
            // evt and leave the outer 37 alone.
            EXPECT_EQ(d.validCards.evt, 5);
            EXPECT_EQ(d.validCards.action, 3);
            EXPECT_TRUE(d.validCards.myTurn);
        }));
    rows.push_back(
        Make<DealCardsBody>(40, R"({"event":40,"roomId":"r17","userId":12,"cardCount":6})", [](const auto& b) {
            EXPECT_EQ(b.roomId, "r17");
            EXPECT_EQ(b.userId, 12);
            EXPECT_EQ(b.cardCount, 6);
        }));
    rows.push_back(Make<UserRatesBody>(42, R"({"event":42,"totalRates":400,"userRate":200})", [](const auto& b) {
        EXPECT_EQ(b.totalRates, 400);
        EXPECT_EQ(b.userRate, 200);
    }));
    // Members it does not know are skipped, and what is left out stays empty.
    rows.push_back(Make<FriendRoomBody>(
        56,
        R"({"event":56,"status":"open","roomCode":"042917","baseRoomType":"party","seats":4,"bet":250,"hostId":17,)"
        R"("isHost":true,"players":[{"userId":17,"name":"Ann","avatar":"3","level":4},{"userId":21,"name":"Bo"}],)"
        R"("expiresAt":1767225600000,"reason":null,"theme":{"colour":"red"}})",
        [](const auto& b) {
            EXPECT_EQ(b.status, "open");
            // The room code is text: as a number 042917 would lose its leading zero.
            EXPECT_EQ(b.roomCode, "042917");
            EXPECT_EQ(b.baseRoomType, "party");
            EXPECT_EQ(b.seats, 4);
            EXPECT_EQ(b.bet, 250);
            EXPECT_TRUE(b.isHost);
            ASSERT_EQ(b.players.size(), 2u);
            EXPECT_EQ(b.players[0].avatar, "3");
            EXPECT_EQ(b.players[1].name, "Bo");
            EXPECT_EQ(b.players[1].avatar, "");
            // A count above 32 bits again, as with handStartTime.
            EXPECT_EQ(b.expiresAt, 1767225600000);
            // reason was sent as null and request was not sent at all; both end as the empty value
            // of their type.
            EXPECT_EQ(b.reason, "");
            EXPECT_EQ(b.request, 0);
        }));
    // The same id and type with quite other members filled: a refusal carries a reason and a wait,
    // but no room code and no players.
    rows.push_back(Make<FriendRoomBody>(
        56, R"({"event":56,"status":"refused","reason":"tooManyTries","retryAfterMs":4000,"request":44})",
        [](const auto& b) {
            EXPECT_EQ(b.reason, "tooManyTries");
            EXPECT_EQ(b.retryAfterMs, 4000);
            EXPECT_EQ(b.request, 44);
            EXPECT_TRUE(b.roomCode.empty());
            EXPECT_TRUE(b.players.empty());
        }));
    return rows;
}

// Joins the texts without parsing them, so a damaged inner body reaches the frame reader byte for
// byte. The channel is not escaped either and must be free of quotes and backslashes. The closing
// "}}" ends the data object and the frame.
std::string Frame(const std::string& channel, const std::string& inner) {
    return R"({"event":"#publish","data":{"channel":")" + channel + R"(","data":)" + inner + "}}";
}

// The frame reader's view of a publish frame: nothing when it refuses the frame or it is no publish.
std::optional<SocketPublish> ReadPublish(const std::string& frame) {
    WebsocketMessage message;
    // Read has to succeed before the type is looked at, and the type has to be Publish before
    // std::get may ask for a SocketPublish.
    if (!WebsocketConverter::Read(frame, message) || message.type != WebsocketMessageType::Publish) return std::nullopt;
    // Returned by value, because message ends with this function.
    return std::get<SocketPublish>(message.data);
}

TEST(SocketBodyDecoder, EveryHandledIdDecodesToItsBodyAlongEveryPath) {
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.inner);
        const Body tree = SocketBodyDecoder::Decode(row.id, row.inner, json::Reader::Tree);
        const Body fast = SocketBodyDecoder::Decode(row.id, row.inner, json::Reader::Fast);
        const auto frame = ReadPublish(Frame("room_r17_client", row.inner));
        // The null checks come before the loop below, which dereferences frame. ASSERT ends the
        // whole test here, so the rows after a failing one are not run.
        ASSERT_TRUE(tree && fast);
        ASSERT_TRUE(frame && frame->body);
        EXPECT_EQ(frame->channel, "room_r17_client");
        EXPECT_EQ(frame->eventId, row.id);
        // The checks written by hand run on the three bodies alike.
        for (const Body* body : {&tree, &fast, &frame->body}) row.check(*body);
        // Comparing the full JSON also covers members that no check names, so a field filled by
        // one path and missed by another shows up.
        const std::string expected = row.text(tree);
        EXPECT_EQ(row.text(fast), expected);
        EXPECT_EQ(row.text(frame->body), expected);
    }
}

TEST(SocketBodyDecoder, HandledIdsAreExactlyTheConsumedOnes) {
    // Written out by hand and not taken from Rows, so that an id handled by accident, or dropped,
    // fails on its own.
    const std::vector<int> handled = {2, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15, 16, 17, 19, 21, 32, 36, 37, 40, 42, 56};
    // Runs past both ends of the known ids, from -2 to 69, to catch a lookup that goes out of
    // range.
    for (int id = -2; id < 70; ++id) {
        const bool expected = std::find(handled.begin(), handled.end(), id) != handled.end();
        EXPECT_EQ(SocketBodyDecoder::Handles(id), expected) << id;
    }
}

TEST(SocketBodyDecoder, OtherIdsDecodeToNothingEvenWithAValidBody) {
    // The body is sound JSON, so a null result can come only from the id and not from a read
    // error.
    const std::string body = R"({"event":8,"card":"a","roomId":"r1","type":1,"userId":12})";
    for (int id : {0, 1, 3, 8, 9, 18, 24, 38, 41, 55, 99, -1}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(SocketBodyDecoder::Decode(id, body), nullptr);
        EXPECT_EQ(SocketBodyDecoder::Decode(id, body, json::Reader::Tree), nullptr);
        nlohmann::json inner = nlohmann::json::parse(body);
        // The frame path takes the id from the body instead of a parameter, so the body must carry
        // the id under test.
        inner["event"] = id;
        const auto frame = ReadPublish(Frame("room_r1_client", inner.dump()));
        // An id without a body type is no error: the frame reads, keeps its id and has a null
        // body. Compare the bad body of a handled id, which makes ReadPublish return nothing.
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->eventId, id);
        EXPECT_EQ(frame->body, nullptr);
    }
}

TEST(SocketBodyDecoder, OutsizedMessagesStillDecode) {
    // The padding is an unknown member of 200000 characters placed before roomId, so the reader
    // must skip all of it and still find the member behind it.
    const std::string inner = R"({"event":2,"padding":")" + std::string(200000, 'x') + R"(","roomId":"r1"})";
    auto join = BodyAs<JoinRoomBody>(SocketBodyDecoder::Decode(2, inner));
    ASSERT_TRUE(join);
    EXPECT_EQ(join->roomId, "r1");
    const auto frame = ReadPublish(Frame("c", inner));
    ASSERT_TRUE(frame && frame->body);
    // The small-message parser is still intact afterwards.
    EXPECT_TRUE(SocketBodyDecoder::Decode(2, R"({"event":2,"roomId":"r2"})"));
}

TEST(SocketBodyDecoder, ABodyThatDoesNotReadDecodesToNothing) {
    // A wrong kind in an optional member, a wrong kind in a list, an array as the document, a text
    // cut short and an empty text. Id 7 is handled, so the null results come from the bodies.
    const char* bad[] = {R"({"event":7,"userId":"12"})", R"({"event":7,"currentHand":"a"})", R"([7])", "{\"event\":7,",
                         ""};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_EQ(SocketBodyDecoder::Decode(7, text, json::Reader::Tree), nullptr);
        EXPECT_EQ(SocketBodyDecoder::Decode(7, text, json::Reader::Fast), nullptr);
    }
    // The frame reader refuses the whole frame, so the socket logs it as an invalid message.
    EXPECT_FALSE(ReadPublish(Frame("c", R"({"event":7,"timeout":"soon"})")));
}

TEST(SocketBodyDecoder, FramesThatAreNotAUsablePublish) {
    // eventId set: the frame reads as a publish of that id; none: it is refused or not a publish.
    struct Case {
        std::string text;
        std::optional<int> eventId;
    } cases[] = {
        {"#1", std::nullopt},
        {R"({"event":"#setAuthToken","data":{"token":"t"}})", std::nullopt},
        {R"({"rid":1,"data":{"id":"s","isAuthenticated":true,"pingTimeout":20000}})", std::nullopt},
        {R"({"event":7,"data":{}})", std::nullopt},
        {R"({"event":"#publish","data":{"channel":"c"}})", std::nullopt},
        {R"({"event":"#publish","data":{"channel":"c","data":"text"}})", std::nullopt},
        {R"({"event":"#publish","data":{"channel":"c","data":{"roomId":"r"}}})", std::nullopt},
        {R"({"event":"#publish","data":{"channel":"c","data":{"event":"2","roomId":"r"}}})", std::nullopt},
        {R"({"event":"#publish","data":{"channel":"c","data":{"event":2.5}}})", std::nullopt},
        {R"({"event":"#publish","data":{"channel":"c","data":{"event":2.0,"roomId":"r"}}})", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto frame = ReadPublish(c.text);
        // Both optionals agree after this line, so *c.eventId below is valid once frame is known
        // to be set.
        ASSERT_EQ(frame.has_value(), c.eventId.has_value());
        if (!frame) continue;
        EXPECT_EQ(frame->eventId, *c.eventId);
        // Id 2 has a body type, so a publish that reads must bring a body along.
        EXPECT_NE(frame->body, nullptr);
    }
}

}  // namespace
}  // namespace zob

namespace zob {
namespace {

// Hostile documents read the same on every path: the tree reader, the fast reader and the frame reader.
TEST(SocketBodyDecoder, HostileBodiesReadTheSameOnEveryPath) {
    using namespace std::string_literals;
    // nest(2) gives "[[]]": the brackets balance, so a refusal is due to depth and not to syntax.
    auto nest = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    std::string repeated = R"({"event":7,)";
    // 200000 bad entries of 13 characters make about 2.6 million characters, with one good entry
    // at the end. The last one wins, so the answer is 4, and a reader that went back over the
    // earlier entries at each repeat would take far too long.
    for (int i = 0; i < 200000; ++i) repeated += R"("userId":"x",)";
    repeated += R"("userId":4})";
    struct Case {
        const char* name;
        std::string inner;
        std::optional<int> userId;  // none: every path refuses the body
    };
    // 2^63 fits 64 bits only without a sign and 2^64 does not fit at all; neither may wrap into a
    // small id. The s suffix keeps the NUL bytes in the two texts that have one. Depth counts even
    // in a member nobody reads: 200 levels are refused, while 100 pass on the frame path too,
    // where the frame, its data and the body add three more, making 103.
    const Case cases[] = {
        {"1e19 as an id", R"({"event":7,"userId":1e19})", std::nullopt},
        {"2^64 as an id", R"({"event":7,"userId":18446744073709551616})", std::nullopt},
        {"2^63 as an id", R"({"event":7,"userId":9223372036854775808})", std::nullopt},
        {"a repeated key, last wins", R"({"event":7,"userId":5,"userId":9})", 9},
        {"a bad value mended by a repeat", R"({"event":7,"userId":"bad","userId":4})", 4},
        {"a good value spoilt by a repeat", R"({"event":7,"userId":4,"userId":"bad"})", std::nullopt},
        {"NUL inside a string", "{\"event\":7,\"userId\":3,\"card\":\"a\0b\"}"s, std::nullopt},
        {"NUL after the document", "{\"event\":7,\"userId\":3}\0"s, std::nullopt},
        {"deep nesting in an ignored member", R"({"event":7,"userId":3,"x":)" + nest(200) + "}", std::nullopt},
        {"nesting within the limit", R"({"event":7,"userId":3,"x":)" + nest(100) + "}", 3},
        {"many repeats of a bad key", repeated, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Body tree = SocketBodyDecoder::Decode(7, c.inner, json::Reader::Tree);
        const Body fast = SocketBodyDecoder::Decode(7, c.inner, json::Reader::Fast);
        const auto frame = ReadPublish(Frame("c", c.inner));
        // The three paths are judged separately against the table, so a failure shows which of
        // them differs.
        EXPECT_EQ(tree != nullptr, c.userId.has_value());
        EXPECT_EQ(fast != nullptr, c.userId.has_value());
        EXPECT_EQ(frame.has_value(), c.userId.has_value());
        // EXPECT does not stop the test, so a path that wrongly gave nothing must be skipped
        // before the pointers are used.
        if (!c.userId || !tree || !fast || !frame) continue;
        for (const Body* body : {&tree, &fast, &frame->body})
            EXPECT_EQ(BodyAs<PlayedCardBody>(*body)->userId, c.userId);
    }
}

// A huge integer anywhere the client does not read does not cost it the frame.
TEST(SocketBodyDecoder, HugeIntegersTheClientDoesNotReadLeaveTheFrameWhole) {
    WebsocketMessage m;
    // serverTime sits beside the event and trace inside the body. Both exceed 64 bits, and the
    // numbers that are read, 7 and 4, must still come through.
    ASSERT_TRUE(WebsocketConverter::Read(
        R"({"event":"#publish","serverTime":123456789012345678901,"data":{"channel":"room_1_client",)"
        R"("data":{"event":7,"trace":-12345678901234567890,"userId":4,"card":"b"}}})",
        m));
    ASSERT_EQ(m.type, WebsocketMessageType::Publish);
    const auto& publish = std::get<SocketPublish>(m.data);
    EXPECT_EQ(publish.eventId, 7);
    // Asserted first, because the next line dereferences the result.
    ASSERT_NE(BodyAs<PlayedCardBody>(publish.body), nullptr);
    EXPECT_EQ(BodyAs<PlayedCardBody>(publish.body)->userId, 4);
    ASSERT_TRUE(WebsocketConverter::Read(R"({"rid":99999999999999999999,"cid":3})", m));
    // rid is a member that is read, but one that does not fit counts as absent and does not fail
    // the frame. The cid next to it is still taken.
    EXPECT_FALSE(m.rid.has_value());
    EXPECT_EQ(m.cid, 3);
}

TEST(SocketBodyDecoder, FrameNumbersOutOfRangeReadAsNone) {
    // 1e19 and 9223372036854775808 lie above the signed 64-bit range, -1e300 far below it, and 2.5
    // is not whole. The frame stays an ack in the three cases, merely without ids.
    for (const char* text : {R"({"rid":1e19})", R"({"rid":9223372036854775808,"cid":-1e300})", R"({"rid":2.5})"}) {
        SCOPED_TRACE(text);
        WebsocketMessage m;
        ASSERT_TRUE(WebsocketConverter::Read(text, m));
        EXPECT_EQ(m.type, WebsocketMessageType::AckReceive);
        EXPECT_FALSE(m.rid.has_value());
        EXPECT_FALSE(m.cid.has_value());
    }
    WebsocketMessage m;
    ASSERT_TRUE(WebsocketConverter::Read(R"({"rid":1,"data":{"id":"s","pingTimeout":1e19}})", m));
    // pingTimeout has no empty state, so a number out of range becomes 0 and the authentication
    // still reads.
    EXPECT_EQ(std::get<SocketAuthentication>(m.data).pingTimeout, 0);
    // The event id is stricter than the ids of the frame: without a usable one the publish cannot
    // be matched to a body, and Read refuses it.
    EXPECT_FALSE(WebsocketConverter::Read(R"({"event":"#publish","data":{"channel":"c","data":{"event":1e19}}})", m));
}

}  // namespace
}  // namespace zob
