/*
 * Shows one card, passes on its clicks and moves it between a resting place and a raised one. The
 * resting place is a marker node made on first use, which the hand layout positions and
 * DisableCard returns to. Moves and rotations are kept in separate slots, so one can be replaced
 * without the other, and KillMotion stops both.
 */
#include "table/CardItem.h"

#include "engine/anim/Tweens.h"
#include "engine/base/Log.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "table/DeckScriptableObject.h"

namespace zob {

using namespace engine;

namespace {

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kGray{0.5f, 0.5f, 0.5f, 1};
constexpr Color kRed{0xD6 / 255.f, 0x2D / 255.f, 0x3A / 255.f, 1};
constexpr Color kBlack{0x1E / 255.f, 0x1E / 255.f, 0x24 / 255.f, 1};

// "cards/hearts_10" -> "10♥", for the label shown when a face picture is missing.
std::string LabelFor(const CardData& card) {
    // Indexed by the suit's number, so the order must match CardSuit. The mask keeps the index
    // within the four entries.
    static const char* kSuits[] = {"\u2665", "\u2660", "\u2666", "\u2663"};
    // Without an underscore find returns npos, and adding 1 wraps to 0, so the whole name is used.
    std::string rank = card.cardSprite.substr(card.cardSprite.find('_') + 1);
    // Lower and upper case are 32 apart in ASCII, so "jack" becomes "J". Number ranks stay as they
    // are.
    if (rank == "jack" || rank == "queen" || rank == "king" || rank == "ace") rank = std::string(1, char(rank[0] - 32));
    return rank + kSuits[static_cast<int>(card.suit) & 3];
}

}  // namespace

void CardItem::BindTemplate(TemplateBinder& binder) {
    binder.Fields(ZOB_VIEW_FIELD(cardImage), ZOB_VIEW_FIELD(cardButton), ZOB_VIEW_OPTIONAL(cardLabel));
}

void CardItem::Initialize(const CardData* data, ClickAction onCardClick) {
    // Only the pointer is kept, and a click passes it on, so the data must outlive the card's use
    // of it.
    cardData = data;
    if (data && cardImage) {
        std::string why;
        if (auto sprite = Resources::Of(GetEngine()).GetSprite(data->cardSprite, &why)) {
            cardImage->SetSprite(std::move(sprite));
            if (cardLabel) cardLabel->SetText("");
        } else if (cardLabel) {
            cardLabel->SetText(LabelFor(*data));
            cardLabel->SetColor(data->suit == CardSuit::Hearts || data->suit == CardSuit::Diamonds ? kRed : kBlack);
        }
    }
    // The old listener goes first, so a card initialized again does not run two actions per click.
    // Without a new action it has none.
    _click = {};
    if (cardButton && onCardClick)
        _click = cardButton->AddListener([this, action = std::move(onCardClick)] { action(cardData); });
}

Node& CardItem::CardFinalTransform() {
    if (Node* marker = _finalTransform.Get()) return *marker;
    // The marker normally sits beside the card, so that moving the card does not carry it along. A
    // card without a parent has to hold it itself.
    Node& parent = GetNode().Parent() ? *GetNode().Parent() : GetNode();
    Node& marker = parent.AddChild(GetNode().Name() + "Final");
    marker.Transform().SetSizeDelta({0, 0});
    // Starting from the card's own pose means that DisableCard before any layout leaves the card
    // where it is.
    marker.Transform().SetPosition(Transform().Position());
    marker.Transform().SetRotation(Transform().Rotation());
    _finalTransform = Ref<Node>(&marker);
    return marker;
}

bool CardItem::HasFinalTransform() const { return _finalTransform.Get() != nullptr; }

void CardItem::EnableCard() {
    if (cardButton) cardButton->SetInteractable(true);
    // The raise is measured from the present position, not from the marker, so the card should be
    // at rest when this is called.
    const Vec3 from = Transform().Position();
    TrackMove(Tweens::MoveTo(GetNode(), {from.x, from.y + RaiseHeight, from.z}, RaiseSeconds).SetEase(Ease::OutBack));
    if (cardImage) cardImage->SetColor(kWhite);
}

void CardItem::DisableCard(bool setGray) {
    if (cardButton) cardButton->SetInteractable(false);
    // Aims at the marker, so the card finds its place however far it was raised.
    TrackMove(Tweens::MoveTo(GetNode(), CardFinalTransform().Transform().Position(), LowerSeconds));
    if (cardImage) cardImage->SetColor(setGray ? kGray : kWhite);
}

bool CardItem::IsEnabled() const { return cardButton && cardButton->Interactable(); }

// Read back from the tint: red is 0.5 for gray and 1 for white, and 0.75 lies midway.
bool CardItem::IsGray() const { return cardImage && cardImage->GetColor().r < 0.75f; }

// The reference is to the tween in the slot, so don't keep it past the next TrackMove.
Tween& CardItem::TrackMove(Tween tween) {
    _move = std::move(tween);
    return _move.Get();
}

Tween& CardItem::TrackRotation(Tween tween) {
    _rotation = std::move(tween);
    return _rotation.Get();
}

void CardItem::KillMotion() {
    _move.Kill();
    _rotation.Kill();
}

void CardItem::OnDestroy() {
    _click = {};
    // The marker is a node of its own and would stay behind in the panel. If it is already gone or
    // being destroyed, it is left alone.
    if (Node* marker = _finalTransform.Get(); marker && !marker->IsDestroying()) GetEngine().Destroy(*marker);
}

}  // namespace zob
