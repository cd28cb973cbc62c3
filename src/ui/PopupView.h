#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/reactive/CompositeDisposable.h"
#include "engine/templates/TemplateBinder.h"

namespace zob::engine {
class Canvas;
class Image;
class Text;
}  // namespace zob::engine

namespace zob {

class PopupsManager;

// The popup layer on screen: puts popups into its container, dims and blocks everything behind
// while a popup is up, and shows the loading indicator. Template "PopupsLayer".
class PopupView : public engine::Component, public engine::ITemplateBound {
public:
    static PopupView& Create(engine::Engine& engine, PopupsManager& manager);

    void BindTemplate(engine::TemplateBinder& binder) override;
    void Inject(PopupsManager& manager);
    void DeInitialize() { _subscriptions.Clear(); }

    engine::Node& Container() const { return *_container; }
    engine::Canvas& LayerCanvas() const { return *_canvas; }
    engine::Node& Loader() const { return *_loader; }
    engine::Text& LoaderMessage() const { return *_loaderMessage; }

protected:
    void OnDestroy() override { DeInitialize(); }

private:
    engine::Ref<engine::Node> _loader;
    engine::Ref<engine::Text> _loaderMessage;
    engine::Ref<engine::Canvas> _canvas;
    engine::Ref<engine::Image> _dimmer;
    engine::Ref<engine::Node> _container;
    engine::CompositeDisposable _subscriptions;
};

}  // namespace zob
