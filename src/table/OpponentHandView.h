#pragma once

#include <memory>

#include "engine/anim/TweenSlot.h"
#include "engine/reactive/CompositeDisposable.h"
#include "table/BaseHandView.h"

namespace zob {

struct CardData;
class HandController;

// One opponent's hand: a fan of backs, growing while it is the opponent's turn. A played card flies
// face up from the hand to the pile while one back goes. Plays wait behind backs still held for the
// deal, so the number of backs always follows the server's.
class OpponentHandView : public BaseHandView {
public:
    static constexpr double ScaleSeconds = 1.0;

    engine::TemplateRef _openCardPrefab;

    // Authored as the base fields plus "_openCardPrefab".
    OpponentHandView();
    ~OpponentHandView() override;
    void BindTemplate(engine::TemplateBinder& binder) override;

    void Construct(std::unique_ptr<HandController> controller);
    void Initialize(std::shared_ptr<DataContainer> data);

    void AddCard(const CardData* cardData, int index, bool isReconnectState);
    void PlayCard(const CardData* currentCardData);
    void ScaleHand(float scaleValue);
    void CloseHand();

    HandController* Controller() const { return _controller.get(); }
    std::size_t BackCount() { return LiveItems().size(); }

protected:
    void OnDestroy() override;

private:
    std::unique_ptr<HandController> _controller;
    engine::CompositeDisposable _subscriptions;
    engine::TweenSlot _handScale;
};

}  // namespace zob
