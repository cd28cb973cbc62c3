#pragma once

#include <functional>
#include <memory>

#include "engine/base/Object.h"
#include "lobby/LobbyItemType.h"
#include "net/bodies/SendBodies.h"

namespace zob {

class FindRoomGate;

// One lobby item's logic: asks the server for a table of its type, or opens the store.
class LobbyItemController {
public:
    struct Collaborators {
        std::function<void(const FindRoomSendBody&)> sendFindRoom;  // on the user channel
        std::function<int()> localUserId;
        std::function<void()> lobbyToStoreTransition;
        std::function<void(int soundId)> playSfx;
        engine::Ref<FindRoomGate> findRoomGate;  // one request at a time, across the items
    };

    enum SoundId { ButtonClick = 2, Lock = 15 };

    explicit LobbyItemController(Collaborators collaborators) : _c(std::move(collaborators)) {}

    void ButtonHandler(LobbyItemType type);
    void PlayLockSound();

private:
    Collaborators _c;
};

}  // namespace zob
