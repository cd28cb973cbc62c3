/*
 * Plays a scripted stretch of a game through the table templates, checks the hands, the raised
 * cards, the keyboard focus and the move sent, and saves a picture of the table. The game flow,
 * the hand controllers and the seat controllers are all handed the same slots, so one written
 * event reaches them together. The table has to be opened before the script runs, because opening
 * it installs the hooks through which the hand and seat views are made and recorded. Moves end up
 * in a vector, where the tests read them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/render/SceneRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/templates/Templates.h"
#include "localization/LocalizedText.h"
#include "panels/LevelFieldView.h"
#include "support/Pictures.h"
#include "table/CardItem.h"
#include "table/GameEndView.h"
#include "table/GameplayScreen.h"
#include "table/GameplayScreenController.h"
#include "table/HandController.h"
#include "table/HandsFixture.h"
#include "table/OpponentHandView.h"
#include "table/PlayerHandView.h"
#include "table/SeatController.h"
#include "table/SeatView.h"

using namespace zob;
using namespace zob::engine;

namespace {

// Marks a hand, a seat or a move as the local player's; the bots take ids from 8 up, so this one
// must stay apart from theirs.
constexpr int kMe = 7;

// The real table templates with the real hand and seat views in their places, all fed from one set
// of scripted slots: what a player sees mid-game, drawn and saved (kept in ZOB_SCREENS_DIR when set).
class HandsAtTheTable : public zob::testing::HandsFixture {
protected:
    // The name picks the layout, while the GameplayScreen component inside it comes from the
    // factory that OpenTable registers with these hooks.
    void Open(const std::string& templateName) {
        UseOffscreen();
        screen = &OpenTable(templateName, slots, kMe, Hooks());
    }

    // The English texts, as a player reads them.
    std::string Text(std::string_view key) {
        // Loaded at the first lookup and kept for the rest of the test; a null result is asked for
        // again at the next lookup.
        if (!texts) texts = Resources::Of(engine).GetJson("localization/en.json");
        // Without the file or the key the key itself comes back, so a view still gets something to
        // show and the gap can be read off the picture. An entry that is not a string would throw
        // here.
        if (texts && texts->contains(std::string(key))) return (*texts)[std::string(key)].get<std::string>();
        return std::string(key);
    }

    // Each hand view gets a controller of its own, but all of them push into the one vector, so a
    // count of sent moves covers the whole table.
    std::unique_ptr<HandController> Hand() {
        HandController::Collaborators k;
        k.mainThread = &engine.Queue();
        k.slots = &slots;
        k.sendRoomEvent = [this](const PlaySendBody& b) { sent.push_back(b); };
        k.localUserId = [] { return kMe; };
        k.deck = deck;
        return std::make_unique<HandController>(std::move(k));
    }

    // The lambdas capture the fixture and run after this function has returned. They fill player,
    // opponents and seats as the views are made; until then player is null and both vectors are
    // empty.
    GameplayScreen::Collaborators Hooks() {
        GameplayScreen::Collaborators s;
        s.localUserId = [] { return kMe; };
        s.cardByCode = [this](const std::string& code) { return deck->GetDataByCardCode(code); };
        // Joins the screen to the seats through the fixture's own event: raised here, and
        // subscribed to by each seat view through observeFirstCardDealt below.
        s.raiseFirstCardDealt = [this] { firstCardDealt.Invoke(); };
        s.seatHand = [this](Node& hand, const UserInfo& info, Node& pile, bool isPlayer) {
            auto data = std::make_shared<BaseHandView::DataContainer>();
            data->playedCardsTransform = Ref<Node>(&pile);
            data->userInfo = info;
            auto& templates = Templates::Of(engine);
            if (isPlayer) {
                // Kept apart from the opponents' views, since the tests ask this one for codes,
                // raised cards and focus, and the others only for their number of card backs.
                player = &templates.Instantiate<PlayerHandView>("PlayerHandView", hand);
                player->Construct(
                    Hand(), nullptr, [this](std::string_view k) { return Text(k); }, deck);
                player->Initialize(data);
            } else {
                auto& view = templates.Instantiate<OpponentHandView>("OpponentHandView", hand);
                view.Construct(Hand());
                view.Initialize(data);
                opponents.push_back(&view);
            }
        };
        s.handDealt = [](Node& hand) {
            // The hook gets the bare node, so the view is looked up by its base type, which finds
            // the player's and the opponents' alike. A hand holds its cards and offers back until
            // this flag is set; a node without a hand view is passed over.
            if (auto* view = hand.GetComponentInChildren<BaseHandView>()) view->Data()->isFirstHandDealt = true;
        };
        s.seatPlayer = [this](Node& seat, const UserInfo& info) {
            auto& view = Templates::Of(engine).Instantiate<SeatView>("SeatView", seat);
            SeatController::Collaborators k;
            k.mainThread = &engine.Queue();
            k.slots = &slots;
            k.localUserId = [] { return kMe; };
            k.localize = [this](std::string_view key) { return Text(key); };
            SeatView::Collaborators v;
            v.observeFirstCardDealt = [this](std::function<void()> f) { return firstCardDealt.Add(std::move(f)); };
            view.Construct(std::make_unique<SeatController>(std::move(k)), std::move(v), deck);
            view.Initialize(info);
            seats.push_back(&view);
        };
        return s;
    }

    // The event id fixes the body's type, so a body that does not convert to it fails to compile.
    // The frame afterwards lets work queued for the main thread run before the next event is
    // written.
    template <WebSocketEvents Id>
    void Write(WebSocketEventBody<Id> body) {
        slots.Slot<Id>().WriteValue(std::move(body));
        Frames(1);
    }

    // Seats the players, takes the stakes and deals six cards each, then opens the table.
    void PlayUntilMyTurn(const std::vector<int>& ids) {
        // The ids must include the local player's, and the last one must be a bot's: that bot
        // plays after the opening card and passes the turn on.
        PlayersInfoBody info;
        for (int id : ids) {
            UserInfo u;
            u.userId = id;
            u.name = id == kMe ? "you" : "bot " + std::to_string(id);
            u.level = 3 + id;
            info.data.usersInfo.push_back(u);
        }
        Write<WebSocketEvents::PlayersInfo>(info);
        UserRatesBody rates;
        // A stake of 100 each makes 200 for two players and 400 for four.
        rates.totalRates = 100 * int(ids.size());
        rates.userRate = 100;
        Write<WebSocketEvents::UserRates>(rates);
        NewRoundBody round;
        // Six cards a player come off the 36, which leaves 24 with two players and 12 with four.
        round.publicInfo.deckCount = 36 - 6 * int(ids.size());
        for (int id : ids) round.publicInfo.users.push_back({id, 6, 6});
        Write<WebSocketEvents::NewRound>(round);
        GetCardsBody mine;
        mine.cards = {"a", "d", "k", "o", "u", "H"};
        // The whole hand is also listed as new, so all six cards arrive as freshly dealt.
        mine.newCards = mine.cards;
        Write<WebSocketEvents::GetCards>(mine);
        PlayedCardBody opening;
        opening.card = "m";
        // No userId is set, as nobody played the opening card; the turn goes to the last bot.
        opening.nextUser = ids.back();
        opening.nextDirection = 1;
        opening.timeout = 15000;
        Write<WebSocketEvents::PlayedCard>(opening);
        // Gives the deal time to finish before the next move, as the hands hold events back until
        // then.
        Seconds(6);
        PlayedCardBody move;
        // The bot plays one of its six cards, which leaves it five, and the turn comes to the
        // local player.
        move.userId = ids.back();
        move.card = "n";
        move.type = 1;
        move.nextUser = kMe;
        move.nextDirection = 1;
        move.timeout = 15000;
        move.sayZob = false;
        move.tooltipObject = TooltipData{"8", 0};
        Write<WebSocketEvents::PlayedCard>(move);
        ValidCardsBody offer;
        // Two of the six codes dealt above, so these are the cards that must rise; the wait after
        // the write lets the rise finish.
        offer.cards = {"k", "o"};
        offer.action = 2;
        offer.myTurn = true;
        Write<WebSocketEvents::ValidCards>(offer);
        Seconds(1.5);
    }

    void Save(const std::string& name) {
        // Lets the latest changes reach the scene before it is drawn. A failed save fails the test
        // but does not stop it.
        Frames(1);
        std::string why;
        EXPECT_TRUE(renderer->SaveScreenshot(pictures / name, &why)) << why;
    }

    zob::testing::PictureFolder pictures;
    WebSocketEventSlots slots;
    GameplayScreen* screen = nullptr;
    PlayerHandView* player = nullptr;
    std::vector<OpponentHandView*> opponents;
    std::vector<SeatView*> seats;
    std::vector<PlaySendBody> sent;
    Event<> firstCardDealt;
    std::shared_ptr<const nlohmann::json> texts;
};

TEST_F(HandsAtTheTable, ADuelMidGame) {
    Open("GameplayScreen");
    PlayUntilMyTurn({kMe, 8});
    ASSERT_TRUE(player);
    ASSERT_EQ(opponents.size(), 1u);
    EXPECT_EQ(player->HandCodes().size(), 6u);
    EXPECT_EQ(player->RaisedCodes(), (std::vector<std::string>{"k", "o"}));
    // Six dealt, less the one played by the bot.
    EXPECT_EQ(opponents[0]->BackCount(), 5u);
    EXPECT_EQ(seats.size(), 2u);
    PressKey(Key::Right);  // the keyboard focus on the first raised card
    Frames(2);
    EXPECT_EQ(player->FocusedCode(), "k");
    Save("table-duel.png");
    PressKey(Key::Left);  // the focus stays on the raised cards
    Frames(2);
    EXPECT_EQ(player->FocusedCode(), "k");
    // The third card of the hand as dealt is "k", one of the two offered, so the tap must send it.
    Tap(player->items[2]->GetNode());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].card, "k");
}

TEST_F(HandsAtTheTable, APartyOfFourMidGame) {
    Open("GameplayScreen4Player");
    PlayUntilMyTurn({kMe, 8, 9, 10});
    ASSERT_EQ(opponents.size(), 3u);
    // Only bot 10 has played, so it holds five cards and the others six; five is the bound that
    // fits all three.
    for (auto* o : opponents) EXPECT_GE(o->BackCount(), 5u);
    EXPECT_EQ(player->RaisedCodes().size(), 2u);
    Save("table-party.png");
}

}  // namespace
