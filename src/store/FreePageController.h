#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "engine/reactive/CompositeDisposable.h"
#include "engine/reactive/Event.h"
#include "ui/IViewDataContainer.h"

namespace zob {

class FreeStoreItem;
class NetworkService;
class PanelsManager;
class PavendriSDK;
class PopupsManager;
class ReportingService;
class SoundManager;
class StoreScriptableObject;
class UserService;
struct MagicCardData;
struct StoreItemsResponse;
struct VideoViewedData;

// The store's free page: the server's free offers (a rewarded video, the lucky cards) with their
// cool-downs, and what pressing one does.
//  - Every catalogue update reaches the items on screen too (UpdateItems), so an offer shown on
//    any item follows the server's newest cool-down.
//  - A video the server refuses (429, still cooling down) tells the player so; other failures
//    show nothing.
//  - Answers after the page is gone are dropped.
class FreePageController : public engine::Object {
public:
    FreePageController(UserService& userService, NetworkService& networkService, PopupsManager& popupsManager,
                       const StoreScriptableObject& storeScriptableObject, SoundManager& soundManager, PavendriSDK& sdk,
                       PanelsManager& panelsManager, ReportingService& reportingService);
    ~FreePageController() override;

    engine::Event<const std::vector<ViewData>&> InitScrollView;
    engine::Event<const std::vector<ViewData>&> UpdateScrollView;

    void Initialize();
    void DeInitialize();
    void OnActionClick(const std::string& type, FreeStoreItem& item);

    static constexpr int TooManyRequests = 429;

private:
    void UpdateData(const std::shared_ptr<const StoreItemsResponse>& data);
    void OnAdsReward();
    void OnVideoViewed(const VideoViewedData& data);
    void OnMagicCards(const std::vector<MagicCardData>& cards);
    void OnMagicCardFinished(int remaining);
    void RefreshCatalogue();
    void UpdateClicked(int remaining);

    UserService& _userService;
    NetworkService& _networkService;
    PopupsManager& _popupsManager;
    const StoreScriptableObject& _storeScriptableObject;
    SoundManager& _soundManager;
    PavendriSDK& _sdk;
    PanelsManager& _panelsManager;
    ReportingService& _reportingService;
    engine::CompositeDisposable _disposables;
    engine::Ref<FreeStoreItem> _clickedItem;
    bool _isScrollViewInitiliazed = false;
};

}  // namespace zob
