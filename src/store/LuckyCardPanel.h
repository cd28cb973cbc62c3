#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/reactive/Subscription.h"
#include "engine/routines/Routine.h"
#include "engine/templates/TemplateRef.h"
#include "net/bodies/AnswerBodies.h"
#include "ui/BasePanel.h"

namespace zob::engine {
class CanvasGroup;
class Node;
}  // namespace zob::engine

namespace zob {

class LuckyCardItem;
class LuckyCardsViewController;
class PanelsManager;

// The lucky-cards panel: slides in from the left, deals nine cards in three rows, and leaves once
// the draw is claimed (or has nothing to draw). It has no close button: the controller always
// ends it.
class LuckyCardPanel : public BasePanel {
public:
    static constexpr const char* TemplateName = "LuckyCardPanel";

    // Authored.
    engine::Ref<engine::Node> _contentRectTransform;
    std::vector<engine::Ref<engine::Node>> _cardPositions;
    engine::TemplateRef _luckyCardItemPrefab;
    float _animationDuration = 0.3f;

    LuckyCardPanel();
    ~LuckyCardPanel() override;

    void BindTemplate(engine::TemplateBinder& binder) override;
    void Inject(std::unique_ptr<LuckyCardsViewController> controller);
    void Initialize(std::vector<MagicCardData> data, std::function<void(int)> onComplete);
    void DeInitialize();

    // The panels manager's way in: the template through the current-panel slot, background close off.
    static LuckyCardPanel* Open(PanelsManager& panels, std::vector<MagicCardData> cards,
                                std::function<void(int)> onComplete);

    const std::vector<engine::Ref<LuckyCardItem>>& Cards() const { return _cardItems; }
    LuckyCardsViewController* Controller() const { return _controller.get(); }
    // Left only through the draw's own end (claimed, or a message), which tells its opener.
    bool EscapeCloses() const override { return false; }

protected:
    void Awake() override;
    void OnDestroy() override;
    void ShowAnimation(Callback done) override;
    void HideAnimation(Callback done) override;

private:
    void StartDeal();
    engine::Routine Deal(int row, double delay);

    std::unique_ptr<LuckyCardsViewController> _controller;
    engine::Subscription _deInitialize;
    std::vector<engine::Ref<LuckyCardItem>> _cardItems;
    engine::Ref<engine::CanvasGroup> _group;
};

}  // namespace zob
