#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "engine/reactive/CompositeDisposable.h"
#include "engine/reactive/Event.h"
#include "ui/IViewDataContainer.h"

namespace zob {

class NetworkService;
class PanelsManager;
class PopupsManager;
class ReportingService;
class StoreScriptableObject;
class StoreService;
class UserService;
struct PurchaseSuccessData;
struct StoreItemsResponse;

// The gold page: builds its pack list once from the first catalogue, and runs a purchase from the
// buy button to the coins. The loader shown for a purchase always comes down: every purchase ends
// with one of the store service's two callbacks, and those are dropped once this controller is
// gone (the page closed meanwhile); the balance follows the server anyway.
class StorePageController : public engine::Object {
public:
    StorePageController(UserService& userService, NetworkService& networkService, StoreService& storeService,
                        PopupsManager& popupsManager, PanelsManager& panelsManager,
                        const StoreScriptableObject& storeScriptableObject, ReportingService& reportingService);
    ~StorePageController() override;

    engine::Event<const std::vector<ViewData>&> InitScrollView;

    void Initialize();
    void DeInitialize();
    void BuyButtonClicked(const std::string& productId);

private:
    void UpdateData(const std::shared_ptr<const StoreItemsResponse>& data);
    void OnPurchaseSuccess(const PurchaseSuccessData& data);
    void OnPurchaseFailed(const std::string& message);

    UserService& _userService;
    NetworkService& _networkService;
    StoreService& _storeService;
    PopupsManager& _popupsManager;
    PanelsManager& _panelsManager;
    const StoreScriptableObject& _storeScriptableObject;
    ReportingService& _reportingService;
    engine::CompositeDisposable _disposables;
    bool _isScrollViewInitiliazed = false;
};

}  // namespace zob
