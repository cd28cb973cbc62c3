/*
 * Feeds the store's two carousels with lists raised by their controllers and slides the pages in
 * and out. Inject has to come before Initialize, which does nothing while there is no controller.
 * Initialize subscribes through Follow and then starts the controller. Show and hide only start
 * tweens and leave the rest to the tweens' completion.
 */
#include "store/StorePages.h"

#include "engine/anim/Tweens.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "store/FreePageController.h"
#include "store/FreeStoreItem.h"
#include "store/StorePageController.h"
#include "ui/CircleScrollView.h"

namespace zob {

using namespace engine;

namespace {

// Slides a page to anchored x `x` and fades it to `alpha`; touches come back only on a page that
// arrived, and stop at once on one that leaves.
void Slide(BasePage& page, float x, float alpha, double seconds, Ease fadeEase) {
    if (alpha <= 0) page.Group().SetBlocksRaycasts(false);
    Tweens::AnchorPosX(page.GetNode(), x, seconds).SetEase(Ease::OutExpo);
    // The callback holds a Ref and tests it, because the group may be gone by the time the fade
    // ends.
    Ref<CanvasGroup> group(&page.Group());
    Tweens::FadeTo(page.Group(), alpha, seconds).SetEase(fadeEase).OnComplete([group, alpha] {
        if (group && alpha > 0) group->SetBlocksRaycasts(true);
    });
}

}  // namespace

// ---- the carousel page

CarouselPage::CarouselPage(Side leavesTo, const char* itemPrefabField)
    : _leavesTo(leavesTo), _itemPrefabField(itemPrefabField) {}
CarouselPage::~CarouselPage() = default;

void CarouselPage::BindTemplate(TemplateBinder& binder) {
    binder.Fields(ZOB_VIEW_FIELD(_scrollView), ZOB_VIEW_VALUE(_animationDuration), ZOB_VIEW_OPTIONAL(_previousButton),
                  ZOB_VIEW_OPTIONAL(_nextButton));
    // The field name differs per page, so it comes from the constructor. Only the pointer is kept,
    // so the name must stay valid until binding, as a string literal does.
    binder.Bind(_itemPrefab, _itemPrefabField);
}

// Subscriptions and arrow listeners all go into _disposables, so OnDestroy can end them together.
// Without a scroll view the list handlers do nothing and the arrows stay unwired.
void CarouselPage::Follow(Lists& lists, Lists* updates) {
    _disposables += lists.Add([this](const std::vector<ViewData>& list) {
        if (_scrollView) _scrollView->Initialize(list, _itemPrefab);
    });
    if (updates) {
        _disposables += updates->Add([this](const std::vector<ViewData>& list) {
            if (!_scrollView) return;
            _scrollView->UpdateData(list);
            Updated(list);
        });
    }
    if (!_scrollView) return;
    Ref<CircleScrollView> carousel(_scrollView.Get());
    if (_previousButton)
        _disposables += _previousButton->AddListener([carousel] {
            if (carousel) carousel->OnScrollRight();
        });
    if (_nextButton)
        _disposables += _nextButton->AddListener([carousel] {
            if (carousel) carousel->OnScrollLeft();
        });
}

void CarouselPage::OnDestroy() {
    // Subscriptions end before the controller closes, so a list raised while it shuts down can't
    // reach the carousel.
    _disposables.Dispose();
    Closing();
}

// Finishes once the tweens are started, so waiting for this routine does not wait for the slide.
// Neither callback is called.
Routine CarouselPage::show(Callback, Callback) {
    Slide(*this, 0.f, 1.f, _animationDuration, Ease::OutQuad);
    co_return;
}

Routine CarouselPage::hide(Callback, Callback) {
    // One full width takes the page from the middle to just beside its own frame: at width 1000, x
    // ends at -1000 for Side::Left and 1000 for Side::Right.
    const float width = Rect().Rect().width;
    Slide(*this, _leavesTo == Side::Left ? -width : width, 0.f, _animationDuration, Ease::OutExpo);
    co_return;
}

// ---- gold page

StorePage::StorePage() : CarouselPage(Side::Left, "_goldStoreItemPrefab") {}
StorePage::~StorePage() = default;

void StorePage::Inject(std::unique_ptr<StorePageController> controller) { _controller = std::move(controller); }

void StorePage::Initialize() {
    if (!_controller) return;
    // Follow comes first, so a list the controller raises during its own Initialize is not missed.
    Follow(_controller->InitScrollView);
    _controller->Initialize();
}

void StorePage::Closing() {
    if (_controller) _controller->DeInitialize();
}

// ---- free page

FreePage::FreePage() : CarouselPage(Side::Right, "_freeStoreItemPrefab") {}
FreePage::~FreePage() = default;

void FreePage::Inject(std::unique_ptr<FreePageController> controller) { _controller = std::move(controller); }

void FreePage::Initialize() {
    if (!_controller) return;
    Follow(_controller->InitScrollView, &_controller->UpdateScrollView);
    _controller->Initialize();
}

void FreePage::Closing() {
    if (_controller) _controller->DeInitialize();
}

// Follow calls this after it has checked _scrollView, hence no check here.
void FreePage::Updated(const std::vector<ViewData>& list) {
    // The items on screen keep their entries, but never an outdated cool-down.
    for (ICircleScrollItem* shown : _scrollView->Collection()) {
        auto* item = dynamic_cast<FreeStoreItem*>(shown);
        if (!item) continue;
        for (const auto& entry : list) {
            // The cast is unchecked: each entry of a free page's list must be a
            // FreeStoreItem::DataContainer.
            const auto& data = static_cast<const FreeStoreItem::DataContainer&>(*entry);
            // Items and entries are matched by offer type and the first match wins. An item whose
            // type is not in the list is left as it is.
            if (data.type == item->Data().type) {
                item->UpdateItem(data.remaining);
                break;
            }
        }
    }
}

}  // namespace zob
