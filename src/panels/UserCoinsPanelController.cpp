/*
 * Passes balance changes on as UpdateCoins and starts the store transition only while the lobby is
 * current.
 */
#include "panels/UserCoinsPanelController.h"

namespace zob {

void UserCoinsPanelController::Initialize() {
    if (!_c.coins) return;
    _disposables += _c.coins->Subscribe([this](const int& value) { UpdateCoins.Invoke(value); });
}

void UserCoinsPanelController::GoToStore() {
    if (!_c.lobbyIsCurrent || !_c.lobbyIsCurrent()) return;
    if (_c.lobbyToStoreTransition) _c.lobbyToStoreTransition();
}

}  // namespace zob
