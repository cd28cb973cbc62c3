#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "engine/reactive/Event.h"
#include "net/bodies/AnswerBodies.h"
#include "session/PurchaseTypes.h"

namespace zob::engine {
class Engine;
}

namespace zob {

class NetworkService;
class ReportingService;
class UserService;

// A gold product as the store catalogue lists it.
struct StoreItemData {
    ProductType productType = ProductType::Consumable;
    std::string id;
    float value = 0;  // the price the game server lists
};

// The gold products of a store catalogue, as the purchase service registers them.
std::vector<StoreItemData> GoldStoreItems(const StoreItemsResponse& catalogue);

// Buys gold packs through the purchase service and has the game server credit them.
//  - A purchase is consumed only once the server has credited it or answered that it already was;
//    until then its receipt stays with the purchase service, which hands it over again at the
//    next start, so no paid purchase is lost to a failure, a refusal or an answer that never came.
//  - Every purchase ends its caller's wait: credited (onSuccess), or refused, failed or unanswered
//    within the time limit (onFail with a sentence the player can read in their language, empty
//    when the player cancelled). A late answer still counts.
//  - A purchase the server refuses (an answer that is not a credit) is refused for good: the
//    purchase service keeps its receipt marked refused and never hands it over again; the player
//    hears of it once, through the caller's onFail or, with nobody waiting, OnPlayerNotice.
//  - A receipt handed over again at start-up that the server credits is announced through
//    OnPlayerNotice.
//  - The shown balance follows the server's total whenever an answer about a purchase lands, even
//    after the page that asked is gone; the caller's callbacks are dropped once their owner is.
//  - Main thread only.
class StoreService : public engine::Object, private IStoreListener {
public:
    using Success = std::function<void(const PurchaseSuccessData&)>;
    using Fail = std::function<void(const std::string&)>;

    StoreService(ReportingService& reporting, NetworkService& network, UserService& user,
                 std::shared_ptr<IPurchaseService> purchases, engine::Engine& engine,
                 double answerTimeLimitSeconds = 30);
    ~StoreService() override;

    void Initialize(const std::vector<StoreItemData>& storeItems);
    bool IsInitialized() const { return _controller != nullptr && _extensionProvider != nullptr; }

    // Replaces the callbacks of an earlier Buy. With an owner, they are dropped once it is destroyed.
    void Buy(const std::string& id, Success onSuccess, Fail onFail, const engine::Object* owner = nullptr);

    // The server's text for a transaction it credited before.
    static constexpr const char* AlreadyCreditedMessage = "this purchase was already credited";

    // A sentence for the player about a purchase nobody is waiting for (a popup shows it).
    engine::Event<const std::string&> OnPlayerNotice;

private:
    struct Attempt;

    void OnInitialized(IStoreController& controller, IExtensionProvider& extensions) override;
    void OnInitializeFailed(InitializationFailureReason reason) override;
    void ProcessPurchase(const PurchaseRecord& purchase) override;
    void OnPurchaseFailed(const std::string& productId, PurchaseFailureReason reason) override;

    void Answered(const std::shared_ptr<Attempt>& attempt, const PurchaseSuccessData& data);
    void Failed(const std::shared_ptr<Attempt>& attempt, const std::string& message);
    void ReportFail(const std::string& message);
    void ReportFail(Attempt& attempt, const std::string& message);
    void Refused(const std::shared_ptr<Attempt>& attempt, const std::string& reason);

    ReportingService& _reportingService;
    NetworkService& _networkService;
    UserService& _userService;
    std::shared_ptr<IPurchaseService> _purchases;
    engine::Engine& _engine;
    double _answerTimeLimit;

    IStoreController* _controller = nullptr;
    IExtensionProvider* _extensionProvider = nullptr;
    bool _initializing = false;

    Success OnPurchaseSuccess;
    Fail OnPurchaseFail;
    engine::Ref<const engine::Object> _owner;
    bool _hasOwner = false;
    bool _awaitingPurchase = false;  // the next completed purchase is the one Buy started
};

}  // namespace zob
