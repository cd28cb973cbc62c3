/*
 * Pins the tables that tie request types to endpoint paths and socket event ids to names. The
 * endpoint map is filled in two steps: BuildEndpoints gives the paths that need no user, then
 * AddUserEndpoints writes the user id and platform into four further entries of the same map. The
 * event checks walk the full list, from enumerator to number and back.
 */
#include <gtest/gtest.h>

#include <set>

#include "net/RequestType.h"
#include "net/WebSocketEvents.h"

namespace zob {
namespace {

TEST(RequestType, EndpointTableWithUserPathsAddedLater) {
    const EndpointMap fixed = {
        {RequestType::DevAuth, "/dev/authenticate"},
        {RequestType::UserAuthPavendri, "/auth/pavendri"},
        {RequestType::UserAuthFB, "/auth/fb"},
        {RequestType::UserAuthiOS, "/auth/apple"},
        {RequestType::UserAuthGoogle, "/auth/google"},
        {RequestType::GetRooms, "/config/getRooms"},
        {RequestType::UpdateSettings, "/updateSettings"},
        {RequestType::UpdateUserInfo, "/userUpdates"},
        {RequestType::GetStoreItems, "/config/getStoreItems"},
        {RequestType::CheckLevelUp, "/checkLevelUp"},
        {RequestType::CheckNotifications, "/checkNotifications"},
        {RequestType::BuyProduct, "/buy_chips_new"},
        {RequestType::GetAvailableOffers, "/config/getAvailableOffers"},
        {RequestType::GetLeaderboardData, "/getLeaderboard"},
        {RequestType::GetOffers, "/getOffers"},
        {RequestType::CheckImmediatelyUpdate, "/checkImmediatelyUpdate"},
    };
    EndpointMap endpoints = BuildEndpoints();
    // Whole maps are compared, so an extra path fails here as well as a missing or changed one.
    EXPECT_EQ(endpoints, fixed);

    AddUserEndpoints(endpoints, 1042, "android");
    // Starting from a copy of the fixed table shows that the user step adds four paths and alters
    // none of the others.
    EndpointMap expected = fixed;
    expected[RequestType::MagicCardsOpened] = "/magicCardsOpened/?user_id=1042&platform=android";
    expected[RequestType::MagicCardsData] = "/magicCardsData/?user_id=1042&platform=android";
    expected[RequestType::TryViewVideo] = "/try_view_video/?user_id=1042&platform=android";
    expected[RequestType::VideoViewed] = "/video_viewed/?user_id=1042&platform=android";
    EXPECT_EQ(endpoints, expected);
    // BuyChips has a number but no path. count looks without inserting, which operator[] would do.
    EXPECT_EQ(endpoints.count(RequestType::BuyChips), 0u);

    // A later start formats the paths afresh rather than appending to them.
    AddUserEndpoints(endpoints, 7, "default");
    EXPECT_EQ(endpoints[RequestType::VideoViewed], "/video_viewed/?user_id=7&platform=default");
}

TEST(RequestType, WireNumbersAndNames) {
    EXPECT_EQ(static_cast<int>(RequestType::UserAuthPavendri), 1);
    EXPECT_EQ(static_cast<int>(RequestType::BuyChips), 16);
    EXPECT_EQ(static_cast<int>(RequestType::CheckImmediatelyUpdate), 20);
    EXPECT_EQ(RequestTypeName(RequestType::UserAuthiOS), "UserAuthiOS");
    // A number outside the enumeration gives an empty name, so callers need no range check first.
    EXPECT_EQ(RequestTypeName(static_cast<RequestType>(21)), "");
}

TEST(WebSocketEvents, CatalogueHasEveryDefinedIdOnce) {
    const auto all = AllWebSocketEvents();
    // 0 to 57 makes 58 ids; less 38 and the eight from 47 to 54, 49 remain.
    EXPECT_EQ(all.size(), 49u);  // 0..57 without 38 and 47..54
    std::set<int> ids;
    std::set<std::string_view> names;
    for (WebSocketEvents e : all) {
        ids.insert(static_cast<int>(e));
        names.insert(WebSocketEventName(e));
        EXPECT_EQ(WebSocketEventFromId(static_cast<int>(e)), e);
    }
    // Sets drop duplicates, so equal sizes mean that no id and no name occurs twice.
    EXPECT_EQ(ids.size(), all.size());
    EXPECT_EQ(names.size(), all.size());
    // Samples from both gaps, one past the highest id, and one below zero.
    for (int undefined : {38, 47, 50, 54, 58, -1}) {
        EXPECT_FALSE(WebSocketEventFromId(undefined).has_value()) << undefined;
        EXPECT_EQ(ids.count(undefined), 0u);
    }
    EXPECT_EQ(WebSocketEventName(WebSocketEvents::UpdateRoundeScore), "UpdateRoundeScore");
    EXPECT_EQ(static_cast<int>(WebSocketEvents::ReconnectGameState), 37);
    EXPECT_EQ(static_cast<int>(WebSocketEvents::SendMetric), 55);
    EXPECT_EQ(WebSocketEventName(WebSocketEvents::FriendRoom), "FriendRoom");
    EXPECT_EQ(static_cast<int>(WebSocketEvents::StartFriendRoom), 57);
}

}  // namespace
}  // namespace zob
