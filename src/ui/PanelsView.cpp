/*
 * Puts the panels manager's events on screen. Create makes the layer from its template, then
 * Inject subscribes to the manager; from there a panel about to show is moved into the container,
 * and the dimmer and background button follow the shown and hidden events. Coin flights run as a
 * routine on this component, in the same container as the panels. The manager is held by plain
 * pointer, so DeInitialize has to run before the manager goes away.
 */
#include "ui/PanelsView.h"

#include "engine/anim/Tweens.h"
#include "engine/app/SafeArea.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/templates/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "ui/PanelsManager.h"

namespace zob {

using namespace engine;

PanelsView& PanelsView::Create(Engine& engine, PanelsManager& manager) {
    auto& view =
        Templates::Of(engine).Instantiate<PanelsView>("PanelsLayer", engine.GetScene().Layer(SceneLayer::Panels));
    view.Inject(manager);
    return view;
}

void PanelsView::BindTemplate(TemplateBinder& binder) {
    binder.Fields(ZOB_VIEW_FIELD(_canvas), ZOB_VIEW_FIELD(_dimmer), ZOB_VIEW_FIELD(_container),
                  ZOB_VIEW_FIELD(_bgCloseButton), ZOB_VIEW_FIELD(_coinPrefab));
}

void PanelsView::Inject(PanelsManager& manager) {
    // Drops the subscriptions of an earlier Inject, so a second call does not handle each event
    // twice.
    DeInitialize();
    _panelsManager = &manager;
    _subscriptions.Add(manager.BeforePanelShow.Add([this](Node& n, bool bg) { OnBeforePanelShow(n, bg); }));
    _subscriptions.Add(manager.AfterPanelHide.Add([this](bool none) { OnAfterPanelHide(none); }));
    _subscriptions.Add(
        manager.AnimateCoins.Add([this](Vec3 start, Vec3 end, int count, float duration, std::function<void()> done) {
            StartRoutine(FlyCoins(start, end, count, duration, std::move(done)));
        }));
    _subscriptions.Add(_bgCloseButton->AddListener([this] {
        if (_panelsManager) _panelsManager->HidePanel();
    }));
    _dimmer->SetEnabled(false);
    _bgCloseButton->GetNode().SetActive(false);
}

void PanelsView::Start() {
    if (!_container) return;
    // Panels stop below a notch or status bar at the top.
    const float top = SafeArea::Of(GetEngine()).GetInsets().top;
    Log::Info("Save area " + std::to_string(top));
    auto& t = _container->Transform();
    // Only the top edge moves: an inset of 40 gives a y offset of -40, while x keeps its value.
    t.SetOffsetMax({t.OffsetMax().x, -top});
}

void PanelsView::DeInitialize() {
    _subscriptions.Clear();
    _panelsManager = nullptr;
}

void PanelsView::OnBeforePanelShow(Node& node, bool bgCloseEnable) {
    node.SetParent(*_container, false);
    _canvas->SetEnabled(true);
    _dimmer->SetEnabled(true);
    // Set on every show, so a panel never inherits the previous one's background close.
    _bgCloseButton->GetNode().SetActive(bgCloseEnable);
}

void PanelsView::OnAfterPanelHide(bool isNoOtherActivePanel) {
    // False means the slot still holds a panel that is not hiding, which needs the dimmer and its
    // button as they are.
    if (!isNoOtherActivePanel) return;
    _dimmer->SetEnabled(false);
    _bgCloseButton->GetNode().SetActive(false);
}

// Spreads the departures evenly over the duration, then calls onComplete. With 5 coins in 1 s they
// leave at 0, 0.2, 0.4, 0.6 and 0.8 s and the callback comes at about 1 s, as the last one lands.
// With 10 coins the last leaves at 0.9 s and is still flying then. A count of zero or less goes
// straight to the callback.
Routine PanelsView::FlyCoins(Vec3 start, Vec3 end, int count, float duration, std::function<void()> onComplete) {
    // Departures keep to a schedule from the first one, so frame rounding never adds up.
    const double first = GetEngine().Time();
    const double gap = count > 0 ? duration / static_cast<double>(count) : 0;
    for (int i = 0; i < count; ++i) {
        Node* coin = nullptr;
        try {
            coin = &_coinPrefab.Instantiate(*_container);
        } catch (const std::exception& e) {
            // A failed coin still uses up its turn below, so the callback's time does not change.
            Log::Error(std::string("coin cannot be made: ") + e.what());
        }
        if (coin) {
            coin->SetActive(true);
            coin->Transform().SetPosition(start);
            // The coin may be destroyed in mid-flight; the Ref then reads as empty.
            Ref<Node> flying(coin);
            Tweens::MoveTo(*coin, end, CoinFlightSeconds).SetEase(Ease::Linear).OnComplete([flying] {
                if (flying) flying->GetEngine().Destroy(*flying);
            });
        }
        // A little slack, so a departure due on a frame boundary is not pushed to the next frame.
        co_await Wait(first + gap * (i + 1) - GetEngine().Time() - 1e-6);
    }
    if (onComplete) onComplete();
}

}  // namespace zob
