/*
 * Keeps one table that pairs every realtime event id with its name, and answers three questions
 * from it: which ids exist, what an id is called, and whether a wire number is defined. The id
 * list is derived from the table at compile time, and both lookups scan the table from the start,
 * so a new event needs its enum value and one row here. Everything is constant data, so calls need
 * no set-up or order and can run on any thread.
 */
#include "net/WebSocketEvents.h"

#include <array>
#include <utility>

namespace zob {

namespace {

using E = WebSocketEvents;

// The size is written by hand and has to match the rows: more than 49 fail to compile, but fewer
// leave zeroed pairs at the end, which read as id 0 (WelcomeUser) with an empty name. Rows stay in
// ascending id order because the id list copies that order.
constexpr std::array<std::pair<E, std::string_view>, 49> kNames{{
    {E::WelcomeUser, "WelcomeUser"},
    {E::FindRoom, "FindRoom"},
    {E::JoinRoom, "JoinRoom"},
    {E::AnnouncementPrivate, "AnnouncementPrivate"},
    {E::GetCards, "GetCards"},
    {E::ValidCards, "ValidCards"},
    {E::RoundEnd, "RoundEnd"},
    {E::PlayedCard, "PlayedCard"},
    {E::Play, "Play"},
    {E::OpenFirstCard, "OpenFirstCard"},
    {E::NewRound, "NewRound"},
    {E::UpdateRoundeScore, "UpdateRoundeScore"},
    {E::CollectCards, "CollectCards"},
    {E::LastHandCards, "LastHandCards"},
    {E::WelcomeUserCb, "WelcomeUserCb"},
    {E::TakeGameId, "TakeGameId"},
    {E::PlayersInfo, "PlayersInfo"},
    {E::UserCardsValueTotal, "UserCardsValueTotal"},
    {E::PlayBot, "PlayBot"},
    {E::AnnouncementPublic, "AnnouncementPublic"},
    {E::UsersInfo, "UsersInfo"},
    {E::AllowPlay, "AllowPlay"},
    {E::WelcomeConnect, "WelcomeConnect"},
    {E::FirstPlay, "FirstPlay"},
    {E::ForceLeave, "ForceLeave"},
    {E::SendGift, "SendGift"},
    {E::TakeGift, "TakeGift"},
    {E::ForceLeaveUser, "ForceLeaveUser"},
    {E::Metrics, "Metrics"},
    {E::Emotion, "Emotion"},
    {E::Next, "Next"},
    {E::Replay, "Replay"},
    {E::GameEndData, "GameEndData"},
    {E::AdminCharge, "AdminCharge"},
    {E::SayHelloReconnect, "SayHelloReconnect"},
    {E::TakeEmoji, "TakeEmoji"},
    {E::ChargeUser, "ChargeUser"},
    {E::ReconnectGameState, "ReconnectGameState"},
    {E::GameStateResponse, "GameStateResponse"},
    {E::DealCards, "DealCards"},
    {E::UpdateDeckCards, "UpdateDeckCards"},
    {E::UserRates, "UserRates"},
    {E::CreateFriendRoom, "CreateFriendRoom"},
    {E::JoinFriendRoom, "JoinFriendRoom"},
    {E::GetFriendRoom, "GetFriendRoom"},
    {E::LeaveFriendRoom, "LeaveFriendRoom"},
    {E::SendMetric, "SendMetric"},
    {E::FriendRoom, "FriendRoom"},
    {E::StartFriendRoom, "StartFriendRoom"},
}};

constexpr auto kAll = [] {
    std::array<E, kNames.size()> all{};
    for (std::size_t i = 0; i < kNames.size(); ++i) all[i] = kNames[i].first;
    return all;
}();

}  // namespace

// The span points at static storage, so callers may keep it.
std::span<const WebSocketEvents> AllWebSocketEvents() { return kAll; }

std::string_view WebSocketEventName(WebSocketEvents id) {
    for (const auto& [value, name] : kNames)
        if (value == id) return name;
    return {};
}

// Compares numbers instead of casting first, so an undefined id never becomes an enum value: 56
// gives FriendRoom, while 38 matches no row and gives nullopt.
std::optional<WebSocketEvents> WebSocketEventFromId(int id) {
    for (const auto& [value, name] : kNames)
        if (static_cast<int>(value) == id) return value;
    return std::nullopt;
}

}  // namespace zob
