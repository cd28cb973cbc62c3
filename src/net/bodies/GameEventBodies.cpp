/*
 * Defines, for each record and body struct declared in the header, the list of members that JSON
 * reading works from. Shared records such as Card and UserInfo come first, then the bodies that
 * hold them as single values, optionals or vectors. A member left out of its list is unknown to
 * the reader, so a new field needs both a declaration in the header and an entry here. ZOB_FIELD
 * is given only the member, with no separate key, so spellings such as "looser" and "loses" are
 * part of the wire format and cannot be tidied freely.
 */
#include "net/bodies/GameEventBodies.h"

namespace zob {

// The member is evt but its key is "event", hence ZOB_FIELD_AS. This record also serves as the
// whole body of ChargeUser (36), where {"event":36} gives evt = 36. Derived bodies name the
// inherited evt again through ZOB_EVT at the head of their own lists, and some, such as
// CollectCardsBody, list nothing else; a new body should do the same. A freshly made body has evt
// 0, which is also the number of WelcomeUser, so 0 alone does not prove that an id was read.
ZOB_JSON_RECORD(BaseSocketReceive, ZOB_FIELD_AS(evt, "event"))

ZOB_JSON_RECORD(Card, ZOB_FIELD(suit), ZOB_FIELD(value))
ZOB_JSON_RECORD(TooltipData, ZOB_FIELD(cardName), ZOB_FIELD(collectCount))
ZOB_JSON_RECORD(UserInfo, ZOB_FIELD(userId), ZOB_FIELD(userName), ZOB_FIELD(name), ZOB_FIELD(avatarURL),
                ZOB_FIELD(wins), ZOB_FIELD(loses), ZOB_FIELD(total), ZOB_FIELD(level), ZOB_FIELD(gifts),
                ZOB_FIELD(gender), ZOB_FIELD(rate), ZOB_FIELD(isBot), ZOB_FIELD(cardsCount), ZOB_FIELD(timeout),
                ZOB_FIELD(seat))
ZOB_JSON_RECORD(UserHand, ZOB_FIELD(userId), ZOB_FIELD(userCardsCount), ZOB_FIELD(newCardCount))
ZOB_JSON_RECORD(PublicInfo, ZOB_FIELD(deckCount), ZOB_FIELD(timeout), ZOB_FIELD(users), ZOB_FIELD(roomType))
ZOB_JSON_RECORD(DataUsers, ZOB_FIELD(usersInfo), ZOB_FIELD(users), ZOB_FIELD(roomType))
ZOB_JSON_RECORD(NextUser, ZOB_FIELD(userId), ZOB_FIELD(timeout), ZOB_FIELD(handStartTime))
ZOB_JSON_RECORD(RoundEndUserInfo, ZOB_FIELD(timeout), ZOB_FIELD(cards), ZOB_FIELD(validCards), ZOB_FIELD(seat),
                ZOB_FIELD(position), ZOB_FIELD(winner), ZOB_FIELD(looser), ZOB_FIELD(missedAction), ZOB_FIELD(status),
                ZOB_FIELD(id), ZOB_FIELD(action), ZOB_FIELD(cardsValue))
ZOB_JSON_RECORD(ChipsInfo, ZOB_FIELD(gold), ZOB_FIELD(xp))
ZOB_JSON_RECORD(GameEndUserInfo, ZOB_FIELD(userId), ZOB_FIELD(winner), ZOB_FIELD(position), ZOB_FIELD(chipsInfo))
ZOB_JSON_RECORD(WelcomeUserCallbackData, ZOB_FIELD(roomId), ZOB_FIELD(roomType), ZOB_FIELD(seats))

#define ZOB_EVT ZOB_FIELD_AS(evt, "event")

ZOB_JSON_RECORD(JoinRoomBody, ZOB_EVT, ZOB_FIELD(roomId), ZOB_FIELD(roomType))
ZOB_JSON_RECORD(GetCardsBody, ZOB_EVT, ZOB_FIELD(cards), ZOB_FIELD(newCards))
ZOB_JSON_RECORD(ValidCardsBody, ZOB_EVT, ZOB_FIELD(cards), ZOB_FIELD(action), ZOB_FIELD(collectedCardsCount),
                ZOB_FIELD(myTurn))
ZOB_JSON_RECORD(RoundEndBody, ZOB_EVT, ZOB_FIELD(roomType), ZOB_FIELD(gameEnded), ZOB_FIELD(forceEnd),
                ZOB_FIELD(usersInfo), ZOB_FIELD(winner))
ZOB_JSON_RECORD(PlayedCardBody, ZOB_EVT, ZOB_FIELD(affectedUser), ZOB_FIELD(botCount), ZOB_FIELD(card),
                ZOB_FIELD(currentHand), ZOB_FIELD(isBot), ZOB_FIELD(nextDirection), ZOB_FIELD(nextUser),
                ZOB_FIELD(sayAce), ZOB_FIELD(sayEight), ZOB_FIELD(sayZob), ZOB_FIELD(tooltipObject), ZOB_FIELD(timeout),
                ZOB_FIELD(type), ZOB_FIELD(userId), ZOB_FIELD(wishSuit), ZOB_FIELD(longSound))
ZOB_JSON_RECORD(NewRoundBody, ZOB_EVT, ZOB_FIELD(publicInfo))
ZOB_JSON_RECORD(UpdateRoundScoreBody, ZOB_EVT)
ZOB_JSON_RECORD(CollectCardsBody, ZOB_EVT)
ZOB_JSON_RECORD(LastHandCards, ZOB_EVT)
ZOB_JSON_RECORD(WelcomeUserCallbackBody, ZOB_EVT, ZOB_FIELD(data))
ZOB_JSON_RECORD(TakeGameIdBody, ZOB_EVT)
ZOB_JSON_RECORD(PlayersInfoBody, ZOB_EVT, ZOB_FIELD(roomId), ZOB_FIELD(roomType), ZOB_FIELD(data))
ZOB_JSON_RECORD(UserCardsValueBody, ZOB_EVT, ZOB_FIELD(userCardsValue))
ZOB_JSON_RECORD(AnnouncementBody, ZOB_EVT)
ZOB_JSON_RECORD(AllowPlayBody, ZOB_EVT, ZOB_FIELD(allowPlay), ZOB_FIELD(roomType), ZOB_FIELD(message),
                ZOB_FIELD(replay))
ZOB_JSON_RECORD(GameEndBody, ZOB_EVT, ZOB_FIELD(data), ZOB_FIELD(forceEnd))
ZOB_JSON_RECORD(ReconnectGameStateData, ZOB_FIELD(userCards), ZOB_FIELD(cards), ZOB_FIELD(nextUser),
                ZOB_FIELD(lastCard), ZOB_FIELD(deckCardsCount), ZOB_FIELD(usersInfo), ZOB_FIELD(users),
                ZOB_FIELD(totalRates), ZOB_FIELD(validCards), ZOB_FIELD(nextDirection), ZOB_FIELD(wishSuit))
ZOB_JSON_RECORD(ReconnectGameStateBody, ZOB_EVT, ZOB_FIELD(data))
ZOB_JSON_RECORD(DealCardsBody, ZOB_EVT, ZOB_FIELD(roomId), ZOB_FIELD(userId), ZOB_FIELD(cardCount))
ZOB_JSON_RECORD(UserRatesBody, ZOB_EVT, ZOB_FIELD(totalRates), ZOB_FIELD(userRate))
ZOB_JSON_RECORD(FriendRoomPlayer, ZOB_FIELD(userId), ZOB_FIELD(name), ZOB_FIELD(avatar))
ZOB_JSON_RECORD(FriendRoomBody, ZOB_EVT, ZOB_FIELD(status), ZOB_FIELD(roomCode), ZOB_FIELD(baseRoomType),
                ZOB_FIELD(seats), ZOB_FIELD(bet), ZOB_FIELD(hostId), ZOB_FIELD(isHost), ZOB_FIELD(players),
                ZOB_FIELD(expiresAt), ZOB_FIELD(reason), ZOB_FIELD(retryAfterMs), ZOB_FIELD(request))

}  // namespace zob
