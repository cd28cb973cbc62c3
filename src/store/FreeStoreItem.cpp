/*
 * Shows one free offer in one of two states: ready, with its preview and an active button, or
 * cooling down, with a running timer and the button disabled. Initialize and ReInitialize both go
 * through Fill, which ends in UpdateItem; that picks the state from the remaining milliseconds,
 * and the timer's completion leads back to SetReady. Apart from this, Enable and Disable fade and
 * scale the parts as the item gains or loses the centre.
 */
#include "store/FreeStoreItem.h"

#include "engine/anim/Tweens.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "localization/Localized.h"
#include "store/CountDownText.h"
#include "ui/CountDownTimer.h"

namespace zob {

using namespace engine;

FreeStoreItem::FreeStoreItem() = default;
FreeStoreItem::~FreeStoreItem() = default;

void FreeStoreItem::BindTemplate(TemplateBinder& binder) {
    binder.Fields(ZOB_VIEW_FIELD(_rectTransform), ZOB_VIEW_FIELD(_content), ZOB_VIEW_FIELD(_preview),
                  ZOB_VIEW_FIELD(_timer), ZOB_VIEW_FIELD(_timerText), ZOB_VIEW_FIELD(_goldValueText),
                  ZOB_VIEW_OPTIONAL(_titleText), ZOB_VIEW_FIELD(_actionButton), ZOB_VIEW_FIELD(_buttonText),
                  ZOB_VIEW_OPTIONAL(_directionCircle));
}

engine::RectTransform& FreeStoreItem::RectTransform() {
    // Without a bound _rectTransform the item's own node stands in.
    return _rectTransform ? _rectTransform->Transform() : GetNode().Transform();
}

engine::RectTransform* FreeStoreItem::Content() { return _content ? &_content->Transform() : nullptr; }

const std::string& FreeStoreItem::TimerText() const { return _timerText->GetText(); }

// The cast is unchecked: callers must pass a FreeStoreItem::DataContainer, here and in
// ReInitialize.
void FreeStoreItem::Initialize(const IViewDataContainer& data) { Fill(static_cast<const DataContainer&>(data), true); }

void FreeStoreItem::ReInitialize(const IViewDataContainer& data) {
    Fill(static_cast<const DataContainer&>(data), false);
}

void FreeStoreItem::Fill(const DataContainer& data, bool firstFill) {
    // A copy is kept because the button listener reads the type and the callback long after this
    // call.
    _data = data;
    // Without a sprite the preview keeps the one it already shows.
    if (data.sprite) {
        _preview->SetSprite(data.sprite);
        _preview->SetNativeSize();
    }
    _buttonText->SetText(data.buttonText);
    // The lucky cards read "FREE" when the page is built and the localized word once refilled.
    _goldValueText->SetText(firstFill && data.type == "magicCards" ? Localized("store-free-label", "FREE")
                                                                   : data.goldValue);
    _actionListener = _actionButton->AddListener([this] {
        if (_data.onActionClick) _data.onActionClick(_data.type, *this);
    });
    UpdateItem(data.remaining);
}

void FreeStoreItem::UpdateItem(int milliseconds) {
    // Rounded up to whole seconds, so 1500 ms counts down from 2 and even 1 ms still shows the
    // timer; zero or less is ready at once.
    const long long seconds = CoolDownSeconds(milliseconds);
    if (seconds <= 0) {
        SetReady();
        return;
    }
    _timer->SetActive(true);
    _preview->GetNode().SetActive(false);
    _actionButton->SetInteractable(false);
    // Started afresh: the newest cool-down the server reported is the one that counts.
    if (_countDownTimer) _countDownTimer->Stop();
    // Adding 0.5 before the cast rounds the remaining time to the nearest second: 58.98 shows as
    // 59, where plain truncation would give 58.
    _countDownTimer = std::make_unique<CountDownTimer>(
        static_cast<float>(seconds), 1.f, *this,
        [this](float remaining) { _timerText->SetText(FormatCountDown(static_cast<long long>(remaining + 0.5f))); },
        [this] { SetReady(); });
    _countDownTimer->Start();
}

void FreeStoreItem::SetReady() {
    // The move below leaves _countDownTimer null, so a later UpdateItem or SetReady finds no old
    // timer to stop. The shared_ptr makes the lambda that holds the timer copyable.
    if (_countDownTimer) {
        _countDownTimer->Stop();
        // Destroyed later: SetReady may run inside the timer's own completion.
        GetEngine().Routines().After(
            0, [old = std::shared_ptr<CountDownTimer>(std::move(_countDownTimer))] {}, nullptr);
    }
    _actionButton->SetInteractable(true);
    _timer->SetActive(false);
    _preview->GetNode().SetActive(true);
}

void FreeStoreItem::Enable() { Animate(true); }
void FreeStoreItem::Disable() { Animate(false); }

void FreeStoreItem::Animate(bool centred) {
    const int state = centred ? 1 : 0;
    // Repeating the same state returns here, so a tween under way is not started over.
    if (state == _shownState) return;
    _shownState = state;
    const float on = centred ? 1.f : 0.f;
    _buttonScale = Tweens::ScaleTo(_actionButton->GetNode(), on, 0.4);
    if (_directionCircle) _circleScale = Tweens::ScaleTo(*_directionCircle, on, 0.2);
    _valueFade = Tweens::FadeTo(*_goldValueText, on, 0.4);
    // Away from the centre the preview only dims to half, while the button shrinks to nothing and
    // the texts fade out entirely.
    _previewFade = Tweens::FadeTo(*_preview, centred ? 1.f : 0.5f, 0.4);
    if (_titleText) _titleFade = Tweens::FadeTo(*_titleText, on, 0.4);
}

}  // namespace zob
