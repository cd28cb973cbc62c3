#include "store/StorePages.h"

#include "engine/anim/Tweens.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "ui/CircleScrollView.h"
#include "store/FreePageController.h"
#include "store/FreeStoreItem.h"
#include "store/StorePageController.h"

namespace zob {

using namespace engine;

namespace {

// Slides a page to anchored x `x` and fades it to `alpha`; touches come back only on a page that
// arrived, and stop at once on one that leaves.
void Slide(BasePage& page, float x, float alpha, double seconds, Ease fadeEase) {
    if (alpha <= 0) page.Group().SetBlocksRaycasts(false);
    Tweens::AnchorPosX(page.GetNode(), x, seconds).SetEase(Ease::OutExpo);
    Ref<CanvasGroup> group(&page.Group());
    Tweens::FadeTo(page.Group(), alpha, seconds).SetEase(fadeEase).OnComplete([group, alpha] {
        if (group && alpha > 0) group->SetBlocksRaycasts(true);
    });
}

void BindArrows(CircleScrollView* view, Button* previous, Button* next, CompositeDisposable& into) {
    if (!view) return;
    Ref<CircleScrollView> carousel(view);
    if (previous) into += previous->AddListener([carousel] {
        if (carousel) carousel->OnScrollRight();
    });
    if (next) into += next->AddListener([carousel] {
        if (carousel) carousel->OnScrollLeft();
    });
}

}  // namespace

// ---- gold page

StorePage::StorePage() = default;
StorePage::~StorePage() = default;

void StorePage::BindTemplate(TemplateBinder& binder) {
    binder.Bind(_scrollView, "_scrollView");
    binder.Bind(_goldStoreItemPrefab, "_goldStoreItemPrefab");
    binder.Value(_animationDuration, "_animationDuration");
    binder.BindOptional(_previousButton, "_previousButton");
    binder.BindOptional(_nextButton, "_nextButton");
}

void StorePage::Inject(std::unique_ptr<StorePageController> controller) { _controller = std::move(controller); }

void StorePage::Initialize() {
    if (!_controller) return;
    _disposables += _controller->InitScrollView.Add([this](const std::vector<ViewData>& list) { InitializeScrollView(list); });
    BindArrows(_scrollView.Get(), _previousButton.Get(), _nextButton.Get(), _disposables);
    _controller->Initialize();
}

void StorePage::OnDestroy() {
    _disposables.Dispose();
    if (_controller) _controller->DeInitialize();
}

void StorePage::InitializeScrollView(const std::vector<ViewData>& list) {
    if (_scrollView) _scrollView->Initialize(list, _goldStoreItemPrefab);
}

Routine StorePage::show(Callback, Callback) {
    Slide(*this, 0.f, 1.f, _animationDuration, Ease::OutQuad);
    co_return;
}

Routine StorePage::hide(Callback, Callback) {
    Slide(*this, -Rect().Rect().width, 0.f, _animationDuration, Ease::OutExpo);
    co_return;
}

// ---- free page

FreePage::FreePage() = default;
FreePage::~FreePage() = default;

void FreePage::BindTemplate(TemplateBinder& binder) {
    binder.Bind(_scrollView, "_scrollView");
    binder.Bind(_freeStoreItemPrefab, "_freeStoreItemPrefab");
    binder.Value(_animationDuration, "_animationDuration");
    binder.BindOptional(_previousButton, "_previousButton");
    binder.BindOptional(_nextButton, "_nextButton");
}

void FreePage::Inject(std::unique_ptr<FreePageController> controller) { _controller = std::move(controller); }

void FreePage::Initialize() {
    if (!_controller) return;
    _disposables += _controller->InitScrollView.Add([this](const std::vector<ViewData>& list) { InitializeScrollView(list); });
    _disposables += _controller->UpdateScrollView.Add([this](const std::vector<ViewData>& list) { UpdateScrollViewData(list); });
    BindArrows(_scrollView.Get(), _previousButton.Get(), _nextButton.Get(), _disposables);
    _controller->Initialize();
}

void FreePage::OnDestroy() {
    _disposables.Dispose();
    if (_controller) _controller->DeInitialize();
}

void FreePage::InitializeScrollView(const std::vector<ViewData>& list) {
    if (_scrollView) _scrollView->Initialize(list, _freeStoreItemPrefab);
}

void FreePage::UpdateScrollViewData(const std::vector<ViewData>& list) {
    if (!_scrollView) return;
    _scrollView->UpdateData(list);
    // The items on screen keep their entries, but never an outdated cool-down.
    for (ICircleScrollItem* shown : _scrollView->Collection()) {
        auto* item = dynamic_cast<FreeStoreItem*>(shown);
        if (!item) continue;
        for (const auto& entry : list) {
            const auto& data = static_cast<const FreeStoreItem::DataContainer&>(*entry);
            if (data.type == item->Data().type) {
                item->UpdateItem(data.remaining);
                break;
            }
        }
    }
}

Routine FreePage::show(Callback, Callback) {
    Slide(*this, 0.f, 1.f, _animationDuration, Ease::OutQuad);
    co_return;
}

Routine FreePage::hide(Callback, Callback) {
    Slide(*this, Rect().Rect().width, 0.f, _animationDuration, Ease::OutExpo);
    co_return;
}

}  // namespace zob
