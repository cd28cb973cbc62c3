#pragma once

// Bodies the server publishes on the player's client channels, and the records they share.
// Strings read null or absent as ""; nullable numbers and objects whose absence means something are optional.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/json/JsonRecord.h"

namespace zob {

// The decoder picks the concrete type from the id passed to it, not from evt, which is just read
// along with the other fields.
struct BaseSocketReceive {
    int evt = 0;  // the event id, under "event" on the wire

    // The declared destructor below would suppress the implicit moves, and declaring a move would
    // in turn delete the copies, so all of them are spelled out.
    BaseSocketReceive() = default;
    BaseSocketReceive(const BaseSocketReceive&) = default;
    BaseSocketReceive(BaseSocketReceive&&) = default;
    BaseSocketReceive& operator=(const BaseSocketReceive&) = default;
    BaseSocketReceive& operator=(BaseSocketReceive&&) = default;
    // Virtual so that a slot's body can be tested for its concrete type.
    virtual ~BaseSocketReceive() = default;
    ZOB_JSON_RECORD_DECL();
};

// ---------------------------------------------------------------- shared records

struct Card {
    int suit = 0;  // CardSuit
    std::optional<int> value;  // index within the suit; null means 0
    ZOB_JSON_RECORD_DECL();
};

struct TooltipData {
    std::string cardName;
    int collectCount = 0;
    ZOB_JSON_RECORD_DECL();
};

struct UserInfo {
    int userId = 0;
    std::string userName;
    std::string name;
    std::string avatarURL;
    int wins = 0;
    int loses = 0;
    int total = 0;
    int level = 0;
    std::vector<int> gifts;
    int gender = 0;
    int rate = 0;
    bool isBot = false;
    int cardsCount = 0;
    int timeout = 0;
    int seat = 0;
    ZOB_JSON_RECORD_DECL();
};

struct UserHand {
    int userId = 0;
    int userCardsCount = 0;
    int newCardCount = 0;
    ZOB_JSON_RECORD_DECL();
};

struct PublicInfo {
    int deckCount = 0;
    int timeout = 0;
    std::vector<UserHand> users;
    std::string roomType;
    ZOB_JSON_RECORD_DECL();
};

struct DataUsers {
    std::vector<UserInfo> usersInfo;
    std::vector<int> users;
    std::string roomType;
    ZOB_JSON_RECORD_DECL();
};

struct NextUser {
    int userId = 0;
    int timeout = 0;
    // 64 bits wide, so it must not be narrowed to int; unset means that the server gave no start
    // time.
    std::optional<std::int64_t> handStartTime;
    ZOB_JSON_RECORD_DECL();
};

// Here the cards are Card records, whereas GetCardsBody and ValidCardsBody carry theirs as
// strings, so code for one form does not fit the other.
struct RoundEndUserInfo {
    int timeout = 0;
    std::vector<Card> cards;
    std::vector<Card> validCards;
    int seat = 0;
    int position = 0;
    bool winner = false;
    bool looser = false;
    int missedAction = 0;
    int status = 0;
    int id = 0;
    int action = 0;
    int cardsValue = 0;
    ZOB_JSON_RECORD_DECL();
};

struct ChipsInfo {
    int gold = 0;
    int xp = 0;
    ZOB_JSON_RECORD_DECL();
};

struct GameEndUserInfo {
    int userId = 0;
    bool winner = false;
    int position = 0;
    ChipsInfo chipsInfo;
    ZOB_JSON_RECORD_DECL();
};

struct WelcomeUserCallbackData {
    std::string roomId;
    std::string roomType;
    int seats = 0;  // sent for a friends table, whose room type the rooms data does not hold
    ZOB_JSON_RECORD_DECL();
};

// ---------------------------------------------------------------- received bodies

struct JoinRoomBody : BaseSocketReceive {
    std::string roomId;
    std::string roomType;
    ZOB_JSON_RECORD_DECL();
};

struct GetCardsBody : BaseSocketReceive {
    std::vector<std::string> cards;
    std::vector<std::string> newCards;
    ZOB_JSON_RECORD_DECL();
};

struct ValidCardsBody : BaseSocketReceive {
    std::vector<std::string> cards;
    int action = 0;  // PlayedActionType
    int collectedCardsCount = 0;
    bool myTurn = false;
    ZOB_JSON_RECORD_DECL();
};

struct RoundEndBody : BaseSocketReceive {
    std::string roomType;
    bool gameEnded = false;
    bool forceEnd = false;
    std::vector<RoundEndUserInfo> usersInfo;
    int winner = 0;
    ZOB_JSON_RECORD_DECL();
};

struct PlayedCardBody : BaseSocketReceive {
    std::optional<int> affectedUser;
    int botCount = 0;
    std::string card;
    std::vector<Card> currentHand;
    bool isBot = false;
    int nextDirection = 0;
    int nextUser = 0;
    bool sayAce = false;
    bool sayEight = false;
    bool sayZob = false;
    std::optional<TooltipData> tooltipObject;
    int timeout = 0;  // milliseconds
    int type = 0;  // PlayedActionType
    std::optional<int> userId;  // absent for the table's opening card
    // Unset when the message names no suit, which a plain int could not tell apart from suit 0.
    std::optional<int> wishSuit;
    bool longSound = false;
    ZOB_JSON_RECORD_DECL();
};

struct NewRoundBody : BaseSocketReceive {
    PublicInfo publicInfo;
    ZOB_JSON_RECORD_DECL();
};

// Adds no fields, yet stays a separate type so that its slot and BodyAs can tell it from the other
// bodies.
struct UpdateRoundScoreBody : BaseSocketReceive {
    ZOB_JSON_RECORD_DECL();
};

struct CollectCardsBody : BaseSocketReceive {
    ZOB_JSON_RECORD_DECL();
};

struct LastHandCards : BaseSocketReceive {
    ZOB_JSON_RECORD_DECL();
};

struct WelcomeUserCallbackBody : BaseSocketReceive {
    std::optional<WelcomeUserCallbackData> data;  // empty: no game to resume
    ZOB_JSON_RECORD_DECL();
};

struct TakeGameIdBody : BaseSocketReceive {
    ZOB_JSON_RECORD_DECL();
};

// roomType occurs twice, here and inside data. They are read from different levels of the JSON,
// and nothing here makes them equal.
struct PlayersInfoBody : BaseSocketReceive {
    std::string roomId;
    std::string roomType;
    DataUsers data;
    ZOB_JSON_RECORD_DECL();
};

struct UserCardsValueBody : BaseSocketReceive {
    int userCardsValue = 0;
    ZOB_JSON_RECORD_DECL();
};

struct AnnouncementBody : BaseSocketReceive {
    ZOB_JSON_RECORD_DECL();
};

struct AllowPlayBody : BaseSocketReceive {
    bool allowPlay = false;
    std::string roomType;
    int message = 0;  // refusal reason: 1 not enough gold, -2 maintenance
    bool replay = false;
    ZOB_JSON_RECORD_DECL();
};

struct GameEndBody : BaseSocketReceive {
    std::vector<GameEndUserInfo> data;
    bool forceEnd = false;
    ZOB_JSON_RECORD_DECL();
};

struct ReconnectGameStateData {
    std::vector<std::string> userCards;
    std::vector<std::string> cards;
    NextUser nextUser;
    Card lastCard;
    int deckCardsCount = 0;
    std::vector<UserInfo> usersInfo;
    std::vector<int> users;
    int totalRates = 0;
    ValidCardsBody validCards;
    int nextDirection = 0;  // 1 or -1; 0 when the server does not say
    std::optional<int> wishSuit;  // the suit in force, when one was wished
    ZOB_JSON_RECORD_DECL();
};

struct ReconnectGameStateBody : BaseSocketReceive {
    ReconnectGameStateData data;
    ZOB_JSON_RECORD_DECL();
};

struct DealCardsBody : BaseSocketReceive {
    std::string roomId;
    int userId = 0;
    int cardCount = 0;
    ZOB_JSON_RECORD_DECL();
};

struct UserRatesBody : BaseSocketReceive {
    int totalRates = 0;
    int userRate = 0;
    ZOB_JSON_RECORD_DECL();
};

// A human seated in a friends room, host first, in join order.
struct FriendRoomPlayer {
    int userId = 0;
    std::string name;
    std::string avatar;
    ZOB_JSON_RECORD_DECL();
};

// The server's word on the player's friends room. Fields a status does not use stay empty.
struct FriendRoomBody : BaseSocketReceive {
    std::string status;  // "open", "none", "left", "closed", "started", "refused"
    std::string roomCode;  // six digits, leading zeros kept
    std::string baseRoomType;  // the room type whose seats and stake apply
    int seats = 0;
    int bet = 0;
    int hostId = 0;
    bool isHost = false;
    std::vector<FriendRoomPlayer> players;
    std::int64_t expiresAt = 0;  // ms since the epoch
    std::string reason;  // for "refused" and "closed"
    std::int64_t retryAfterMs = 0;  // for the reason "tooManyTries"
    int request = 0;  // for "refused": the event id refused
    ZOB_JSON_RECORD_DECL();
};

// The body of a slot as its concrete type, or null when the slot holds another type (or nothing).
template <class T>
std::shared_ptr<const T> BodyAs(const std::shared_ptr<const BaseSocketReceive>& body) {
    // The result shares ownership with the argument. A PlayedCardBody asked for as RoundEndBody
    // gives null, and so does a null argument; asking for BaseSocketReceive accepts any body.
    return std::dynamic_pointer_cast<const T>(body);
}

}  // namespace zob
