#pragma once

#include <map>
#include <string>
#include <string_view>

namespace zob {

// Endpoint numbers as the server knows them; the numbers travel on the wire.
enum class RequestType : int {
    DevAuth = 0,
    UserAuthPavendri = 1,
    UserAuthFB = 2,
    UserAuthiOS = 3,
    UserAuthGoogle = 4,
    GetRooms = 5,
    UpdateSettings = 6,
    UpdateUserInfo = 7,
    GetStoreItems = 8,
    CheckLevelUp = 9,
    CheckNotifications = 10,
    MagicCardsOpened = 11,
    MagicCardsData = 12,
    TryViewVideo = 13,
    VideoViewed = 14,
    BuyProduct = 15,
    BuyChips = 16,
    GetAvailableOffers = 17,
    GetLeaderboardData = 18,
    GetOffers = 19,
    CheckImmediatelyUpdate = 20,
};

using EndpointMap = std::map<RequestType, std::string>;

std::string_view RequestTypeName(RequestType type);

// Every fixed path. The four per-user paths are absent until AddUserEndpoints, and BuyChips has no path.
EndpointMap BuildEndpoints();

// Adds the four per-user paths with the user id and platform of this moment ("{0}" id, "{1}" platform).
void AddUserEndpoints(EndpointMap& endpoints, int userId, std::string_view platform);

}  // namespace zob
