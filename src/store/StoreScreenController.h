#pragma once

#include <string>

#include "engine/base/Object.h"
#include "engine/reactive/ReactiveProperty.h"

namespace zob {

class NetworkService;
class PopupsManager;
class ReportingService;
class ScreenManager;
class SoundManager;
class UserService;
struct StoreItemsResponse;

// The store screen's tab state, its catalogue request and its closing. Answers that arrive after
// the controller is gone are dropped.
class StoreScreenController : public engine::Object {
public:
    enum class TabState { Store = 0, Free = 1 };

    StoreScreenController(UserService& userService, ScreenManager& screenManager, NetworkService& networkService,
                          PopupsManager& popupsManager, SoundManager& soundManager, ReportingService& reportingService);

    // Read-only for views: only the handlers change it.
    engine::ReactiveProperty<TabState>& State() { return _state; }

    void Initialize();
    void StoreTabButtonHandler();
    void FreeButtonHandler();
    void CloseStore();

    static constexpr const char* LoadFailedFormat = "Fail to load store. Error code:{0}";

private:
    void OnStoreItemsSuccess(const StoreItemsResponse& response);
    void OnStoreItemsFail(int errorCode, const std::string& response);

    engine::ReactiveProperty<TabState> _state{TabState::Store};
    UserService& _userService;
    ScreenManager& _screenManager;
    NetworkService& _networkSerivce;
    PopupsManager& _popupsManager;
    SoundManager& _soundManager;
    ReportingService& _reportingService;
};

}  // namespace zob
