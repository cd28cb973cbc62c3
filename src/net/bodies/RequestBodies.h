/*
 * Plain data records for the HTTPS requests: a caller fills in the members and the JSON writer
 * walks the field table that each type declares. Optional members distinguish unset from empty,
 * while plain numbers and flags have no unset state and go out with their defaults.
 */
#pragma once

// Bodies of the HTTPS requests. Strings the client may leave unset are optional so that they go out as null.

#include <optional>
#include <string>

#include "net/json/JsonRecord.h"

namespace zob {

using NullableString = std::optional<std::string>;

// Here userId is an optional string, unlike the int in the other bodies. A default-constructed
// body still writes all fifteen keys, each as null.
struct AuthRequestBody {
    NullableString access_token;
    NullableString uid;
    NullableString userId;
    NullableString name;
    NullableString device_version;
    NullableString device_type;
    NullableString device_model;
    NullableString game_version;
    NullableString avatarUrl;
    NullableString socialAvatarUrl;
    NullableString gender;
    NullableString platform;
    NullableString zone;
    NullableString email;
    NullableString onesignalId;
    ZOB_JSON_RECORD_DECL();
};

struct BaseRequestBody {
    int userId = 0;
    ZOB_JSON_RECORD_DECL();
};

struct GetRoomsRequestBody {
    int uid = 0;
    NullableString zone;
    ZOB_JSON_RECORD_DECL();
};

struct GetStoreItemsRequestBody {
    int userId = 0;
    NullableString platform;
    ZOB_JSON_RECORD_DECL();
};

struct GetMagicCardRequestBody {
    int userId = 0;
    ZOB_JSON_RECORD_DECL();
};

struct GetUserUpdateRequestBody {
    int userId = 0;
    ZOB_JSON_RECORD_DECL();
};

struct CheckImmediatelyUpdateBody {
    NullableString gameVersion;
    NullableString deviceType;
    ZOB_JSON_RECORD_DECL();
};

struct GetAvailableOffersRequestBody {
    int userId = 0;
    NullableString screen;
    ZOB_JSON_RECORD_DECL();
};

struct LeaderboardRequestBody {
    int userId = 0;
    int type = 0;
    ZOB_JSON_RECORD_DECL();
};

struct GetOffersRequestBody {
    int userId = 0;
    NullableString screen;
    NullableString action;
    // Written as false unless set; it can't go out as null.
    bool popup = false;
    NullableString type;
    NullableString result;
    NullableString platform;
    NullableString version;
    NullableString state;
    ZOB_JSON_RECORD_DECL();
};

struct BuyProductRequestParams {
    int userId = 0;
    // Written in the shortest form that reads back to the same float, so 4.99f goes out as 4.99;
    // an infinity or NaN becomes null.
    float amount = 0;
    NullableString currency;
    NullableString receipt;
    ZOB_JSON_RECORD_DECL();
};

struct BuyProductRequestBody {
    NullableString token;
    int userId = 0;
    NullableString platform;
    // Nested as an object when set, null otherwise. Its userId is separate from the one above, and
    // nothing here keeps the two equal.
    std::optional<BuyProductRequestParams> params;
    ZOB_JSON_RECORD_DECL();
};

}  // namespace zob
