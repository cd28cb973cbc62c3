/*
 * Runs the lobby carousel: fills the items from the rooms data, moves them and the backgrounds one
 * step at a time, and slides the whole screen in and out. Initialize must come first, because it
 * sets the step width, keeps the rooms and creates the tween slots that later steps write to.
 * Buttons, taps, drags and keys then end up in the controller's actions, in ScrollTo or in the
 * centred item. _activeItemIndex is the shared state: item positions, background pages and the
 * enabled item all follow from it.
 */
#include "lobby/LobbyScreen.h"

#include <cmath>
#include <string>

#include "engine/anim/Tweens.h"
#include "engine/app/SafeArea.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Raycaster.h"
#include "lobby/LobbyItem.h"
#include "lobby/LobbyScreenController.h"
#include "ui/CustomBgScroll.h"
#include "ui/ScreenManager.h"

namespace zob {

using namespace engine;

namespace {
// Duration of the slide that takes an item to its slot after a step.
constexpr double kStepSeconds = 0.2;
}  // namespace

// Defined here, where LobbyScreenController is a complete type; the header only forward-declares
// it, and the unique_ptr needs the full type to delete it.
LobbyScreen::LobbyScreen() = default;
LobbyScreen::~LobbyScreen() = default;

void LobbyScreen::BindTemplate(TemplateBinder& binder) {
    binder.Fields(ZOB_VIEW_FIELD(_items), ZOB_VIEW_FIELD(_menuButton), ZOB_VIEW_FIELD(_storeButton));
    // Bound only when the template has it, so later uses of _friendsButton test it for null.
    if (binder.Has("_friendsButton")) binder.BindOptional(_friendsButton, "_friendsButton");
    binder.Fields(ZOB_VIEW_FIELD(_buildingsScroll), ZOB_VIEW_FIELD(_bgScroll), ZOB_VIEW_FIELD(_buildings),
                  ZOB_VIEW_FIELD(_sciBg), ZOB_VIEW_FIELD(_itemsPanel), ZOB_VIEW_VALUE(_activeItemIndex),
                  ZOB_VIEW_VALUE(_scrollStep), ZOB_VIEW_VALUE(_dragThreshold));
}

// The button listeners capture this, so they are dropped before the screen goes away.
void LobbyScreen::OnDestroy() { _disposables.Dispose(); }

void LobbyScreen::Inject(std::unique_ptr<LobbyScreenController> controller, std::function<bool()> isCurrent) {
    _controller = std::move(controller);
    _isCurrent = std::move(isCurrent);
}

// With no predicate injected the lobby counts as current, so input works without one.
bool LobbyScreen::IsCurrent() const { return _isCurrent ? _isCurrent() : true; }

void LobbyScreen::InitializeRooms(const RoomsResponse& rooms) { Initialize(rooms); }

void LobbyScreen::Initialize(const RoomsResponse& rooms) {
    const Rect safe = SafeArea::Of(GetEngine()).Area();
    if (_container) {
        Log::Info("Save area " + std::to_string(safe.y));
        // Lowers the container's top edge by the safe area's y and keeps its right edge: a y of 80
        // gives a top offset of -80.
        _container->SetOffsetMax({_container->OffsetMax().x, -safe.y});
    }

    // Runs once, so a later call with new rooms does not add the listeners twice. The flag is set
    // below even without a controller, so Inject has to come before the first Initialize.
    if (_controller && !_initialized) {
        _controller->Initialize();
        if (_menuButton)
            _disposables += _menuButton->AddListener([this] {
                if (_controller && _controller->OpenMenuAction) _controller->OpenMenuAction();
            });
        if (_storeButton)
            _disposables += _storeButton->AddListener([this] {
                if (_controller && _controller->OpenStoreAction) _controller->OpenStoreAction();
            });
        if (_friendsButton)
            _disposables += _friendsButton->AddListener([this] {
                if (_controller && _controller->OpenFriendsAction) _controller->OpenFriendsAction();
            });
    }
    _initialized = true;

    // Replaces the bound value: a width of 1000 gives a step of 500, which puts the neighbours'
    // centres on the screen's edges.
    _scrollStep = GetNode().Transform().Rect().width * 0.5f;
    _rooms = rooms;
    FillItems();
    SetInitalPositions();
}

void LobbyScreen::FillItems() {
    for (int i = 0; i < int(_items.size()); ++i) {
        LobbyItem* item = _items[i].Get();
        if (!item) continue;
        item->SetSideTap([this, i] {
            if (IsCurrent()) ScrollTo(i);
        });
        const std::string name = LobbyItemTypeName(item->Type());
        auto it = _rooms.find(name);
        if (it != _rooms.end()) {
            item->Initialize(it->second);
            continue;
        }
        // Shown without a stake rather than not at all; the server decides about the table.
        Log::Error("LobbyScreen: the rooms data has no entry \"" + name + "\"");
        LobbyItemBody fallback;
        fallback.type = name;
        // Seat counts for the fallback: four for party, two for the other types.
        fallback.playersCount = item->Type() == LobbyItemType::party ? 4 : 2;
        item->Initialize(fallback);
    }
}

LobbyItem* LobbyScreen::ActiveItem() const {
    if (_activeItemIndex < 0 || _activeItemIndex >= int(_items.size())) return nullptr;
    return _items[_activeItemIndex].Get();
}

void LobbyScreen::SetInitalPositions() {
    if (_items.empty()) return;
    // Needs the empty check above, since clamp with an upper bound of -1 would be undefined. With
    // three items, an index of 7 becomes 2.
    _activeItemIndex = std::clamp(_activeItemIndex, 0, int(_items.size()) - 1);
    _itemMoves.resize(_items.size());
    for (int i = 0; i < int(_items.size()); ++i) {
        if (!_itemMoves[i]) _itemMoves[i] = std::make_unique<TweenSlot>();
        // A step still running would otherwise move the item away from the position set below.
        _itemMoves[i]->Kill();
        LobbyItem* item = _items[i].Get();
        if (!item) continue;
        // With step 500 and item 1 active, items 0, 1 and 2 land at -500, 0 and 500.
        item->RectTransform().SetLocalPosition({_scrollStep * float(i - _activeItemIndex), 0, 0});
        if (i == _activeItemIndex) item->Enable();
        else item->Disable();
    }
    ScrollBackgrounds();
}

void LobbyScreen::ScrollBackgrounds() {
    if (_buildingsScroll) _buildingsScroll->ScrollToPage(_activeItemIndex);
    if (_bgScroll) _bgScroll->ScrollToPage(_activeItemIndex);
}

// Content moving left brings in the item on the right, hence the next index.
void LobbyScreen::OnScrollLeft() { ScrollTo(_activeItemIndex + 1); }

void LobbyScreen::OnScrollRight() { ScrollTo(_activeItemIndex - 1); }

void LobbyScreen::ScrollTo(int index) {
    // The carousel does not wrap: a step past either end is ignored, with no movement and no swipe
    // sound.
    if (index == _activeItemIndex || index < 0 || index >= int(_items.size())) return;
    _activeItemIndex = index;
    for (int i = 0; i < int(_items.size()); ++i) {
        LobbyItem* item = _items[i].Get();
        if (!item) continue;
        // Each item goes to its own slot, wherever a step still running has left it.
        *_itemMoves[i] = Tweens::LocalMoveX(item->RectTransform().GetNode(), _scrollStep * float(i - _activeItemIndex),
                                            kStepSeconds);
        if (i == _activeItemIndex) item->Enable();
        else item->Disable();
    }
    ScrollBackgrounds();
    // Taps and arrow keys come through here too, so they sound like a swipe.
    if (_controller) _controller->OnSwipe();
}

void LobbyScreen::PlayActiveItem() {
    if (LobbyItem* item = ActiveItem()) item->OnButton();
}

void LobbyScreen::OnEndDrag(PointerEventData& e) {
    if (!IsCurrent()) return;
    const Vec2 drag = e.position - e.pressPosition;
    // Equal distances count as vertical, so (10, 10) is dropped while (30, -10) steps to the
    // previous item. Past this line drag.x is never zero.
    if (std::fabs(drag.x) <= std::fabs(drag.y)) return;  // mostly vertical, or no movement
    if (drag.x > 0) OnScrollRight();
    else OnScrollLeft();
}

void LobbyScreen::Update(double) {
    if (!IsCurrent()) return;
    Input& input = Input::Of(GetEngine());
    // The arrow says where the player looks: Left brings the item on the left to the centre.
    if (input.GetKeyDown(Key::Left)) OnScrollRight();
    if (input.GetKeyDown(Key::Right)) OnScrollLeft();
    if (input.GetKeyDown(Key::Return)) PlayActiveItem();
}

Routine LobbyScreen::show(Callback beforeShow, Callback afterShow) {
    // Asked at each show, so popups held back while the player was at a table can appear now.
    if (_controller) {
        _controller->CheckLevelUp();
        _controller->CheckFriendRoom();
    }
    if (beforeShow) beforeShow();
    if (_canvas) _canvas->SetEnabled(true);
    if (_canvasGroup) _canvasGroup->SetAlpha(1);
    // The player may have levelled up since the last show.
    FillItems();

    // The waits below watch this tween alone. Its 0.7 seconds cover the others, the longest being
    // the panel's scale with 0.1 delay plus 0.6.
    if (_sciBg) _skyMove = Tweens::AnchorPosY(*_sciBg, 0.0f, 0.7).SetEase(Ease::OutCubic);
    if (_itemsPanel) {
        _itemsMove = Tweens::AnchorPosY(*_itemsPanel, 120.0f, 0.6).SetEase(Ease::OutCubic);
        _itemsScale = Tweens::ScaleTo(*_itemsPanel, 1.0f, 0.6).SetDelay(0.1).SetEase(Ease::OutCubic);
    }
    if (_buildings) {
        _buildingsMove = Tweens::AnchorPosY(*_buildings, 0.0f, 0.6).SetDelay(0.05).SetEase(Ease::OutCubic);
        _buildingsScale = Tweens::ScaleTo(*_buildings, 1.0f, 0.6).SetDelay(0.05).SetEase(Ease::OutCubic);
    }
    if (_menuButton) _menuScale = Tweens::ScaleTo(_menuButton->GetNode(), 1.0f, 0.3).SetDelay(0.3);
    if (_storeButton) _storeScale = Tweens::ScaleTo(_storeButton->GetNode(), 1.0f, 0.3).SetDelay(0.3);
    if (_friendsButton) _friendsScale = Tweens::ScaleTo(_friendsButton->GetNode(), 1.0f, 0.3).SetDelay(0.3);

    // The side items go off at once; the centred one is enabled after the short wait, while the
    // panel is still sliding in.
    for (int i = 0; i < int(_items.size()); ++i)
        if (LobbyItem* item = _items[i].Get(); item && i != _activeItemIndex) item->Disable();
    co_await Wait(0.2);
    // Looked up after the wait, because an arrow key may have changed the centred item meanwhile.
    if (LobbyItem* item = ActiveItem()) item->Enable();
    co_await WaitUntil([this] { return !_skyMove.IsActive(); });
    if (afterShow) afterShow();
    // Pointer input comes back last, so nothing can be tapped while the screen is still moving.
    if (_raycaster) _raycaster->SetEnabled(true);
}

Routine LobbyScreen::hide(Callback /*beforeHide*/, Callback afterHide) {
    // Switched off first, so a tap cannot reach a button that is sliding away.
    if (_raycaster) _raycaster->SetEnabled(false);
    const float height = GetEngine().GetScene().CanvasSize().y;
    // Moves down by one canvas height. At 0.8 seconds it lasts as long as the panel's delayed
    // scale, 0.1 plus 0.7, so the wait below covers every tween here.
    if (_sciBg) _skyMove = Tweens::AnchorPosY(*_sciBg, -height, 0.8).SetEase(Ease::OutCubic);
    if (_itemsPanel) {
        _itemsMove = Tweens::AnchorPosY(*_itemsPanel, -2000.0f, 0.7).SetEase(Ease::OutCubic);
        _itemsScale = Tweens::ScaleTo(*_itemsPanel, 0.3f, 0.7).SetDelay(0.1).SetEase(Ease::OutCubic);
    }
    if (_buildings) {
        _buildingsMove = Tweens::AnchorPosY(*_buildings, -2000.0f, 0.7).SetDelay(0.05).SetEase(Ease::OutCubic);
        _buildingsScale = Tweens::ScaleTo(*_buildings, 0.3f, 0.7).SetEase(Ease::OutCubic);
    }
    if (_menuButton) _menuScale = Tweens::ScaleTo(_menuButton->GetNode(), 0.0f, 0.3);
    if (_storeButton) _storeScale = Tweens::ScaleTo(_storeButton->GetNode(), 0.0f, 0.3);
    if (_friendsButton) _friendsScale = Tweens::ScaleTo(_friendsButton->GetNode(), 0.0f, 0.3);
    if (LobbyItem* item = ActiveItem()) item->Disable();
    co_await WaitUntil([this] { return !_skyMove.IsActive(); });
    if (afterHide) afterHide();
    // The canvas stays enabled until the slide has ended and afterHide has run; earlier, the
    // animation would be cut off.
    if (_canvas) _canvas->SetEnabled(false);
}

}  // namespace zob
