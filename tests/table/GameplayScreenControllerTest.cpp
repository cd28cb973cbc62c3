/*
 * Feeds GameplayScreenController server messages through socket slots and compares its reactions
 * with an ordered log. The fixture is also the controller's surroundings, so events raised by the
 * controller and calls it makes on its collaborators land in one list, and an expected vector
 * checks their order across both. Each write fills a slot and steps the engine one frame; each
 * Take empties the log, so an expectation covers only what came since the previous one. Most tests
 * pair a good message with malformed or repeated ones, which must leave no trace beyond what is
 * listed.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "table/GameplayScreenController.h"
#include "table/TableStandIn.h"

namespace zob {
namespace {

constexpr int kMe = 7;

UserInfo Player(int id) {
    UserInfo u;
    u.userId = id;
    u.name = "P" + std::to_string(id);
    return u;
}

// Type 1 is a played card; the tests pass 2 for a take, 3 for a pass and 4 for a wished suit, the
// last with "false" as the card. A move without a userId is the round's opening card.
PlayedCardBody Move(std::optional<int> userId, std::string card, int type = 1, int direction = 1, int next = 1) {
    PlayedCardBody b;
    b.userId = userId;
    b.card = std::move(card);
    b.type = type;
    b.nextDirection = direction;
    b.nextUser = next;
    return b;
}

// The controller on a stepped engine, with its collaborators recorded as a log of calls.
class GameFlowTest : public ::testing::Test, public testing::TableStandIn {
protected:
    // The player, gold and clock are set before the controller is built, so it cannot start from
    // other values.
    GameFlowTest() {
        me = kMe;
        gold = 2500;
        clock = 100;
        // The fixture fills three collaborator roles at once, which is what puts all the outgoing
        // calls into the same log.
        controller = std::make_unique<GameplayScreenController>(
            GameplayScreenController::Collaborators{engine.Queue(), slots, *this, *this, *this});
        controller->Initialize();
        Listen();
    }

    void Listen() {
        auto& k = *controller;
        subs.push_back(k.SetNewGameState.Add([this] { Record("newGame"); }));
        subs.push_back(k.SetReconnectGameState.Add([this](int d) { Record("reconnect " + std::to_string(d)); }));
        subs.push_back(k.SetPlayerInfo.Add([this](const UserInfo& u) { Record("me " + std::to_string(u.userId)); }));
        subs.push_back(k.SetOpponentInfo.Add(
            [this](const UserInfo& u, int i) { Record("opp " + std::to_string(u.userId) + "@" + std::to_string(i)); }));
        subs.push_back(k.SetUserRates.Add(
            [this](int r, int t) { Record("rates " + std::to_string(r) + "/" + std::to_string(t)); }));
        subs.push_back(k.DealCards.Add([this](int n, int u, int d) {
            Record("deal " + std::to_string(n) + " to " + std::to_string(u) + " deck " + std::to_string(d));
        }));
        subs.push_back(k.ResetDeck.Add([this] { Record("resetDeck"); }));
        subs.push_back(k.OpenFirstCard.Add([this](const std::string& c) { Record("open " + c); }));
        subs.push_back(k.ChangeDirection.Add([this](int d) { Record("direction " + std::to_string(d)); }));
        // The second argument is left out of the log. The "after" part appears only when the turn
        // passes over a skipped player.
        subs.push_back(k.ShowNextPlayerTurn.Add([this](int n, int, std::optional<int> a) {
            Record("turn " + std::to_string(n) + (a ? " after " + std::to_string(*a) : ""));
        }));
        subs.push_back(k.ShowWishSuit.Add([this](CardSuit s) { Record("wish " + std::to_string(int(s))); }));
        subs.push_back(k.HideWishSuit.Add([this] { Record("hideWish"); }));
        subs.push_back(k.RoundEnded.Add([this] { Record("roundEnded"); }));
        // A null result is logged as "none". The callback is kept rather than called, so the test
        // itself decides when the result view has finished.
        subs.push_back(k.ShowGameEnd.Add([this](const GameEndUserInfo* e, std::function<void()> done) {
            Record("gameEnd " + (e ? std::to_string(e->position) : std::string("none")));
            gameEndDone = done;
        }));
    }

    // The controller works on the engine's queue, so a frame has to pass between writing the slot
    // and looking at the log.
    template <WebSocketEvents Id, class T>
    void Write(T body) {
        slots.Slot<Id>().WriteValue(std::move(body));
        engine.Step(1.0 / 60);
    }
    void Play(PlayedCardBody b) { Write<WebSocketEvents::PlayedCard>(std::move(b)); }
    std::vector<std::string> Take() { return std::exchange(calls, {}); }

    // Members are destroyed in reverse order: the subscriptions go before the controller that
    // raises the events, and the controller before the slots and the engine it was built on. Keep
    // this order when adding fields.
    engine::Engine engine;
    WebSocketEventSlots slots;
    std::function<void()> gameEndDone;
    std::unique_ptr<GameplayScreenController> controller;
    std::vector<engine::Subscription> subs;
};

using Strings = std::vector<std::string>;

TEST_F(GameFlowTest, SeatsTheLocalPlayerAndRotatesTheOthersIntoOpponentPlaces) {
    struct Case {
        std::vector<int> ids;
        Strings seated;
    };
    // Places are counted from the seat after the local player, wrapping round. For 1, 2, 7, 3 the
    // player is at index 2, so 3 takes place 0, then 1 takes place 1 and 2 takes place 2.
    const Case cases[] = {
        {{kMe, 3}, {"me 7", "opp 3@0"}},
        {{3, kMe}, {"me 7", "opp 3@0"}},
        {{1, 2, kMe, 3}, {"me 7", "opp 3@0", "opp 1@1", "opp 2@2"}},
        {{kMe, 1, 2, 3}, {"me 7", "opp 1@0", "opp 2@1", "opp 3@2"}},
        {{1, 2, 3, kMe}, {"me 7", "opp 1@0", "opp 2@1", "opp 3@2"}},
        {{1, 2, 3}, {}},  // the local player missing: nobody is seated, nothing breaks
    };
    for (const auto& c : cases) {
        PlayersInfoBody body;
        for (int id : c.ids) body.data.usersInfo.push_back(Player(id));
        Write<WebSocketEvents::PlayersInfo>(body);
        // These three come with each seating message, even when the local player is missing and
        // nobody is seated.
        Strings expected = {"newGame", "hideWaiting", "hideAvatar"};
        expected.insert(expected.end(), c.seated.begin(), c.seated.end());
        EXPECT_EQ(Take(), expected);
    }
}

// The stake of 100 comes off the 2500 set in the fixture, leaving 2400; the total of 400 is only
// passed on.
TEST_F(GameFlowTest, StakeIsTakenOffTheShownCoins) {
    UserRatesBody rates;
    rates.userRate = 100;
    rates.totalRates = 400;
    Write<WebSocketEvents::UserRates>(rates);
    EXPECT_EQ(Take(), Strings{"rates 100/400"});
    EXPECT_EQ(gold, 2400);
}

TEST_F(GameFlowTest, DealsEveryHandAndResetsTheDeckOnlyWhenItGrew) {
    auto round = [&](int deck, std::vector<std::pair<int, int>> hands) {
        NewRoundBody b;
        b.publicInfo.deckCount = deck;
        // The count goes into the third field while the second stays 0, so the logged numbers show
        // which of the two the controller deals by.
        for (auto [id, n] : hands) b.publicInfo.users.push_back({id, 0, n});
        Write<WebSocketEvents::NewRound>(b);
    };
    round(20, {{kMe, 5}, {3, 0}});
    EXPECT_EQ(Take(), (Strings{"deal 5 to 7 deck 20", "deal 0 to 3 deck 20"}));
    EXPECT_TRUE(sounds.empty()) << "the table sounds each card as it deals it";
    round(12, {{kMe, 1}});
    round(12, {{kMe, 1}});
    EXPECT_EQ(Take(), (Strings{"deal 1 to 7 deck 12", "deal 1 to 7 deck 12"}));
    sounds.clear();
    // The deck went 20, 12, 12 without a reset; 27 is above the last 12, so the reset comes, and
    // it comes before the deal.
    round(27, {{kMe, 2}, {3, -4}, {4, 99}});  // hostile counts are skipped
    EXPECT_EQ(Take(), (Strings{"resetDeck", "deal 2 to 7 deck 27"}));
    EXPECT_TRUE(sounds.empty()) << "and the shuffle as it gathers the pile";
}

TEST_F(GameFlowTest, OpeningCardOnlyShowsTheCard) {
    Play(Move(std::nullopt, "a", 1, 1, kMe));
    EXPECT_EQ(Take(), (Strings{"direction 1", "turn 7", "open a"}));
    EXPECT_TRUE(sounds.empty());
    // A refused code opens nothing, yet the turn still moves to the named player. The direction is
    // missing from the log because it is still 1.
    Play(Move(std::nullopt, "K", 1, 1, kMe));  // not a card code
    Play(Move(std::nullopt, "ab", 1, 1, kMe));  // nor this
    EXPECT_EQ(Take(), (Strings{"turn 7", "turn 7"}));
}

// The directions sent are 1, 1, -1 and 5. The repeat and the invalid value raise nothing, and the
// invalid one leaves the current direction at -1.
TEST_F(GameFlowTest, DirectionIsRaisedOnceAndOnlyOnChange) {
    Play(Move(3, "c", 1, 1, kMe));
    Play(Move(kMe, "d", 1, 1, 3));
    Play(Move(3, "e", 1, -1, kMe));
    Play(Move(kMe, "d", 1, 5, 3));  // not a direction
    Strings directions;
    for (auto& s : Take())
        if (s.starts_with("direction")) directions.push_back(s);
    EXPECT_EQ(directions, (Strings{"direction 1", "direction -1"}));
    EXPECT_EQ(controller->CurrentDirection(), -1);
}

TEST_F(GameFlowTest, SkipTurnsTheArrowPastTheAffectedPlayer) {
    auto move = Move(3, "i", 1, 1, 4);
    move.affectedUser = kMe;
    move.sayAce = true;
    Play(move);
    // Unlike an opening card, a card played by a user also hides the wished suit, even when none
    // was shown.
    EXPECT_EQ(Take(), (Strings{"direction 1", "turn 4 after 7", "hideWish"}));
}

TEST_F(GameFlowTest, RunsOfSixesAndSevensPlayTheirClipsInOrder) {
    Play(Move(3, "a"));
    Play(Move(3, "j"));
    Play(Move(3, "c"));
    Play(Move(3, "s"));
    Play(Move(3, "b", 2));  // a take still carries the card that counts
    Play(Move(3, "k"));
    Play(Move(3, "q"));
    // The number in brackets climbs while a run goes on and falls back to 0 when a new one starts,
    // as after "3[1]".
    EXPECT_EQ(sounds, (Strings{"3[0]", "3[1]", "3[0]", "4[0]", "4[1]", "11"}));
}

TEST_F(GameFlowTest, WishedSuitStaysUntilTheNextPlayedCard) {
    auto wish = Move(3, "false", 4);
    wish.wishSuit = 2;
    Play(wish);
    Play(Move(kMe, "false", 2));  // a take
    Play(Move(kMe, "false", 3));  // a pass
    Play(Move(3, "d", 1));
    auto hostile = Move(3, "false", 4);
    hostile.wishSuit = 9;
    Play(hostile);
    Strings wishes;
    // Searching for "ish" catches both "wish" and "hideWish", whose capital letters differ. The
    // suit 9 must add neither.
    for (auto& s : Take())
        if (s.find("ish") != std::string::npos) wishes.push_back(s);
    EXPECT_EQ(wishes, (Strings{"wish 2", "hideWish"}));
}

TEST_F(GameFlowTest, RoundEndLetsTheRoundGoUnlessForced) {
    RoundEndBody end;
    Write<WebSocketEvents::RoundEnd>(end);
    end.forceEnd = true;
    Write<WebSocketEvents::RoundEnd>(end);
    EXPECT_EQ(Take(), Strings{"roundEnded"});
}

TEST_F(GameFlowTest, ReconnectionSeatsRebuildsThePileAndRemembersTheDeck) {
    ReconnectGameStateBody body;
    body.data.usersInfo = {Player(3), Player(kMe)};
    body.data.deckCardsCount = 14;
    body.data.cards = {"a", "zz", "B"};
    Write<WebSocketEvents::ReconnectGameState>(body);
    // The seats are filled before the deck and the pile, and the unreadable "zz" is dropped while
    // the cards around it still open in order.
    EXPECT_EQ(Take(), (Strings{"hideAvatar", "me 7", "opp 3@0", "reconnect 14", "open a", "open B"}));
    EXPECT_EQ(controller->PrewDeckCount(), 14);
    // A deck that grows after the resumed state was rebuilt from the pile.
    NewRoundBody round;
    // The round has no hands, so the reset stands alone in the log: 20 is more than the 14
    // remembered from the resumed state.
    round.publicInfo.deckCount = 20;
    Write<WebSocketEvents::NewRound>(round);
    EXPECT_EQ(Take(), Strings{"resetDeck"});
}

TEST_F(GameFlowTest, GameEndShowsTheResultThenOffersAReplayThatSendsOnce) {
    GameEndBody end;
    end.data = {{3, false, 2, {0, 10}}, {kMe, true, 1, {900, 40}}};
    Write<WebSocketEvents::GameEndData>(end);
    // The room closes without waiting for the result view; only the replay panel waits for its
    // callback.
    EXPECT_EQ(Take(), (Strings{"gameEnd 1", "closeRoom"}));
    ASSERT_TRUE(gameEndDone);
    gameEndDone();
    EXPECT_EQ(Take(), Strings{"replayPanel won 5"});
    replayTap();
    replayTap();
    EXPECT_EQ(Take(), (Strings{"showAvatar", "replay duel"}));
    replayDone();
    EXPECT_EQ(Take(), (Strings{"hideReplay", "lobby"}));
}

TEST_F(GameFlowTest, GameEndWithoutTheLocalPlayerStillEndsOnce) {
    GameEndBody end;
    end.data = {{3, true, 1, {}}};
    Write<WebSocketEvents::GameEndData>(end);
    // With no entry for the local player the event carries a null result, and the panel counts the
    // game as lost.
    EXPECT_EQ(Take(), (Strings{"gameEnd none", "closeRoom"}));
    gameEndDone();
    EXPECT_EQ(Take(), Strings{"replayPanel lost 5"});
    // A second end of the same game is not shown again.
    Write<WebSocketEvents::GameEndData>(end);
    EXPECT_TRUE(Take().empty());
}

TEST_F(GameFlowTest, ForcedGameEndClosesTheTableWithAMessage) {
    GameEndBody end;
    end.forceEnd = true;
    Write<WebSocketEvents::GameEndData>(end);
    // A forced end skips both the result view and the replay offer and goes straight to the lobby.
    EXPECT_EQ(Take(), (Strings{"closeRoom", "lobby", "message game-force-end"}));
}

TEST_F(GameFlowTest, ExitPopupNoOnlyClosesYesLeavesInOrder) {
    controller->OnHomeButtonClick();
    exitNo();
    EXPECT_EQ(Take(), (Strings{"exitPopup", "hidePopup"}));
    controller->OnHomeButtonClick();
    exitYes();
    // The server is told before the channels close, and the popup goes last, once the lobby has
    // been asked for.
    EXPECT_EQ(Take(), (Strings{"exitPopup", "leave r1", "closeRoom", "updateUserInfo", "lobby", "hidePopup"}));
}

TEST_F(GameFlowTest, LongAbsenceRestartsAndARegainWithoutALossIsIgnored) {
    struct Case {
        std::optional<double> away;  // none: a regain with no loss before it
        bool restarts;
    };
    // The order of the cases matters: the regain without a loss must come before any loss, and the
    // restart last, because the controller reacts to nothing after it. Six seconds away are still
    // tolerated, seven are not.
    const Case cases[] = {{std::nullopt, false}, {6.0, false}, {7.0, true}};
    for (const auto& c : cases) {
        if (c.away) {
            focus.Invoke(false);
            clock += *c.away;
        }
        focus.Invoke(true);
        EXPECT_EQ(Take(), c.restarts ? (Strings{"disconnect", "reload"}) : Strings{}) << c.away.value_or(-1);
    }
    // After the restart the controller is deaf.
    Play(Move(3, "a"));
    EXPECT_TRUE(Take().empty());
}

// The listeners stay subscribed and the frames still run, so an empty log shows that the
// controller itself has let go of the slots.
TEST_F(GameFlowTest, DeinitializedControllerReactsToNothing) {
    controller->Deinitialize();
    Play(Move(3, "a"));
    Write<WebSocketEvents::PlayersInfo>(PlayersInfoBody{});
    EXPECT_TRUE(Take().empty());
}

}  // namespace
}  // namespace zob
