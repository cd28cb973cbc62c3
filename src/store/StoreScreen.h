#pragma once

#include <memory>

#include "engine/anim/TweenSlot.h"
#include "engine/reactive/CompositeDisposable.h"
#include "engine/templates/TemplateBinder.h"
#include "store/StoreScreenController.h"
#include "ui/BaseScreen.h"
#include "ui/SelfDestructiveEvent.h"

namespace zob::engine {
class Button;
class Node;
}  // namespace zob::engine

namespace zob {

class FreePage;
class StorePage;

// The store: a full screen that drops in from the top, with the gold and free tabs. It always opens
// on the free page (the tab switches from gold to free at the end of Initialize, with its sound).
class StoreScreen : public BaseScreen, public engine::ITemplateBound {
public:
    // Authored.
    engine::Ref<engine::Button> _storeTabButton;
    engine::Ref<engine::Button> _freeTabButton;
    engine::Ref<engine::Node> _tabHighlighter;
    engine::Ref<StorePage> _storePage;
    engine::Ref<FreePage> _freePage;
    engine::Ref<engine::Button> _freePageCloseButton;
    engine::Ref<engine::Button> _storePageCloseButton;
    float _tabSwithcAnimationDuration = 0.3f;

    StoreScreen();
    ~StoreScreen() override;

    void BindTemplate(engine::TemplateBinder& binder) override;
    void Inject(std::unique_ptr<StoreScreenController> controller);
    void Initialize() override;

    StoreScreenController* Controller() const { return _controller.get(); }

    static constexpr double ShowSeconds = 0.65;
    static constexpr double HideSeconds = 0.7;

protected:
    void OnDestroy() override;
    engine::Routine show(Callback beforeShow, Callback afterShow) override;
    engine::Routine hide(Callback beforeHide, Callback afterHide) override;

private:
    void TabStateChange(StoreScreenController::TabState state);
    float CanvasHeight() const;

    std::unique_ptr<StoreScreenController> _controller;
    SelfDestructiveEvent<> _bindViews;
    engine::CompositeDisposable _disposables;
    engine::TweenSlot _highlighterMove, _slide;
};

}  // namespace zob
