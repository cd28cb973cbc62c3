#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/anim/TweenSlot.h"
#include "engine/core/Component.h"
#include "engine/reactive/Subscription.h"
#include "engine/templates/TemplateBinder.h"
#include "ui/ICircleScrollItem.h"
#include "ui/IViewDataContainer.h"

namespace zob::engine {
class Button;
class Image;
class Node;
class Sprite;
class Text;
}  // namespace zob::engine

namespace zob {

// One gold pack in the store's carousel: picture, coins, price, best-seller and best-value badges
// and the buy button. Centred it shows everything; at the side only the faded picture remains.
// Each animated part has one tween slot, so a quick turn never leaves two tweens fighting.
class GoldStoreItem : public engine::Component, public engine::ITemplateBound, public ICircleScrollItem {
public:
    struct DataContainer : IViewDataContainer {
        float price = 0;
        int goldValue = 0;
        std::shared_ptr<engine::Sprite> sprite;
        std::string _id;  // the store product id
        bool bestSeller = false;
        bool bestValue = false;
        std::function<void(const std::string&)> onBuyClick;
    };

    // Authored.
    engine::Ref<engine::Node> _rectTransform;
    engine::Ref<engine::Node> _content;
    engine::Ref<engine::Image> _preview;
    engine::Ref<engine::Image> _bgImage;
    engine::Ref<engine::Text> _price;
    engine::Ref<engine::Text> _goldValueText;
    engine::Ref<engine::Text> _titleText;
    engine::Ref<engine::Button> _buyButton;
    engine::Ref<engine::Image> _bestValue;
    engine::Ref<engine::Image> _bestSeller;
    engine::Ref<engine::Node> _directionCircle;

    void BindTemplate(engine::TemplateBinder& binder) override;

    engine::RectTransform& RectTransform() override;
    void Initialize(const IViewDataContainer& data) override;
    void ReInitialize(const IViewDataContainer& data) override;
    engine::RectTransform* Content() override;
    void Enable() override;
    void Disable() override;

    const DataContainer& Data() const { return _data; }

private:
    void Show(const DataContainer& data);
    void Animate(bool centred);

    DataContainer _data;
    engine::Subscription _buyListener;
    engine::TweenSlot _buyScale, _sellerScale, _valueScale, _circleScale, _goldFade, _priceFade, _previewFade, _bgFade,
        _titleFade, _itemScale;
    int _shownState = -1;  // 1 centred, 0 side, -1 not yet
};

}  // namespace zob
