#pragma once

#include <functional>

#include "engine/anim/TweenSlot.h"
#include "engine/base/Math.h"
#include "engine/core/Component.h"
#include "engine/reactive/Subscription.h"
#include "engine/routines/Routine.h"
#include "engine/templates/TemplateBinder.h"

namespace zob::engine {
class Button;
class Image;
class Node;
class Text;
}  // namespace zob::engine

namespace zob {

// One lucky card: face down until touched, then it turns, shows its coins, flies to the middle of
// the panel at twice its size, stays a moment and goes back to its place.
class LuckyCardItem : public engine::Component, public engine::ITemplateBound {
public:
    // Authored.
    engine::Ref<engine::Node> _rectTransform;
    engine::Ref<engine::Button> _cardButton;
    engine::Ref<engine::Image> _closedImage;
    engine::Ref<engine::Image> _openedImage;
    engine::Ref<engine::Text> _coinsCountText;
    engine::Ref<engine::Node> _shadow;
    engine::Ref<engine::Node> _coinShineEffector;

    void BindTemplate(engine::TemplateBinder& binder) override;

    void Initialize(std::function<void(LuckyCardItem&)> onClick);
    void OnCardClick(int value);

    bool IsOpened() const { return _opened; }
    int Value() const { return _value; }

private:
    engine::Routine Open();
    engine::Node& Frame() const;

    std::function<void(LuckyCardItem&)> _onClick;
    engine::Subscription _clickListener;
    engine::Vec2 _startPosition;
    bool _opened = false;
    int _value = 0;
    engine::TweenSlot _backFold, _faceGrow, _move, _scale, _shadowMove, _shine;
};

}  // namespace zob
