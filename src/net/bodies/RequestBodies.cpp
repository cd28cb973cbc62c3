/*
 * Builds the field tables that drive JSON writing and reading of the HTTPS request bodies. Each
 * table is a function-local static, built on the first call to that type's JsonFields() and shared
 * afterwards; its order is the key order in the output.
 */
#include "net/bodies/RequestBodies.h"

namespace zob {

// The member name itself becomes the JSON key, so renaming a member changes the wire format. A
// member missing from its list still compiles but is neither written nor read.
ZOB_JSON_RECORD(AuthRequestBody, ZOB_FIELD(access_token), ZOB_FIELD(uid), ZOB_FIELD(userId), ZOB_FIELD(name),
                ZOB_FIELD(device_version), ZOB_FIELD(device_type), ZOB_FIELD(device_model), ZOB_FIELD(game_version),
                ZOB_FIELD(avatarUrl), ZOB_FIELD(socialAvatarUrl), ZOB_FIELD(gender), ZOB_FIELD(platform),
                ZOB_FIELD(zone), ZOB_FIELD(email), ZOB_FIELD(onesignalId))
ZOB_JSON_RECORD(BaseRequestBody, ZOB_FIELD(userId))
ZOB_JSON_RECORD(GetRoomsRequestBody, ZOB_FIELD(uid), ZOB_FIELD(zone))
ZOB_JSON_RECORD(GetStoreItemsRequestBody, ZOB_FIELD(userId), ZOB_FIELD(platform))
ZOB_JSON_RECORD(GetMagicCardRequestBody, ZOB_FIELD(userId))
ZOB_JSON_RECORD(GetUserUpdateRequestBody, ZOB_FIELD(userId))
ZOB_JSON_RECORD(CheckImmediatelyUpdateBody, ZOB_FIELD(gameVersion), ZOB_FIELD(deviceType))
ZOB_JSON_RECORD(GetAvailableOffersRequestBody, ZOB_FIELD(userId), ZOB_FIELD(screen))
ZOB_JSON_RECORD(LeaderboardRequestBody, ZOB_FIELD(userId), ZOB_FIELD(type))
ZOB_JSON_RECORD(GetOffersRequestBody, ZOB_FIELD(userId), ZOB_FIELD(screen), ZOB_FIELD(action), ZOB_FIELD(popup),
                ZOB_FIELD(type), ZOB_FIELD(result), ZOB_FIELD(platform), ZOB_FIELD(version), ZOB_FIELD(state))
ZOB_JSON_RECORD(BuyProductRequestParams, ZOB_FIELD(userId), ZOB_FIELD(amount), ZOB_FIELD(currency), ZOB_FIELD(receipt))
ZOB_JSON_RECORD(BuyProductRequestBody, ZOB_FIELD(token), ZOB_FIELD(userId), ZOB_FIELD(platform), ZOB_FIELD(params))

}  // namespace zob
