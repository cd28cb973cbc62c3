/*
 * Fills one gold pack of the carousel and animates its parts as it reaches or leaves the middle.
 * Both fill calls end in Show, which keeps its own copy of the data; Enable and Disable end in
 * Animate, which reads that copy to choose the badges to move. _shownState ties the two together:
 * it holds back repeated animations and tells Show that a refilled item stands at the side. A fill
 * has to come before the first Enable, as the badge flags are false until then.
 */
#include "store/GoldStoreItem.h"

#include "engine/anim/Tweens.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "store/StorePrice.h"
#include "ui/NumberFormat.h"

namespace zob {

using namespace engine;

void GoldStoreItem::BindTemplate(TemplateBinder& binder) {
    binder.Fields(ZOB_VIEW_FIELD(_rectTransform), ZOB_VIEW_FIELD(_content), ZOB_VIEW_FIELD(_preview),
                  ZOB_VIEW_FIELD(_bgImage), ZOB_VIEW_FIELD(_price), ZOB_VIEW_FIELD(_goldValueText),
                  ZOB_VIEW_OPTIONAL(_titleText), ZOB_VIEW_FIELD(_buyButton), ZOB_VIEW_FIELD(_bestValue),
                  ZOB_VIEW_FIELD(_bestSeller), ZOB_VIEW_OPTIONAL(_directionCircle));
}

engine::RectTransform& GoldStoreItem::RectTransform() {
    return _rectTransform ? _rectTransform->Transform() : GetNode().Transform();
}

engine::RectTransform* GoldStoreItem::Content() { return _content ? &_content->Transform() : nullptr; }

void GoldStoreItem::Initialize(const IViewDataContainer& data) { Show(static_cast<const DataContainer&>(data)); }

// The carousel refills a wrapped item with another pack: the same filling, one listener.
void GoldStoreItem::ReInitialize(const IViewDataContainer& data) { Show(static_cast<const DataContainer&>(data)); }

void GoldStoreItem::Show(const DataContainer& data) {
    _data = data;
    _price->SetText(FormatStorePrice(data.price));
    if (data.sprite) {
        _preview->SetSprite(data.sprite);
        _preview->SetNativeSize();
    }
    // A pack without a picture keeps the template's stand-in.
    _goldValueText->SetText(NumberFormat::Thousands(data.goldValue));
    _bestSeller->GetNode().SetActive(data.bestSeller);
    _bestValue->GetNode().SetActive(data.bestValue);
    // The press reads _data at the moment it happens, so the id handed on is that of the latest
    // fill. With no onBuyClick the press does nothing.
    _buyListener = _buyButton->AddListener([this] {
        if (_data.onBuyClick) _data.onBuyClick(_data._id);
    });
    // A refilled side item keeps its side look.
    if (_shownState == 0) {
        // Animate will not do this: it returns early for an unchanged state, and it never shrank a
        // badge the previous pack lacked. Such a badge, switched on by this refill, would stand at
        // the side in full size.
        _bestSeller->GetNode().Transform().SetLocalScale({0, 0, 1});
        _bestValue->GetNode().Transform().SetLocalScale({0, 0, 1});
    }
}

void GoldStoreItem::Enable() { Animate(true); }
void GoldStoreItem::Disable() { Animate(false); }

void GoldStoreItem::Animate(bool centred) {
    // Called on every step of a turn: restart nothing that already heads the right way.
    const int state = centred ? 1 : 0;
    // The initial -1 matches neither state, so the first call gets through.
    if (state == _shownState) return;
    _shownState = state;
    const float on = centred ? 1.f : 0.f;
    _buyScale = Tweens::ScaleTo(_buyButton->GetNode(), on, 0.4);
    // Takes effect at once, while the button still needs 0.4 seconds to shrink, so a pack on its
    // way out can no longer be bought.
    _buyButton->SetInteractable(centred);
    if (_data.bestSeller) _sellerScale = Tweens::ScaleTo(_bestSeller->GetNode(), on, 0.4);
    if (_data.bestValue) _valueScale = Tweens::ScaleTo(_bestValue->GetNode(), on, 0.4);
    if (_directionCircle) _circleScale = Tweens::ScaleTo(*_directionCircle, on, 0.2);
    _goldFade = Tweens::FadeTo(*_goldValueText, on, 0.4);
    _priceFade = Tweens::FadeTo(*_price, on, 0.4);
    _previewFade = Tweens::FadeTo(*_preview, centred ? 1.f : 0.5f, 0.5);
    _bgFade = Tweens::FadeTo(*_bgImage, centred ? 1.f : 0.5f, 0.5);
    if (_titleText) _titleFade = Tweens::FadeTo(*_titleText, on, 0.4);
    _itemScale = Tweens::ScaleTo(RectTransform().GetNode(), centred ? 1.f : 0.6f, 0.25);
}

}  // namespace zob
