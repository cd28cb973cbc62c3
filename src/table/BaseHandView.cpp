/*
 * Keeps a hand's cards and lays them out as a fan. Each card has a marker node that is put at its
 * final place at once, and the card is then tweened towards it. Cards are held by Ref and may
 * vanish between calls, so LiveItems prunes the list before it is used. SetData brings the flag
 * that lets the held events through.
 */
#include "table/BaseHandView.h"

#include <algorithm>

#include "engine/anim/Tweens.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/templates/Templates.h"
#include "table/CardItem.h"

namespace zob {

using namespace engine;

void BaseHandView::BindTemplate(TemplateBinder& binder) {
    binder.Fields(ZOB_VIEW_FIELD(startPos), ZOB_VIEW_FIELD(rotateArroundPos), ZOB_VIEW_FIELD(handPanel),
                  ZOB_VIEW_FIELD(cardPrefab), ZOB_VIEW_VALUE(startTwist), ZOB_VIEW_VALUE(endTwist));
}

// Null becomes an empty container, whose flag is false, so the gate stays shut. The container is
// shared, so its owner can open the gate later by setting the flag.
void BaseHandView::SetData(std::shared_ptr<DataContainer> data) {
    _data = data ? std::move(data) : std::make_shared<DataContainer>();
    _userInfo = _data->userInfo;
    _playedCardsTransform = _data->playedCardsTransform;
}

std::vector<CardItem*> BaseHandView::LiveItems() {
    std::erase_if(items, [](const Ref<CardItem>& c) { return !c; });
    std::vector<CardItem*> live;
    live.reserve(items.size());
    for (auto& c : items) live.push_back(c.Get());
    return live;
}

std::vector<Ref<CardItem>> BaseHandView::DetachItems() {
    // Called only to prune dead entries; the returned list is not needed.
    LiveItems();
    return std::exchange(items, {});
}

// Needs handPanel and startPos to be bound. The card is not added to items here, so the caller has
// to do that before it can join the fan.
CardItem& BaseHandView::MakeCard(const TemplateRef& prefab) {
    CardItem& card = prefab.Instantiate<CardItem>(*handPanel);
    Node& marker = card.CardFinalTransform();
    marker.Transform().SetPosition(startPos->Transform().Position());
    marker.Transform().SetRotation(0);
    card.Transform().SetPosition(startPos->Transform().Position());
    return card;
}

void BaseHandView::AlignAllCards() {
    const auto cards = LiveItems();
    const int n = static_cast<int>(cards.size());
    if (n == 0 || !handPanel || !startPos || !rotateArroundPos) return;
    const float spread = startTwist - endTwist;
    // With the default twists the spread is 60: one card gives a step of 45, two give 22.5, three
    // give 20 and five give 12.
    twistStep = n <= 2 ? (spread - 15) / n : spread / n;
    // b is a card's slot counted from the middle: -2 to 2 for five cards, and -1.5 to 1.5 for four
    // thanks to the half step. Five cards at a step of 12 thus get the angles 24, 12, 0, -12 and
    // -24.
    float b = static_cast<float>(-(n / 2));
    if (n % 2 == 0) b += 0.5f;
    const Vec3 start = startPos->Transform().Position();
    const Vec3 pivot = rotateArroundPos->Transform().Position();
    std::vector<float> angles;
    for (CardItem* card : cards) {
        // Each marker goes back to the unrotated start first, because RotateAround turns it from
        // its present pose and repeated layouts would add up.
        Node& marker = card->CardFinalTransform();
        marker.Transform().SetPosition(start);
        marker.Transform().SetRotation(0);
        // The card is sent to the marker's local position, which only fits if both have the same
        // parent.
        if (marker.Parent() != handPanel.Get()) marker.SetParent(*handPanel, true);
        const float angle = -b * twistStep;
        marker.Transform().RotateAround(pivot.XY(), angle);
        angles.push_back(angle);
        b += 1;
    }
    for (int i = 0; i < n; ++i) {
        CardItem& card = *cards[i];
        Node& marker = card.CardFinalTransform();
        card.TrackMove(Tweens::LocalMoveTo(card.GetNode(), marker.Transform().LocalPosition(), LayoutSeconds));
        card.TrackRotation(Tweens::LocalRotateTo(card.GetNode(), angles[i], LayoutSeconds));
        // Later cards overlap earlier ones.
        card.GetNode().SetAsLastSibling();
    }
}

void BaseHandView::Update(double) { _held.Pump(); }

}  // namespace zob
