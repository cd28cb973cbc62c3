/*
 * Turns one card over and flies it to the panel's middle and back. A press only reaches the
 * handler given to Initialize; the card turns when OnCardClick is called with its value. From
 * there the steps chain themselves: the back folds, the face grows, and the end of that growth
 * starts Open.
 */
#include "store/LuckyCardItem.h"

#include <string>

#include "engine/anim/Tweens.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace zob {

using namespace engine;

void LuckyCardItem::BindTemplate(TemplateBinder& binder) {
    binder.Fields(ZOB_VIEW_OPTIONAL(_rectTransform), ZOB_VIEW_FIELD(_cardButton), ZOB_VIEW_FIELD(_closedImage),
                  ZOB_VIEW_FIELD(_openedImage), ZOB_VIEW_FIELD(_coinsCountText), ZOB_VIEW_OPTIONAL(_shadow),
                  ZOB_VIEW_OPTIONAL(_coinShineEffector));
}

Node& LuckyCardItem::Frame() const { return _rectTransform ? *_rectTransform : GetNode(); }

void LuckyCardItem::Initialize(std::function<void(LuckyCardItem&)> onClick) {
    _onClick = std::move(onClick);
    _startPosition = Frame().Transform().AnchoredPosition();
    _clickListener = _cardButton->AddListener([this] {
        // A card whose press brought no OnCardClick stays closed and can be pressed again.
        if (!_opened && _onClick) _onClick(*this);
    });
}

void LuckyCardItem::OnCardClick(int value) {
    _opened = true;
    _value = value;
    // Read again because the panel calls Initialize just after starting the deal tween, when the
    // card is not yet at its place.
    _startPosition = Frame().Transform().AnchoredPosition();
    _coinsCountText->SetText(std::to_string(value));
    _cardButton->SetInteractable(false);
    _backFold = Tweens::ScaleX(_closedImage->GetNode(), 0.f, 0.2);
    // The face starts halfway through the back's fold and is full at 0.3 seconds.
    _faceGrow =
        Tweens::ScaleX(_openedImage->GetNode(), 1.f, 0.2).SetDelay(0.1).OnComplete([this] { StartRoutine(Open()); });
}

Routine LuckyCardItem::Open() {
    co_await Wait(0.2);
    Node& frame = Frame();
    _move = Tweens::AnchorPosTo(frame, {0, 0}, 0.5);
    _scale = Tweens::ScaleTo(frame, 2.f, 0.5);
    frame.SetAsLastSibling();
    if (_shadow) _shadowMove = Tweens::AnchorPosTo(*_shadow, {30, -30}, 0.5);
    if (_coinShineEffector)
        _shine = Tweens::AnchorPosY(*_coinShineEffector, 5.f, 5.0).SetRelative().SetLoops(kInfiniteLoops);
    // The flight takes 0.5 of these 1.4 seconds, so the card rests in the middle for 0.9.
    co_await Wait(1.4);
    _move = Tweens::AnchorPosTo(frame, _startPosition, 0.5);
    _scale = Tweens::ScaleTo(frame, 1.f, 0.5);
    if (_shadow) _shadowMove = Tweens::AnchorPosTo(*_shadow, {0, 0}, 0.5);
}

}  // namespace zob
