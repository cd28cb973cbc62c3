/*
 * Defines the field tables that the JSON writer and both readers walk for the outgoing bodies. A
 * member missing from its list is neither written nor read.
 */
#include "net/bodies/SendBodies.h"

namespace zob {

// Self is bound inside each ZOB_JSON_RECORD, so these inherited members get offsets measured in
// that record's own layout.
#define ZOB_SEND_BASE ZOB_FIELD_AS(evnt, "event"), ZOB_FIELD(eventName)

// Unset optionals are still written, as null: a WelcomeBody with only userId 7 filled in ends with
// "roomId":null,"userId":7.
ZOB_JSON_RECORD(BaseSendBody, ZOB_SEND_BASE)
ZOB_JSON_RECORD(WelcomeBody, ZOB_SEND_BASE, ZOB_FIELD(roomId), ZOB_FIELD(userId))
ZOB_JSON_RECORD(FindRoomSendBody, ZOB_SEND_BASE, ZOB_FIELD(userId), ZOB_FIELD(roomType))
ZOB_JSON_RECORD(PlaySendBody, ZOB_SEND_BASE, ZOB_FIELD(card), ZOB_FIELD(roomId), ZOB_FIELD(type), ZOB_FIELD(userId),
                ZOB_FIELD(wishSuit))
ZOB_JSON_RECORD(SayHelloSendBody, ZOB_SEND_BASE, ZOB_FIELD(roomId), ZOB_FIELD(userId))
ZOB_JSON_RECORD(SayHelloReconnectBody, ZOB_SEND_BASE, ZOB_FIELD(roomId), ZOB_FIELD(userId))
ZOB_JSON_RECORD(UserLeaveSendBody, ZOB_SEND_BASE, ZOB_FIELD(roomId), ZOB_FIELD(userId))
ZOB_JSON_RECORD(ReplayGameSendBody, ZOB_SEND_BASE, ZOB_FIELD(userId), ZOB_FIELD(roomType), ZOB_FIELD(roomId))
ZOB_JSON_RECORD(CreateFriendGameBody, ZOB_SEND_BASE, ZOB_FIELD(roomType), ZOB_FIELD(baseRoomType))
ZOB_JSON_RECORD(JoinFriendGameBody, ZOB_SEND_BASE, ZOB_FIELD(roomCode))
ZOB_JSON_RECORD(GetFriendGameBody, ZOB_SEND_BASE, ZOB_FIELD(roomType))
ZOB_JSON_RECORD(StartFriendGameBody, ZOB_SEND_BASE, ZOB_FIELD(roomType), ZOB_FIELD(fillWithBots))

}  // namespace zob
