/*
 * Drives three controllers with scripted socket events and compares what they raise with exact
 * lists of text lines. Write empties the log, puts a body into its slot, runs frames and returns
 * what was logged. The expected lists rely on the hands reacting in the order 7, 8, 9, the order
 * in which the fixture builds them. Moves of the local hand leave through sendRoomEvent into sent,
 * which Write doesn't clear, so a test has to clear or count it itself.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "table/HandController.h"
#include "table/HandsFixture.h"

using namespace zob;

namespace {

constexpr int kMe = 7, kLeft = 8, kRight = 9;

UserInfo User(int id, int cardsCount = 0) {
    UserInfo u;
    u.userId = id;
    u.name = "P" + std::to_string(id);
    u.cardsCount = cardsCount;
    return u;
}

// With no userId the body stands for a card that no player played, such as the opening one. Moves
// without a card carry the text "false" instead of a code, together with a type other than the
// default 1.
PlayedCardBody Move(std::optional<int> userId, std::string card, int next, int type = 1) {
    PlayedCardBody b;
    b.userId = userId;
    b.card = std::move(card);
    b.nextUser = next;
    b.type = type;
    return b;
}

// Three hands (the local player's and two opponents') on scripted slots; every event of every hand
// goes into one log as "<owner> <event> <args>".
struct HandControllerTest : zob::testing::HandsFixture {
    HandControllerTest() {
        // The collaborators are moved into each controller, so a new set is filled on every pass.
        for (int id : {kMe, kLeft, kRight}) {
            HandController::Collaborators c;
            c.mainThread = &engine.Queue();
            c.slots = &slots;
            c.sendRoomEvent = [this](const PlaySendBody& b) { sent.push_back(b); };
            c.roomId = [] { return std::string("room-1"); };
            // All three hands get the same local id, so only the hand initialized with 7 finds
            // itself to be the local one.
            c.localUserId = [] { return kMe; };
            // Sounds share the log with the events, so the tests also check their place among
            // them.
            c.playSfx = [this, id](int s) { Log(id, "sound " + std::to_string(s)); };
            c.deck = deck;
            auto& h = *hands.emplace(id, std::make_unique<HandController>(std::move(c))).first->second;
            h.Initialize(User(id));
            // Listening starts after Initialize, so nothing raised during initialization can reach
            // the log.
            Listen(id, h);
        }
    }
    void Listen(int id, HandController& h) {
        // A null card is logged as "back": the hand knows that a card is there but not which one.
        auto name = [](const CardData* c) { return c ? c->cardCode : std::string("back"); };
        subs.push_back(h.AddCard.Add([=, this](const CardData* c, int i, bool r) {
            Log(id, "add " + name(c) + " " + std::to_string(i) + (r ? " reconnect" : ""));
        }));
        subs.push_back(h.PlayCard.Add([=, this](const CardData* c) { Log(id, "play " + name(c)); }));
        subs.push_back(h.ShowValidCards.Add([=, this](const ValidCardsBody& b) {
            Log(id, "valid " + std::to_string(b.cards.size()) + " action " + std::to_string(b.action));
        }));
        subs.push_back(h.HideValidCards.Add([=, this] { Log(id, "hide"); }));
        // to_string writes 1.4 as "1.400000", and the first three characters keep "1.4". Later
        // decimals are cut off, not rounded.
        subs.push_back(h.ScaleHand.Add([=, this](float s) { Log(id, "scale " + std::to_string(s).substr(0, 3)); }));
        subs.push_back(
            h.MoveCardsValue.Add([=, this](bool b) { Log(id, std::string("moveValue ") + (b ? "1" : "0")); }));
        subs.push_back(h.RoundEnd.Add(
            [=, this](const RoundEndUserInfo& i) { Log(id, "roundEnd " + std::to_string(i.position)); }));
        subs.push_back(
            h.SetActionButtonState.Add([=, this](bool b) { Log(id, std::string("button ") + (b ? "1" : "0")); }));
        subs.push_back(h.UpdatePlayerCardsValue.Add([=, this](int v) { Log(id, "value " + std::to_string(v)); }));
        // Codes are joined without a separator, so a, k and z give "sync akz". An empty hand
        // leaves "sync " with its trailing space, which the expected lines must include.
        subs.push_back(h.SyncHand.Add([=, this](const std::vector<const CardData*>& cards) {
            std::string codes;
            for (auto* c : cards) codes += c->cardCode;
            Log(id, "sync " + codes);
        }));
    }
    void Log(int id, const std::string& line) { log.push_back(std::to_string(id) + " " + line); }
    template <WebSocketEvents Id>
    std::vector<std::string> Write(WebSocketEventBody<Id> body) {
        log.clear();
        slots.Slot<Id>().WriteValue(std::move(body));
        // The controllers were given the engine's queue as their main thread, so frames run before
        // the log is read.
        Frames();
        return log;
    }
    std::vector<std::string> Played(PlayedCardBody b) { return Write<WebSocketEvents::PlayedCard>(std::move(b)); }
    void GiveHand(std::vector<std::string> cards) {
        GetCardsBody b;
        b.cards = cards;
        b.newCards = cards;
        Write<WebSocketEvents::GetCards>(b);
    }
    HandController& Me() { return *hands.at(kMe); }

    WebSocketEventSlots slots;
    std::map<int, std::unique_ptr<HandController>> hands;
    // Members are destroyed in reverse order, so the subscriptions go before the controllers that
    // issued them, and the controllers before the slots.
    std::vector<engine::Subscription> subs;
    std::vector<std::string> log;
    std::vector<PlaySendBody> sent;
};

using Lines = std::vector<std::string>;

TEST_F(HandControllerTest, PlayedCardsReachEveryHandAsTheirOwnersNeed) {
    struct Case {
        const char* what;
        PlayedCardBody body;
        Lines expected;
    };
    // The rows run one after another on the same hands. An opponent who is next gets scale 1.4,
    // while the local hand stays at 1.0 even on its own turn; moveValue is 0 for every hand
    // exactly when the local player is next. Only an opponent's move makes the sound, and a take
    // makes it without a play line. Only the local player's own move hides the valid cards and
    // syncs the hand.
    const Case cases[] = {
        {"my own card, an opponent next",
         Move(kMe, "a", kLeft),
         {"7 hide", "7 moveValue 1", "7 scale 1.0", "7 sync ", "8 moveValue 1", "8 scale 1.4", "9 moveValue 1",
          "9 scale 1.0"}},
        {"an opponent's card, me next",
         Move(kLeft, "k", kMe),
         {"7 moveValue 0", "7 scale 1.0", "8 moveValue 0", "8 scale 1.0", "8 sound 2", "8 play k", "9 moveValue 0",
          "9 scale 1.0"}},
        {"an opponent takes",
         Move(kRight, "false", kLeft, 2),
         {"7 moveValue 1", "7 scale 1.0", "8 moveValue 1", "8 scale 1.4", "9 moveValue 1", "9 scale 1.0", "9 sound 2"}},
        {"the opening card",
         Move(std::nullopt, "b", kRight),
         {"7 moveValue 1", "7 scale 1.0", "8 moveValue 1", "8 scale 1.0", "9 moveValue 1", "9 scale 1.4"}},
        {"an unknown card by an opponent",
         Move(kRight, "?", kMe),
         {"7 moveValue 0", "7 scale 1.0", "8 moveValue 0", "8 scale 1.0", "9 moveValue 0", "9 scale 1.0", "9 sound 2",
          "9 play back"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Played(c.body), c.expected) << c.what;
}

TEST_F(HandControllerTest, OnlyTheLocalHandTakesItsCardsAtTheirIndex) {
    GetCardsBody b;
    // The logged index is the place in cards, not in newCards: k is first among the new cards but
    // is added at 2, and H at 4.
    b.cards = {"a", "f", "k", "z", "H"};
    b.newCards = {"k", "X", "H", "?"};  // X is not in the hand, ? not in the catalogue
    EXPECT_EQ(Write<WebSocketEvents::GetCards>(b), (Lines{"7 add k 2", "7 add H 4", "7 sync afkzH"}));
    EXPECT_EQ(Me().ServerHand(), b.cards);

    GetCardsBody hostile;
    // A hand of 40 cards is refused as a whole: neither an add nor a sync is raised.
    hostile.cards.assign(40, "a");
    EXPECT_TRUE(Write<WebSocketEvents::GetCards>(hostile).empty());
}

TEST_F(HandControllerTest, NewRoundAndReconnectionAddBacksWithCheckedCounts) {
    NewRoundBody round;
    // The local hand gets backs here too, since this message names no cards. Each back is logged
    // with index 0.
    round.publicInfo.users = {{kMe, 2, 2}, {kLeft, 3, 3}, {kRight, 0, 0}};
    EXPECT_EQ(Write<WebSocketEvents::NewRound>(round),
              (Lines{"7 add back 0", "7 add back 0", "8 add back 0", "8 add back 0", "8 add back 0"}));

    // The middle value is 0 for both users, so it's the last one that fails the check. Each bad
    // count adds no cards and logs one error, hence the two texts expected below.
    round.publicInfo.users = {{kLeft, 0, -1}, {kRight, 0, 1000000000}};
    errorLog.Clear();
    EXPECT_TRUE(Write<WebSocketEvents::NewRound>(round).empty());
    EXPECT_EQ(errorLog.Texts().size(), 2u);

    ReconnectGameStateBody state;
    state.data.userCards = {"c", "a"};
    // The local hand shows the codes in userCards, while an opponent gets as many backs as its
    // cardsCount. The count of -5 adds nothing. The left user comes first in the message, yet the
    // log still follows the order of the hands.
    state.data.usersInfo = {User(kLeft, 2), User(kMe, 2), User(kRight, -5)};
    EXPECT_EQ(
        Write<WebSocketEvents::ReconnectGameState>(state),
        (Lines{"7 add c 0 reconnect", "7 add a 1 reconnect", "8 add back 0 reconnect", "8 add back 0 reconnect"}));
}

TEST_F(HandControllerTest, ChoicesAreSentAsTheServerReadsThem) {
    struct Case {
        std::string card;
        PlayedActionType type;
        std::optional<int> suit;
        std::optional<int> sentSuit;
    };
    const Case cases[] = {
        {"a", PlayedActionType::CardPlayed, std::nullopt, std::nullopt},
        {"false", PlayedActionType::Take, std::nullopt, std::nullopt},
        {"false", PlayedActionType::Pass, 2, std::nullopt},
        {"false", PlayedActionType::WishSuit, 1, 1},
    };
    for (const auto& c : cases) {
        sent.clear();
        log.clear();
        Write<WebSocketEvents::ValidCards>(ValidCardsBody{});  // each choice answers an offer
        // Drops the lines raised by the offer, leaving only those of the choice itself.
        log.clear();
        Me().OnUserAction(c.card, c.type, c.suit);
        ASSERT_EQ(sent.size(), 1u);
        const PlaySendBody& b = sent[0];
        EXPECT_EQ(b.evnt, static_cast<int>(WebSocketEvents::Play));
        EXPECT_EQ(b.eventName, "roomChannel.play");
        EXPECT_EQ(b.card, c.card);
        EXPECT_EQ(b.type, static_cast<int>(c.type));
        EXPECT_EQ(b.userId, kMe);
        EXPECT_EQ(b.roomId, "room-1");
        EXPECT_EQ(b.wishSuit, c.sentSuit);
        // No frames run after OnUserAction, so the sound and the disabled button must come during
        // the call.
        EXPECT_EQ(log, (Lines{"7 sound 2", "7 button 0"}));
    }
    hands.at(kLeft)->OnUserAction("a", PlayedActionType::CardPlayed, std::nullopt);  // an opponent's hand sends nothing
    // The one entry is left from the last pass of the loop.
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(HandControllerTest, OneMovePerOfferAndARefusedCardComesBack) {
    GiveHand({"a", "k", "z"});
    Write<WebSocketEvents::ValidCards>(ValidCardsBody{});
    Me().OnUserAction("k", PlayedActionType::CardPlayed, std::nullopt);
    Me().OnUserAction("a", PlayedActionType::CardPlayed, std::nullopt);  // a second tap before the answer
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(Me().HasPendingMove());

    // The server refuses and offers again: the hand it holds still has the card.
    ValidCardsBody again;
    // The offer lists only a, but the sync brings back all of akz: it follows the hand held by the
    // server, not the playable cards.
    again.cards = {"a"};
    EXPECT_EQ(Write<WebSocketEvents::ValidCards>(again), (Lines{"7 sync akz", "7 valid 1 action 0"}));
    Me().OnUserAction("a", PlayedActionType::CardPlayed, std::nullopt);
    EXPECT_EQ(sent.size(), 2u);

    // Accepted: the card leaves the server's hand.
    EXPECT_EQ(Played(Move(kMe, "a", kLeft))[3], "7 sync kz");
    // The server's report of the player's own move settles the pending one.
    EXPECT_FALSE(Me().HasPendingMove());

    // A move lost on the way: the turn moves on without it and the hand follows the server.
    Write<WebSocketEvents::ValidCards>(ValidCardsBody{});
    Me().OnUserAction("k", PlayedActionType::CardPlayed, std::nullopt);
    // Index 3 is the sync line, after hide, moveValue and scale. The tapped k is still in it,
    // because "false" takes no card from the server's hand.
    const Lines timedOut = Played(Move(kMe, "false", kLeft, 3));
    EXPECT_EQ(timedOut[3], "7 sync kz");
}

TEST_F(HandControllerTest, RoundAndGameEndsResetWhatBelongsToThem) {
    RoundEndBody end;
    RoundEndUserInfo mine;
    mine.id = kMe;
    mine.position = 2;
    // Only the local user is listed, so only hand 7 raises roundEnd, while all three hands return
    // to scale 1.0.
    end.usersInfo = {mine};
    EXPECT_EQ(Write<WebSocketEvents::RoundEnd>(end),
              (Lines{"7 scale 1.0", "7 roundEnd 2", "8 scale 1.0", "9 scale 1.0"}));
    EXPECT_EQ(Write<WebSocketEvents::GameEndData>(GameEndBody{}), (Lines{"7 value 0"}));
}

}  // namespace
