/*
 * Puts two hand views on one table and lets a test drive them with messages shaped like the
 * server's. The message helpers fill a body and pass it to Write, which puts it into the slots
 * shared by both controllers and runs frames before returning. A test then looks at the cards
 * through HandCard and PileCards, or at what was collected in sent and wished.
 */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "session/SignalService.h"
#include "table/CardItem.h"
#include "table/HandController.h"
#include "table/HandsFixture.h"
#include "table/OpponentHandView.h"
#include "table/PlayerHandView.h"

namespace zob::testing {

// The local player's hand and one opponent's, made from their templates, on scripted slots; what the
// local hand sends is recorded.
class HandViewFixture : public HandsFixture {
protected:
    static constexpr int kMe = 7, kOpponent = 8;

    HandViewFixture() {
        engine::Node& table = Table();
        // The pile has to exist before Data is called, because Data stores a reference to it.
        pile = &table.AddChild("Pile");
        pile->Transform().SetAnchoredPosition({0, 200});
        playerHand = &engine::Templates::Of(engine).Instantiate<PlayerHandView>("PlayerHandView", table);
        playerHand->GetNode().Transform().SetAnchoredPosition({0, -600});
        opponentHand = &engine::Templates::Of(engine).Instantiate<OpponentHandView>("OpponentHandView", table);
        opponentHand->GetNode().Transform().SetAnchoredPosition({0, 700});

        playerHand->Construct(
            MakeController(), &signals,
            [](std::string_view key) {
                // Other keys come back unchanged, so a label shows its own key; this one needs a
                // placeholder for the count.
                return key == "gameplay-take-with-count" ? std::string("Take {0}") : std::string(key);
            },
            deck);
        opponentHand->Construct(MakeController());
        // The fixture keeps its own pointers to the data so that OpenGates can change it after
        // Initialize.
        playerData = Data(kMe);
        opponentData = Data(kOpponent);
        playerHand->Initialize(playerData);
        opponentHand->Initialize(opponentData);
        wishes = signals.Subscribe(Signal::ShowWishedSuit, [this](const std::any& a) {
            // any_cast throws if the signal carries something other than a CardSuit.
            wished.push_back(static_cast<int>(std::any_cast<CardSuit>(a)));
        });
        Frames();
    }

    std::unique_ptr<HandController> MakeController() {
        HandController::Collaborators c;
        c.mainThread = &engine.Queue();
        c.slots = &slots;
        c.sendRoomEvent = [this](const PlaySendBody& b) { sent.push_back(b); };
        c.roomId = [] { return std::string("room-1"); };
        // Both controllers get this local id, so the one initialized with kOpponent acts as an
        // opponent's.
        c.localUserId = [] { return kMe; };
        c.deck = deck;
        return std::make_unique<HandController>(std::move(c));
    }
    std::shared_ptr<BaseHandView::DataContainer> Data(int id) {
        auto d = std::make_shared<BaseHandView::DataContainer>();
        d->playedCardsTransform = engine::Ref<engine::Node>(pile);
        d->userInfo.userId = id;
        d->userInfo.name = "P" + std::to_string(id);
        return d;
    }
    void OpenGates() {
        playerData->isFirstHandDealt = true;
        opponentData->isFirstHandDealt = true;
    }

    // Id can't be deduced from the body, so callers name the event explicitly.
    template <WebSocketEvents Id>
    void Write(WebSocketEventBody<Id> body) {
        slots.Slot<Id>().WriteValue(std::move(body));
        Frames();
    }
    // Only cards listed in fresh are added, at their place in hand: {"a", "k"} with {"k"} adds k
    // at index 1.
    void GiveCards(std::vector<std::string> hand, std::vector<std::string> fresh) {
        GetCardsBody b;
        b.cards = std::move(hand);
        b.newCards = std::move(fresh);
        Write<WebSocketEvents::GetCards>(b);
    }
    void Offer(std::vector<std::string> cards, int action = 2, int collected = 0) {
        ValidCardsBody b;
        b.cards = std::move(cards);
        b.action = action;
        b.collectedCardsCount = collected;
        b.myTurn = true;
        Write<WebSocketEvents::ValidCards>(b);
    }
    // Pass nullopt as user for a card that no player played, and "false" as card for a move
    // without one.
    void Played(std::optional<int> user, std::string card, int next, int type = 1) {
        PlayedCardBody b;
        b.userId = user;
        b.card = std::move(card);
        b.nextUser = next;
        b.type = type;
        Write<WebSocketEvents::PlayedCard>(b);
    }
    void EndRound() {
        RoundEndBody b;
        RoundEndUserInfo mine, theirs;
        mine.id = kMe;
        theirs.id = kOpponent;
        // Both ids are listed because a hand raises its round end only when its user is among
        // them.
        b.usersInfo = {mine, theirs};
        Write<WebSocketEvents::RoundEnd>(b);
    }
    CardItem* HandCard(const std::string& code) {
        for (auto& ref : playerHand->items)
            if (CardItem* c = ref.Get(); c && c->cardData && c->cardData->cardCode == code) return c;
        return nullptr;
    }
    std::vector<CardItem*> PileCards() { return pile->GetComponentsInChildren<CardItem>(); }

    WebSocketEventSlots slots;
    SignalService signals;
    SignalService::Token wishes = 0;
    std::vector<int> wished;
    // The nodes and views belong to the table's tree; these pointers only look at them and must
    // not be deleted.
    engine::Node* pile = nullptr;
    PlayerHandView* playerHand = nullptr;
    OpponentHandView* opponentHand = nullptr;
    std::shared_ptr<BaseHandView::DataContainer> playerData, opponentData;
    std::vector<PlaySendBody> sent;
};

}  // namespace zob::testing
