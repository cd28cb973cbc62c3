/*
 * Decides what the board shows and which controls are usable. A tab click requests that board,
 * turning the loader on and the tabs off; a usable answer goes through UpdateLeaderboard to the
 * panel's listeners, whose completion callback turns the tabs back on. The state holds the type of
 * the board last accepted, not the one last asked for.
 */
#include "leaderboard/LeaderboardPanelController.h"

#include "localization/Localized.h"
#include "net/NetworkService.h"
#include "net/bodies/RequestBodies.h"
#include "session/UserService.h"
#include "ui/PanelsManager.h"
#include "ui/PopupsManager.h"

namespace zob {

LeaderboardPanelController::LeaderboardPanelController(UserService& userService, PanelsManager& panelsManager,
                                                       NetworkService& networkService, PopupsManager& popupsManager)
    : _userService(userService), _panelsManager(panelsManager), _networkService(networkService),
      _popupsManager(popupsManager) {}

void LeaderboardPanelController::UpdateLeaderboard(const LeaderboardData& data) {
    if (!data.available) return;
    engine::Ref<LeaderboardPanelController> self(this);
    // The callback comes once the rows are in, perhaps after this controller is gone, hence the
    // checked Ref.
    UpdateLeaderboardItems.Invoke(data, _userService.UserId(), [self] {
        if (self) self->ChangeTabsButtonInteractableState.Invoke(true);
    });
    _state.SetValue(data.type);
}

void LeaderboardPanelController::GetLeaderboardByType(int type) {
    ChangeLoaderActiveState.Invoke(true);
    ChangeTabsButtonInteractableState.Invoke(false);
    // Numbers the requests so that just the newest answer counts: once request 2 is sent, a late
    // answer to request 1 is dropped and leaves loader and tabs alone.
    const int request = ++_request;
    engine::Ref<LeaderboardPanelController> self(this);
    LeaderboardRequestBody body;
    body.type = type;
    _networkService.GetLeaderboardData(
        body,
        [self, request](const LeaderboardData& data) {
            if (!self || request != self->_request) return;
            self->ChangeLoaderActiveState.Invoke(false);
            if (data.available) {
                self->UpdateLeaderboard(data);
                return;
            }
            // No rows are filled on this path, so the tabs are enabled here directly.
            self->ShowUnlockMessage();
            self->ChangeTabsButtonInteractableState.Invoke(true);
        },
        [self, request](int, const std::string&) {
            // A failure leaves the state unchanged, so the same tab can be clicked again to retry.
            if (!self || request != self->_request) return;
            self->ChangeLoaderActiveState.Invoke(false);
            self->ChangeTabsButtonInteractableState.Invoke(true);
        });
}

void LeaderboardPanelController::ShowUnlockMessage() {
    PopupsManager* popups = &_popupsManager;
    _popupsManager.ShowMessagePopup(
        Localized("leaderboard-unlock-message", "Play a few more games to unlock the leaderboard."),
        [popups] { popups->HidePopup(); }, Localized("ok-button", "OK"));
}

void LeaderboardPanelController::OnDailyButtonClick() {
    // The board already shown is not requested again.
    if (_state.Value() == Daily) return;
    GetLeaderboardByType(Daily);
}

void LeaderboardPanelController::OnWeeklyButtonClick() {
    if (_state.Value() == Weekly) return;
    GetLeaderboardByType(Weekly);
}

}  // namespace zob
