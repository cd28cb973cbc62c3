#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/TweenSlot.h"
#include "engine/core/Component.h"
#include "engine/reactive/CompositeDisposable.h"
#include "engine/reactive/Subscription.h"
#include "engine/routines/Routine.h"
#include "engine/templates/TemplateBinder.h"
#include "engine/templates/TemplateRef.h"
#include "store/OffersScriptableObject.h"
#include "ui/BasePanel.h"
#include "ui/IViewDataContainer.h"
#include "ui/SelfDestructiveEvent.h"

namespace zob::engine {
class Button;
class Image;
class Node;
class Text;
}  // namespace zob::engine

namespace zob {

class LocalizedText;
class OffersPanelController;
class ScreenManager;

// One button of the offers bar; it slides in (anchored x 0) and out (anchored x 400).
class OfferItem : public engine::Component, public engine::ITemplateBound {
public:
    struct DataContainer : IViewDataContainer {
        OfferItemType type = OfferItemType::videoView;
        std::shared_ptr<engine::Sprite> sprite;
        std::string buttonText;
        std::string localizationKey;
    };

    engine::Ref<engine::Node> _container;
    engine::Ref<engine::Image> _mainImage;
    engine::Ref<engine::Button> _itemButton;
    engine::Ref<engine::Text> _buttonText;

    void BindTemplate(engine::TemplateBinder& binder) override;
    void Initialize(const DataContainer& data, std::function<void(OfferItemType)> onClick);
    void ReInitialize(const DataContainer&) {}
    void Show();
    void Hide();

    engine::Node& Container() const { return *_container; }
    OfferItemType Type() const { return _type; }

protected:
    void OnDestroy() override { _setButtonListeners.Dispose(); }

private:
    OfferItemType _type = OfferItemType::videoView;
    SelfDestructiveEvent<> _setButtonListeners;
    engine::Subscription _click;
    engine::TweenSlot _slide;
};

// The offers bar: lives for the whole run in the panel layer, rebuilt from the server's list on
// every show and after every reward. Never destroyed by hiding.
class OffersPanel : public BasePanel {
public:
    static constexpr const char* TemplateName = "OffersPanel";

    engine::Ref<engine::Node> _container;
    engine::TemplateRef _prefab;

    OffersPanel();
    ~OffersPanel() override;

    void BindTemplate(engine::TemplateBinder& binder) override;
    void Inject(std::unique_ptr<OffersPanelController> controller);
    void Initialize();
    // The bar's own show and hide (the callbacks are not used).
    void ShowBar();
    void HideBar();

    const std::vector<engine::Ref<OfferItem>>& Items() const { return _itemsList; }
    OffersPanelController* Controller() const { return _controller.get(); }

    // Makes the bar in the panel layer on first use; later calls find it.
    static OffersPanel* FindOrCreate(engine::Engine& engine);

protected:
    void OnDestroy() override;

private:
    void InitItems(const std::vector<OffersPanelObjectData>& list);
    void ShowItems();
    void HideItems();
    engine::Routine ShowRoutine();

    std::unique_ptr<OffersPanelController> _controller;
    engine::CompositeDisposable _disposables;
    std::vector<engine::Ref<OfferItem>> _itemsList;
    engine::RoutineHandle _showing;
    bool _initialized = false;
    bool _barShown = false;  // between ShowBar and HideBar: late answers bring no button in over the store
};

}  // namespace zob
