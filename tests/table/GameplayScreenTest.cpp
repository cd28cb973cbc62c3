/*
 * Runs the real table templates on a stepped clock and measures what a player would see and hear:
 * positions, scales, arrow angles, timings, card counts and sounds. Open registers the views and
 * builds the screen, whose controller, hands and seats all read the same scripted slots. Tests
 * then write server messages and let frames pass. A game starts either with seating, stake and
 * deal, where the deal is held back by gates, or with a resumed state, which opens them at once.
 * Tests that show several tables destroy the old screen before opening the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>

#include <cmath>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/resources/Resources.h"
#include "engine/templates/Templates.h"
#include "engine/ui/Button.h"
#include "localization/LocalizedText.h"
#include "panels/LevelFieldView.h"
#include "support/Pictures.h"
#include "support/SteppedEngine.h"
#include "table/CardItem.h"
#include "table/CardViews.h"
#include "table/DeckScriptableObject.h"
#include "table/GameEndView.h"
#include "table/GameplayScreen.h"
#include "table/GameplayScreenController.h"
#include "table/HandController.h"
#include "table/OpponentHandView.h"
#include "table/PlayerHandView.h"
#include "table/SeatController.h"
#include "table/SeatView.h"
#include "table/TableStandIn.h"

namespace zob {
namespace {

using namespace engine;
constexpr int kMe = 7;

// The English texts, as the player reads them.
std::string Localize(std::string_view key) {
    // Read once and shared by all calls. Parsing without exceptions turns a missing or broken file
    // into a value that is not an object, and then each text falls back to its key.
    static const nlohmann::json texts = [] {
        std::ifstream in(std::string(ZOB_SOURCE_DIR) + "/assets/localization/en.json");
        return nlohmann::json::parse(in, nullptr, false);
    }();
    const auto it = texts.is_object() ? texts.find(std::string(key)) : texts.end();
    return it != texts.end() && it->is_string() ? it->get<std::string>() : std::string(key);
}

UserInfo Player(int id) {
    UserInfo u;
    u.userId = id;
    u.name = "P" + std::to_string(id);
    return u;
}

// Type and direction are fixed at 1 here; a test that needs a wish changes the type on the
// returned body. The affected player is the one the move skips.
PlayedCardBody Move(std::optional<int> userId, std::string card, int next, std::optional<int> affected = {}) {
    PlayedCardBody b;
    b.userId = userId;
    b.card = std::move(card);
    b.type = 1;
    b.nextDirection = 1;
    b.nextUser = next;
    b.affectedUser = affected;
    return b;
}

// A real table template on the stepped clock, its controller fed through scripted slots.
class TableTest : public testing::SteppedEngine {
protected:
    // The deck and the templates must be in place before the screen is instantiated, because the
    // screen's hooks use both to build its seats and hands.
    void Open(const std::string& templateName) {
        deck = DeckScriptableObject::Load(Resources::Of(engine));
        ASSERT_TRUE(deck);
        auto& templates = Templates::Of(engine);
        RegisterCardViews(templates);
        templates.Register<GameEndView>("GameEndView");
        templates.Register<LevelFieldView>("LevelFieldView");
        if (!templates.IsRegistered("LocalizedText")) templates.Register<LocalizedText>("LocalizedText");
        // Hands and seats as the table composes them, over the scripted slots.
        templates.Register("PlayerHandView", [this](Node& n) -> Component& {
            auto& v = n.AddComponent<PlayerHandView>();
            v.Construct(MakeHand(), nullptr, Localize, deck);
            return v;
        });
        templates.Register("OpponentHandView", [this](Node& n) -> Component& {
            auto& v = n.AddComponent<OpponentHandView>();
            v.Construct(MakeHand());
            return v;
        });
        if (!templates.IsRegistered("SeatView")) templates.Register<SeatView>("SeatView");
        templates.Register("GameplayScreen", [this](Node& n) -> Component& {
            auto& s = n.AddComponent<GameplayScreen>();
            s.Inject(MakeController(), ScreenHooks());
            return s;
        });
        screen = &templates.Instantiate<GameplayScreen>(templateName, Root("Screens"));
        // Subscribed before Initialize so that no hand is missed. The local hand is noted as
        // "PlayerHand", user 3's as "Opponent3", each with the time its deal finished.
        dealt = screen->HandDealt.Add(
            [this](int id) { dealtAt[id == kMe ? "PlayerHand" : "Opponent" + std::to_string(id)] = Now(); });
        screen->Initialize();
    }

    // Every view gets a new controller of its own, but all of them read the same slots and so
    // react to the same messages.
    std::unique_ptr<HandController> MakeHand() {
        HandController::Collaborators k;
        k.mainThread = &engine.Queue();
        k.slots = &slots;
        k.localUserId = [] { return kMe; };
        k.deck = deck;
        return std::make_unique<HandController>(std::move(k));
    }

    void MakeSeat(Node& place, const UserInfo& info) {
        // A seat already in the place is used again; one is instantiated only when there is none.
        // Either way it gets a new controller before Initialize is called.
        SeatView* view = place.GetComponentInChildren<SeatView>(true);
        if (!view) view = &Templates::Of(engine).Instantiate<SeatView>("SeatView", place);
        SeatController::Collaborators k;
        k.mainThread = &engine.Queue();
        k.slots = &slots;
        k.localUserId = [] { return kMe; };
        SeatView::Collaborators v;
        // The seat listens to the signal that the screen raises through raiseFirstCardDealt, so
        // the test only passes it on.
        v.observeFirstCardDealt = [this](std::function<void()> f) { return firstCardDealtSignal.Add(std::move(f)); };
        view->Construct(std::make_unique<SeatController>(std::move(k)), std::move(v), deck);
        view->Initialize(info);
    }

    // What the table's flow asks of the rest of the game: the room's closing and the sounds are heard.
    struct Surroundings : testing::TableStandIn {
        explicit Surroundings(TableTest& test) : t(test) { me = kMe; }
        // Closing the channels is the only thing written to the test's log, so a test can compare
        // the whole list with a single entry.
        void CloseRoomChannels() override { t.log.push_back("closeRoom"); }
        // The screen's own sounds go into the same list through playSfx. An event sounded by both
        // the controller and the screen would therefore be counted twice.
        void PlaySfx(int id) override { t.sounds.push_back(id); }
        TableTest& t;
    };

    std::unique_ptr<GameplayScreenController> MakeController() {
        return std::make_unique<GameplayScreenController>(
            GameplayScreenController::Collaborators{engine.Queue(), slots, surroundings, surroundings, surroundings});
    }

    GameplayScreen::Collaborators ScreenHooks() {
        GameplayScreen::Collaborators s;
        s.localUserId = [] { return kMe; };
        s.cardByCode = [this](const std::string& code) { return deck->GetDataByCardCode(code); };
        s.playSfx = [this](int id) { sounds.push_back(id); };
        // The count lets a test see that the signal came once; the signal itself goes on to the
        // seats.
        s.raiseFirstCardDealt = [this] {
            ++firstCardDealt;
            firstCardDealtSignal.Invoke();
        };
        s.seatPlayer = [this](Node& place, const UserInfo& info) { MakeSeat(place, info); };
        // The hand receives the pile's node through its data, so that its played cards know where
        // to go.
        s.seatHand = [this](Node& place, const UserInfo& info, Node& pile, bool isPlayer) {
            auto data = std::make_shared<BaseHandView::DataContainer>();
            data->playedCardsTransform = Ref<Node>(&pile);
            data->userInfo = info;
            auto& templates = Templates::Of(engine);
            if (isPlayer) templates.Instantiate<PlayerHandView>("PlayerHandView", place).Initialize(data);
            else templates.Instantiate<OpponentHandView>("OpponentHandView", place).Initialize(data);
        };
        // Reads the field at each call, so a test can cut the connection in the middle of a game
        // by setting the flag.
        s.connectionLost = [this] { return connectionLost; };
        s.gameInterrupted = [this](int stake) { interruptedStake = stake; };
        // The mark is set on the data the hand already holds. A place without a hand, or a hand
        // without data, is passed over.
        s.handDealt = [](Node& place) {
            if (auto* view = place.GetComponentInChildren<BaseHandView>(true); view && view->Data())
                view->Data()->isFirstHandDealt = true;
        };
        return s;
    }

    double Now() { return engine.Routines().Now(); }

    template <WebSocketEvents Id, class T>
    void Write(T body) {
        slots.Slot<Id>().WriteValue(std::move(body));
        Frames(1);
    }
    void Seat(std::vector<int> ids) {
        PlayersInfoBody b;
        for (int id : ids) b.data.usersInfo.push_back(Player(id));
        Write<WebSocketEvents::PlayersInfo>(b);
    }
    void Stake(int rate, int total) {
        UserRatesBody b;
        b.userRate = rate;
        b.totalRates = total;
        Write<WebSocketEvents::UserRates>(b);
    }
    // Both counts of a hand are set to the same number. The deck count matters too: a value above
    // the previous one makes the table rebuild the deck from the pile.
    void Deal(std::vector<std::pair<int, int>> hands, int deckCount = 20) {
        NewRoundBody b;
        b.publicInfo.deckCount = deckCount;
        for (auto [id, n] : hands) b.publicInfo.users.push_back({id, n, n});
        Write<WebSocketEvents::NewRound>(b);
    }
    void Play(PlayedCardBody b) { Write<WebSocketEvents::PlayedCard>(std::move(b)); }

    // Counts only the deck's direct children: a back hangs under the deck while it is being dealt.
    int FlyingBacks() const {
        int n = 0;
        for (const auto& c : screen->Deck()->Children())
            if (c->Name() == "CardBack") ++n;
        return n;
    }
    // The raw angle, which may be whole turns away from the expected one; tests that cannot rule
    // this out compare the remainder by 360.
    float Arrow() const { return screen->TurnArrow()->Transform().LocalRotation(); }

    std::shared_ptr<const DeckScriptableObject> deck;
    WebSocketEventSlots slots;
    // The node tree owns the screen. After DestroyImmediate this pointer is stale until the next
    // Open sets it again.
    GameplayScreen* screen = nullptr;
    std::vector<std::string> log;
    std::vector<int> sounds;
    Surroundings surroundings{*this};
    std::map<std::string, double> dealtAt;
    Subscription dealt;
    int firstCardDealt = 0;
    Event<> firstCardDealtSignal;
    bool connectionLost = false;
    // Empty until the screen reports a cut-off game, so an unexpected report can be told from a
    // stake of 0.
    std::optional<int> interruptedStake;
};

TEST_F(TableTest, DealWaitsForTheStakeAndSendsCardsInPairs) {
    Open("GameplayScreen");
    Seat({kMe, 3});
    Deal({{kMe, 5}});  // before the stake: nothing leaves the deck
    Seconds(1);
    EXPECT_EQ(FlyingBacks(), 0);
    EXPECT_FALSE(screen->CanDeal());
    Stake(100, 200);
    ASSERT_TRUE(StepUntil([&] { return screen->CanDeal(); }, 240));
    // Each back is a new child of the deck; note the moment each appears.
    std::vector<double> leaves;
    std::vector<ObjectId> known;  // ids: a freed back's address may be reused
    const double start = Now();
    // The condition doubles as a probe: it runs between steps and notes new backs, and it ends the
    // wait once the local hand is reported as dealt.
    StepUntil(
        [&] {
            for (const auto& c : screen->Deck()->Children())
                if (c->Name() == "CardBack" && std::find(known.begin(), known.end(), c->Id()) == known.end()) {
                    known.push_back(c->Id());
                    leaves.push_back(Now() - start);
                }
            return dealtAt.count("PlayerHand") > 0;
        },
        120);
    ASSERT_EQ(leaves.size(), 5u);
    const double first = leaves[0];
    // Two cards of a pair leave 0.2 s apart and the next pair follows 0.08 s later: 0, 0.2, then
    // 0.28, 0.48, then 0.56. After the fifth card another 0.2 s pass before the hand counts as
    // dealt, which gives the 0.76 below. Times are taken from the first back, and one and a half
    // frames of error are allowed.
    const double expected[] = {0, 0.2, 0.28, 0.48, 0.56};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(leaves[i] - first, expected[i], 1.5 * kFrame) << i;
    ASSERT_EQ(dealtAt.count("PlayerHand"), 1u);
    EXPECT_NEAR(dealtAt["PlayerHand"] - start - first, 0.76, 1.5 * kFrame);
    EXPECT_EQ(firstCardDealt, 1);
}

TEST_F(TableTest, DealingNeverWaitsForAStakeThatIsNotComing) {
    struct Case {
        const char* name;
        bool stakeBeforeSeating;
        bool stake;
    };
    for (const Case c : {Case{"no stake", false, false}, Case{"stake before seating", true, true}}) {
        SCOPED_TRACE(c.name);
        if (screen) engine.DestroyImmediate(screen->GetNode());
        // Without this the two entries of the first case would satisfy the wait of the second
        // before anything was dealt.
        dealtAt.clear();
        Open("GameplayScreen");
        if (c.stakeBeforeSeating) Stake(100, 200);
        Seat({kMe, 3});
        Deal({{kMe, 2}, {3, 2}});
        EXPECT_TRUE(StepUntil([&] { return dealtAt.size() == 2; }, 5 * 60));
        EXPECT_TRUE(StepUntil([&] { return screen->StartAnimFlowDone(); }, 2 * 60));
    }
}

TEST_F(TableTest, OpeningCardWaitsAtTheDeckAndKeepsItsPlaceUnderLaterCards) {
    Open("GameplayScreen");
    Seat({kMe, 3});
    Stake(100, 200);
    Deal({{kMe, 5}, {3, 5}});
    Play(Move(std::nullopt, "a", kMe));
    Node* pile = screen->Pile();
    // The card joins the pile at once, at scale zero, and so holds its place in the order before
    // it is seen. That is why a node added later ends up above it.
    ASSERT_EQ(pile->ChildCount(), 1u);
    Node& opening = pile->Child(0);
    Seconds(1);
    EXPECT_EQ(opening.Transform().LocalScale().x, 0) << "flies only once the deck is at its playing place";
    // A card another view puts on the pile meanwhile lands above it.
    Node& later = pile->AddChild("Later");
    ASSERT_TRUE(StepUntil([&] { return screen->StartAnimFlowDone(); }, 5 * 60));
    // Leaves the card time to fly and grow to full size once the start animation is over.
    Seconds(0.4);
    EXPECT_FLOAT_EQ(opening.Transform().LocalScale().x, 1);
    EXPECT_LT(opening.SiblingIndex(), later.SiblingIndex());
}

TEST_F(TableTest, RoundEndClearsThePileWithoutTakingTheNextRoundsCard) {
    Open("GameplayScreen");
    ReconnectGameStateBody state;  // a resumed table opens every gate at once
    state.data.usersInfo = {Player(kMe), Player(3)};
    state.data.cards = {"a", "b", "c"};
    state.data.deckCardsCount = 10;
    // No stake and no deal are needed here: the cards of the resumed state are on the pile within
    // the frame of the write.
    Write<WebSocketEvents::ReconnectGameState>(state);
    ASSERT_EQ(screen->Pile()->ChildCount(), 3u);
    // The wish puts up the suit badge, so that the test can also see the end of the round take it
    // down.
    auto wish = Move(3, "false", kMe);
    wish.type = 4;
    wish.wishSuit = 1;
    Play(wish);
    Seconds(0.5);
    EXPECT_FLOAT_EQ(screen->WishBadge()->Transform().LocalScale().x, 1);

    Write<WebSocketEvents::RoundEnd>(RoundEndBody{});
    EXPECT_EQ(screen->Pile()->ChildCount(), 0u) << "the old round's cards leave the pile at once";
    // Such a short wait lets the next opening card arrive while the old round is still being
    // cleared. One card left after a further second means the clearing took the old ones only.
    Seconds(0.05);
    Play(Move(std::nullopt, "d", kMe));
    Seconds(1);
    ASSERT_EQ(screen->Pile()->ChildCount(), 1u);
    EXPECT_FLOAT_EQ(screen->Pile()->Child(0).Transform().LocalScale().x, 1);
    EXPECT_FLOAT_EQ(screen->WishBadge()->Transform().LocalScale().x, 0);
}

TEST_F(TableTest, ArrowPointsAtEverySeatOfBothTables) {
    struct Case {
        const char* templateName;
        std::vector<int> players;
        std::vector<std::pair<int, float>> angles;
    };
    // The arrow angles belong to places, not to user ids. On the larger table the order 1, 2, 7, 3
    // puts user 3 in place 0, user 1 in place 1 and user 2 in place 2, hence 0, -45 and -90. The
    // local player is at -225 on both.
    const Case cases[] = {
        {"GameplayScreen", {3, kMe}, {{3, -45}, {kMe, -225}}},
        {"GameplayScreen4Player", {1, 2, kMe, 3}, {{3, 0}, {1, -45}, {2, -90}, {kMe, -225}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.templateName);
        if (screen) engine.DestroyImmediate(screen->GetNode());
        Open(c.templateName);
        ReconnectGameStateBody state;
        for (int id : c.players) state.data.usersInfo.push_back(Player(id));
        Write<WebSocketEvents::ReconnectGameState>(state);
        for (auto [id, angle] : c.angles) {
            // The move comes from someone other than the player whose turn follows: from the local
            // player, or from 3 when the turn is the local player's.
            Play(Move(id == kMe ? 3 : kMe, "d", id));
            Seconds(1);
            // The remainder takes out whole turns, so an arrow resting at 135 also counts as -225.
            EXPECT_NEAR(std::remainder(Arrow() - angle, 360.0f), 0, 0.01) << "user " << id;
        }
    }
}

TEST_F(TableTest, SkipTurnsPastTheAffectedSeatAndANewerTurnCancelsTheChain) {
    Open("GameplayScreen4Player");
    ReconnectGameStateBody state;
    // With the local player first, users 1, 2 and 3 sit at 0, -45 and -90 degrees.
    state.data.usersInfo = {Player(kMe), Player(1), Player(2), Player(3)};
    Write<WebSocketEvents::ReconnectGameState>(state);
    Play(Move(kMe, "i", 2, 1));  // 1 skipped: first to -0, then on to -45
    Seconds(0.25);
    EXPECT_NEAR(Arrow(), 0, 3) << "the skipped seat first (the next leg's ease backs off a little)";
    Seconds(1);
    EXPECT_NEAR(Arrow(), -45, 0.01);
    // This skip would go to -90 and then on to the local player at -225. The newer turn names user
    // 1, so the arrow has to rest at 0; a leftover second leg would pull it away again.
    Play(Move(2, "i", kMe, 3));  // 3 is skipped...
    Seconds(0.05);
    Play(Move(kMe, "d", 1));  // ...but a newer turn arrives during the first leg
    Seconds(1.5);
    EXPECT_NEAR(Arrow(), 0, 0.01) << "the skip's chained turn must not run after the newer turn";
}

// None of these messages may stop the table: the usable part of the deal, two cards for the local
// player, still has to finish.
TEST_F(TableTest, HostileSeatingIsLoggedAndSkipped) {
    Open("GameplayScreen");
    Seat({1, 2, kMe, 3});  // four players on a two-seat table
    Seat({1, 2, 3});  // the local player missing
    Deal({{kMe, 2}, {99, 3}});  // a deal for nobody here
    Stake(100, 200);
    EXPECT_TRUE(StepUntil([&] { return dealtAt.count("PlayerHand") == 1; }, 5 * 60));
}

TEST_F(TableTest, DeckResetSendsAllButTheTopTwoBack) {
    Open("GameplayScreen");
    ReconnectGameStateBody state;
    state.data.usersInfo = {Player(kMe), Player(3)};
    state.data.cards = {"a", "b", "c", "d", "e", "f", "g", "h", "i"};
    state.data.deckCardsCount = 2;
    Write<WebSocketEvents::ReconnectGameState>(state);
    Seconds(0.5);
    // The deck grows from 2 to 20, which triggers the reset. Of the nine cards on the pile the
    // last two stay, and the last child is the top one, "i".
    Deal({{kMe, 1}}, 20);
    Seconds(1.5);
    ASSERT_EQ(screen->Pile()->ChildCount(), 2u);
    EXPECT_EQ(screen->Pile()->Child(1).GetComponent<CardItem>()->cardData->cardCode, "i");
}

// A game resumed after a reconnection shows all of it at once: the turn (arrow, ring at the time
// left), the direction, the wished suit, the pile, the deck and every hand's count.
TEST_F(TableTest, AResumedTableShowsTheWholeState) {
    Open("GameplayScreen4Player");
    zob::testing::PictureFolder pictures;
    UseOffscreen();
    screen->Show();
    ReconnectGameStateBody state;
    auto& d = state.data;
    for (int id : {kMe, 1, 2, 3}) {
        d.usersInfo.push_back(Player(id));
        d.usersInfo.back().timeout = 20000;
    }
    // The list follows the loop above, so indexes 1 to 3 are users 1 to 3. Opponents have only a
    // number of cards, while the local hand comes as codes in userCards.
    d.usersInfo[1].cardsCount = 4;
    d.usersInfo[2].cardsCount = 2;
    d.usersInfo[3].cardsCount = 6;
    d.userCards = {"a", "k", "u", "F", "H"};
    d.cards = {"c", "l", "J"};
    d.deckCardsCount = 11;
    d.nextUser.userId = 2;
    d.nextUser.timeout = 16000;
    // The turn began 5 s ago by the wall clock, and one more second is played below. Of the
    // player's 20 s, 14 are left, a fill of 0.7. Counting down from the 16000 instead would leave
    // 15 of 20, or 0.75, outside the allowed 0.03.
    d.nextUser.handStartTime = std::chrono::duration_cast<std::chrono::milliseconds>(
                                   (std::chrono::system_clock::now() - std::chrono::seconds(5)).time_since_epoch())
                                   .count();
    d.nextDirection = -1;
    d.wishSuit = 2;
    Write<WebSocketEvents::ReconnectGameState>(state);
    Seconds(1);
    EXPECT_NEAR(std::remainder(Arrow() + 45, 360.0f), 0, 0.01) << "the arrow on player 2";
    // Direction -1 is shown by mirroring the circle along x.
    EXPECT_NEAR(screen->DirectionCircle()->Transform().LocalScale().x, -1, 0.01);
    EXPECT_NEAR(screen->WishBadge()->Transform().LocalScale().x, 1, 0.01);
    EXPECT_EQ(screen->Pile()->ChildCount(), 3u);
    auto cardsIn = [&](int id) { return screen->HandOf(id)->GetComponentsInChildren<CardItem>().size(); };
    EXPECT_EQ(cardsIn(kMe), 5u);
    EXPECT_EQ(cardsIn(1), 4u);
    EXPECT_EQ(cardsIn(2), 2u);
    EXPECT_EQ(cardsIn(3), 6u);
    // Only the seat whose turn it is may show a running ring; the others must be exactly empty.
    for (SeatView* seat : screen->GetNode().GetComponentsInChildren<SeatView>()) {
        const float fill = seat->timerImage->FillAmount();
        if (seat->GetUserInfo().userId == 2)
            EXPECT_NEAR(fill, 14.0 / 20, 0.03) << "5 s gone, and 1 s since the table was rebuilt";
        else EXPECT_EQ(fill, 0) << "seat of " << seat->GetUserInfo().userId;
    }
    ASSERT_TRUE(renderer->SaveScreenshot(pictures / "table-resumed.png"));
}

// While the connection is being re-established a move would go nowhere: the table takes none, and
// no turn runs out on it.
TEST_F(TableTest, WithTheConnectionDownTheTableTakesNoMove) {
    Open("GameplayScreen");
    ReconnectGameStateBody state;
    state.data.usersInfo = {Player(kMe), Player(3)};
    state.data.usersInfo[0].rate = 250;
    state.data.usersInfo[1].cardsCount = 3;
    state.data.userCards = {"a", "b", "c"};
    state.data.cards = {"d"};
    state.data.nextUser.userId = kMe;
    state.data.nextUser.timeout = 20000;
    Write<WebSocketEvents::ReconnectGameState>(state);
    // A raised card and an offered take are set up first and asserted, otherwise finding neither
    // after the cut would prove nothing.
    ValidCardsBody valid;
    valid.cards = {"b"};
    valid.action = 2;  // take
    valid.myTurn = true;
    Write<WebSocketEvents::ValidCards>(valid);
    Seconds(1);
    auto* hand = screen->HandOf(kMe)->GetComponentInChildren<PlayerHandView>();
    ASSERT_EQ(hand->RaisedCodes(), std::vector<std::string>{"b"});
    ASSERT_NE(hand->OfferedAction(), 0);

    // The screen learns of this by asking its hook, so a few frames are enough and no message is
    // written.
    connectionLost = true;
    Frames(2);
    EXPECT_TRUE(screen->Offline());
    EXPECT_TRUE(hand->RaisedCodes().empty()) << "no card stays raised";
    EXPECT_EQ(hand->OfferedAction(), 0) << "no take";
    // The hand is called directly, as a tap would do it. The pile must keep its one card and the
    // hand its three.
    hand->PlayCard("b");
    hand->Take();
    Seconds(0.5);
    EXPECT_EQ(screen->Pile()->ChildCount(), 1u) << "a tap plays nothing";
    EXPECT_EQ(hand->HandCodes().size(), 3u);
    for (SeatView* seat : screen->GetNode().GetComponentsInChildren<SeatView>())
        EXPECT_EQ(seat->timerImage->FillAmount(), 0) << "no ring runs out";
    EXPECT_EQ(interruptedStake, 250) << "the cut-off game is noted with its stake";
}

// A last jack: the player's seat calls "ZOB" while the suits to wish are offered. The call must not
// hide them.
TEST_F(TableTest, ThePlayersBubbleNeverCoversTheSuitChooser) {
    Open("GameplayScreen");
    ReconnectGameStateBody state;
    state.data.usersInfo = {Player(kMe), Player(3)};
    state.data.userCards = {"a"};
    state.data.cards = {"d"};
    Write<WebSocketEvents::ReconnectGameState>(state);
    Seconds(0.5);
    auto jack = Move(kMe, "n", kMe);
    jack.sayZob = true;
    Play(jack);
    ValidCardsBody wish;
    // Action 4 offers the suits, whereas 2 in the other tests offers a take.
    wish.action = 4;
    wish.myTurn = true;
    Write<WebSocketEvents::ValidCards>(wish);
    auto* hand = screen->HandOf(kMe)->GetComponentInChildren<PlayerHandView>();
    SeatView* seat = nullptr;
    for (SeatView* s : screen->GetNode().GetComponentsInChildren<SeatView>())
        if (s->GetUserInfo().userId == kMe) seat = s;
    ASSERT_NE(seat, nullptr);
    Seconds(0.7);
    // The panel and the bubble must both be fully out when their bounds are compared; a hidden one
    // would pass the overlap check for nothing.
    ASSERT_TRUE(hand->SuitPanelShown());
    ASSERT_NEAR(seat->messageBubble->Transform().LocalScale().x, 1, 0.05) << "the call is out";
    const Rect bubble = seat->messageBubble->Transform().WorldBounds();
    const Rect suits = hand->selectSuitPanel->Transform().WorldBounds();
    EXPECT_FALSE(bubble.Overlaps(suits)) << "bubble y " << bubble.y << ".." << bubble.YMax() << ", suits " << suits.y
                                         << ".." << suits.YMax();
}

// What the table and its controller play together: one card sound per card dealt or opened, one
// shuffle per rebuilt deck.
TEST_F(TableTest, EverySoundPlaysOncePerEvent) {
    Open("GameplayScreen");
    Seat({kMe, 3});
    Stake(100, 200);
    Deal({{kMe, 5}, {3, 4}}, 20);
    Play(Move(std::nullopt, "a", kMe));
    ASSERT_TRUE(StepUntil([&] { return screen->StartAnimFlowDone(); }, 8 * 60));
    Seconds(1);
    auto heard = [&](int id) { return std::count(sounds.begin(), sounds.end(), id); };
    // Nine dealt cards and one opening card make ten sounds.
    EXPECT_EQ(heard(GameplayScreen::CardPlace), 5 + 4 + 1);
    // The pile now holds four cards. A reset leaves the top two, so there is something to gather.
    // The list is cleared afterwards, leaving only the sounds of the rebuild and of the single
    // card dealt after it.
    for (const char* code : {"b", "c", "d"}) Play(Move(3, code, kMe));
    sounds.clear();
    Deal({{kMe, 1}}, 30);  // the deck grew: rebuilt from the pile
    Seconds(1.5);
    EXPECT_EQ(heard(GameplayScreen::CardShuffle), 1);
    EXPECT_EQ(heard(GameplayScreen::CardPlace), 1);
}

// A card still on its way to the pile when the round ends turns to the deck: one flight, no tug of
// war between the two (it would jump back and forth between the paths).
TEST_F(TableTest, ACardFlyingAtTheRoundsEndHasOneFlight) {
    Open("GameplayScreen");
    ReconnectGameStateBody state;
    state.data.usersInfo = {Player(kMe), Player(3)};
    state.data.usersInfo[1].cardsCount = 3;
    state.data.cards = {"a"};
    state.data.deckCardsCount = 10;
    Write<WebSocketEvents::ReconnectGameState>(state);
    Seconds(0.5);
    Play(Move(3, "b", kMe));
    // Far too short for the card to land, so the round ends in the middle of its flight.
    Seconds(0.1);
    Node* pile = screen->Pile();
    ASSERT_EQ(pile->ChildCount(), 2u);
    // The reference goes empty when the node is destroyed, and that is what ends the loop below; a
    // plain pointer would dangle.
    Ref<Node> flying(&pile->Child(1));
    Write<WebSocketEvents::RoundEnd>(RoundEndBody{});
    const Vec3 deck = screen->Deck()->Transform().Position();
    float last = 1e9f;
    while (Node* card = flying.Get()) {
        const Vec3 at = card->Transform().Position();
        const float d = std::hypot(at.x - deck.x, at.y - deck.y);
        // The distance to the deck may only shrink from frame to frame, with half a unit allowed
        // for rounding. The huge starting value lets the first frame pass.
        EXPECT_LE(d, last + 0.5f) << "the card moved away from the deck";
        last = d;
        Frames(1);
    }
    EXPECT_LT(last, 40) << "it reached the deck";
}

TEST_F(TableTest, GameEndSequenceEndsInTheReplayOffer) {
    Open("GameplayScreen");
    Seat({kMe, 3});
    GameEndBody end;
    end.data = {{kMe, false, 2, {0, 0}}};
    Write<WebSocketEvents::GameEndData>(end);
    // Clear-table steps take 7 s, the result view 0.1 + 2.5 + 0.4 + 0.15 s with nothing won.
    Seconds(6.5);
    EXPECT_FLOAT_EQ(screen->HomeButton()->GetNode().Transform().LocalScale().x, 0);
    EXPECT_EQ(log, std::vector<std::string>{"closeRoom"});
}

}  // namespace
}  // namespace zob

namespace zob {
namespace {
// Draws a mid-game picture of each table (kept in ZOB_SCREENS_DIR when set: docs/screens).
TEST_F(TableTest, MidGamePicture) {
    zob::testing::PictureFolder pictures;
    for (const char* name : {"GameplayScreen", "GameplayScreen4Player"}) {
        if (screen) engine.DestroyImmediate(screen->GetNode());
        // The next table starts clean, as after the room's channels are closed.
        for (auto id : {WebSocketEvents::PlayersInfo, WebSocketEvents::UserRates, WebSocketEvents::NewRound,
                        WebSocketEvents::GetCards, WebSocketEvents::PlayedCard, WebSocketEvents::ValidCards})
            slots.Clear(id);
        Open(name);
        UseOffscreen();
        screen->Show();
        const bool four = std::string(name).ends_with("4Player");
        std::vector<int> ids = four ? std::vector<int>{kMe, 1, 2, 3} : std::vector<int>{kMe, 3};
        Seat(ids);
        Stake(500, four ? 2000 : 1000);
        // Five cards for each player; the rest of the deck is set by hand to 15 or 25 to suit the
        // number of seats.
        std::vector<std::pair<int, int>> hands;
        for (int id : ids) hands.push_back({id, 5});
        Deal(hands, four ? 15 : 25);
        GetCardsBody mine;
        mine.cards = {"a", "d", "m", "u", "F"};
        // All the cards are marked as new, so the local hand receives them as a fresh deal and not
        // as cards it already held.
        mine.newCards = mine.cards;
        Write<WebSocketEvents::GetCards>(mine);
        Play(Move(std::nullopt, "e", kMe));
        // Lets the deal and the opening card play out before the turn and the wish are added, so
        // that the picture shows them settled.
        Seconds(4);
        ValidCardsBody valid;
        valid.cards = {"d"};
        valid.action = 2;
        valid.myTurn = true;
        Write<WebSocketEvents::ValidCards>(valid);
        // The second id is an opponent on either table: 3 on the small one, 1 on the large one.
        auto wish = Move(ids[1], "false", kMe);
        wish.type = 4;
        wish.wishSuit = 0;
        Play(wish);
        Seconds(1);
        ASSERT_TRUE(renderer->SaveScreenshot(pictures / (four ? "table-party.png" : "table-duel.png")));
    }
}
}  // namespace
}  // namespace zob

namespace zob {
namespace {
TEST_F(TableTest, ResultViewMutesTheMusicForItsSequenceOnlyAndClosesWithNothingWon) {
    Open("GameplayScreen");
    auto* view = screen->GetNode().GetComponentInChildren<GameEndView>(true);
    ASSERT_NE(view, nullptr);
    std::vector<bool> mutes;
    GameEndView::Collaborators c;
    c.musicVolume = [] { return 0.35f; };
    c.muteMusic = [&](bool muted) { mutes.push_back(muted); };
    // Replaces the view's collaborators with ones that record each change of the music, so the
    // view can be run apart from the game flow.
    view->Inject(nullptr, std::move(c));
    bool done = false;
    const double start = Now();
    double doneAt = 0;
    view->Initialize(2, 0, 0, false, [&] {
        done = true;
        doneAt = Now();
    });
    // Checked before any frame has run: the music must go quiet inside Initialize itself.
    EXPECT_EQ(mutes, std::vector<bool>{true});
    ASSERT_TRUE(StepUntil([&] { return done; }, 10 * 60));
    // Exactly one mute and one unmute, the latter no later than the callback, so the music cannot
    // stay off after the view is done.
    EXPECT_EQ(mutes, (std::vector<bool>{true, false}));
    // Pop-in 0.1 s, then 2.5 + 0.4 + 0.15 s with neither gold nor experience.
    EXPECT_NEAR(doneAt - start, 0.1 + 2.5 + 0.4 + 0.15, 3.0 / 60);
}
}  // namespace
}  // namespace zob
