/*
 * Shows the coin balance in a bar that slides in from the left, at the top with a store button or
 * at the bottom without one. Showing sets the width and height position first, parks the bar off
 * screen, and then lets Show run the slide. Initialize must come before that, since it reads the
 * parent and panel height used for placing.
 */
#include "panels/UserCoinsPanel.h"

#include "engine/anim/Tweens.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/NumberFormat.h"

namespace zob {

using namespace engine;

void UserCoinsPanel::BindTemplate(TemplateBinder& binder) {
    BasePanel::BindTemplate(binder);
    binder.Fields(ZOB_VIEW_FIELD(_coinsCountText), ZOB_VIEW_FIELD(_storeButton));
}

void UserCoinsPanel::OnDestroy() { _disposables.Dispose(); }

std::string UserCoinsPanel::FormatCoins(int coins) { return NumberFormat::Millions(coins); }

void UserCoinsPanel::Initialize() {
    if (_initialized) return;
    _initialized = true;
    if (Node* parent = GetNode().Parent()) _container = Ref<Node>(parent);
    _panelHeigth = GetNode().Transform().Size().y;
    if (!_controller) return;
    // Subscribed before the controller starts, so that the balance it raises at the start reaches
    // the text.
    _disposables += _controller->UpdateCoins.Add([this](int coins) {
        if (_coinsCountText) _coinsCountText->SetText(FormatCoins(coins));
    });
    _controller->Initialize();
    if (_storeButton)
        _disposables += _storeButton->AddListener([this] {
            if (_controller) _controller->GoToStore();
        });
}

// Starts from the hidden x each time, so the slide always comes in from the left, even if the bar
// was showing elsewhere.
void UserCoinsPanel::PlaceAt(float y) { GetNode().Transform().SetAnchoredPosition({HiddenX, y}); }

// Without its store button (at the bottom) the bar is that much shorter, so it ends where its
// amount does and stays clear of the player's seat beside it.
void UserCoinsPanel::FitWidth(bool withStoreButton) {
    auto& t = GetNode().Transform();
    // Kept from the first call, before any shortening. With a bar of 400 and a button of 100, each
    // bottom showing gives 300 and does not shrink it further.
    if (!_fullWidth) _fullWidth = t.SizeDelta().x;
    const float button = _storeButton ? _storeButton->GetNode().Transform().SizeDelta().x : 0;
    t.SetSizeDelta({withStoreButton ? *_fullWidth : *_fullWidth - button, t.SizeDelta().y});
}

void UserCoinsPanel::ShowOnTop(Callback beforeShow, Callback afterShow) {
    if (_storeButton) _storeButton->GetNode().SetActive(true);
    FitWidth(true);
    const float h = _container ? _container->Transform().Size().y : 0;
    // With a container of 1000, a panel of 100 and the gap of 30, y is 500 - 50 - 30 = 420; the
    // bottom uses -420.
    PlaceAt(h / 2 - _panelHeigth / 2 - EdgeGap);
    Show(std::move(beforeShow), std::move(afterShow));
}

void UserCoinsPanel::ShowOnBottom(Callback beforeShow, Callback afterShow) {
    if (_storeButton) _storeButton->GetNode().SetActive(false);
    FitWidth(false);
    const float h = _container ? _container->Transform().Size().y : 0;
    PlaceAt(-(h / 2 - _panelHeigth / 2 - EdgeGap));
    Show(std::move(beforeShow), std::move(afterShow));
}

void UserCoinsPanel::ShowAnimation(Callback done) {
    GetNode().SetAsLastSibling();
    // Show and hide share the one slot, as both move the same x position.
    _slide = Tweens::AnchorPosX(GetNode(), ShownX, 0.3).SetEase(Ease::OutBack).OnComplete(std::move(done));
}

void UserCoinsPanel::HideAnimation(Callback done) {
    _slide = Tweens::AnchorPosX(GetNode(), HiddenX, 0.3).SetEase(Ease::InBack).OnComplete(std::move(done));
}

}  // namespace zob
