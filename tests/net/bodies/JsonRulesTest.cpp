/*
 * Checks the rules by which records become JSON text and are read back, with real request and
 * event bodies and a Probe record made for the purpose. Writing is compared with exact text, so
 * member order, nulls and number format all count. The typed reading tests loop over kReaders,
 * because the Tree and Fast readers must accept, refuse and store the same things. A read that
 * succeeds replaces its target whole, and one that fails leaves it as it was.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

#include "net/bodies/AnswerBodies.h"
#include "net/bodies/GameEventBodies.h"
#include "net/bodies/RequestBodies.h"
#include "net/bodies/SendBodies.h"
#include "net/json/JsonText.h"
#include "ui/MorvanelExtensions.h"

namespace zob {
namespace {

constexpr json::Reader kReaders[] = {json::Reader::Tree, json::Reader::Fast};

// Names the reader in SCOPED_TRACE, so a failure inside the loops tells which of the two
// disagreed. A third reader would be labelled "fast" until it gets its own branch here.
const char* ReaderName(json::Reader r) { return r == json::Reader::Tree ? "tree" : "fast"; }

// A record touching every member kind, for the reading rules.
struct Probe {
    // Takes the 32-bit range checks: 2147483648 must be refused rather than wrapped.
    int i = 0;
    std::int64_t big = 0;
    float f = 0;
    double d = 0;
    bool b = false;
    // A plain string has no unset state: it is written as "" when empty, and a null reads as "".
    // The optional below is written as null instead.
    std::string s;
    std::optional<std::string> os;
    std::optional<int> oi;
    std::vector<int> list;
    std::vector<Card> cards;
    std::optional<TooltipData> tip;
    // A plain nested record is written with its zeros, {"gold":0,"xp":0}, where the optional tip
    // is written as null.
    ChipsInfo chips;
    std::map<std::string, int> counts;
    ZOB_JSON_RECORD_DECL();
};
// The reader and writer know a record by this list, so a new member of Probe must be added here
// too, in the place where it should appear in the text.
ZOB_JSON_RECORD(Probe, ZOB_FIELD(i), ZOB_FIELD(big), ZOB_FIELD(f), ZOB_FIELD(d), ZOB_FIELD(b), ZOB_FIELD(s),
                ZOB_FIELD(os), ZOB_FIELD(oi), ZOB_FIELD(list), ZOB_FIELD(cards), ZOB_FIELD(tip), ZOB_FIELD(chips),
                ZOB_FIELD(counts))

TEST(JsonWrite, UnsetFieldsAreNullAndNumbersZeroInDeclarationOrder) {
    // The event number is 0 until somebody sets it, while eventName is filled in from the start.
    EXPECT_EQ(ToJsonText(WelcomeBody{}), R"({"event":0,"eventName":"userChannel.welcome","roomId":null,"userId":0})");
    GetRoomsRequestBody rooms;
    rooms.uid = 5;
    EXPECT_EQ(ToJsonText(rooms), R"({"uid":5,"zone":null})");
    EXPECT_EQ(ToJsonText(GetOffersRequestBody{}),
              R"({"userId":0,"screen":null,"action":null,"popup":false,"type":null,"result":null,)"
              R"("platform":null,"version":null,"state":null})");
    EXPECT_EQ(ToJsonText(BuyProductRequestBody{}), R"({"token":null,"userId":0,"platform":null,"params":null})");
}

TEST(JsonWrite, NestedRecordsFloatsAndLists) {
    BuyProductRequestBody buy;
    buy.token = "tok";
    buy.userId = 7;
    buy.platform = "android";
    // 4.99f is really about 4.98999977. The writer must print the shortest text that gives the
    // same float back, 4.99, and not widen it to a double and print 4.989999771118164.
    buy.params = BuyProductRequestParams{7, 4.99f, std::string("USD"), std::nullopt};
    EXPECT_EQ(ToJsonText(buy), R"({"token":"tok","userId":7,"platform":"android",)"
                               R"("params":{"userId":7,"amount":4.99,"currency":"USD","receipt":null}})");

    Probe probe;
    probe.list = {1, -2};
    probe.cards = {Card{1, 3}, Card{2, std::nullopt}};
    // JSON has no form for NaN or infinity, so both are written as null and the text stays valid.
    probe.f = std::numeric_limits<float>::quiet_NaN();
    probe.d = std::numeric_limits<double>::infinity();
    // std::map keeps its keys sorted, so "a" is written first although "b" is given first.
    probe.counts = {{"b", 2}, {"a", 1}};
    EXPECT_EQ(ToJsonText(probe),
              R"({"i":0,"big":0,"f":null,"d":null,"b":false,"s":"","os":null,"oi":null,"list":[1,-2],)"
              R"("cards":[{"suit":1,"value":3},{"suit":2,"value":null}],"tip":null,"chips":{"gold":0,"xp":0},)"
              R"("counts":{"a":1,"b":2}})");
}

TEST(JsonWrite, EventKeyOfSentAndReceivedBodies) {
    PlaySendBody play;
    // The card is text that happens to spell a JSON word, and it must keep its quotes in the
    // output.
    play.card = "false";
    play.roomId = "r9";
    play.type = 4;
    play.userId = 12;
    play.wishSuit = 2;
    EXPECT_EQ(ToJsonText(play), R"({"event":8,"eventName":"roomChannel.play","card":"false","roomId":"r9",)"
                                R"("type":4,"userId":12,"wishSuit":2})");
    EXPECT_EQ(ToJsonText(GetFriendGameBody::Leave()),
              R"({"event":46,"eventName":"userChannel.leaveFriendRoom","roomType":"friends"})");
    CreateFriendGameBody create;
    // baseRoomType is written as null while unset, not left out, so the set of keys is the same
    // before and after it gets a value.
    EXPECT_EQ(ToJsonText(create),
              R"({"event":43,"eventName":"userChannel.createFriendRoom","roomType":"friends","baseRoomType":null})");
    create.baseRoomType = "party";
    EXPECT_EQ(ToJsonText(create),
              R"({"event":43,"eventName":"userChannel.createFriendRoom","roomType":"friends","baseRoomType":"party"})");
    StartFriendGameBody start;
    start.fillWithBots = true;
    EXPECT_EQ(ToJsonText(start),
              R"({"event":57,"eventName":"userChannel.startFriendRoom","roomType":"friends","fillWithBots":true})");

    for (auto reader : kReaders) {
        SCOPED_TRACE(ReaderName(reader));
        JoinRoomBody join;
        ASSERT_TRUE(FromJsonText(R"({"event":2,"evt":99,"roomId":"r1"})", join, reader));
        // The number is stored in evt but its key is "event". A key spelt "evt" is just an unknown
        // member, so its 99 is ignored and 2 stays.
        EXPECT_EQ(join.evt, 2);
        EXPECT_EQ(ToJsonText(join), R"({"event":2,"roomId":"r1","roomType":""})");

        PlaySendBody back;
        ASSERT_TRUE(FromJsonText(ToJsonText(play), back, reader));
        // This body keeps the number in evnt, yet the key is again "event", so the round trip has
        // to bring back 8.
        EXPECT_EQ(back.evnt, 8);
        EXPECT_EQ(back.wishSuit, 2);
        EXPECT_EQ(back.card, "false");
    }
}

TEST(JsonWrite, Utf8IsKeptAndControlCharactersEscaped) {
    AuthRequestBody auth;
    auth.name = "Ren\xC3\xA9 \xE5\xBC\xA0\xE4\xBC\x9F \xF0\x9F\x83\x8F";  // René 张伟 and a playing-card emoji
    auth.email = "a\"b\\c\n\x01";
    const std::string text = ToJsonText(auth);
    EXPECT_NE(text.find("\"name\":\"Ren\xC3\xA9 \xE5\xBC\xA0\xE4\xBC\x9F \xF0\x9F\x83\x8F\""), std::string::npos);
    EXPECT_NE(text.find(R"("email":"a\"b\\c\n\u0001")"), std::string::npos);
    // No input holds a question mark, so one in the text would mean that a lossy conversion had
    // replaced a letter.
    EXPECT_EQ(text.find('?'), std::string::npos);

    for (auto reader : kReaders) {
        SCOPED_TRACE(ReaderName(reader));
        AuthRequestBody back;
        ASSERT_TRUE(FromJsonText(text, back, reader));
        EXPECT_EQ(back.name, auth.name);
        EXPECT_EQ(back.email, auth.email);
    }
}

TEST(JsonWrite, InvalidUtf8BecomesReplacementCharacters) {
    // U+FFFD in UTF-8, written in place of bytes that form no valid character.
    const std::string R = "\xEF\xBF\xBD";
    // A cut-off but valid beginning counts as one error, so E2 82 before x gives one mark. In ED
    // A0 80 the A0 may not follow ED, so the three bytes are judged singly and give three marks.
    // The literal with FF is split because b is a hex digit and would be taken into the escape.
    struct Case {
        std::string in, out;
    } cases[] = {
        {"a\xFF"
         "b",
         "a" + R + "b"},  // byte that never starts a sequence
        {"\xC3", R},  // truncated at the end
        {"\xE2\x82x", R + "x"},  // truncated three-byte sequence: one replacement
        {"\xC0\xAF", R + R},  // overlong form
        {"\xED\xA0\x80", R + R + R},  // encoded surrogate
        {"\xF4\x90\x80\x80", R + R + R + R},  // beyond U+10FFFF
        {"\x80\xC3\xA9", R + "\xC3\xA9"},  // stray continuation, then a valid letter
    };
    for (const auto& c : cases) {
        AuthRequestBody auth;
        auth.name = c.in;
        const std::string text = ToJsonText(auth);
        EXPECT_NE(text.find("\"name\":\"" + c.out + "\""), std::string::npos) << text;
        AuthRequestBody back;
        EXPECT_TRUE(FromJsonText(text, back));  // always valid JSON
    }
}

TEST(JsonRead, UnknownMembersIgnoredMissingOnesZeroNullReadsAsZero) {
    for (auto reader : kReaders) {
        SCOPED_TRACE(ReaderName(reader));
        Probe p;
        p.i = 99;  // a successful read replaces the whole target
        ASSERT_TRUE(FromJsonText(R"({"extra":{"deep":[1,2,{"x":null}]},"i":7,"s":null,"b":null,"list":null,)"
                                 R"("cards":[{"suit":3}],"tip":null,"chips":null,"oi":null,"os":"x"})",
                                 p, reader));
        EXPECT_EQ(p.i, 7);
        // A key that is missing sets the member to its default, just as null does for the plain
        // members around it.
        EXPECT_EQ(p.big, 0);
        EXPECT_EQ(p.s, "");
        EXPECT_FALSE(p.b);
        EXPECT_TRUE(p.list.empty());
        // List elements follow the same rules as the record: {"suit":3} is a whole card whose
        // optional value is empty.
        ASSERT_EQ(p.cards.size(), 1u);
        EXPECT_EQ(p.cards[0].suit, 3);
        EXPECT_FALSE(p.cards[0].value.has_value());
        EXPECT_FALSE(p.tip.has_value());
        EXPECT_EQ(p.chips.gold, 0);
        EXPECT_FALSE(p.oi.has_value());
        EXPECT_EQ(p.os, "x");

        Probe empty;
        ASSERT_TRUE(FromJsonText("{}", empty, reader));
        // Comparing the written texts checks the members together, without needing an equality
        // operator on Probe.
        EXPECT_EQ(ToJsonText(empty), ToJsonText(Probe{}));
    }
}

TEST(JsonRead, NumberRules) {
    // Numbers count by value and not by spelling, so 3.0 and 1e2 fit an int while 3.5 does not.
    // 9223372036854775808 is one above the 64-bit maximum. -9223372036854777856 is the next double
    // below the minimum, which catches a range check that is loose by one step. For refused texts
    // the expected numbers are not looked at.
    struct Case {
        const char* text;
        bool ok;
        int i;
        std::int64_t big;
    } cases[] = {
        {R"({"i":3.0})", true, 3, 0},
        {R"({"i":1e2})", true, 100, 0},
        {R"({"i":-2147483648})", true, std::numeric_limits<int>::min(), 0},
        {R"({"i":-0})", true, 0, 0},
        {R"({"big":1735000000123})", true, 0, 1735000000123},
        {R"({"big":-9223372036854775808})", true, 0, std::numeric_limits<std::int64_t>::min()},
        {R"({"i":3.5})", false, 0, 0},
        {R"({"i":2147483648})", false, 0, 0},
        {R"({"i":1e10})", false, 0, 0},
        {R"({"big":9223372036854775808})", false, 0, 0},
        {R"({"big":9.3e18})", false, 0, 0},
        // Integers too big for 64 bits under members nobody reads are skipped like any unknown member
        // (here, in strings and nested), and fail a member that must hold them.
        {R"({"x":-9999999999999999999,"i":1})", true, 1, 0},
        {R"({"x":18446744073709551616,"y":"-99999999999999999999","i":2})", true, 2, 0},
        {R"({"x":[123456789012345678901234567890,{"z":-1e5}],"big":12})", true, 0, 12},
        {R"({"big":18446744073709551616})", false, 0, 0},
        {R"({"big":-9223372036854777856})", false, 0, 0},
    };
    for (auto reader : kReaders) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(ReaderName(reader)) + " " + c.text);
            Probe p;
            ASSERT_EQ(FromJsonText(c.text, p, reader), c.ok);
            if (!c.ok) continue;
            EXPECT_EQ(p.i, c.i);
            EXPECT_EQ(p.big, c.big);
        }
        Probe p;
        // A whole number is accepted for a float, though a fraction is refused for an int.
        ASSERT_TRUE(FromJsonText(R"({"f":4,"d":0.1})", p, reader));
        EXPECT_EQ(p.f, 4.0f);
        // Exact equality is meant: the text 0.1 must give the same double as the compiler's 0.1.
        EXPECT_EQ(p.d, 0.1);
    }
}

TEST(JsonRead, WrongTypesFailAndLeaveTheTargetUntouched) {
    // Nothing is converted between kinds: "7" is no int and 1 is no bool. Null reads as zero
    // inside a record but is refused as the document itself. The last text holds a raw FF byte,
    // which the writer would replace but the readers refuse.
    const char* cases[] = {
        R"({"i":"7"})",
        R"({"i":true})",
        R"({"f":"1.5"})",
        R"({"b":1})",
        R"({"s":5})",
        R"({"s":{}})",
        R"({"os":false})",
        R"({"oi":"3"})",
        R"({"list":{}})",
        R"({"list":[1,"2"]})",
        R"({"cards":[5]})",
        R"({"cards":{"suit":1}})",
        R"({"tip":[]})",
        R"({"chips":3})",
        R"({"counts":[]})",
        R"({"counts":{"a":"1"}})",
        R"([])",
        R"("text")",
        R"(null)",
        R"(7)",
        R"({"i":1)",
        R"({"i":1,})",
        "",
        "{\"s\":\"\xFF\"}",
    };
    for (auto reader : kReaders) {
        for (const char* text : cases) {
            SCOPED_TRACE(std::string(ReaderName(reader)) + " " + text);
            Probe p;
            // Marks that show any partial write. With {"i":1,} a reader storing straight into the
            // target would have put 1 here before it met the error.
            p.i = 42;
            p.s = "kept";
            EXPECT_FALSE(FromJsonText(text, p, reader));
            EXPECT_EQ(p.i, 42);
            EXPECT_EQ(p.s, "kept");
        }
    }
}

TEST(JsonRead, RepeatedKeyLastOneWins) {
    for (auto reader : kReaders) {
        SCOPED_TRACE(ReaderName(reader));
        Probe p;
        ASSERT_TRUE(
            FromJsonText(R"({"i":1,"list":[1,2],"i":2,"list":[3],"chips":{"gold":5},"chips":{"xp":1}})", p, reader));
        // The later value replaces the earlier one and is not merged with it: the list is [3], not
        // [1,2,3], and gold falls back to 0 because the second chips object names only xp.
        EXPECT_EQ(p.i, 2);
        EXPECT_EQ(p.list, std::vector<int>{3});
        EXPECT_EQ(p.chips.gold, 0);
        EXPECT_EQ(p.chips.xp, 1);

        // Only the last occurrence is judged.
        ASSERT_TRUE(FromJsonText(R"({"i":"x","counts":{"a":"1","a":1},"i":3})", p, reader));
        EXPECT_EQ(p.i, 3);
        EXPECT_EQ(p.counts.at("a"), 1);
        // With the order turned round the bad value is the last one, and the good 3 before it does
        // not save the read.
        EXPECT_FALSE(FromJsonText(R"({"i":3,"i":"x"})", p, reader));
    }
}

TEST(JsonRead, ArrayAndObjectAnswers) {
    for (auto reader : kReaders) {
        SCOPED_TRACE(ReaderName(reader));
        RoomsResponse rooms;
        ASSERT_TRUE(
            FromJsonText(R"({"duel":{"type":"duel","bet":100,"currency":"gold","rake":10,"percent":5,)"
                         R"("minLevel":0,"visibility":true,"playersCount":2},"party":{"bet":500,"playersCount":4}})",
                         rooms, reader));
        // The size is checked before the lookups below, since operator[] would add an empty room
        // for a missing name.
        ASSERT_EQ(rooms.size(), 2u);
        EXPECT_EQ(rooms["duel"].bet, 100);
        EXPECT_TRUE(rooms["duel"].visibility);
        EXPECT_EQ(rooms["party"].playersCount, 4);

        LevelUpResponse levels;
        ASSERT_TRUE(
            FromJsonText(R"([{"level":3,"prize":[{"type":"gold","amount":500}]},{"level":4}])", levels, reader));
        ASSERT_EQ(levels.size(), 2u);
        // at() throws on an empty list, so a lost prize fails the test instead of reading past the
        // end.
        EXPECT_EQ(levels[0].prize.at(0).amount, 500);
        EXPECT_TRUE(levels[1].prize.empty());

        MagicCardsResponse magic;
        ASSERT_TRUE(FromJsonText(R"([[{"type":"gold","value":50},{"type":"x2","value":2}],[]])", magic, reader));
        ASSERT_EQ(magic.size(), 2u);
        EXPECT_EQ(magic[0][1].type, "x2");
        EXPECT_TRUE(magic[1].empty());

        AvailableOffersResponse offers;
        ASSERT_TRUE(FromJsonText(R"([{"type":"video","index":1,"available":true}])", offers, reader));
        EXPECT_TRUE(offers.at(0).available);

        // An object cannot fill a list, nor an array the rooms.
        EXPECT_FALSE(FromJsonText(R"({"level":3})", levels, reader));
        EXPECT_FALSE(FromJsonText(R"([1])", rooms, reader));
        // The two levels of the earlier good read survive the refused one, so the untouched-target
        // rule holds for list answers too.
        EXPECT_EQ(levels.size(), 2u);

        AuthResponseBody auth;
        ASSERT_TRUE(FromJsonText(R"({"jwt":"j","userId":9,"bonuses":[{"type":"daily","amount":100}],)"
                                 R"("lastLogin":"2026-12-22T10:00:00.000Z","playerCurrency":{"gold":1500},)"
                                 R"("playerStatistics":{"wins":2,"draws":null},"playerLevel":{"level":3,"edge":900},)"
                                 R"("settings":{"music":true,"language":"zh"}})",
                                 auth, reader));
        EXPECT_EQ(auth.playerCurrency.gold, 1500);
        // A null draws stays apart from a count of 0.
        EXPECT_FALSE(auth.playerStatistics.draws.has_value());
        EXPECT_EQ(auth.playerLevel.edge, 900);
        EXPECT_EQ(auth.bonuses.at(0).amount, 100);
        EXPECT_TRUE(auth.settings.music);
        // Times are kept as the text received, with no parsing into a date.
        EXPECT_EQ(auth.lastLogin, "2026-12-22T10:00:00.000Z");
    }
}

TEST(JsonRead, UntypedTreeForOffers) {
    nlohmann::json tree;
    ASSERT_TRUE(FromJsonText(R"({"offers":[{"id":1,"name":"Ren\u00e9"}],"n":null})", tree));
    EXPECT_EQ(tree["offers"][0]["name"], "Ren\xC3\xA9");
    EXPECT_EQ(ToJsonText(tree), R"({"n":null,"offers":[{"id":1,"name":"René"}]})");
    nlohmann::json untouched = 5;
    EXPECT_FALSE(FromJsonText("{oops", untouched));
    EXPECT_EQ(untouched, 5);

    Probe p;
    // Starts from a tree that is already parsed, and fills the record as the text readers do.
    ASSERT_TRUE(FromJsonTree(nlohmann::json::parse(R"({"i":4,"cards":[{"suit":1,"value":2}]})"), p));
    EXPECT_EQ(p.i, 4);
    EXPECT_EQ(p.cards.at(0).value, 2);
}

TEST(MorvanelExtensions, ToJsonAndIsNullOrEmpty) {
    EXPECT_EQ(MorvanelExtensions::ToJson(BaseRequestBody{31}), R"({"userId":31})");
    std::string s = "x";
    // The cast picks the pointer overload, for which null counts as empty.
    EXPECT_TRUE(MorvanelExtensions::IsNullOrEmpty(static_cast<const std::string*>(nullptr)));
    EXPECT_TRUE(MorvanelExtensions::IsNullOrEmpty(std::string_view()));
    // An optional without a value and one holding "" are both empty.
    EXPECT_TRUE(MorvanelExtensions::IsNullOrEmpty(std::optional<std::string>()));
    EXPECT_TRUE(MorvanelExtensions::IsNullOrEmpty(std::optional<std::string>("")));
    EXPECT_FALSE(MorvanelExtensions::IsNullOrEmpty(&s));
    EXPECT_FALSE(MorvanelExtensions::IsNullOrEmpty(std::string_view(s)));
}

}  // namespace
}  // namespace zob

namespace zob {
namespace {

TEST(JsonRead, UntypedAnswersKeepTheSameLimits) {
    using namespace std::string_literals;
    nlohmann::json tree;
    // The s suffix keeps the trailing NUL in the string. A plain C string would end before it, and
    // the test would check nothing.
    EXPECT_FALSE(FromJsonText("{\"a\":1}\0"s, tree)) << "a NUL after the document";
    // 200 open brackets are refused and 100 below are accepted, so the nesting limit lies between
    // them.
    EXPECT_FALSE(FromJsonText(std::string(200, '[') + std::string(200, ']'), tree)) << "nesting beyond the limit";
    EXPECT_TRUE(FromJsonText(std::string(100, '[') + std::string(100, ']'), tree));
    EXPECT_TRUE(FromJsonText(R"({"text":"[[[[ brackets in a string do not nest \" ]]"})", tree));
}

}  // namespace
}  // namespace zob
