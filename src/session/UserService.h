#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Object.h"
#include "engine/reactive/Event.h"
#include "engine/reactive/ReactiveProperty.h"
#include "engine/reactive/Subscription.h"
#include "engine/routines/Scheduler.h"
#include "net/bodies/AnswerBodies.h"

namespace zob::engine {
class Engine;
class Sprite;
}  // namespace zob::engine

namespace zob {

// The signed-in player's session, held in memory for the scene: profile and balance, rooms,
// store catalogue, the room the player is in, the avatar, and the shown coin balance that coin
// displays follow. Main thread only; its animations and downloads die with it.
class UserService : public engine::Object {
public:
    explicit UserService(engine::Engine& engine);
    ~UserService() override;

    const AuthResponseBody& AuthData() const { return _authData; }
    AuthResponseBody& AuthData() { return _authData; }
    const RoomsResponse& LobbyData() const { return _lobbyData; }
    const std::string& RoomId() const { return _roomId; }
    // The seats of a table whose room type the rooms data does not hold (a friends table); 0: unknown.
    int TableSeats() const { return _tableSeats; }
    const std::string& LastPlayedRoomType() const { return _lastPlayedRoomType; }
    int UserId() const { return _authData.userId; }
    const std::shared_ptr<engine::Sprite>& UserAvatar() const { return _userAvatar.Value(); }
    // The avatar as it arrives (replayed to a new subscriber; empty until downloaded).
    engine::ReactiveProperty<std::shared_ptr<engine::Sprite>>& Avatar() { return _userAvatar; }
    // Raised after the profile (name, level, statistics, balance) changed: at sign-in and on updates.
    engine::Event<> ProfileChanged;
    bool HasSession() const { return _hasSession; }

    engine::ReactiveProperty<int>& Coins() { return _coins; }
    // Empty until the first store answer.
    engine::ReactiveProperty<std::shared_ptr<const StoreItemsResponse>>& StoreData() { return _storeData; }

    void SetAuthData(AuthResponseBody data);
    void SetRoomsData(RoomsResponse rooms) { _lobbyData = std::move(rooms); }
    void SetRoomType(std::string lobbyItemType) { _lastPlayedRoomType = std::move(lobbyItemType); }
    void SetRoomId(std::string roomId) { _roomId = std::move(roomId); }
    void SetTableSeats(int seats) { _tableSeats = seats; }
    void SetUserAvatar(std::shared_ptr<engine::Sprite> avatar) { _userAvatar.SetValue(std::move(avatar)); }
    void SetCoins(int value);
    void SetStoreData(StoreItemsResponse data);
    // Animates the shown balance to endValue over 0.7 s; the stored balance changes at once.
    void UpdateUserCoins(int endValue);
    std::optional<GoldStoreItemBody> GetGoldStoreItemById(const std::string& id) const;
    void UpdateUserData(const UserUpdateResponseBody& body);

    // The debug key (A raises the shown balance by 10); only when the settings allow debug keys.
    void EnableDebugKeys();

private:
    engine::Engine& _engine;
    AuthResponseBody _authData;
    bool _hasSession = false;
    RoomsResponse _lobbyData;
    std::string _roomId;
    int _tableSeats = 0;
    std::string _lastPlayedRoomType;
    engine::ReactiveProperty<std::shared_ptr<engine::Sprite>> _userAvatar;
    engine::ReactiveProperty<std::shared_ptr<const StoreItemsResponse>> _storeData;
    engine::ReactiveProperty<int> _coins{0};
    engine::Subscription _debugKeys;
};

}  // namespace zob
