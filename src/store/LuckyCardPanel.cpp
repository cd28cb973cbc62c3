/*
 * Slides the lucky-cards panel in and out, deals the cards and passes their presses to the
 * controller. The prizes stay with the controller; the panel asks only whether there are some and
 * keeps references to the cards it made. Inject must come before Initialize, which otherwise logs
 * and leaves the panel without a draw. The draw ends from the other side: the controller raises
 * DeInitializeView and the cards are destroyed here.
 */
#include "store/LuckyCardPanel.h"

#include <string>

#include "engine/anim/Tweens.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/templates/Templates.h"
#include "engine/ui/CanvasGroup.h"
#include "store/LuckyCardItem.h"
#include "store/LuckyCardsViewController.h"
#include "ui/PanelsManager.h"

namespace zob {

using namespace engine;

LuckyCardPanel::LuckyCardPanel() = default;
LuckyCardPanel::~LuckyCardPanel() = default;

void LuckyCardPanel::BindTemplate(TemplateBinder& binder) {
    BasePanel::BindTemplate(binder);
    binder.Fields(ZOB_VIEW_FIELD(_contentRectTransform), ZOB_VIEW_FIELD(_cardPositions),
                  ZOB_VIEW_FIELD(_luckyCardItemPrefab), ZOB_VIEW_VALUE(_animationDuration));
    // Deal indexes the places as 3 * row + k, up to 8, without a check of its own, so a wrong
    // count has to be caught here.
    if (_cardPositions.size() != LuckyCardsViewController::MaxCards)
        binder.Fail("_cardPositions", "nine card places are needed");
}

void LuckyCardPanel::Awake() {
    _group = GetNode().GetComponent<CanvasGroup>();
    // Both animations use _group without testing it, so it has to exist before the first show.
    if (!_group) _group = &GetNode().AddComponent<CanvasGroup>();
}

void LuckyCardPanel::OnDestroy() { _deInitialize.Dispose(); }

void LuckyCardPanel::Inject(std::unique_ptr<LuckyCardsViewController> controller) {
    _controller = std::move(controller);
}

void LuckyCardPanel::Initialize(std::vector<MagicCardData> data, std::function<void(int)> onComplete) {
    if (!_controller) {
        Log::Error("LuckyCardPanel: no controller");
        return;
    }
    _controller->Initialize(std::move(data), std::move(onComplete));
    // The handler captures this, so OnDestroy drops the subscription.
    _deInitialize = _controller->DeInitializeView.Add([this] { DeInitialize(); });
}

void LuckyCardPanel::DeInitialize() {
    _deInitialize.Dispose();
    for (auto& card : _cardItems)
        if (card) GetEngine().Destroy(card->GetNode());
    Log::Error("lucky cards dealt: " + std::to_string(_cardItems.size()));
    _cardItems.clear();
}

void LuckyCardPanel::ShowAnimation(Callback done) {
    // Touches stay off until the slide is over, so no press lands on a moving panel.
    _group->SetBlocksRaycasts(false);
    Node& node = GetNode();
    Tweens::AnchorPosX(node, 0.f, _animationDuration).SetEase(Ease::OutExpo);
    Tweens::FadeTo(*_group, 1.f, _animationDuration).OnComplete([this, done = std::move(done)] {
        _group->SetBlocksRaycasts(true);
        // Without prizes this deals nothing, and OnShown below then puts up the message that ends
        // the draw.
        StartDeal();
        if (_controller) _controller->OnShown();
        if (done) done();
    });
}

void LuckyCardPanel::HideAnimation(Callback done) {
    Node& node = GetNode();
    Tweens::AnchorPosX(node, -node.Transform().Rect().width, _animationDuration).SetEase(Ease::OutExpo);
    Tweens::FadeTo(*_group, 0.f, _animationDuration).SetEase(Ease::OutExpo).OnComplete([this, done = std::move(done)] {
        _group->SetBlocksRaycasts(false);
        if (done) done();
    });
}

void LuckyCardPanel::StartDeal() {
    if (!_controller || _controller->PrizeCount() == 0) return;
    // Rows start at 0, 0.1 and 0.2 seconds and each deals a card every 0.3, so the cards come
    // column by column, one every 0.1 seconds, the ninth at 0.8. All nine are dealt even when
    // there are fewer prizes.
    for (int row = 0; row < 3; ++row) StartRoutine(Deal(row, 0.1 * row));
}

Routine LuckyCardPanel::Deal(int row, double delay) {
    if (delay > 0) co_await Wait(delay);
    for (int k = 0; k < 3; ++k) {
        Node* place = _cardPositions[3 * row + k].Get();
        if (!place || !_contentRectTransform) co_return;
        auto& card = _luckyCardItemPrefab.Instantiate<LuckyCardItem>(*_contentRectTransform);
        Node& node = card.GetNode();
        node.Transform().SetLocalScale({0, 0, 1});
        node.Transform().SetLocalPosition({-3000, 0, 0});
        Tweens::ScaleTo(node, 1.f, 0.5);
        Tweens::AnchorPosTo(node, place->Transform().AnchoredPosition(), 0.5);
        Tweens::LocalRotateTo(node, 360.f, 0.5);
        card.Initialize([this](LuckyCardItem& item) {
            if (_controller) _controller->OnCardChoose(item);
        });
        // Kept in the order dealt, which mixes the rows, so an index here is not a place number.
        _cardItems.emplace_back(&card);
        if (_controller) _controller->OnCardDeal();
        co_await Wait(0.3);
    }
}

LuckyCardPanel* LuckyCardPanel::Open(PanelsManager& panels, std::vector<MagicCardData> cards,
                                     std::function<void(int)> onComplete) {
    // The callback captures the arguments by reference and moves them out, so it has to run before
    // Open returns and only once. The result is null when no panel came back or it is of another
    // type.
    BasePanel* panel = panels.ShowTemplatePanel(
        TemplateName,
        [&](BasePanel& made) {
            if (auto* lucky = dynamic_cast<LuckyCardPanel*>(&made))
                lucky->Initialize(std::move(cards), std::move(onComplete));
        },
        false);
    return dynamic_cast<LuckyCardPanel*>(panel);
}

}  // namespace zob
