#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reactive/CompositeDisposable.h"
#include "engine/routines/Routine.h"
#include "engine/templates/TemplateBinder.h"

namespace zob::engine {
class Button;
class Canvas;
class Image;
}  // namespace zob::engine

namespace zob {

class PanelsManager;

// The panel layer on screen: puts shown panels into its container, dims what lies behind, offers
// the background close button, and flies coins. Template "PanelsLayer".
class PanelsView : public engine::Component, public engine::ITemplateBound {
public:
    static constexpr double CoinFlightSeconds = 0.2;

    // Makes the layer from its template under the scene's panel layer and hands it the manager.
    static PanelsView& Create(engine::Engine& engine, PanelsManager& manager);

    void BindTemplate(engine::TemplateBinder& binder) override;
    void Inject(PanelsManager& manager);
    void DeInitialize();

    engine::Node& Container() const { return *_container; }
    engine::Image& Dimmer() const { return *_dimmer; }
    engine::Button& BgCloseButton() const { return *_bgCloseButton; }

protected:
    void Start() override;
    void OnDestroy() override { DeInitialize(); }

private:
    void OnBeforePanelShow(engine::Node& node, bool bgCloseEnable);
    void OnAfterPanelHide(bool isNoOtherActivePanel);
    engine::Routine FlyCoins(engine::Vec3 start, engine::Vec3 end, int count, float duration,
                             std::function<void()> onComplete);

    engine::Ref<engine::Canvas> _canvas;
    engine::Ref<engine::Image> _dimmer;
    engine::Ref<engine::Node> _container;
    engine::Ref<engine::Button> _bgCloseButton;
    engine::TemplateRef _coinPrefab;
    PanelsManager* _panelsManager = nullptr;
    engine::CompositeDisposable _subscriptions;
};

}  // namespace zob
