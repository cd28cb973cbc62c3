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

class CountDownTimer;

// One free offer in the store's carousel (a rewarded video, the lucky cards). While the server's
// cool-down runs the offer shows its count-down instead of its picture and cannot be pressed.
//  - The count-down is the server's milliseconds rounded up to whole seconds, so the button never
//    turns ready before the server would accept it.
//  - UpdateItem with a positive time always restarts the count-down from the new value: an answer
//    or a catalogue update is newer than whatever the item counted down from.
class FreeStoreItem : public engine::Component, public engine::ITemplateBound, public ICircleScrollItem {
public:
    struct DataContainer : IViewDataContainer {
        std::string goldValue;
        int remaining = 0;  // milliseconds
        std::shared_ptr<engine::Sprite> sprite;
        std::shared_ptr<engine::Sprite> timerSprite;
        std::string type;
        std::string _id;
        std::function<void(const std::string&, FreeStoreItem&)> onActionClick;
        std::string buttonText;
    };

    // Authored.
    engine::Ref<engine::Node> _rectTransform;
    engine::Ref<engine::Node> _content;
    engine::Ref<engine::Image> _preview;
    engine::Ref<engine::Node> _timer;
    engine::Ref<engine::Text> _timerText;
    engine::Ref<engine::Text> _goldValueText;
    engine::Ref<engine::Text> _titleText;
    engine::Ref<engine::Button> _actionButton;
    engine::Ref<engine::Text> _buttonText;
    engine::Ref<engine::Node> _directionCircle;

    FreeStoreItem();
    ~FreeStoreItem() override;

    void BindTemplate(engine::TemplateBinder& binder) override;

    engine::RectTransform& RectTransform() override;
    void Initialize(const IViewDataContainer& data) override;
    void ReInitialize(const IViewDataContainer& data) override;
    engine::RectTransform* Content() override;
    void Enable() override;
    void Disable() override;

    // A positive cool-down in milliseconds starts the count-down; zero or less makes it ready.
    void UpdateItem(int milliseconds);

    const DataContainer& Data() const { return _data; }
    bool IsReady() const { return !_countDownTimer; }
    const std::string& TimerText() const;

private:
    void Fill(const DataContainer& data, bool firstFill);
    void SetReady();
    void Animate(bool centred);

    DataContainer _data;
    std::unique_ptr<CountDownTimer> _countDownTimer;
    engine::Subscription _actionListener;
    engine::TweenSlot _buttonScale, _circleScale, _valueFade, _previewFade, _titleFade;
    int _shownState = -1;
};

}  // namespace zob
