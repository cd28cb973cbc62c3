/*
 * Turns the gold catalogue into view data for the page's scroll list and carries a purchase from
 * the button to its result. Initialize subscribes to the store data, and the first catalogue to
 * arrive is handed out through InitScrollView. Each item calls back into BuyButtonClicked, which
 * puts the loader up and starts the purchase; both outcomes take the loader down before showing
 * anything else.
 */
#include "store/StorePageController.h"

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "localization/Localized.h"
#include "net/bodies/AnswerBodies.h"
#include "session/StoreService.h"
#include "session/UserService.h"
#include "store/CoinFlight.h"
#include "store/GoldStoreItem.h"
#include "store/StoreScriptableObject.h"
#include "ui/PanelsManager.h"
#include "ui/PopupsManager.h"

namespace zob {

StorePageController::StorePageController(UserService& userService, NetworkService& networkService,
                                         StoreService& storeService, PopupsManager& popupsManager,
                                         PanelsManager& panelsManager,
                                         const StoreScriptableObject& storeScriptableObject,
                                         ReportingService& reportingService)
    : _userService(userService), _networkService(networkService), _storeService(storeService),
      _popupsManager(popupsManager), _panelsManager(panelsManager), _storeScriptableObject(storeScriptableObject),
      _reportingService(reportingService) {}

StorePageController::~StorePageController() = default;

void StorePageController::Initialize() {
    // The callback captures a bare this, so the subscription must not outlive the controller;
    // _disposables holds it for that reason.
    _disposables += _userService.StoreData().Subscribe(
        [this](const std::shared_ptr<const StoreItemsResponse>& data) { UpdateData(data); });
}

void StorePageController::DeInitialize() {
    _disposables.Dispose();
    // Without this reset, UpdateData would ignore every catalogue that arrives after a later
    // Initialize.
    _isScrollViewInitiliazed = false;
}

void StorePageController::UpdateData(const std::shared_ptr<const StoreItemsResponse>& data) {
    // Null means there is no catalogue yet. Once the list is built, later catalogues are ignored
    // until DeInitialize.
    if (!data || _isScrollViewInitiliazed) return;
    std::vector<ViewData> list;
    for (const auto& entry : data->gold) {
        auto item = std::make_shared<GoldStoreItem::DataContainer>();
        item->price = entry.price;
        item->goldValue = entry.value;
        // Two ids are in play: entry.id finds the picture, while entry.productId is what the buy
        // button sends to the store. A pack without a picture is still listed, with its sprite
        // unset.
        if (const auto* art = _storeScriptableObject.GetStoreObjectById(entry.id)) item->sprite = art->sprite;
        item->_id = entry.productId;
        item->bestSeller = entry.bestSeller;
        item->bestValue = entry.bestValue;
        engine::Ref<StorePageController> self(this);
        // The items are shared with the view and may outlive the controller, so a late press is
        // checked through the Ref.
        item->onBuyClick = [self](const std::string& id) {
            if (self) self->BuyButtonClicked(id);
        };
        list.push_back(std::move(item));
    }
    // Set before the event, so a catalogue arriving while listeners build the list cannot start a
    // second one.
    _isScrollViewInitiliazed = true;
    InitScrollView.Invoke(list);
}

void StorePageController::BuyButtonClicked(const std::string& productId) {
    // The loader goes up before Buy, so a purchase that ends within the call still finds it there
    // to take down.
    _popupsManager.ShowLoader("");
    engine::Ref<StorePageController> self(this);
    _storeService.Buy(
        productId,
        [self](const PurchaseSuccessData& data) {
            if (self) self->OnPurchaseSuccess(data);
        },
        [self](const std::string& message) {
            if (self) self->OnPurchaseFailed(message);
        },
        this);
}

void StorePageController::OnPurchaseSuccess(const PurchaseSuccessData& data) {
    _popupsManager.HideLoader();
    if (data.success) {
        // The analytics event and the balance are the store service's, wherever the answer lands.
        FlyCoinsToBar(_panelsManager, {600, 500}, 20, 1.5f, {20, 30});
        _userService.UpdateUserCoins(data.total);
        return;
    }
    // Only a purchase the server had credited before comes here unsuccessful: the coins are there.
    const std::string text =
        data.message == StoreService::AlreadyCreditedMessage
            ? Localized("store-purchase-already-credited", "This purchase was already credited.")
            : LocalizedFormat("store-purchase-message", {data.message}, "message = " + data.message + " ");
    // The button captures the manager rather than this controller, so OK still closes the message
    // after the page has gone. OnPurchaseFailed does the same.
    PopupsManager* popups = &_popupsManager;
    _popupsManager.ShowMessagePopup(
        text, [popups] { popups->HidePopup(); }, Localized("ok-button", "OK"));
}

// The message doubles as the signal: empty means the player cancelled, and any other text is shown
// to the player as it stands.
void StorePageController::OnPurchaseFailed(const std::string& message) {
    _popupsManager.HideLoader();
    // A cancelled purchase only takes the loader down; any other ending is explained (the store
    // service says whether the purchase is kept for the next start).
    if (message.empty()) return;
    PopupsManager* popups = &_popupsManager;
    _popupsManager.ShowMessagePopup(
        message, [popups] { popups->HidePopup(); }, Localized("ok-button", "OK"));
}

}  // namespace zob
