#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zob {

// The purchase service's vocabulary: products registered by id, purchases that carry the receipt
// the game server credits, and the reasons a purchase can fail.

enum class ProductType { Consumable, NonConsumable, Subscription };

struct PurchaseProduct {
    std::string id;
    ProductType type = ProductType::Consumable;
};

// A purchase the store has completed and not yet been told to consume.
struct PurchaseRecord {
    std::string transactionId;
    std::string productId;
    std::string receipt;  // the text the game server checks
    std::string isoCurrencyCode;  // of the store's price
};

enum class PurchaseFailureReason {
    PurchasingUnavailable,
    ExistingPurchasePending,
    ProductUnavailable,
    UserCancelled,
    PaymentDeclined,
    Unknown,
};
std::string_view NameOf(PurchaseFailureReason reason);

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };
std::string_view NameOf(InitializationFailureReason reason);

// What the purchase service hands its listener once initialised.
class IStoreController {
public:
    virtual ~IStoreController() = default;
    virtual bool HasProduct(std::string_view productId) const = 0;
    virtual bool IsAvailableToPurchase(std::string_view productId) const = 0;
    virtual void InitiatePurchase(std::string_view productId) = 0;
    // The purchase has been credited: forget it for good.
    virtual void ConfirmPendingPurchase(std::string_view transactionId) = 0;
    // The server refused the purchase for good: keep its receipt, marked refused with the reason,
    // and never hand it over again.
    virtual void MarkRefused(std::string_view transactionId, std::string_view reason) = 0;
};

// Extensions a real store offers (restoring, deferred payments); the sandbox has none.
class IExtensionProvider {
public:
    virtual ~IExtensionProvider() = default;
};

// Everything reaches the listener on the main thread.
class IStoreListener {
public:
    virtual ~IStoreListener() = default;
    virtual void OnInitialized(IStoreController& controller, IExtensionProvider& extensions) = 0;
    virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
    // A completed purchase, new or still pending from an earlier run.
    virtual void ProcessPurchase(const PurchaseRecord& purchase) = 0;
    virtual void OnPurchaseFailed(const std::string& productId, PurchaseFailureReason reason) = 0;
};

class IPurchaseService {
public:
    virtual ~IPurchaseService() = default;
    virtual void Initialize(std::vector<PurchaseProduct> products, IStoreListener& listener) = 0;
};

}  // namespace zob
