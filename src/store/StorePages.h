#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/reactive/CompositeDisposable.h"
#include "engine/routines/Routine.h"
#include "engine/templates/TemplateBinder.h"
#include "engine/templates/TemplateRef.h"
#include "ui/BasePage.h"
#include "ui/IViewDataContainer.h"

namespace zob::engine {
class Button;
}

namespace zob {

class CircleScrollView;
class FreePageController;
class StorePageController;

// The store's gold page: the packs in the circular carousel. Leaves to the left.
class StorePage : public BasePage, public engine::ITemplateBound {
public:
    engine::Ref<CircleScrollView> _scrollView;
    engine::TemplateRef _goldStoreItemPrefab;
    float _animationDuration = 0.3f;
    engine::Ref<engine::Button> _previousButton;  // optional arrows beside the carousel
    engine::Ref<engine::Button> _nextButton;

    StorePage();
    ~StorePage() override;

    void BindTemplate(engine::TemplateBinder& binder) override;
    void Inject(std::unique_ptr<StorePageController> controller);
    void Initialize();
    StorePageController* Controller() const { return _controller.get(); }

protected:
    void OnDestroy() override;
    engine::Routine show(Callback beforeShow, Callback afterShow) override;
    engine::Routine hide(Callback beforeHide, Callback afterHide) override;

private:
    void InitializeScrollView(const std::vector<ViewData>& list);

    std::unique_ptr<StorePageController> _controller;
    engine::CompositeDisposable _disposables;
};

// The store's free page: the server's free offers in the same kind of carousel. Leaves to the right.
// A catalogue update replaces the carousel's list and brings every item on screen to the cool-down
// of the offer it shows.
class FreePage : public BasePage, public engine::ITemplateBound {
public:
    engine::Ref<CircleScrollView> _scrollView;
    engine::TemplateRef _freeStoreItemPrefab;
    float _animationDuration = 0.3f;
    engine::Ref<engine::Button> _previousButton;
    engine::Ref<engine::Button> _nextButton;

    FreePage();
    ~FreePage() override;

    void BindTemplate(engine::TemplateBinder& binder) override;
    void Inject(std::unique_ptr<FreePageController> controller);
    void Initialize();
    FreePageController* Controller() const { return _controller.get(); }

protected:
    void OnDestroy() override;
    engine::Routine show(Callback beforeShow, Callback afterShow) override;
    engine::Routine hide(Callback beforeHide, Callback afterHide) override;

private:
    void InitializeScrollView(const std::vector<ViewData>& list);
    void UpdateScrollViewData(const std::vector<ViewData>& list);

    std::unique_ptr<FreePageController> _controller;
    engine::CompositeDisposable _disposables;
};

}  // namespace zob
