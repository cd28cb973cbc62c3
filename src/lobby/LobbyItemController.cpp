/*
 * Plays the click, then either opens the store or takes the shared gate and sends a find-room
 * request for the item's type.
 */
#include "lobby/LobbyItemController.h"

#include "engine/core/Log.h"
#include "lobby/FindRoomGate.h"

namespace zob {

void LobbyItemController::ButtonHandler(LobbyItemType type) {
    if (_c.playSfx) _c.playSfx(ButtonClick);
    if (type == LobbyItemType::store) {
        if (_c.lobbyToStoreTransition) _c.lobbyToStoreTransition();
        return;
    }
    // The store branch has already returned, so it never takes the gate;
    // LobbyScreenController::AllowPlay ends it when the answer arrives.
    if (_c.findRoomGate && !_c.findRoomGate->TryBegin()) {
        engine::Log::Info("Find-room not sent: the last request has not been answered yet");
        return;
    }
    FindRoomSendBody body;
    body.userId = _c.localUserId ? _c.localUserId() : 0;
    body.roomType = LobbyItemTypeName(type);
    if (_c.sendFindRoom) _c.sendFindRoom(body);
}

void LobbyItemController::PlayLockSound() {
    if (_c.playSfx) _c.playSfx(Lock);
}

}  // namespace zob
