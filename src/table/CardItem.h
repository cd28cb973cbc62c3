#pragma once

#include <functional>

#include "engine/anim/Tween.h"
#include "engine/anim/TweenSlot.h"
#include "engine/base/Object.h"
#include "engine/core/Component.h"
#include "engine/reactive/Subscription.h"
#include "engine/templates/TemplateBinder.h"

namespace zob::engine {
class Button;
class Image;
class Node;
class Text;
}  // namespace zob::engine

namespace zob {

struct CardData;

// The one on-screen card: hand cards, opponents' backs, cards flying to the pile, the pile card and
// the cards shown at a seat. Its resting place is a separate invisible marker node that the hand
// views lay out; the card tweens towards it. The card owns the marker: destroying the card destroys
// the marker too, wherever it was re-parented to.
class CardItem : public engine::Component, public engine::ITemplateBound {
public:
    using ClickAction = std::function<void(const CardData*)>;

    static constexpr float RaiseHeight = 50;
    static constexpr double RaiseSeconds = 0.3;
    static constexpr double LowerSeconds = 0.2;

    engine::Ref<engine::Image> cardImage;
    engine::Ref<engine::Button> cardButton;
    // Optional: shows rank and suit when the face picture is missing, so no card is ever blank.
    engine::Ref<engine::Text> cardLabel;
    const CardData* cardData = nullptr;  // null for a card back

    // Authored as "cardImage", "cardButton" and optionally "cardLabel".
    void BindTemplate(engine::TemplateBinder& binder) override;

    // Shows the card and routes clicks to onCardClick (none: a click does nothing). A null card
    // keeps the template's picture (a back).
    void Initialize(const CardData* data, ClickAction onCardClick = {});

    // The resting-place marker, made beside the card on first use.
    engine::Node& CardFinalTransform();
    bool HasFinalTransform() const;

    // Clickable, white, risen 50 units from where it is now.
    void EnableCard();
    // Not clickable, back at its marker, grey or white.
    void DisableCard(bool setGray);
    bool IsEnabled() const;
    bool IsGray() const;

    // One movement and one turn at a time: a new one replaces the running one.
    engine::Tween& TrackMove(engine::Tween tween);
    engine::Tween& TrackRotation(engine::Tween tween);
    void KillMotion();

protected:
    void OnDestroy() override;

private:
    engine::Ref<engine::Node> _finalTransform;
    engine::Subscription _click;
    engine::TweenSlot _move;
    engine::TweenSlot _rotation;
};

}  // namespace zob
