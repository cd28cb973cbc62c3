#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/anim/TweenSlot.h"
#include "engine/reactive/CompositeDisposable.h"
#include "engine/routines/Routine.h"
#include "engine/templates/TemplateRef.h"
#include "net/bodies/AnswerBodies.h"
#include "ui/BasePanel.h"

namespace zob::engine {
class Button;
class Node;
class ScrollList;
class Text;
}  // namespace zob::engine

namespace zob {

class LeaderboardItem;
class LeaderboardPanelController;
class PanelsManager;

// The leaderboard panel: daily and weekly tabs, the player's position, the rows in a scroll list
// (entering one by one, the old ones leaving first), an info sheet and the loader.
class LeaderboardPanel : public BasePanel {
public:
    static constexpr const char* TemplateName = "LeaderboardPanel";

    // Authored.
    engine::Ref<engine::Button> _closeButton;
    engine::Ref<engine::Button> _infoButton;
    engine::Ref<engine::Button> _hideInfoButton;
    engine::Ref<engine::Button> _dailyButton;
    engine::Ref<engine::Button> _weeklyButton;
    engine::TemplateRef _prefab;
    engine::Ref<engine::Node> _content;
    engine::Ref<engine::ScrollList> _scrollList;
    engine::Ref<engine::Text> _yourPositionText;
    engine::Ref<engine::Node> _infoTransform;
    engine::Ref<engine::Node> _tabHighlighter;
    engine::Ref<engine::Node> _loader;
    float _tabSwithcAnimationDuration = 0.3f;

    LeaderboardPanel();
    ~LeaderboardPanel() override;

    void BindTemplate(engine::TemplateBinder& binder) override;
    // Replaces the controller held so far, so call it before Initialize, whose listeners keep a
    // raw pointer to the controller.
    void Inject(std::unique_ptr<LeaderboardPanelController> controller);
    void Initialize(const LeaderboardData& data, std::function<void()> onClose);
    // Drops the subscriptions only: the controller stays, and a fill already running is not
    // stopped here.
    void DeInitialize();

    // Opens the panel through the current-panel slot with `data` shown.
    static LeaderboardPanel* Open(PanelsManager& panels, const LeaderboardData& data, std::function<void()> onClose);

    LeaderboardPanelController* Controller() const { return _controller.get(); }
    const std::vector<engine::Ref<LeaderboardItem>>& Items() const { return _itemsList; }
    // Esc closes through the close button, so whoever opened the board hears of it.
    engine::Button* CloseButton() const override { return _closeButton.Get(); }
    bool RowsSettled() const { return !_filling; }

protected:
    void OnDestroy() override;

private:
    void Fill(const LeaderboardData& data, int localUserId, std::function<void()> onComplete);
    engine::Routine FillRows(LeaderboardData data, int localUserId, std::function<void()> onComplete);

    // Declared before _disposables, so it is destroyed after them and the subscriptions are
    // released while the controller still exists.
    std::unique_ptr<LeaderboardPanelController> _controller;
    engine::CompositeDisposable _disposables;
    // Refs, since a row's node can be destroyed while it is still listed; test each before use.
    std::vector<engine::Ref<LeaderboardItem>> _itemsList;
    engine::TweenSlot _markerFlip, _infoSlide;
    engine::RoutineHandle _fill;
    bool _filling = false;
};

}  // namespace zob
