#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/reactive/CompositeDisposable.h"
#include "engine/reactive/Event.h"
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

// A store page: its items in the circular carousel, each made from one template, with optional
// arrows beside it. It slides into the middle when shown and out to its side when hidden. The gold
// and free pages are this page fed by their own controllers.
class CarouselPage : public BasePage, public engine::ITemplateBound {
public:
    using Lists = engine::Event<const std::vector<ViewData>&>;
    enum class Side { Left, Right };

    engine::Ref<CircleScrollView> _scrollView;
    engine::TemplateRef _itemPrefab;  // authored under the page's own field name
    float _animationDuration = 0.3f;
    engine::Ref<engine::Button> _previousButton;  // optional arrows beside the carousel
    engine::Ref<engine::Button> _nextButton;

    ~CarouselPage() override;
    void BindTemplate(engine::TemplateBinder& binder) override;

protected:
    CarouselPage(Side leavesTo, const char* itemPrefabField);

    // Follows a controller: each list from `lists` replaces the carousel's; each from `updates` keeps
    // the items and hands them the new entries (then Updated). The arrows turn the carousel.
    void Follow(Lists& lists, Lists* updates = nullptr);
    virtual void Updated(const std::vector<ViewData>& list) { (void)list; }
    // The page goes: its controller lets go of what it holds.
    virtual void Closing() {}

    void OnDestroy() override;
    engine::Routine show(Callback beforeShow, Callback afterShow) override;
    engine::Routine hide(Callback beforeHide, Callback afterHide) override;

private:
    const Side _leavesTo;
    const char* _itemPrefabField;
    engine::CompositeDisposable _disposables;
};

// The store's gold page: the packs. Leaves to the left.
class StorePage final : public CarouselPage {
public:
    StorePage();
    ~StorePage() override;

    void Inject(std::unique_ptr<StorePageController> controller);
    void Initialize();
    StorePageController* Controller() const { return _controller.get(); }

protected:
    void Closing() override;

private:
    std::unique_ptr<StorePageController> _controller;
};

// The store's free page: the server's free offers. Leaves to the right. A catalogue update replaces
// the carousel's list and brings every item on screen to the cool-down of the offer it shows.
class FreePage final : public CarouselPage {
public:
    FreePage();
    ~FreePage() override;

    void Inject(std::unique_ptr<FreePageController> controller);
    void Initialize();
    FreePageController* Controller() const { return _controller.get(); }

protected:
    void Updated(const std::vector<ViewData>& list) override;
    void Closing() override;

private:
    std::unique_ptr<FreePageController> _controller;
};

}  // namespace zob
