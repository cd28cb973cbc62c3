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
    auto& view = Templates::Of(engine).Instantiate<PopupView>("PopupsLayer", engine.GetScene().Layer(SceneLayer::Popups));
    view.Inject(manager);
    return view;
}

void PopupView::BindTemplate(TemplateBinder& binder) {
    binder.Bind(_loader, "_loader");
    binder.Bind(_loaderMessage, "_loaderMessage");
    binder.Bind(_canvas, "_canvas");
    binder.Bind(_dimmer, "_dimmer");
    binder.Bind(_container, "_container");
}

void PopupView::Inject(PopupsManager& manager) {
    _subscriptions.Clear();
    _subscriptions.Add(manager.BeforePopupShow.Add([this](Node& node) {
        node.SetParent(*_container, false);
        _canvas->SetEnabled(true);
        _dimmer->SetEnabled(true);
    }));
    _subscriptions.Add(manager.AfterPopupHide.Add([this, &manager] {
        // Another listener may already have asked for the next popup.
        if (manager.CurrentPopup()) return;
        _canvas->SetEnabled(false);
        _dimmer->SetEnabled(false);
    }));
    _subscriptions.Add(manager.ShowLoaderEvent.Add([this](const std::string& message) {
        _loader->SetActive(true);
        _loaderMessage->SetText(message);
    }));
    _subscriptions.Add(manager.HideLoaderEvent.Add([this] {
        _loaderMessage->SetText("");
        _loader->SetActive(false);
    }));
    _canvas->SetEnabled(false);
    _dimmer->SetEnabled(false);
    _loader->SetActive(false);
}

}  // namespace zob
