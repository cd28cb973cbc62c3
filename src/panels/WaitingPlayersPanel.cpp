/*
 * Shows a waiting screen with the stake, seat placeholders and a stack of numbered cards that a
 * repeating timer takes away. Initialize has to run before the panel is shown, since it builds the
 * cards and stores the seconds StartCountDown reads. Showing ends in StartCountDown; each timer
 * step goes to OnCount, which removes the top card, and the timer's completion goes to
 * OnCountDownComplete, which reveals the cancel button. Hiding stops the timer and destruction
 * drops it.
 */
#include "panels/WaitingPlayersPanel.h"

#include <cmath>
#include <random>

#include "engine/anim/Tweens.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "panels/CountDownCard.h"
#include "ui/IconsLoaderView.h"

namespace zob {

using namespace engine;

void WaitingPlayersPanel::BindTemplate(TemplateBinder& b) {
    BasePanel::BindTemplate(b);
    b.Fields(ZOB_VIEW_FIELD(_countDownCard), ZOB_VIEW_FIELD(_cancelButton), ZOB_VIEW_FIELD(_waitingCircleImage),
             ZOB_VIEW_FIELD(_rateAmountText), ZOB_VIEW_FIELD(_iconsLoaders), ZOB_VIEW_FIELD(_twoPlayersCircle),
             ZOB_VIEW_FIELD(_fourPlayersCircle));
}

void WaitingPlayersPanel::Initialize(bool showAnimationEnable, Callback onCancel, float timerSeconds, int rateAmount,
                                     int playersCount, Callback onTick) {
    if (auto* cancel = _cancelButton.Get()) {
        _cancel = cancel->AddListener([onCancel = std::move(onCancel)] {
            if (onCancel) onCancel();
        });
    }
    _onTick = std::move(onTick);
    _timerSeconds = timerSeconds;
    _showAnimationEnalbe = showAnimationEnable;
    if (auto* t = _rateAmountText.Get()) t->SetText(std::to_string(rateAmount));

    if (auto* ring = _waitingCircleImage.Get(); ring && _countDownCard) {
        // The last card pushed is the top of the stack. A fraction gets a card of its own: 2.5
        // seconds give i = 0, 1, 2, and ceil(2.5) - 1 = 2 is the one that keeps its scale. The
        // others are scaled to zero until OnCount uncovers them.
        for (int i = 0; i < timerSeconds; ++i) {
            auto* card = _countDownCard.Instantiate(ring->GetNode()).GetComponent<CountDownCard>();
            if (!card) continue;
            card->Init(i);
            if (i != static_cast<int>(std::ceil(timerSeconds)) - 1)
                card->GetNode().Transform().SetLocalScale({0, 0, 0});
            _countDownCards.emplace_back(*card);
        }
        ring->SetSprite(playersCount == 2 ? _twoPlayersCircle : _fourPlayersCircle);
    }
    std::mt19937 random{std::random_device{}()};
    std::uniform_real_distribution<float> delay(0.0f, 0.3f);
    // One placeholder per other player: four players start three, but never more than the template
    // holds. Each gets its own random delay.
    for (int i = 0; i + 1 < playersCount && i < static_cast<int>(_iconsLoaders.size()); ++i) {
        if (auto* loader = _iconsLoaders[static_cast<std::size_t>(i)].Get()) {
            loader->GetNode().SetActive(true);
            loader->StartAnim(delay(random));
        }
    }
}

void WaitingPlayersPanel::ShowAnimation(Callback done) {
    // Behind any other panel: the profile the player may open while waiting stays on top.
    GetNode().SetAsFirstSibling();
    auto& t = GetNode().Transform();
    // The caller's done runs before the count-down starts; without the slide both happen inside
    // this call.
    auto complete = [this, done = std::move(done)] {
        if (done) done();
        StartCountDown();
    };
    if (_showAnimationEnalbe) {
        t.SetLocalPosition({0, 1920, 0});
        Tweens::LocalMoveY(GetNode(), 0, SlideInSeconds).SetEase(Ease::OutExpo).OnComplete(std::move(complete));
    } else {
        t.SetLocalPosition({0, 0, 0});
        complete();
    }
}

void WaitingPlayersPanel::HideAnimation(Callback done) {
    // Gone at once; the count-down ends with the object.
    GetNode().SetActive(false);
    if (_timer) _timer->Stop();
    if (done) done();
}

void WaitingPlayersPanel::OnDestroy() {
    _timer.reset();
    _cancel.Dispose();
}

void WaitingPlayersPanel::StartCountDown() {
    _timer = std::make_unique<CountDownTimer>(
        _timerSeconds, 1.0f, *this, [this](float) { OnCount(); }, [this] { OnCountDownComplete(); });
    _timer->Start();
    _isActive = true;
}

// The card leaves the stack before _onTick runs, so CardsLeft no longer counts it there. With no
// cards left the step does nothing, not even the tick.
void WaitingPlayersPanel::OnCount() {
    // Drop cards that went with the panel's hide before the stack is read.
    while (!_countDownCards.empty() && !_countDownCards.back()) _countDownCards.pop_back();
    if (_countDownCards.empty()) return;
    Ref<CountDownCard> top = _countDownCards.back();
    _countDownCards.pop_back();
    if (_onTick) _onTick();
    Node& card = top->GetNode();
    Tweens::LocalRotateTo(card, 10, 0.2).SetEase(Ease::InOutBack);
    const Vec3 from = card.Transform().LocalPosition();
    // The card may be gone before its flight ends, so the closure keeps a Ref to check, not a
    // plain reference.
    Ref<Node> flying = card;
    Tweens::LocalMoveTo(card, {from.x + 1000, from.y + 300, from.z}, 0.8).OnComplete([flying] {
        if (auto* n = flying.Get()) n->GetEngine().Destroy(*n);
    });
    if (!_countDownCards.empty())
        if (auto* next = _countDownCards.back().Get()) next->GetNode().Transform().SetLocalScale({1, 1, 1});
}

void WaitingPlayersPanel::OnCountDownComplete() {
    if (auto* cancel = _cancelButton.Get()) cancel->GetNode().SetActive(true);
}

}  // namespace zob
