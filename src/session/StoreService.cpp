#include "session/StoreService.h"

#include <fmt/format.h>

#include "engine/app/Platform.h"
#include "engine/base/Log.h"
#include "engine/core/Engine.h"
#include "engine/routines/Scheduler.h"
#include "localization/Localized.h"
#include "net/Lumbermill.h"
#include "net/NetworkService.h"
#include "net/bodies/RequestBodies.h"
#include "session/ReportingService.h"
#include "session/UserService.h"

namespace zob {

// One purchase on its way to the server. Only the purchase a Buy started carries callbacks; a
// receipt handed over again at start-up has nobody waiting for it.
struct StoreService::Attempt {
    PurchaseRecord purchase;
    bool waited = false;  // a caller waits for this one
    bool reported = false;  // the caller has heard how it ended
    bool answered = false;  // the server answered, one way or the other
    engine::TimerHandle limit{};
};

std::vector<StoreItemData> GoldStoreItems(const StoreItemsResponse& catalogue) {
    std::vector<StoreItemData> items;
    for (const auto& gold : catalogue.gold) {
        // An entry without a product id could not be bought by id, so it is left out; the rest
        // keep their catalogue order.
        if (gold.productId.empty()) continue;
        items.push_back({ProductType::Consumable, gold.productId, gold.price});
    }
    return items;
}

namespace {

// What the player reads when a paid purchase could not be credited now. The server's and the
// network's own words go to the log; the player reads why in their language.
std::string KeptMessage(const char* whyKey, const std::string& englishWhy) {
    return LocalizedFormat(
        "store-purchase-not-credited", {Localized(whyKey, englishWhy)},
        fmt::format("Your purchase is kept and will be credited at the next start ({}).", englishWhy));
}

// A sentence for each way the purchase service can end a purchase; cancelling needs none.
std::string FailureText(PurchaseFailureReason reason) {
    switch (reason) {
        case PurchaseFailureReason::UserCancelled: return {};
        case PurchaseFailureReason::PurchasingUnavailable:
            return Localized("store-purchasing-unavailable",
                             "Purchases are not available right now. Please try again later.");
        case PurchaseFailureReason::ExistingPurchasePending:
            return Localized("store-purchase-pending",
                             "An earlier purchase is still being completed. Please wait a moment and try again.");
        case PurchaseFailureReason::ProductUnavailable:
            return Localized("store-not-on-sale", "This gold pack is not on sale.");
        case PurchaseFailureReason::PaymentDeclined:
            return Localized("store-payment-declined", "The payment was declined. No money was taken.");
        case PurchaseFailureReason::Unknown: break;
    }
    return Localized("store-purchase-failed", "The purchase could not be completed. Please try again later.");
}

}  // namespace

StoreService::StoreService(ReportingService& reporting, NetworkService& network, UserService& user,
                           std::shared_ptr<IPurchaseService> purchases, engine::Engine& engine,
                           double answerTimeLimitSeconds)
    : _reportingService(reporting), _networkService(network), _userService(user), _purchases(std::move(purchases)),
      _engine(engine), _answerTimeLimit(answerTimeLimitSeconds) {}

StoreService::~StoreService() = default;

void StoreService::Initialize(const std::vector<StoreItemData>& storeItems) {
    // A repeated call, or one made from inside the purchase service's own Initialize, does
    // nothing. After a failed start the controller is still null, so a later call can try again.
    if (IsInitialized() || _initializing || !_purchases) return;
    Lumbermill::Log("Init Store");
    std::vector<PurchaseProduct> products;
    for (const auto& item : storeItems) products.push_back({item.id, item.productType});
    _initializing = true;
    _purchases->Initialize(std::move(products), *this);
    _initializing = false;
}

void StoreService::OnInitialized(IStoreController& controller, IExtensionProvider& extensions) {
    _controller = &controller;
    _extensionProvider = &extensions;
}

void StoreService::OnInitializeFailed(InitializationFailureReason reason) {
    Lumbermill::LogError(fmt::format("Store Initialization failed. {}", NameOf(reason)));
}

void StoreService::Buy(const std::string& id, Success onSuccess, Fail onFail, const engine::Object* owner) {
    OnPurchaseSuccess = std::move(onSuccess);
    OnPurchaseFail = std::move(onFail);
    _owner = owner;
    _hasOwner = owner != nullptr;
    // A caller waiting for an answer that never comes would keep its loader for ever, so every
    // refusal below also reports a failure.
    if (!IsInitialized()) {
        Lumbermill::LogError(
            "Purchase is being request without initialized store. Handle store initialization before giving access to "
            "purchase");
        ReportFail(Localized("store-not-ready", "The store is not ready yet. Please try again in a moment."));
        return;
    }
    if (!_controller->HasProduct(id)) {
        Lumbermill::LogError("Requested product for purchase can not be null. Make sure logic before has no errors.");
        ReportFail(Localized("store-not-on-sale", "This gold pack is not on sale."));
        return;
    }
    if (!_controller->IsAvailableToPurchase(id)) {
        Lumbermill::LogError(
            "Requested product for purchase is not available for purchase. Check if everything is ok both in store "
            "dashboard and source code");
        ReportFail(Localized("store-not-on-sale", "This gold pack is not on sale."));
        return;
    }
    _awaitingPurchase = true;
    _controller->InitiatePurchase(id);
}

void StoreService::ProcessPurchase(const PurchaseRecord& purchase) {
    auto attempt = std::make_shared<Attempt>();
    attempt->purchase = purchase;
    attempt->waited = _awaitingPurchase;
    _awaitingPurchase = false;

    // A product the catalogue does not list is still sent: the server prices it from its own.
    const auto gold = _userService.GetGoldStoreItemById(purchase.productId);
    Lumbermill::Log(fmt::format("Purchase receipt: {}", purchase.receipt));

    BuyProductRequestBody body;
    body.token = _userService.AuthData().jwt;
    body.userId = _userService.UserId();
    body.platform = std::string(engine::CurrentPlatform() == engine::Platform::IPhone ? "ios" : "android");
    BuyProductRequestParams params;
    params.userId = 0;
    params.amount = gold ? gold->price : 0;
    params.currency = purchase.isoCurrencyCode;
    params.receipt = purchase.receipt;
    body.params = params;

    std::weak_ptr<Attempt> weak = attempt;
    attempt->limit = _engine.Routines().AfterRealTime(
        _answerTimeLimit,
        [this, weak] {
            auto a = weak.lock();
            if (!a || a->answered) return;
            ReportFail(
                *a,
                Localized("store-purchase-no-answer",
                          "The server did not answer. Your purchase is kept and will be credited at the next start."));
        },
        this);
    engine::Ref<StoreService> self(this);
    _networkService.BuyProduct(
        body,
        [self, attempt](const PurchaseSuccessData& data) {
            if (self) self->Answered(attempt, data);
        },
        [self, attempt](int, const std::string& message) {
            if (self) self->Failed(attempt, message);
        });
}

void StoreService::Answered(const std::shared_ptr<Attempt>& attempt, const PurchaseSuccessData& data) {
    attempt->answered = true;
    const bool credited = data.success || data.message == AlreadyCreditedMessage;
    if (!credited) return Refused(attempt, data.message);
    if (_controller) _controller->ConfirmPendingPurchase(attempt->purchase.transactionId);
    _reportingService.SendAnalyticsLog(ReportingService::AnalyticsLogType::buy_product);
    _userService.UpdateUserCoins(data.total);
    if (!attempt->waited) {
        // Handed over again at start-up: the player has waited for this. An answer that it was
        // credited before (its first answer was lost) names no amount; the catalogue's pack does.
        int amount = data.amount;
        if (amount <= 0)
            if (const auto gold = _userService.GetGoldStoreItemById(attempt->purchase.productId)) amount = gold->value;
        if (amount > 0)
            OnPlayerNotice.Invoke(
                LocalizedFormat("store-purchase-credited-later", {std::to_string(amount)},
                                fmt::format("An earlier purchase has now been credited: {} gold.", amount)));
        return;
    }
    if (attempt->reported) return;
    attempt->reported = true;
    if (_hasOwner && !_owner) return;
    if (OnPurchaseSuccess) OnPurchaseSuccess(data);
}

void StoreService::Refused(const std::shared_ptr<Attempt>& attempt, const std::string& reason) {
    // Sending the same receipt again gets the same answer: it is kept, marked, and not sent again.
    Lumbermill::LogError(fmt::format("Purchase {} refused by the server: {}", attempt->purchase.transactionId, reason));
    if (_controller) _controller->MarkRefused(attempt->purchase.transactionId, reason);
    const std::string text =
        Localized("store-purchase-refused",
                  "The server refused this purchase, so no gold was credited for it. Its receipt is kept for support.");
    const bool callerHears = attempt->waited && !attempt->reported && !(_hasOwner && !_owner) && OnPurchaseFail;
    attempt->reported = true;
    if (callerHears) OnPurchaseFail(text);
    else OnPlayerNotice.Invoke(text);
}

void StoreService::Failed(const std::shared_ptr<Attempt>& attempt, const std::string& message) {
    attempt->answered = true;
    Lumbermill::LogError(fmt::format("Purchase {} not credited: {}", attempt->purchase.transactionId, message));
    ReportFail(*attempt, KeptMessage("store-purchase-unreachable-reason", "the server could not be reached"));
}

void StoreService::ReportFail(Attempt& attempt, const std::string& message) {
    if (!attempt.waited || attempt.reported) return;
    attempt.reported = true;
    ReportFail(message);
}

void StoreService::ReportFail(const std::string& message) {
    // A null _owner can mean that Buy was given no owner or that the owner is destroyed; _hasOwner
    // tells them apart, and only the second case drops the callback.
    if (_hasOwner && !_owner) return;
    if (OnPurchaseFail) OnPurchaseFail(message);
}

void StoreService::OnPurchaseFailed(const std::string& productId, PurchaseFailureReason reason) {
    _awaitingPurchase = false;
    Lumbermill::Log(fmt::format("Purchase failed with reason: {}", NameOf(reason)));
    (void)productId;
    ReportFail(FailureText(reason));
}

}  // namespace zob
