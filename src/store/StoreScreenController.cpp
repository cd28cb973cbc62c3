/*
 * Holds which store tab is open, requests the catalogue and leads back to the lobby. A good answer
 * goes to the user service and a failed one becomes a popup. The tab handlers just play the sound
 * and set the state; the view that subscribed to it moves the pages. The services are kept as
 * references and must outlive the controller.
 */
#include "store/StoreScreenController.h"

#include <fmt/format.h>

#include "localization/Localized.h"
#include "net/NetworkService.h"
#include "session/ReportingService.h"
#include "session/UserService.h"
#include "sound/SoundManager.h"
#include "ui/PopupsManager.h"
#include "ui/ScreenManager.h"

namespace zob {

StoreScreenController::StoreScreenController(UserService& userService, ScreenManager& screenManager,
                                             NetworkService& networkService, PopupsManager& popupsManager,
                                             SoundManager& soundManager, ReportingService& reportingService)
    : _userService(userService), _screenManager(screenManager), _networkSerivce(networkService),
      _popupsManager(popupsManager), _soundManager(soundManager), _reportingService(reportingService) {}

void StoreScreenController::Initialize() {
    // Nothing cancels the request when the store closes, so both callbacks test this Ref before
    // they touch the controller.
    engine::Ref<StoreScreenController> self(this);
    _networkSerivce.GetStoreItems(
        [self](const StoreItemsResponse& response) {
            if (self) self->OnStoreItemsSuccess(response);
        },
        [self](int code, const std::string& message) {
            if (self) self->OnStoreItemsFail(code, message);
        });
    _reportingService.SendAnalyticsLog(ReportingService::AnalyticsLogType::enter_store);
}

void StoreScreenController::StoreTabButtonHandler() {
    // A press on the tab already open is silent and raises no change. The screen's highlighter
    // flips sides on each change, so a repeated one would put it over the wrong tab.
    if (_state.Value() == TabState::Store) return;
    _soundManager.PlaySFX(SoundType::Swipe);
    _state.SetValue(TabState::Store);
}

void StoreScreenController::FreeButtonHandler() {
    if (_state.Value() == TabState::Free) return;
    _soundManager.PlaySFX(SoundType::Swipe);
    _state.SetValue(TabState::Free);
}

void StoreScreenController::CloseStore() { _screenManager.StoreToLobbyTransition(); }

void StoreScreenController::OnStoreItemsSuccess(const StoreItemsResponse& response) {
    _userService.SetStoreData(response);
}

void StoreScreenController::OnStoreItemsFail(int errorCode, const std::string& /*response*/) {
    // 503 is HTTP's "Service Unavailable". It gets its own popup, and this path starts no move to
    // the lobby.
    if (errorCode == 503) {
        _popupsManager.ShowServerWorksPopup();
        return;
    }
    // The popup outlives the screen it leaves; the lobby transition itself needs nothing of it.
    PopupsManager* popups = &_popupsManager;
    ScreenManager* screens = &_screenManager;
    // For code 404 the fallback text reads "Fail to load store. Error code:404".
    const std::string text =
        LocalizedFormat("store-load-failed", {std::to_string(errorCode)}, fmt::format(LoadFailedFormat, errorCode));
    _popupsManager.ShowMessagePopup(
        text,
        [popups, screens] {
            popups->HidePopup();
            // Checked at the press, not when the popup opens, since the player may have left the
            // store in between.
            if (screens->CurrentScreenState() == ScreenState::Store) screens->StoreToLobbyTransition();
        },
        Localized("ok-button", "OK"));
}

}  // namespace zob
