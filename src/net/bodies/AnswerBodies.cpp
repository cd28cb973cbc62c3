/*
 * Lists, record by record, the members that take part in JSON for the HTTPS answer types. Each
 * list is the counterpart of a ZOB_JSON_RECORD_DECL in the struct, and the two have to be kept in
 * step by hand. Nested records such as PlayerCurrencyData have lists of their own, and
 * AuthResponseBody simply names the members that hold them. The answers that are plain maps or
 * vectors, such as RoomsResponse, are aliases and need no list here; only their element types
 * appear.
 */
#include "net/bodies/AnswerBodies.h"

namespace zob {

// ZOB_FIELD is given the member name alone, with no separate key, so the C++ spelling is tied to
// the wire. Members such as sliver, loses or _id should therefore not be renamed or tidied for
// style. When a member is added to a struct, add it to the list here as well, since the struct
// definition by itself does not name it to the JSON code.
ZOB_JSON_RECORD(BonusData, ZOB_FIELD(type), ZOB_FIELD(currency), ZOB_FIELD(amount), ZOB_FIELD(giftType))
ZOB_JSON_RECORD(PlayerCurrencyData, ZOB_FIELD(crystal), ZOB_FIELD(gold), ZOB_FIELD(sliver))
ZOB_JSON_RECORD(PlayerStatisticsData, ZOB_FIELD(wins), ZOB_FIELD(loses), ZOB_FIELD(outs), ZOB_FIELD(draws))
ZOB_JSON_RECORD(PlayerLevelData, ZOB_FIELD(level), ZOB_FIELD(xp), ZOB_FIELD(edge))
ZOB_JSON_RECORD(WheelData, ZOB_FIELD(allowed))
ZOB_JSON_RECORD(SettingsData, ZOB_FIELD(sound), ZOB_FIELD(music), ZOB_FIELD(vibration), ZOB_FIELD(messages),
                ZOB_FIELD(language))
ZOB_JSON_RECORD(AuthResponseBody, ZOB_FIELD(jwt), ZOB_FIELD(userId), ZOB_FIELD(avatarURL), ZOB_FIELD(bonuses),
                ZOB_FIELD(gender), ZOB_FIELD(name), ZOB_FIELD(lastLogin), ZOB_FIELD(playerCurrency),
                ZOB_FIELD(playerStatistics), ZOB_FIELD(playerLevel), ZOB_FIELD(wheelData), ZOB_FIELD(settings))
ZOB_JSON_RECORD(LobbyItemBody, ZOB_FIELD(type), ZOB_FIELD(bet), ZOB_FIELD(currency), ZOB_FIELD(rake),
                ZOB_FIELD(percent), ZOB_FIELD(minLevel), ZOB_FIELD(visibility), ZOB_FIELD(playersCount))
ZOB_JSON_RECORD(GoldStoreItemBody, ZOB_FIELD(_id), ZOB_FIELD(id), ZOB_FIELD(packSize), ZOB_FIELD(productId),
                ZOB_FIELD(fakeValue), ZOB_FIELD(value), ZOB_FIELD(bestValue), ZOB_FIELD(bestSeller), ZOB_FIELD(prize),
                ZOB_FIELD(price), ZOB_FIELD(type), ZOB_FIELD(multiplier), ZOB_FIELD(section), ZOB_FIELD(platform))
ZOB_JSON_RECORD(FreeStoreItemBody, ZOB_FIELD(_id), ZOB_FIELD(value), ZOB_FIELD(type), ZOB_FIELD(available),
                ZOB_FIELD(section), ZOB_FIELD(maxValue), ZOB_FIELD(minValue), ZOB_FIELD(remaining), ZOB_FIELD(reason))
ZOB_JSON_RECORD(StoreItemsResponse, ZOB_FIELD(gold), ZOB_FIELD(free))
ZOB_JSON_RECORD(UserUpdateResponseBody, ZOB_FIELD(outs), ZOB_FIELD(wins), ZOB_FIELD(loses), ZOB_FIELD(total),
                ZOB_FIELD(gold), ZOB_FIELD(edge), ZOB_FIELD(xp), ZOB_FIELD(level), ZOB_FIELD(vipDt),
                ZOB_FIELD(fullName))
ZOB_JSON_RECORD(LevelUpPrize, ZOB_FIELD(type), ZOB_FIELD(amount))
ZOB_JSON_RECORD(LevelUpResponseBody, ZOB_FIELD(level), ZOB_FIELD(prize))
ZOB_JSON_RECORD(CheckNotificationsData, ZOB_FIELD(success), ZOB_FIELD(notifications))
ZOB_JSON_RECORD(MagicCardData, ZOB_FIELD(type), ZOB_FIELD(value))
ZOB_JSON_RECORD(MagicCardOpenedData, ZOB_FIELD(success), ZOB_FIELD(remaining))
ZOB_JSON_RECORD(TryViewVideoData, ZOB_FIELD(remaining), ZOB_FIELD(status))
ZOB_JSON_RECORD(VideoViewedData, ZOB_FIELD(gold), ZOB_FIELD(remaining))
ZOB_JSON_RECORD(PurchaseSuccessData, ZOB_FIELD(success), ZOB_FIELD(total), ZOB_FIELD(type), ZOB_FIELD(amount),
                ZOB_FIELD(message))
ZOB_JSON_RECORD(AvailaleOffersData, ZOB_FIELD(type), ZOB_FIELD(index), ZOB_FIELD(available))
ZOB_JSON_RECORD(LeaderboardUserInfo, ZOB_FIELD(userId), ZOB_FIELD(rank), ZOB_FIELD(level), ZOB_FIELD(avatarURL),
                ZOB_FIELD(fullName), ZOB_FIELD(points), ZOB_FIELD(reward))
ZOB_JSON_RECORD(LeaderboardData, ZOB_FIELD(success), ZOB_FIELD(users), ZOB_FIELD(userPosition),
                ZOB_FIELD(allUsersCount), ZOB_FIELD(available), ZOB_FIELD(type))
ZOB_JSON_RECORD(CheckImmediatelyUpdateData, ZOB_FIELD(updateAvailable), ZOB_FIELD(url), ZOB_FIELD(force),
                ZOB_FIELD(version))

}  // namespace zob
