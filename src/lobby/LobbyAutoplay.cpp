/*
 * Plays the lobby without a player, doing at most one thing per pass: step the carousel, start the
 * table or give up. Update first lets two clocks run out, the frame countdown _wait and the
 * real-time _retryAt, and then asks Ready. Once _gaveUp is set, no later pass acts.
 */
#include "lobby/LobbyAutoplay.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Raycaster.h"
#include "lobby/LobbyItem.h"
#include "lobby/LobbyScreen.h"

namespace zob {

bool LobbyAutoplay::Ready() const {
    if (!_c.lobbyIsCurrent || !_c.lobbyIsCurrent()) return false;
    if (_c.popupIsUp && _c.popupIsUp()) return false;
    LobbyScreen* lobby = _c.lobby ? _c.lobby() : nullptr;
    // Fully shown: the screen takes input only from then on.
    return lobby && lobby->GetRaycaster() && lobby->GetRaycaster()->Enabled();
}

void LobbyAutoplay::Update(double dt) {
    if (_gaveUp) return;
    _wait -= dt;
    if (_wait > 0 || GetEngine().RealTime() < _retryAt) return;
    if (!Ready()) {
        _wait = ActionSeconds;
        return;
    }
    // Ready has just found a lobby in this same pass, so the pointer is not tested again.
    LobbyScreen& lobby = *_c.lobby();
    int target = -1;
    for (int i = 0; i < int(lobby._items.size()); ++i)
        if (LobbyItem* item = lobby._items[i].Get(); item && LobbyItemTypeName(item->Type()) == _roomType) target = i;
    if (target < 0 || LobbyItemTypeFromName(_roomType) == LobbyItemType::store) {
        engine::Log::Error("Autoplay: the lobby has no table type \"" + _roomType + "\"");
        _gaveUp = true;
        return;
    }
    _wait = ActionSeconds;
    // One step per pass: from index 0, a target of 2 takes two OnScrollLeft steps at least 0.4 s
    // apart, and the pass after them plays.
    if (lobby.ActiveItemIndex() < target) return lobby.OnScrollLeft();
    if (lobby.ActiveItemIndex() > target) return lobby.OnScrollRight();
    LobbyItem* item = lobby.ActiveItem();
    if (item->IsLocked()) {
        engine::Log::Error("Autoplay: the table type \"" + _roomType + "\" is locked at this level");
        _gaveUp = true;
        return;
    }
    engine::Log::Info("Autoplay: play " + _roomType);
    lobby.PlayActiveItem();
    _retryAt = GetEngine().RealTime() + RetrySeconds;
}

}  // namespace zob
