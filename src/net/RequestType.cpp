/*
 * Keeps the HTTP endpoints in one constexpr table and builds the path map from it in two stages.
 * BuildEndpoints copies the fixed paths, which need nothing but the table. AddUserEndpoints then
 * fills in the paths that carry a user id and platform, so it has to run once those are known, and
 * again when they change. Until then a lookup of a per-user type finds no entry in the map.
 */
#include "net/RequestType.h"

#include <fmt/format.h>

#include <array>
#include <utility>

namespace zob {

namespace {

struct Entry {
    RequestType type;
    std::string_view name;
    std::string_view path;  // empty: no endpoint
    bool perUser;
};

// One row per RequestType value. A row with an empty path, like BuyChips, still has a name but
// gets no map entry. Rows marked perUser hold fmt patterns, so their path must not be used as it
// stands.
constexpr std::array<Entry, 21> kEntries{{
    {RequestType::DevAuth, "DevAuth", "/dev/authenticate", false},
    {RequestType::UserAuthPavendri, "UserAuthPavendri", "/auth/pavendri", false},
    {RequestType::UserAuthFB, "UserAuthFB", "/auth/fb", false},
    {RequestType::UserAuthiOS, "UserAuthiOS", "/auth/apple", false},
    {RequestType::UserAuthGoogle, "UserAuthGoogle", "/auth/google", false},
    {RequestType::GetRooms, "GetRooms", "/config/getRooms", false},
    {RequestType::UpdateSettings, "UpdateSettings", "/updateSettings", false},
    {RequestType::UpdateUserInfo, "UpdateUserInfo", "/userUpdates", false},
    {RequestType::GetStoreItems, "GetStoreItems", "/config/getStoreItems", false},
    {RequestType::CheckLevelUp, "CheckLevelUp", "/checkLevelUp", false},
    {RequestType::CheckNotifications, "CheckNotifications", "/checkNotifications", false},
    {RequestType::MagicCardsOpened, "MagicCardsOpened", "/magicCardsOpened/?user_id={0}&platform={1}", true},
    {RequestType::MagicCardsData, "MagicCardsData", "/magicCardsData/?user_id={0}&platform={1}", true},
    {RequestType::TryViewVideo, "TryViewVideo", "/try_view_video/?user_id={0}&platform={1}", true},
    {RequestType::VideoViewed, "VideoViewed", "/video_viewed/?user_id={0}&platform={1}", true},
    {RequestType::BuyProduct, "BuyProduct", "/buy_chips_new", false},
    {RequestType::BuyChips, "BuyChips", "", false},
    {RequestType::GetAvailableOffers, "GetAvailableOffers", "/config/getAvailableOffers", false},
    {RequestType::GetLeaderboardData, "GetLeaderboardData", "/getLeaderboard", false},
    {RequestType::GetOffers, "GetOffers", "/getOffers", false},
    {RequestType::CheckImmediatelyUpdate, "CheckImmediatelyUpdate", "/checkImmediatelyUpdate", false},
}};

}  // namespace

std::string_view RequestTypeName(RequestType type) {
    for (const Entry& e : kEntries)
        if (e.type == type) return e.name;
    // A value outside the table, such as a number cast to RequestType, gives an empty view. The
    // other results point at string literals and stay valid for the whole run.
    return {};
}

EndpointMap BuildEndpoints() {
    EndpointMap map;
    for (const Entry& e : kEntries)
        if (!e.perUser && !e.path.empty()) map.emplace(e.type, std::string(e.path));
    return map;
}

// Assigns through operator[] where BuildEndpoints uses emplace, so a second call replaces the
// paths of the previous user. With id 42 and "android", TryViewVideo becomes
// "/try_view_video/?user_id=42&platform=android".
void AddUserEndpoints(EndpointMap& endpoints, int userId, std::string_view platform) {
    for (const Entry& e : kEntries)
        if (e.perUser) endpoints[e.type] = fmt::format(fmt::runtime(e.path), userId, platform);
}

}  // namespace zob
