#pragma once

// Bodies the client publishes on its server channels. Each one is born with its event id and the server
// handler name, so a caller only fills in the payload.

#include <optional>
#include <string>

#include "net/WebSocketEvents.h"
#include "net/json/JsonRecord.h"

namespace zob {

struct BaseSendBody {
    int evnt = 0;  // the event id, under "event" on the wire
    std::optional<std::string> eventName;

    BaseSendBody() = default;
    BaseSendBody(WebSocketEvents id, std::string name) : evnt(static_cast<int>(id)), eventName(std::move(name)) {}
    ZOB_JSON_RECORD_DECL();
};

struct WelcomeBody : BaseSendBody {
    WelcomeBody() : BaseSendBody(WebSocketEvents::WelcomeUser, "userChannel.welcome") {}
    std::optional<std::string> roomId;
    int userId = 0;
    ZOB_JSON_RECORD_DECL();
};

struct FindRoomSendBody : BaseSendBody {
    FindRoomSendBody() : BaseSendBody(WebSocketEvents::FindRoom, "userChannel.findRoom") {}
    int userId = 0;
    std::optional<std::string> roomType;  // "duel", "party", "classic"
    ZOB_JSON_RECORD_DECL();
};

struct PlaySendBody : BaseSendBody {
    PlaySendBody() : BaseSendBody(WebSocketEvents::Play, "roomChannel.play") {}
    std::optional<std::string> card;  // the code played, or "false" for take, pass and wish
    std::optional<std::string> roomId;
    int type = 0;  // PlayedActionType
    int userId = 0;
    std::optional<int> wishSuit;  // CardSuit, for a wish only
    ZOB_JSON_RECORD_DECL();
};

struct SayHelloSendBody : BaseSendBody {
    SayHelloSendBody() : BaseSendBody(WebSocketEvents::AdminCharge, "roomChannel.sayHello") {}
    std::optional<std::string> roomId;
    int userId = 0;
    ZOB_JSON_RECORD_DECL();
};

struct SayHelloReconnectBody : BaseSendBody {
    SayHelloReconnectBody() : BaseSendBody(WebSocketEvents::SayHelloReconnect, "roomChannel.sayHelloReconnect") {}
    std::optional<std::string> roomId;
    int userId = 0;
    ZOB_JSON_RECORD_DECL();
};

struct UserLeaveSendBody : BaseSendBody {
    UserLeaveSendBody() : BaseSendBody(WebSocketEvents::ForceLeaveUser, "userChannel.leaveUser") {}
    std::optional<std::string> roomId;  // null when leaving from the lobby
    int userId = 0;
    ZOB_JSON_RECORD_DECL();
};

struct ReplayGameSendBody : BaseSendBody {
    ReplayGameSendBody() : BaseSendBody(WebSocketEvents::Replay, "userChannel.replay") {}
    int userId = 0;
    std::optional<std::string> roomType;
    std::optional<std::string> roomId;
    ZOB_JSON_RECORD_DECL();
};

struct CreateFriendGameBody : BaseSendBody {
    CreateFriendGameBody() : BaseSendBody(WebSocketEvents::CreateFriendRoom, "userChannel.createFriendRoom") {}
    std::optional<std::string> roomType = "friends";
    std::optional<std::string> baseRoomType;  // whose seats and stake; null: the server's default
    ZOB_JSON_RECORD_DECL();
};

struct JoinFriendGameBody : BaseSendBody {
    JoinFriendGameBody() : BaseSendBody(WebSocketEvents::JoinFriendRoom, "userChannel.joinFriendRoom") {}
    std::optional<std::string> roomCode;
    ZOB_JSON_RECORD_DECL();
};

// One body for asking for a friends' room and for leaving it.
struct GetFriendGameBody : BaseSendBody {
    GetFriendGameBody() : BaseSendBody(WebSocketEvents::GetFriendRoom, "userChannel.getFriendRoom") {}
    static GetFriendGameBody Leave() {
        GetFriendGameBody body;
        body.evnt = static_cast<int>(WebSocketEvents::LeaveFriendRoom);
        body.eventName = "userChannel.leaveFriendRoom";
        return body;
    }
    std::optional<std::string> roomType = "friends";
    ZOB_JSON_RECORD_DECL();
};

// The host starts the friends room; with fillWithBots, bots take the empty seats.
struct StartFriendGameBody : BaseSendBody {
    StartFriendGameBody() : BaseSendBody(WebSocketEvents::StartFriendRoom, "userChannel.startFriendRoom") {}
    std::optional<std::string> roomType = "friends";
    bool fillWithBots = false;
    ZOB_JSON_RECORD_DECL();
};

}  // namespace zob
