#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/anim/TweenSlot.h"
#include "engine/core/Object.h"
#include "engine/reactive/CompositeDisposable.h"
#include "engine/templates/TemplateBinder.h"
#include "engine/ui/EventHandlers.h"
#include "net/bodies/AnswerBodies.h"
#include "ui/BaseScreen.h"

namespace zob::engine {
class Button;
class Node;
}  // namespace zob::engine

namespace zob {

class CustomBgScroll;
class LobbyItem;
class LobbyScreenController;

// The lobby: a carousel of the table types and the store, two background layers that scroll with
// it, a menu and a store button. A swipe (any length, mostly sideways) or an arrow key steps one
// item, a tap on a side item brings it to the centre; Enter or a tap plays the centred one. Steps and keys count only
// while the lobby is the current screen. Every step sends each item to its own slot (step x index), so a step taken
// while items are still moving never leaves one off its place.
class LobbyScreen : public BaseScreen,
                    public engine::ITemplateBound,
                    public engine::IBeginDragHandler,
                    public engine::IDragHandler,
                    public engine::IEndDragHandler,
                    public engine::IDragThresholdHandler {
public:
    // Authored.
    std::vector<engine::Ref<LobbyItem>> _items;
    engine::Ref<engine::Button> _menuButton;
    engine::Ref<engine::Button> _storeButton;
    engine::Ref<engine::Button> _friendsButton;  // optional
    engine::Ref<CustomBgScroll> _buildingsScroll;
    engine::Ref<CustomBgScroll> _bgScroll;
    engine::Ref<engine::Node> _buildings;
    engine::Ref<engine::Node> _sciBg;
    engine::Ref<engine::Node> _itemsPanel;
    int _activeItemIndex = 1;
    float _scrollStep = 500;
    float _dragThreshold = 0;  // canvas pixels a press must move to be a swipe

    LobbyScreen();
    ~LobbyScreen() override;

    void BindTemplate(engine::TemplateBinder& binder) override;

    // The controller and "is the lobby the current screen"; taken from the scene's container when
    // it has them.
    void Inject(std::unique_ptr<LobbyScreenController> controller, std::function<bool()> isCurrent = {});
    LobbyScreenController* Controller() const { return _controller.get(); }

    void InitializeRooms(const RoomsResponse& rooms) override;
    using BaseScreen::Initialize;
    void Initialize(const RoomsResponse& rooms);
    void OnScrollLeft();
    void OnScrollRight();
    // Brings item `index` to the centre (a tap on a side item's picture).
    void ScrollTo(int index);
    void SetInitalPositions();
    // Enter: the centred item as if tapped.
    void PlayActiveItem();

    int ActiveItemIndex() const { return _activeItemIndex; }
    LobbyItem* ActiveItem() const;

    void OnBeginDrag(engine::PointerEventData&) override {}
    void OnDrag(engine::PointerEventData&) override {}
    void OnEndDrag(engine::PointerEventData& e) override;
    float DragThreshold() const override { return _dragThreshold; }

protected:
    void Update(double dt) override;
    void OnDestroy() override;
    engine::Routine show(Callback beforeShow, Callback afterShow) override;
    engine::Routine hide(Callback beforeHide, Callback afterHide) override;

private:
    void FillItems();
    bool IsCurrent() const;
    void ScrollBackgrounds();

    std::unique_ptr<LobbyScreenController> _controller;
    std::function<bool()> _isCurrent;
    RoomsResponse _rooms;
    bool _initialized = false;
    engine::CompositeDisposable _disposables;
    std::vector<std::unique_ptr<engine::TweenSlot>> _itemMoves;
    engine::TweenSlot _skyMove, _itemsMove, _itemsScale, _buildingsMove, _buildingsScale, _menuScale, _storeScale,
        _friendsScale;
};

}  // namespace zob
