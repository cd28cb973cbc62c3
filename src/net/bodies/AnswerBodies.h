/*
 * Plain value types that carry the server's HTTPS answers into the client. Larger answers are
 * composed of smaller records held by value or in vectors, so copying an answer copies its whole
 * tree and leaves no shared state. Numbers and flags have default initialisers, so a default-built
 * record reads as zero, false and empty instead of indeterminate. Some answers are a bare JSON map
 * or array and are therefore aliases of standard containers around a record.
 */
#pragma once

// Bodies of the HTTPS answers. Strings read null or absent as ""; nullable numbers are optional.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "net/json/JsonRecord.h"

namespace zob {

// Shared by the sign-in answer (bonuses) and the notifications answer (notifications), so a change
// to its fields affects both.
struct BonusData {
    std::string type;
    std::string currency;
    int amount = 0;
    std::string giftType;
    ZOB_JSON_RECORD_DECL();
};

struct PlayerCurrencyData {
    int crystal = 0;
    int gold = 0;  // the coin balance
    int sliver = 0;
    ZOB_JSON_RECORD_DECL();
};

struct PlayerStatisticsData {
    int wins = 0;
    int loses = 0;
    int outs = 0;
    // Optional so that a missing count stays distinct from 0 draws; test it or use value_or before
    // doing arithmetic.
    std::optional<int> draws;
    ZOB_JSON_RECORD_DECL();
};

struct PlayerLevelData {
    int level = 0;
    int xp = 0;
    int edge = 0;  // experience needed for the next level
    ZOB_JSON_RECORD_DECL();
};

struct WheelData {
    bool allowed = false;
    ZOB_JSON_RECORD_DECL();
};

struct SettingsData {
    bool sound = false;
    bool music = false;
    bool vibration = false;
    bool messages = false;
    std::string language;
    ZOB_JSON_RECORD_DECL();
};

struct AuthResponseBody {
    std::string jwt;  // the session token: never log it
    int userId = 0;
    std::string avatarURL;
    std::vector<BonusData> bonuses;
    int gender = 0;
    std::string name;
    std::string lastLogin;  // date-time text as the server writes it
    PlayerCurrencyData playerCurrency;
    PlayerStatisticsData playerStatistics;
    PlayerLevelData playerLevel;
    WheelData wheelData;
    SettingsData settings;
    ZOB_JSON_RECORD_DECL();
};

// RoomsResponse keeps these in a std::map, so iteration follows the sorted room keys and not the
// order in which the server wrote them.
struct LobbyItemBody {
    std::string type;
    int bet = 0;
    std::string currency;
    int rake = 0;
    int percent = 0;
    int minLevel = 0;
    bool visibility = false;
    int playersCount = 0;
    ZOB_JSON_RECORD_DECL();
};

// The rooms answer: room key -> room.
using RoomsResponse = std::map<std::string, LobbyItemBody>;

// Carries both _id, a text, and id, a number. They are separate wire fields and cannot stand in
// for each other.
struct GoldStoreItemBody {
    std::string _id;
    int id = 0;
    std::string packSize;
    std::string productId;
    int fakeValue = 0;
    int value = 0;
    bool bestValue = false;
    bool bestSeller = false;
    int prize = 0;
    float price = 0;
    std::string type;
    int multiplier = 0;
    std::string section;
    std::string platform;
    ZOB_JSON_RECORD_DECL();
};

struct FreeStoreItemBody {
    std::string _id;
    int value = 0;
    std::string type;
    bool available = false;
    std::string section;
    int maxValue = 0;
    int minValue = 0;
    int remaining = 0;
    int reason = 0;
    ZOB_JSON_RECORD_DECL();
};

struct StoreItemsResponse {
    std::vector<GoldStoreItemBody> gold;
    std::vector<FreeStoreItemBody> free;
    ZOB_JSON_RECORD_DECL();
};

// Flat, unlike the sign-in answer, which nests the same figures: gold sits in playerCurrency
// there, and xp, edge and level in playerLevel. It has no crystal, sliver or draws, so those
// cannot be refreshed from here.
struct UserUpdateResponseBody {
    int outs = 0;
    int wins = 0;
    int loses = 0;
    int total = 0;
    int gold = 0;
    int edge = 0;
    int xp = 0;
    int level = 0;
    std::string vipDt;
    std::string fullName;
    ZOB_JSON_RECORD_DECL();
};

struct LevelUpPrize {
    std::string type;
    int amount = 0;
    ZOB_JSON_RECORD_DECL();
};

// One level with its own prize list. The answer is a vector of these, so it can report several
// levels at once, or none when empty.
struct LevelUpResponseBody {
    int level = 0;
    std::vector<LevelUpPrize> prize;
    ZOB_JSON_RECORD_DECL();
};

using LevelUpResponse = std::vector<LevelUpResponseBody>;

struct CheckNotificationsData {
    bool success = false;
    std::vector<BonusData> notifications;
    ZOB_JSON_RECORD_DECL();
};

// The answer nests these two deep: a vector of groups, each a vector of cards. Either level can be
// empty, so check both before indexing.
struct MagicCardData {
    std::string type;
    int value = 0;
    ZOB_JSON_RECORD_DECL();
};

using MagicCardsResponse = std::vector<std::vector<MagicCardData>>;

struct MagicCardOpenedData {
    bool success = false;
    int remaining = 0;
    ZOB_JSON_RECORD_DECL();
};

struct TryViewVideoData {
    int remaining = 0;
    bool status = false;
    ZOB_JSON_RECORD_DECL();
};

struct VideoViewedData {
    int gold = 0;
    int remaining = 0;
    ZOB_JSON_RECORD_DECL();
};

// With success false by default, an instance that was never filled reads as a failed purchase, and
// its total of 0 should not be taken as a balance.
struct PurchaseSuccessData {
    bool success = false;
    int total = 0;  // the new coin balance
    std::string type;
    int amount = 0;
    std::string message;
    ZOB_JSON_RECORD_DECL();
};

struct AvailaleOffersData {
    std::string type;
    int index = 0;
    bool available = false;
    ZOB_JSON_RECORD_DECL();
};

using AvailableOffersResponse = std::vector<AvailaleOffersData>;

struct LeaderboardUserInfo {
    int userId = 0;
    int rank = 0;
    int level = 0;
    std::string avatarURL;
    std::string fullName;
    int points = 0;
    bool reward = false;
    ZOB_JSON_RECORD_DECL();
};

struct LeaderboardData {
    bool success = false;
    std::vector<LeaderboardUserInfo> users;
    int userPosition = 0;
    int allUsersCount = 0;
    bool available = false;
    int type = 0;
    ZOB_JSON_RECORD_DECL();
};

// Both flags start false, so a default-built answer neither announces an update nor forces one.
struct CheckImmediatelyUpdateData {
    bool updateAvailable = false;
    std::string url;
    bool force = false;
    std::string version;
    ZOB_JSON_RECORD_DECL();
};

}  // namespace zob
