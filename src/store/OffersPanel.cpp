/*
 * Builds the bar of offer buttons and slides them in and out as its controller asks. ShowBar
 * subscribes once and requests the offers; the list comes back through the InitItems event, which
 * rebuilds the buttons and shows them. _barShown records what was last asked for, so a list
 * arriving after HideBar is built but not slid in. At most one showing routine is kept, in
 * _showing, and both showing and hiding stop it first.
 */
#include "store/OffersPanel.h"

#include "engine/anim/Tweens.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/templates/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "localization/Localized.h"
#include "localization/LocalizedText.h"
#include "store/OffersPanelController.h"

namespace zob {

using namespace engine;

namespace {

// The first three buttons stand at 215, 5 and -205.
constexpr float kFirstY = 215;
constexpr float kPitch = 210;

// The key also serves as the fallback text in InitItems, so an untranslated button shows its key.
// A type outside the switch gets an empty one.
const char* KeyOf(OfferItemType type) {
    switch (type) {
        case OfferItemType::videoView: return "lobby-watch-video";
        case OfferItemType::magicCards: return "lobby-lucky-three";
        case OfferItemType::leaderboard: return "lobby-leaderboard";
    }
    return "";
}

}  // namespace

// ---- one button

void OfferItem::BindTemplate(TemplateBinder& binder) {
    binder.Fields(ZOB_VIEW_FIELD(_container), ZOB_VIEW_FIELD(_mainImage), ZOB_VIEW_FIELD(_itemButton),
                  ZOB_VIEW_FIELD(_buttonText));
}

void OfferItem::Initialize(const DataContainer& data, std::function<void(OfferItemType)> onClick) {
    _type = data.type;
    if (data.sprite) _mainImage->SetSprite(data.sprite);
    _buttonText->SetText(data.buttonText);
    // Only the first call gets in here, as the event is disposed right after it is raised. A later
    // Initialize changes picture, text and _type, and the press reads the new _type, but the first
    // onClick stays.
    if (!_setButtonListeners.IsDisposed()) {
        _setButtonListeners.Add([this, onClick = std::move(onClick)] {
            _click = _itemButton->AddListener([this, onClick] {
                if (onClick) onClick(_type);
            });
        });
        _setButtonListeners.Invoke().Dispose();
    }
    // The text set above serves buttons without this component; where it exists, it has to learn
    // the key as well.
    if (auto* localized = _buttonText->GetNode().GetComponent<LocalizedText>())
        localized->SetLocalizationKey(data.localizationKey);
}

void OfferItem::Show() { _slide = Tweens::AnchorPosX(*_container, 0.f, 0.2).SetEase(Ease::InOutExpo); }
void OfferItem::Hide() { _slide = Tweens::AnchorPosX(*_container, 400.f, 0.2).SetEase(Ease::OutExpo); }

// ---- the bar

OffersPanel::OffersPanel() = default;
OffersPanel::~OffersPanel() = default;

void OffersPanel::BindTemplate(TemplateBinder& binder) {
    BasePanel::BindTemplate(binder);
    binder.Fields(ZOB_VIEW_FIELD(_container), ZOB_VIEW_FIELD(_prefab));
}

void OffersPanel::OnDestroy() { _disposables.Dispose(); }

void OffersPanel::Inject(std::unique_ptr<OffersPanelController> controller) { _controller = std::move(controller); }

void OffersPanel::Initialize() {
    // Without a controller _initialized stays false, so a ShowBar after Inject can still
    // subscribe.
    if (_initialized || !_controller) return;
    _initialized = true;
    _disposables +=
        _controller->InitItems.Add([this](const std::vector<OffersPanelObjectData>& list) { InitItems(list); });
    _disposables += _controller->ShowItems.Add([this] { ShowItems(); });
    _disposables += _controller->HideItems.Add([this] { HideItems(); });
}

void OffersPanel::ShowBar() {
    Initialize();
    // Set before the request, because the controller may raise its events during that call and
    // ShowItems would ignore them while the flag is false.
    _barShown = true;
    if (_controller) _controller->RequestOffersAndShow();
}

void OffersPanel::HideBar() {
    _barShown = false;
    HideItems();
}

void OffersPanel::InitItems(const std::vector<OffersPanelObjectData>& list) {
    for (auto& item : _itemsList)
        if (item) GetEngine().Destroy(item->GetNode());
    _itemsList.clear();
    // The buttons keep this plain pointer, so the controller must not be replaced while they
    // exist.
    OffersPanelController* controller = _controller.get();
    for (const auto& entry : list) {
        auto& item = _prefab.Instantiate<OfferItem>(*_container);
        OfferItem::DataContainer data;
        data.type = entry.type;
        data.sprite = entry.sprite;
        data.localizationKey = KeyOf(entry.type);
        data.buttonText = Localized(KeyOf(entry.type), data.localizationKey);
        item.Initialize(data, [controller](OfferItemType type) { controller->OnItemClick(type); });
        // A column from the top, in the server's order.
        item.GetNode().Transform().SetAnchoredPosition({0, kFirstY - kPitch * static_cast<float>(_itemsList.size())});
        _itemsList.emplace_back(&item);
    }
    ShowItems();
}

void OffersPanel::ShowItems() {
    if (_showing) StopRoutine(_showing);
    // The flag alone is not enough: the routine is started only while the node is active in the
    // hierarchy.
    if (_barShown && GetNode().ActiveInHierarchy()) _showing = StartRoutine(ShowRoutine());
}

Routine OffersPanel::ShowRoutine() {
    // InitItems can replace the list during a wait. An index compared with the current size
    // survives that, an iterator would not.
    for (std::size_t i = 0; i < _itemsList.size(); ++i) {
        if (OfferItem* item = _itemsList[i].Get()) item->Show();
        co_await Wait(0.1);
    }
}

void OffersPanel::HideItems() {
    // Otherwise a routine still waiting would slide the remaining buttons back in after they were
    // hidden.
    if (_showing) StopRoutine(_showing);
    for (auto& item : _itemsList)
        if (item) item->Hide();
}

// Reuses a bar already in the panels layer, so repeated calls do not stack up bars. If the
// template cannot be made, the error is logged and the result is null, which callers have to test.
OffersPanel* OffersPanel::FindOrCreate(Engine& engine) {
    Node& layer = engine.GetScene().Layer(SceneLayer::Panels);
    if (auto* bar = layer.GetComponentInChildren<OffersPanel>(true)) return bar;
    try {
        return &Templates::Of(engine).Instantiate<OffersPanel>(TemplateName, layer);
    } catch (const std::exception& e) {
        Log::Error(std::string("the offers bar cannot be made: ") + e.what());
        return nullptr;
    }
}

}  // namespace zob
