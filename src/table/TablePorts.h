#pragma once

#include <functional>
#include <string>

#include "engine/reactive/Subscription.h"
#include "net/bodies/AnswerBodies.h"
#include "net/bodies/SendBodies.h"

namespace zob {

// What the table's flow asks of the rest of the game, beyond the room's announcements (which arrive
// through the event slots). The table's installer binds them to the network, the session, navigation,
// panels, popups, sound and the application; tests stand in for them. Main thread only.

// The server.
class ITableServer {
public:
    virtual ~ITableServer() = default;
    virtual void SendUserLeave(const UserLeaveSendBody& body) = 0;
    virtual void SendReplay(const ReplayGameSendBody& body) = 0;
    virtual void CloseRoomChannels() = 0;
    virtual void DisconnectSocket() = 0;
    // Asks for the player's record again; `done` hears the answer (a failure is not told).
    virtual void UpdateUserInfo(std::function<void(const UserUpdateResponseBody&)> done) = 0;
};

// The signed-in player. It outlives every table.
class ITableSession {
public:
    virtual ~ITableSession() = default;
    virtual int LocalUserId() const = 0;
    virtual std::string RoomId() const = 0;
    virtual std::string LastPlayedRoomType() const = 0;
    virtual int Gold() const = 0;
    virtual void UpdateUserCoins(int gold) = 0;
    virtual void UpdateUserData(const UserUpdateResponseBody& body) = 0;
};

// What shows around the table and the ways out of it. It outlives every table, so what it is asked
// still happens when the request drops the table (a popup's own hide after the way to the lobby).
class ITableShell {
public:
    using Callback = std::function<void()>;
    virtual ~ITableShell() = default;
    virtual void GameToLobby() = 0;
    virtual void HideWaitingPlayersPanel() = 0;
    virtual void ShowPlayerAvatarPanel() = 0;
    virtual void HidePlayerAvatarPanel() = 0;
    virtual void ShowWantToReplayPanel(bool won, Callback onCountDownDone, Callback onReplay, float seconds) = 0;
    virtual void HideWantToReplayPanel() = 0;
    virtual void ShowExitGamePopup(Callback onNo, Callback onYes) = 0;
    virtual void HidePopup() = 0;
    virtual void ShowMessagePopup(const std::string& key) = 0;  // a localized text key
    virtual void PlaySfx(int soundId) = 0;
    virtual void PlaySfxFromArray(int listId, int index) = 0;
    [[nodiscard]] virtual engine::Subscription ObserveFocus(std::function<void(bool)> handler) = 0;
    virtual double Now() const = 0;  // the real clock, seconds
    virtual void ReloadScene() = 0;
};

}  // namespace zob
