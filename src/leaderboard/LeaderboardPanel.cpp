/*
 * Shows the board and animates its rows. Initialize connects buttons and controller events, then
 * hands the first data to the controller; that data comes back through UpdateLeaderboardItems into
 * Fill, which starts the FillRows routine. When the routine ends it calls the controller's
 * completion callback, which makes the tabs usable again. Tab clicks go to the controller, and its
 * answers take the same path. Inject has to come before Initialize, since without a controller
 * nothing is connected.
 */
#include "leaderboard/LeaderboardPanel.h"

#include "engine/anim/Tweens.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/templates/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Text.h"
#include "leaderboard/LeaderboardItem.h"
#include "leaderboard/LeaderboardPanelController.h"
#include "localization/Localized.h"
#include "ui/PanelsManager.h"

namespace zob {

using namespace engine;

// Defined here, where LeaderboardPanelController is a complete type: the header only declares it,
// and the unique_ptr member needs the full type to delete it.
LeaderboardPanel::LeaderboardPanel() = default;
LeaderboardPanel::~LeaderboardPanel() = default;

void LeaderboardPanel::BindTemplate(TemplateBinder& binder) {
    BasePanel::BindTemplate(binder);
    binder.Fields(ZOB_VIEW_FIELD(_closeButton), ZOB_VIEW_FIELD(_infoButton), ZOB_VIEW_FIELD(_hideInfoButton),
                  ZOB_VIEW_FIELD(_dailyButton), ZOB_VIEW_FIELD(_weeklyButton), ZOB_VIEW_FIELD(_prefab),
                  ZOB_VIEW_FIELD(_content), ZOB_VIEW_FIELD(_scrollList), ZOB_VIEW_FIELD(_yourPositionText),
                  ZOB_VIEW_FIELD(_infoTransform), ZOB_VIEW_FIELD(_tabHighlighter), ZOB_VIEW_FIELD(_loader),
                  ZOB_VIEW_VALUE(_tabSwithcAnimationDuration));
}

// Ends the subscriptions before the panel goes, as their lambdas capture this.
void LeaderboardPanel::OnDestroy() { DeInitialize(); }

void LeaderboardPanel::Inject(std::unique_ptr<LeaderboardPanelController> controller) {
    _controller = std::move(controller);
}

void LeaderboardPanel::Initialize(const LeaderboardData& data, std::function<void()> onClose) {
    if (!_controller) {
        Log::Error("LeaderboardPanel: no controller");
        return;
    }
    LeaderboardPanelController* controller = _controller.get();
    // The opener's callback runs first, then the panel lets go of its subscriptions.
    _disposables += _closeButton->AddListener([this, onClose = std::move(onClose)] {
        if (onClose) onClose();
        DeInitialize();
    });
    _disposables += controller->UpdateLeaderboardItems.Add(
        [this](const LeaderboardData& board, int user, std::function<void()> done) {
            Fill(board, user, std::move(done));
        });
    _disposables += controller->ChangeLoaderActiveState.Add([this](bool on) {
        if (_loader) _loader->SetActive(on);
    });
    _disposables += controller->ChangeTabsButtonInteractableState.Add([this](bool on) {
        _dailyButton->SetInteractable(on);
        _weeklyButton->SetInteractable(on);
    });
    _disposables += _infoButton->AddListener([this] {
        _infoTransform->SetActive(true);
        _infoSlide = Tweens::AnchorPosTo(*_infoTransform, {0, 0}, 0.3);
    });
    _disposables += _hideInfoButton->AddListener([this] {
        // The slide ends after this handler has returned, so the completion keeps its own Ref and
        // checks it. The sheet stays active until it is off to the left.
        Ref<Node> info = _infoTransform;
        _infoSlide = Tweens::AnchorPosTo(*_infoTransform, {-1500, 0}, 0.3).OnComplete([info] {
            if (info) info->SetActive(false);
        });
    });
    _disposables += _dailyButton->AddListener([controller] { controller->OnDailyButtonClick(); });
    _disposables += _weeklyButton->AddListener([controller] { controller->OnWeeklyButtonClick(); });
    // Mirrors the highlighter by its x scale: -1 for weekly, 1 for daily. Other state values leave
    // it as it is.
    _disposables += controller->State().SubscribeChanges([this](const int& state) {
        if (!_tabHighlighter) return;
        if (state != LeaderboardPanelController::Weekly && state != LeaderboardPanelController::Daily) return;
        const float x = state == LeaderboardPanelController::Weekly ? -1.f : 1.f;
        _markerFlip = Tweens::ScaleX(*_tabHighlighter, x, _tabSwithcAnimationDuration).SetEase(Ease::OutExpo);
    });
    // Comes last because the controller invokes its events during this call, and the listeners
    // above must already be there to receive them.
    controller->UpdateLeaderboard(data);
}

// The controller itself stays owned by the panel; just the listeners go.
void LeaderboardPanel::DeInitialize() { _disposables.Dispose(); }

void LeaderboardPanel::Fill(const LeaderboardData& data, int localUserId, std::function<void()> onComplete) {
    // Position 12 of 340 gives "Position <size=48><b>12</b></size> / 340", with the number
    // enlarged by the text markup.
    const std::string label = Localized("leaderboard-position", "Position");
    _yourPositionText->SetText(label + " <size=48><b>" + std::to_string(data.userPosition) + "</b></size> / " +
                               std::to_string(data.allUsersCount));
    // One routine at a time fills the list, since two would both add rows to _itemsList.
    if (_fill) StopRoutine(_fill);
    _fill = StartRoutine(FillRows(data, localUserId, std::move(onComplete)));
}

// A coroutine that outlives the call, so data and callback are taken by value: references could
// dangle after the first wait.
Routine LeaderboardPanel::FillRows(LeaderboardData data, int localUserId, std::function<void()> onComplete) {
    _filling = true;
    // Emptied before the first wait, so Items() no longer lists the rows that are leaving.
    std::vector<Ref<LeaderboardItem>> old = std::move(_itemsList);
    _itemsList.clear();
    for (auto& row : old) {
        if (!row) continue;
        Ref<Node> node(&row->GetNode());
        Node& slide = row->_container ? *row->_container : row->GetNode();
        Tweens::AnchorPosX(slide, -1300.f, 0.2).OnComplete([node, this] {
            if (node) GetEngine().Destroy(*node);
        });
        co_await Wait(0.01);
    }
    // Grows with the number of old rows: 10 of them give a 1 s pause, after about 0.1 s spent
    // starting their slides.
    if (!old.empty()) co_await Wait(0.1 * old.size());
    if (_scrollList) _scrollList->Clear();
    for (const auto& user : data.users) {
        auto& row = _prefab.Instantiate<LeaderboardItem>(*_content);
        row.Initialize(user, user.userId == localUserId);
        if (_scrollList) _scrollList->AddRow(row.GetNode());
        // Moving the inner container, where there is one, leaves the row node's own position
        // untouched.
        Node& slide = row._container ? *row._container : row.GetNode();
        slide.Transform().SetAnchoredPosition({0, -3000});
        slide.Transform().SetLocalScale({0, 0, 1});
        Tweens::AnchorPosY(slide, 0.f, 0.2).SetEase(Ease::OutExpo);
        Tweens::ScaleTo(slide, 1.f, 0.3).SetEase(Ease::OutExpo);
        _itemsList.emplace_back(&row);
        // Staggers the entrances, so 20 rows take about 2 s before the callback below.
        co_await Wait(0.1);
    }
    // Cleared before the callback, which therefore sees RowsSettled() as true. An empty user list
    // gets here without adding a row.
    _filling = false;
    if (onComplete) onComplete();
}

LeaderboardPanel* LeaderboardPanel::Open(PanelsManager& panels, const LeaderboardData& data,
                                         std::function<void()> onClose) {
    // The setup lambda captures data and onClose by reference, so it has to run before this
    // function returns.
    BasePanel* panel = panels.ShowTemplatePanel(
        TemplateName,
        [&](BasePanel& made) {
            if (auto* board = dynamic_cast<LeaderboardPanel*>(&made)) board->Initialize(data, std::move(onClose));
        },
        // Closed by its own button only: a tap beside the rows must not lose the board (nor leave
        // the offers bar without its buttons, which the close brings back).
        false);
    return dynamic_cast<LeaderboardPanel*>(panel);
}

}  // namespace zob
