/*
 * Shows an opponent's hand as a fan of card backs and animates plays onto the pile. HandController
 * events, subscribed in Initialize, drive it: additions and plays become steps in the held queue
 * and take their turn there. Construct must hand over the controller first, or Initialize logs an
 * error and subscribes to nothing. Closing the round drops waiting steps and shrinks the backs
 * away.
 */
#include "table/OpponentHandView.h"

#include <random>

#include "engine/anim/Tweens.h"
#include "engine/base/Log.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/templates/Templates.h"
#include "table/CardItem.h"
#include "table/HandController.h"

namespace zob {

using namespace engine;

OpponentHandView::OpponentHandView() = default;
OpponentHandView::~OpponentHandView() = default;

void OpponentHandView::BindTemplate(TemplateBinder& binder) {
    BaseHandView::BindTemplate(binder);
    binder.Fields(ZOB_VIEW_FIELD(_openCardPrefab));
}

void OpponentHandView::Construct(std::unique_ptr<HandController> controller) { _controller = std::move(controller); }

void OpponentHandView::Initialize(std::shared_ptr<DataContainer> data) {
    SetData(std::move(data));
    if (!_controller) {
        Log::Error("OpponentHandView: initialised without a hand controller");
        return;
    }
    // Old subscriptions go first, so a second Initialize does not handle an event twice.
    _subscriptions.Clear();
    _controller->Initialize(_userInfo);
    auto& c = *_controller;
    _subscriptions +=
        c.AddCard.Add([this](const CardData* card, int index, bool reconnect) { AddCard(card, index, reconnect); });
    _subscriptions += c.PlayCard.Add([this](const CardData* card) { PlayCard(card); });
    _subscriptions += c.RoundEnd.Add([this](const RoundEndUserInfo&) { CloseHand(); });
    _subscriptions += c.ScaleHand.Add([this](float s) { ScaleHand(s); });
}

void OpponentHandView::OnDestroy() {
    // The handlers capture this, so they are cut before the controller is shut down and released.
    _subscriptions.Dispose();
    if (_controller) _controller->DeInitialize();
    _controller.reset();
}

void OpponentHandView::AddCard(const CardData*, int, bool isReconnectState) {
    auto add = [this] {
        CardItem& back = MakeCard(cardPrefab);
        back.Initialize(nullptr);
        items.emplace_back(&back);
        AlignAllCards();
    };
    // A resumed hand shows its backs without waiting for a deal, yet in their turn.
    if (isReconnectState) _held.PushUngated(std::move(add));
    else _held.Push(std::move(add));
}

void OpponentHandView::PlayCard(const CardData* currentCardData) {
    // The move shows at once unless the hand's earlier cards are still held: it takes its turn.
    _held.PushUngated([this, currentCardData] {
        // The pile is looked up when the step runs, while currentCardData waits as a bare pointer
        // and must still be valid then.
        Node* pile = _playedCardsTransform.Get();
        if (currentCardData && pile && _openCardPrefab) {
            CardItem& open = _openCardPrefab.Instantiate<CardItem>(*handPanel);
            open.GetNode().Transform().SetPosition(startPos->Transform().Position());
            // Zero width and height let the card grow out of the hand: scaling starts after 0.04 s
            // and ends at 0.34 s, just before the 0.4 s flight.
            open.GetNode().Transform().SetLocalScale({0, 0, 1});
            open.Initialize(currentCardData, [](const CardData*) {});
            open.GetNode().SetParent(*pile, true);
            static std::mt19937 rng{std::random_device{}()};
            // Both bounds are included, so the tilt is a whole number from -5 to 4.
            const float angle = float(std::uniform_int_distribution<int>(-5, 4)(rng));
            Tweens::ScaleTo(open.GetNode(), 1.0f, 0.3).SetDelay(0.04);
            open.TrackRotation(Tweens::RotateTo(open.GetNode(), angle, 0.3));
            open.TrackMove(Tweens::MoveTo(open.GetNode(), pile->Transform().Position(), 0.4).SetEase(Ease::InOutBack));
        } else if (!currentCardData) {
            Log::Error("Opponent " + std::to_string(_userInfo.userId) + " played a card the catalogue does not know");
        }
        // A back goes even when the played card is unknown, which keeps the count in step with the
        // play; an empty hand loses nothing.
        auto backs = LiveItems();
        if (!backs.empty()) {
            GetEngine().Destroy(backs.front()->GetNode());
            items.erase(items.begin());
        }
        AlignAllCards();
    });
}

void OpponentHandView::ScaleHand(float scaleValue) {
    if (handPanel) _handScale = Tweens::ScaleTo(*handPanel, scaleValue, ScaleSeconds).SetEase(Ease::OutBack);
}

void OpponentHandView::CloseHand() {
    // Backs still held for this round are the round's too.
    _held.Clear();
    for (auto& ref : DetachItems()) {
        CardItem* back = ref.Get();
        if (!back) continue;
        back->TrackMove(Tweens::LocalMoveTo(back->GetNode(), {0, 0, 0}, 0.4));
        // The node may be gone before the 0.4 s tween ends, so the callback holds a Ref and checks
        // it.
        Ref<Node> node(&back->GetNode());
        Tweens::ScaleTo(back->GetNode(), 0.0f, 0.4).OnComplete([node, this] {
            if (Node* n = node.Get()) GetEngine().Destroy(*n);
        });
    }
}

}  // namespace zob
