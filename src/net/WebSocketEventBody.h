#pragma once

// Which body each realtime event carries. This one list drives the decoder (which body type to read for
// an id) and the service's slots (which type a subscriber is handed), so the two cannot disagree.
// Ids that are not listed have no body: their slots are typed BaseSocketReceive and are only ever emptied.

#include <tuple>
#include <type_traits>

#include "net/WebSocketEvents.h"
#include "net/bodies/GameEventBodies.h"

namespace zob {

template <WebSocketEvents Id, class Body>
struct EventBodyEntry {
    static_assert(std::is_base_of_v<BaseSocketReceive, Body>);
    static constexpr WebSocketEvents id = Id;
    using Type = Body;
};

// The ids the client decodes, with their bodies.
using DecodedWebSocketEvents = std::tuple<EventBodyEntry<WebSocketEvents::JoinRoom, JoinRoomBody>,
                                          EventBodyEntry<WebSocketEvents::GetCards, GetCardsBody>,
                                          EventBodyEntry<WebSocketEvents::ValidCards, ValidCardsBody>,
                                          EventBodyEntry<WebSocketEvents::RoundEnd, RoundEndBody>,
                                          EventBodyEntry<WebSocketEvents::PlayedCard, PlayedCardBody>,
                                          EventBodyEntry<WebSocketEvents::NewRound, NewRoundBody>,
                                          EventBodyEntry<WebSocketEvents::UpdateRoundeScore, UpdateRoundScoreBody>,
                                          EventBodyEntry<WebSocketEvents::CollectCards, CollectCardsBody>,
                                          EventBodyEntry<WebSocketEvents::LastHandCards, LastHandCards>,
                                          EventBodyEntry<WebSocketEvents::WelcomeUserCb, WelcomeUserCallbackBody>,
                                          EventBodyEntry<WebSocketEvents::TakeGameId, TakeGameIdBody>,
                                          EventBodyEntry<WebSocketEvents::PlayersInfo, PlayersInfoBody>,
                                          EventBodyEntry<WebSocketEvents::UserCardsValueTotal, UserCardsValueBody>,
                                          EventBodyEntry<WebSocketEvents::AnnouncementPublic, AnnouncementBody>,
                                          EventBodyEntry<WebSocketEvents::AllowPlay, AllowPlayBody>,
                                          EventBodyEntry<WebSocketEvents::GameEndData, GameEndBody>,
                                          EventBodyEntry<WebSocketEvents::ChargeUser, BaseSocketReceive>,
                                          EventBodyEntry<WebSocketEvents::ReconnectGameState, ReconnectGameStateBody>,
                                          EventBodyEntry<WebSocketEvents::DealCards, DealCardsBody>,
                                          EventBodyEntry<WebSocketEvents::UserRates, UserRatesBody>,
                                          EventBodyEntry<WebSocketEvents::FriendRoom, FriendRoomBody>>;

namespace detail {

template <WebSocketEvents Id, class Entries>
struct FindEventBody;

template <WebSocketEvents Id>
struct FindEventBody<Id, std::tuple<>> {
    using Type = BaseSocketReceive;
    static constexpr bool decoded = false;
};

template <WebSocketEvents Id, class First, class... Rest>
struct FindEventBody<Id, std::tuple<First, Rest...>> {
    using Next = FindEventBody<Id, std::tuple<Rest...>>;
    static constexpr bool match = First::id == Id;
    using Type = std::conditional_t<match, typename First::Type, typename Next::Type>;
    static constexpr bool decoded = match || Next::decoded;
};

}  // namespace detail

// The body type of an id: `WebSocketEventBody<WebSocketEvents::PlayedCard>` is PlayedCardBody.
template <WebSocketEvents Id>
using WebSocketEventBody = typename detail::FindEventBody<Id, DecodedWebSocketEvents>::Type;

template <WebSocketEvents Id>
inline constexpr bool IsDecodedWebSocketEvent = detail::FindEventBody<Id, DecodedWebSocketEvents>::decoded;

// Calls fn(EventBodyEntry<Id, Body>{}) for every decoded id, in list order.
template <class Fn>
void ForEachDecodedWebSocketEvent(Fn&& fn) {
    [&]<class... Entries>(std::tuple<Entries...>*) {
        (fn(Entries{}), ...);
    }(static_cast<DecodedWebSocketEvents*>(nullptr));
}

}  // namespace zob
