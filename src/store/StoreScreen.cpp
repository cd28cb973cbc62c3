/*
 * Opens and closes the store and keeps its two pages in step with the controller's tab state.
 * Initialize parks the frame above the view, subscribes to the state, prepares pages and buttons,
 * and ends with the switch to the free tab. Later tab presses go to the controller and come back
 * through TabStateChange. Inject must come before Initialize, and a finished hide destroys the
 * screen's node.
 */
#include "store/StoreScreen.h"

#include "engine/anim/Tweens.h"
#include "engine/app/SafeArea.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Raycaster.h"
#include "store/StorePages.h"

namespace zob {

using namespace engine;

StoreScreen::StoreScreen() = default;
StoreScreen::~StoreScreen() = default;

void StoreScreen::BindTemplate(TemplateBinder& binder) {
    binder.Fields(ZOB_VIEW_FIELD(_storeTabButton), ZOB_VIEW_FIELD(_freeTabButton), ZOB_VIEW_FIELD(_tabHighlighter),
                  ZOB_VIEW_FIELD(_storePage), ZOB_VIEW_FIELD(_freePage), ZOB_VIEW_FIELD(_freePageCloseButton),
                  ZOB_VIEW_FIELD(_storePageCloseButton), ZOB_VIEW_VALUE(_tabSwithcAnimationDuration));
}

void StoreScreen::Inject(std::unique_ptr<StoreScreenController> controller) { _controller = std::move(controller); }

void StoreScreen::OnDestroy() {
    _disposables.Dispose();
    _bindViews.Dispose();
}

float StoreScreen::CanvasHeight() const { return GetEngine().GetScene().CanvasSize().y; }

void StoreScreen::Initialize() {
    if (!_controller) {
        Log::Error("StoreScreen: no controller");
        return;
    }
    // Below the safe area's top inset, as the panel layer keeps its panels.
    const float top = SafeArea::Of(GetEngine()).GetInsets().top;
    Log::Error("Save area " + std::to_string(top));
    RectTransform& frame = GetNode().Transform();
    // An inset of 90 gives an offset of -90, which lowers the frame's upper edge by 90 units and
    // keeps its right edge.
    frame.SetOffsetMax({frame.OffsetMax().x, -top});
    // Out of sight above until shown.
    frame.SetAnchoredPosition({frame.AnchoredPosition().x, CanvasHeight()});

    _controller->Initialize();
    // Must be in place before the FreeButtonHandler call below, as that change is what shows the
    // first page.
    _disposables +=
        _controller->State().SubscribeChanges([this](StoreScreenController::TabState s) { TabStateChange(s); });
    if (_storePage) _storePage->Initialize();
    if (_freePage) _freePage->Initialize();
    // The listeners hold the bare controller pointer. This screen owns the controller, and
    // OnDestroy ends the listeners before the members go.
    StoreScreenController* controller = _controller.get();
    // The close and tab buttons are used without a null check, so the template has to supply them.
    _disposables += _freePageCloseButton->AddListener([controller] { controller->CloseStore(); });
    _disposables += _storePageCloseButton->AddListener([controller] { controller->CloseStore(); });
    // The tab buttons are bound through an event that is invoked once and disposed, and this test
    // keeps a second Initialize from binding them twice.
    if (!_bindViews.IsDisposed()) {
        _bindViews.Add([this, controller] {
            _disposables += _storeTabButton->AddListener([controller] { controller->StoreTabButtonHandler(); });
            _disposables += _freeTabButton->AddListener([controller] { controller->FreeButtonHandler(); });
        });
        _bindViews.Invoke().Dispose();
    }
    // The state starts as Store, so the handler sees a real change. Had it started as Free, the
    // handler would return early and neither page would be shown.
    _controller->FreeButtonHandler();
}

void StoreScreen::TabStateChange(StoreScreenController::TabState state) {
    if (_tabHighlighter) {
        // The target is the mirror image of the present x: from rest at -150 the highlighter goes
        // to 150, and the next change brings it back.
        const float x = _tabHighlighter->Transform().AnchoredPosition().x;
        _highlighterMove = Tweens::AnchorPosX(*_tabHighlighter, -x, _tabSwithcAnimationDuration).SetEase(Ease::OutExpo);
    }
    const bool free = state == StoreScreenController::TabState::Free;
    StorePage* gold = _storePage.Get();
    FreePage* freePage = _freePage.Get();
    if (free) {
        if (gold) gold->Hide();
        if (freePage) freePage->Show();
    } else {
        if (gold) gold->Show();
        if (freePage) freePage->Hide();
    }
}

// Both routines hand their last steps to the slide's completion instead of waiting for it, so a
// screen torn down mid-slide leaves nothing behind.
Routine StoreScreen::show(Callback beforeShow, Callback afterShow) {
    if (beforeShow) beforeShow();
    if (_canvas) _canvas->SetEnabled(true);
    if (_canvasGroup) _canvasGroup->SetAlpha(1.f);
    // The completion uses this unchecked, so the tween is held in _slide and must not outlive the
    // screen. Touches are enabled only after the landing.
    _slide = Tweens::AnchorPosY(GetNode(), 0.f, ShowSeconds).SetEase(Ease::OutCubic).OnComplete([this, afterShow] {
        if (afterShow) afterShow();
        if (_raycaster) _raycaster->SetEnabled(true);
    });
    co_return;
}

Routine StoreScreen::hide(Callback /*beforeHide*/, Callback afterHide) {
    // Touches stop before the slide starts, so the close button can't be pressed again on the way
    // out.
    if (_raycaster) _raycaster->SetEnabled(false);
    _slide = Tweens::AnchorPosY(GetNode(), CanvasHeight(), HideSeconds)
                 .SetEase(Ease::OutCubic)
                 .OnComplete([this, afterHide] {
                     // Destroy comes last, because afterHide and the canvas still need a living
                     // screen. A hidden store is therefore not shown again; a new one has to be
                     // made.
                     if (afterHide) afterHide();
                     if (_canvas) _canvas->SetEnabled(false);
                     GetEngine().Destroy(GetNode());
                 });
    co_return;
}

}  // namespace zob
