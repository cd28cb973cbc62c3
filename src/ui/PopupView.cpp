/*
 * Puts the popup manager's events on screen, with one canvas shared by the popups and the loader.
 * Create makes the layer and Inject subscribes and hides everything. Afterwards each side switches
 * the canvas on when it appears, and off only when the other no longer needs it. The handlers keep
 * a reference to the manager, so it must outlive the subscriptions.
 */
#include "ui/PopupView.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/templates/Templates.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/PopupsManager.h"

namespace zob {

using namespace engine;

PopupView& PopupView::Create(Engine& engine, PopupsManager& manager) {
    auto& view =
        Templates::Of(engine).Instantiate<PopupView>("PopupsLayer", engine.GetScene().Layer(SceneLayer::Popups));
    view.Inject(manager);
    return view;
}

void PopupView::BindTemplate(TemplateBinder& binder) {
    binder.Fields(ZOB_VIEW_FIELD(_loader), ZOB_VIEW_FIELD(_loaderMessage), ZOB_VIEW_FIELD(_canvas),
                  ZOB_VIEW_FIELD(_dimmer), ZOB_VIEW_FIELD(_container));
}

void PopupView::Inject(PopupsManager& manager) {
    _subscriptions.Clear();
    _subscriptions.Add(manager.BeforePopupShow.Add([this](Node& node) {
        // A popup that has to queue raises this event too, so it already sits in the container
        // before its turn comes.
        node.SetParent(*_container, false);
        _canvas->SetEnabled(true);
        _dimmer->SetEnabled(true);
    }));
    // Raised once the queue has run empty, so the dimmer stays on from one queued popup to the
    // next.
    _subscriptions.Add(manager.AfterPopupHide.Add([this, &manager] {
        // Another listener may already have asked for the next popup.
        if (manager.CurrentPopup()) return;
        _dimmer->SetEnabled(false);
        if (!_loader->ActiveSelf()) _canvas->SetEnabled(false);
    }));
    // The loader lives on the layer's canvas: it needs it on even when no popup is up, or it would
    // never be seen.
    _subscriptions.Add(manager.ShowLoaderEvent.Add([this](const std::string& message) {
        _loader->SetActive(true);
        _loaderMessage->SetText(message);
        _canvas->SetEnabled(true);
    }));
    _subscriptions.Add(manager.HideLoaderEvent.Add([this, &manager] {
        _loaderMessage->SetText("");
        _loader->SetActive(false);
        // With a popup still up, its own hide switches the canvas off later.
        if (!manager.CurrentPopup()) _canvas->SetEnabled(false);
    }));
    _canvas->SetEnabled(false);
    _dimmer->SetEnabled(false);
    _loader->SetActive(false);
}

}  // namespace zob
