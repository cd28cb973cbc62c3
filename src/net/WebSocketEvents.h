#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace zob {

// Realtime event ids; the numbers travel on the wire. 38 and 47..54 are not defined.
enum class WebSocketEvents : int {
    WelcomeUser = 0,
    FindRoom = 1,
    JoinRoom = 2,
    AnnouncementPrivate = 3,
    GetCards = 4,
    ValidCards = 5,
    RoundEnd = 6,
    PlayedCard = 7,
    Play = 8,
    OpenFirstCard = 9,
    NewRound = 10,
    UpdateRoundeScore = 11,
    CollectCards = 12,
    LastHandCards = 13,
    WelcomeUserCb = 14,
    TakeGameId = 15,
    PlayersInfo = 16,
    UserCardsValueTotal = 17,
    PlayBot = 18,
    AnnouncementPublic = 19,
    UsersInfo = 20,
    AllowPlay = 21,
    WelcomeConnect = 22,
    FirstPlay = 23,
    ForceLeave = 24,
    SendGift = 25,
    TakeGift = 26,
    ForceLeaveUser = 27,
    Metrics = 28,
    Emotion = 29,
    Next = 30,
    Replay = 31,
    GameEndData = 32,
    AdminCharge = 33,
    SayHelloReconnect = 34,
    TakeEmoji = 35,
    ChargeUser = 36,
    ReconnectGameState = 37,
    GameStateResponse = 39,
    DealCards = 40,
    UpdateDeckCards = 41,
    UserRates = 42,
    CreateFriendRoom = 43,
    JoinFriendRoom = 44,
    GetFriendRoom = 45,
    LeaveFriendRoom = 46,
    SendMetric = 55,
    FriendRoom = 56,  // the server's word on the player's friends room (its code, seats, refusals)
    StartFriendRoom = 57,
};

// Every defined id, ascending (one event slot per entry).
std::span<const WebSocketEvents> AllWebSocketEvents();

// The name of a defined id ("PlayedCard"), empty for an undefined one.
std::string_view WebSocketEventName(WebSocketEvents id);

// The id of a wire number, when that number is defined.
std::optional<WebSocketEvents> WebSocketEventFromId(int id);

}  // namespace zob
